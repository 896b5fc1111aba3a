// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QMenu;

namespace karvela {

class ResultLabel;

// The context menu that all result labels share, and its "Copy" command.
class ResultMenu : public QObject {
    Q_OBJECT
public:
    explicit ResultMenu(QObject *parent) : QObject(parent) {}
    // The shared menu; it belongs to the window.
    void setMenu(QMenu *menu) { m_menu = menu; }

    // On a context-menu request on label: onPopup first (the label's own
    // handler, which remembers it), then the menu at the spot clicked.
    void attach(ResultLabel *label, std::function<void()> onPopup);
    void remember(const ResultLabel *label);
    // The remembered label's text exactly as shown (number, separator, sign;
    // no unit) to the clipboard.
    void copySelected() const;

    // The result label on which the menu was last opened.
    QString SelectedLabelName;

private:
    QMenu *m_menu = nullptr;
    QList<const ResultLabel *> m_labels;
};

} // namespace karvela
