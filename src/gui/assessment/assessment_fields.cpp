// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/assessment/assessment_fields.h"

#include "gui/platform/notation.h"

namespace karvela::assessment_fields {

QLineEdit *edit(const QString &name, const QString &text) {
    auto *e = new QLineEdit(text);
    e->setObjectName(name);
    return e;
}

QCheckBox *check(const QString &name, const QString &caption, bool checked) {
    auto *b = new QCheckBox(caption);
    b->setObjectName(name);
    b->setChecked(checked);
    return b;
}

QString decimalText(const char *pointText) {
    QString text = QString::fromLatin1(pointText);
    if (decimalSeparator() == ',')
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

CoefficientFields coefficientFields(QGridLayout *grid, const QString &name,
                                    const QString &covarianceName, const QString &inUseName) {
    CoefficientFields f;
    f.c = edit(name + QStringLiteral("CEdit"));
    f.alpha = edit(name + QStringLiteral("AlphaEdit"));
    f.beta = edit(name + QStringLiteral("BetaEdit"));
    const auto pair = [grid](int row, int column, const QString &caption, QLineEdit *field) {
        auto *label = new QLabel(caption);
        label->setBuddy(field);
        grid->addWidget(label, row, column, Qt::AlignRight);
        grid->addWidget(field, row, column + 1);
    };
    pair(2, 0, QStringLiteral("C:"), f.c);
    pair(2, 2, QStringLiteral("\u03b1:"), f.alpha);
    pair(2, 4, QStringLiteral("\u03b2:"), f.beta);
    grid->addWidget(new QLabel(QStringLiteral("Covariance (all six, or none):")), 3, 0, 1, 6);
    const char *names[] = {"CCEdit",         "CAlphaEdit",    "CBetaEdit",
                           "AlphaAlphaEdit", "AlphaBetaEdit", "BetaBetaEdit"};
    const QString captions[] = {QStringLiteral("C,C:"),           QStringLiteral("C,\u03b1:"),
                                QStringLiteral("C,\u03b2:"),      QStringLiteral("\u03b1,\u03b1:"),
                                QStringLiteral("\u03b1,\u03b2:"), QStringLiteral("\u03b2,\u03b2:")};
    // Two to a row: a covariance takes many digits.
    auto *covariance = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        QLineEdit *field = edit(covarianceName + QString::fromLatin1(names[i]));
        f.covariance[static_cast<std::size_t>(i)] = field;
        auto *label = new QLabel(captions[i]);
        label->setBuddy(field);
        covariance->addWidget(label, i / 2, 2 * (i % 2), Qt::AlignRight);
        covariance->addWidget(field, i / 2, 2 * (i % 2) + 1);
    }
    grid->addLayout(covariance, 4, 0, 1, 6);
    f.inUse = new QLabel;
    f.inUse->setObjectName(inUseName);
    f.inUse->setWordWrap(true);
    f.inUse->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(f.inUse, 5, 0, 1, 6);
    return f;
}

} // namespace karvela::assessment_fields
