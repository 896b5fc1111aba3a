// SPDX-License-Identifier: GPL-3.0-or-later
// The Help menu of the main window.
#include "gui/window/tform1.h"

#include "gui/platform/browser_lookup.h"
#include "core/help/help_command.h"
#include "gui/about/tform2.h"

void TForm1::MenuItem7Click() {
    karvela::openHelpPage(karvela::EnglishHelpPath);
}

// The box is not modal: the main window stays usable while it is open, and
// choosing the command again only brings it to the front.
void TForm1::MenuItem9Click() {
    auto *about = findChild<TForm2 *>(QStringLiteral("Form2"));
    if (!about)
        return;
    about->show();
    about->raise();
    about->activateWindow();
}
