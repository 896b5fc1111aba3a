// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether a window can be used on a small screen: resized to a laptop's
// 1024 x 700, every control a user works with lies inside the window, or
// inside a scroll area's viewport once the area has scrolled to it. A control
// that stays outside could not be reached at all.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRect>
#include <QScrollArea>
#include <QStringList>
#include <QWidget>

namespace karvela::test {

inline constexpr QSize SmallScreen{1024, 700};

// The controls that cannot be reached, by object name (or class name), with
// where they lie; empty when the window fits.
inline QStringList controlsOutOfReach(QWidget *window, QSize size = SmallScreen) {
    // A maximized window keeps the screen's size, whatever it is resized to.
    window->setWindowState(window->windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    window->resize(size);
    QApplication::processEvents();
    QStringList outside;
    if (window->width() > size.width() || window->height() > size.height())
        outside << QStringLiteral("the window itself, %1 x %2 at the least")
                       .arg(window->width())
                       .arg(window->height());
    const QRect inWindow = window->rect();
    for (QWidget *w : window->findChildren<QWidget *>()) {
        const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) ||
                             qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w) ||
                             qobject_cast<QAbstractItemView *>(w);
        // Parts of other controls (a spin box's line edit, a combo box's
        // list, a table's corner button) are reached through their owner.
        if (!control || !w->isVisibleTo(window) || w->window() != window)
            continue;
        if (qobject_cast<QAbstractButton *>(w) && !w->objectName().isEmpty() &&
            w->objectName().startsWith(QStringLiteral("qt_")))
            continue;
        bool owned = false;
        for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
            if (qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractSpinBox *>(p) ||
                qobject_cast<QAbstractItemView *>(p))
                owned = true;
        }
        if (owned)
            continue;
        // The innermost scroll area holding the control, scrolled to it.
        QScrollArea *scroll = nullptr;
        for (QWidget *p = w->parentWidget(); p && p != window && !scroll; p = p->parentWidget())
            scroll = qobject_cast<QScrollArea *>(p);
        QRect area = inWindow;
        if (scroll) {
            scroll->ensureWidgetVisible(w, 0, 0);
            QApplication::processEvents();
            QWidget *viewport = scroll->viewport();
            area = QRect(viewport->mapTo(window, QPoint(0, 0)), viewport->size()) & inWindow;
        }
        const QRect at(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!area.contains(at)) {
            const QString name = w->objectName().isEmpty()
                                     ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
            outside << QStringLiteral("%1 at %2,%3 %4 x %5")
                           .arg(name)
                           .arg(at.x())
                           .arg(at.y())
                           .arg(at.width())
                           .arg(at.height());
        }
    }
    return outside;
}

} // namespace karvela::test
