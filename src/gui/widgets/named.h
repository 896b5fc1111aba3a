// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Controls made with their objectName, for the windows laid out by Qt's
// layouts (the pages place theirs by design, in controls.h).

#include <QComboBox>
#include <QPushButton>
#include <QString>
#include <QStringList>

namespace karvela {

inline QPushButton *namedButton(const QString &name, const QString &caption) {
    auto *button = new QPushButton(caption);
    button->setObjectName(name);
    return button;
}

inline QComboBox *namedChoices(const QString &name, const QStringList &items) {
    auto *box = new QComboBox;
    box->setObjectName(name);
    box->addItems(items);
    return box;
}

} // namespace karvela
