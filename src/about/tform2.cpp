// SPDX-License-Identifier: GPL-3.0-or-later
#include "about/tform2.h"

// Sets up the About box as a top-level window despite its parent.
TForm2::TForm2(QWidget *owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("About Karvela"));
    resize(501, 573);
}
