// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/pages/analysis_page.h"

#include "core/entry/field_validation.h"
#include "core/text/decimal_text.h"
#include "gui/entry/entry_fields.h"
#include "gui/platform/notation.h"
#include "gui/results/result_menu.h"

#include <QLineEdit>

namespace karvela {

// Wires the parameter fields and result labels of the pages built on it, and writes texts into
// those fields. A page registers a field with watchField, which puts a key filter before the text
// and a change handler behind it, so texts written afterwards by fillDefaults or useCoefficients
// run that handler too. The menu is only referenced and has to stay alive while the page uses it;
// the filter object is the page's child and is deleted with it.
AnalysisPage::AnalysisPage(ResultMenu &menu, QWidget *parent)
    : Page(parent), m_menu(menu), m_keyFilters(new FieldKeyFilters(this)) {}

bool AnalysisPage::useCoefficients(double background, double alpha, double beta) {
    const std::array<QLineEdit *, 3> fields = curveFields();
    // The order has to match curveFields: A, alpha, beta.
    const double values[] = {background, alpha, beta};
    std::array<QString, 3> texts;
    // All three texts are made before a field is written: if beta does not fit, background and
    // alpha stay as they were.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto text = fieldTextFor(values[i], static_cast<std::size_t>(fields[i]->maxLength()),
                                       decimalSeparator());
        if (!text)
            return false;
        texts[i] = QString::fromStdString(*text);
    }
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i]->setText(texts[i]);
    return true;
}

void AnalysisPage::setStoredTexts(QLineEdit *counted, QLineEdit *cells, QLineEdit *time0) {
    counted->setText(QStringLiteral("20"));
    cells->setText(QStringLiteral("100"));
    time0->setToolTip(QStringLiteral("t0 (time) It should not be equal zero"));
}

void AnalysisPage::watchField(QLineEdit *field, KeyFilterKind kind,
                              std::function<void()> onChange) {
    m_keyFilters->watch(field, kind);
    // Having the page as context ends the connection when the page is destroyed.
    connect(field, &QLineEdit::textChanged, this, [onChange = std::move(onChange)] { onChange(); });
}

void AnalysisPage::fillDefaults(std::initializer_list<std::pair<QLineEdit *, Parameter>> fields) {
    const Notation notation = notationFor(decimalSeparator());
    for (const auto &[field, parameter] : fields)
        field->setText(QString::fromStdString(defaultText(parameter, notation)));
}

void AnalysisPage::attachToMenu(ResultLabel *label, std::function<void()> onPopup) {
    m_menu.attach(label, std::move(onPopup));
}

void AnalysisPage::rememberForCopy(const ResultLabel *label) {
    m_menu.remember(label);
}

} // namespace karvela
