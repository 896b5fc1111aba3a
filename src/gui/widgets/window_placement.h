// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where a window the main window opens shows up: centred over the main
// window, on the main window's screen and inside what that screen leaves to
// windows, rather than wherever the window manager would put it (a corner,
// partly off the screen). A window larger than that room is made smaller, down
// to its minimum size.

class QWidget;

namespace karvela {

void placeOver(QWidget *window, const QWidget *owner);

} // namespace karvela
