// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/command_line.h"
#include "gui/window/startup.h"
#include "gui/window/tform1.h"

#include <QApplication>
#include <QFile>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[]) {
    // Read before QApplication, which cannot start without a display, so that
    // --help and --version work anywhere.
    const char *curveFile = nullptr;
    if (argc > 1) {
        const karvela::CommandLine line = karvela::readCommandLine(argc, argv);
        if (line.exit) {
            std::fputs(line.out.c_str(), stdout);
            std::fputs(line.err.c_str(), stderr);
            return line.exitCode;
        }
        curveFile = line.curveFile;
    }
    QApplication application(argc, argv);
    std::unique_ptr<TForm1> window(startUp());
    if (curveFile)
        window->openCalibrationCurve(QFile::decodeName(curveFile));
    return QApplication::exec();
}
