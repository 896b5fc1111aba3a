// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Opening a help page: the desktop's web browser, the address of the page and
// the start of the browser as a program of its own.

#include "gui/platform/platform.h"

#include <QString>

namespace karvela {

// The desktop's opener for web addresses, or the first common browser found on
// the search path; both parts are empty when there is none.
BrowserCommand lookupDefaultBrowser();

// The help base address followed by the page's path. Unless the build names a
// web host, the base is a file:// address of the help pages that came with
// the program: beside the binary in a build tree, or where they are installed.
QString helpAddress(const char *path);

// The folder whose pages the file:// address points at for a program that
// runs from applicationDir: its help/ subfolder when that holds the page, else
// the installed one (relative to the binary first, so a relocated install
// still finds its own pages).
QString localHelpDirectory(const QString &applicationDir, const char *path);
// Where the pages are installed, relative to the program's folder.
QString relativeHelpDirectory();

// Looks up the browser through the platform, writes the diagnostic line to
// standard output and starts the browser on the page; shows nothing when no
// browser can be started.
void openHelpPage(const char *path);

} // namespace karvela
