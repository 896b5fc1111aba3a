// SPDX-License-Identifier: GPL-3.0-or-later
//
// The floor the start-up benchmark measures karvela against: what any Qt Widgets program with
// our window frame pays before its window appears. Same title, same three page captions, same size,
// shown maximized, and nothing else, so the difference is what our own start-up costs.
#include <QApplication>
#include <QMainWindow>
#include <QString>
#include <QTabWidget>
#include <QWidget>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("karvela-startup-baseline"));

    QMainWindow window;
    window.setWindowTitle(
        QStringLiteral("Karvela 1.0: free software for radiation biological dosimetry"));

    auto *tabs = new QTabWidget(&window);
    tabs->addTab(new QWidget(tabs), QStringLiteral("Dicentric analysis"));
    tabs->addTab(new QWidget(tabs), QStringLiteral("Single colour FISH translocation analysis"));
    tabs->addTab(new QWidget(tabs), QStringLiteral("Multicolour FISH tranlocations analysis"));
    window.setCentralWidget(tabs);

    // Karvela's designed size: without a window manager (as under the benchmark's Xvfb) nothing
    // maximizes either window, and both must map and paint the same area.
    window.resize(1270, 972);

    window.showMaximized();
    return QApplication::exec();
}
