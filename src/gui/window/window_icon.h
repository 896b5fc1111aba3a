// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

class QWidget;

namespace karvela {

// The program's own 40 x 40 icon, made from its pixels without an image
// reader: reading a picture file first looks at every image format plugin
// installed, which the window need not wait for.
QIcon builtInIcon();

// Makes the desktop theme's icon the application's window icon, when the
// theme has one, once `window` has painted its first frame: the lookup reads
// the theme's index files, and the window shows with the built-in icon
// until then.
void useThemeIconAfterFirstFrame(QWidget *window, const QIcon &fallback);

} // namespace karvela
