// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"
#include "app/tform1.h"

#include <QApplication>

#include <memory>

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    std::unique_ptr<TForm1> window(startUp());
    return QApplication::exec();
}
