// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/window_placement.h"

#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace karvela {

void placeOver(QWidget *window, const QWidget *owner) {
    const QScreen *screen = owner ? owner->screen() : window->screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    // The title bar and borders, known once the window has been mapped. Not
    // mapped yet, room is kept for them all the same, so that the window
    // manager's frame does not push the window past the room's edge.
    const QRect frameAt = window->frameGeometry();
    const QRect inside = window->geometry();
    QMargins frame(inside.left() - frameAt.left(), inside.top() - frameAt.top(),
                   frameAt.right() - inside.right(), frameAt.bottom() - inside.bottom());
    if (frame.isNull()) {
        const int border = window->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
        frame = QMargins(border, window->style()->pixelMetric(QStyle::PM_TitleBarHeight) + border,
                         border, border);
    }
    const QSize extra(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize size =
        window->size().boundedTo(room.size() - extra).expandedTo(window->minimumSize());
    if (size != window->size())
        window->resize(size);
    // The window's own area centred over the main window, its frame kept in
    // the room, its top left corner first where it is too large.
    QRect placed(QPoint(0, 0), size);
    placed.moveCenter(owner ? owner->frameGeometry().center() : room.center());
    placed = placed.marginsAdded(frame);
    placed.moveLeft(
        std::max(room.left(), std::min(placed.left(), room.right() + 1 - placed.width())));
    placed.moveTop(
        std::max(room.top(), std::min(placed.top(), room.bottom() + 1 - placed.height())));
    window->move(placed.topLeft());
}

} // namespace karvela
