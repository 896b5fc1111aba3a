// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/startup.h"

#include "gui/about/tform2.h"
#include "gui/window/tform1.h"
#include "gui/window/window_icon.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QScreen>
#include <QTabWidget>

namespace {
const QString ApplicationTitle =
    QStringLiteral("Karvela 1.0: free software for radiation biological dosimetry");
}

TForm1 *startUp() {
    QApplication::setApplicationName(QStringLiteral("karvela"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.karvela.Karvela"));
    const QIcon icon = karvela::builtInIcon();
    QApplication::setWindowIcon(icon);
    // The window was designed in Tahoma, which few Linux desktops have.
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));

    auto *Form1 = new TForm1;
    auto *Form2 = new TForm2(Form1);
    Form2->hide();

    Form1->setWindowTitle(ApplicationTitle);
    Form1->FormCreate();

    // Designed size, centred, for when the user leaves the maximized state.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = Form1->geometry();
        frame.moveCenter(screen->availableGeometry().center());
        Form1->move(frame.topLeft());
    }
    // The desktop's icon theme has the last word once the window is on the screen.
    karvela::useThemeIconAfterFirstFrame(Form1, icon);
    Form1->showMaximized();
    Form1->TabControl1->setFocus();
    return Form1;
}
