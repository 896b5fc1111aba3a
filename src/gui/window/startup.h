// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class TForm1;

// Everything from process start up to the event loop, on an existing
// QApplication: the application's title and icon, the main window and the
// hidden About box, the default texts in the notation in effect, the marks
// and the painting state of both FISH pages. Shows the main window maximized
// and returns it; the caller owns it.
TForm1 *startUp();
