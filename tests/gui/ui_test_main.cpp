// SPDX-License-Identifier: GPL-3.0-or-later
// Window tests run offscreen at 96 dpi, so that every machine lays the window
// out alike, and never on the desktop's native dialogs, which a test cannot
// answer.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
