// SPDX-License-Identifier: GPL-3.0-or-later
//
// The floor the start-up benchmark measures karvela against: what any Qt Widgets program with
// our window frame pays before its window appears. Same title, same menu bar with its commands,
// same three page captions, the same 1270 x 947 client area below the menu bar, shown maximized,
// and nothing else, so both map and paint the same area and the difference is what our own start-up
// costs.
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QTabWidget>
#include <QWidget>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("karvela-startup-baseline"));

    QMainWindow window;
    window.setWindowTitle(
        QStringLiteral("Karvela 1.0: free software for radiation biological dosimetry"));

    QMenuBar *bar = window.menuBar();
    QMenu *file = bar->addMenu(QStringLiteral("File"));
    for (const char *caption : {"Open File Config...", "Save File Config...",
                                "Save Plot As Picture...", "Save Report As PDF...", "Exit"})
        file->addAction(QString::fromLatin1(caption));
    QMenu *analysis = bar->addMenu(QStringLiteral("Analysis"));
    analysis->addAction(QStringLiteral("Calibration Curve..."));
    analysis->addAction(QStringLiteral("Case Assessment..."));
    QMenu *help = bar->addMenu(QStringLiteral("Help"));
    help->addAction(QStringLiteral("View help..."));
    help->addAction(QStringLiteral("About Karvela"));

    auto *tabs = new QTabWidget(&window);
    tabs->addTab(new QWidget(tabs), QStringLiteral("Dicentric analysis"));
    tabs->addTab(new QWidget(tabs), QStringLiteral("Single colour FISH translocation analysis"));
    tabs->addTab(new QWidget(tabs), QStringLiteral("Multicolour FISH tranlocations analysis"));
    window.setCentralWidget(tabs);

    // Karvela's designed size: without a window manager (as under the benchmark's Xvfb) nothing
    // maximizes either window, and both must map and paint the same area.
    window.resize(1270, 947 + bar->sizeHint().height());

    window.showMaximized();
    return QApplication::exec();
}
