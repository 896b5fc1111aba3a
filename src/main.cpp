// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/startup.h"
#include "gui/window/tform1.h"

#include <QApplication>

#include <memory>

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    std::unique_ptr<TForm1> window(startUp());
    return QApplication::exec();
}
