// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Controls made with their objectName, for the windows laid out by Qt's
// layouts (the pages place theirs by design, in controls.h).

#include <QAbstractButton>
#include <QComboBox>
#include <QKeySequence>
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

// A button's shortcut, written after its purpose in its tooltip as menus show
// it: "Import dose points from a counts file (Ctrl+O)".
inline void giveShortcut(QAbstractButton *button, const QKeySequence &keys,
                         const QString &purpose) {
    button->setShortcut(keys);
    button->setToolTip(purpose + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) +
                       QLatin1Char(')'));
}

} // namespace karvela
