// SPDX-License-Identifier: GPL-3.0-or-later
// The windows on a laptop's small screen, and where the windows the main
// window opens show up.
#include "window_fit.h"
#include "window_fixture.h"

#include "gui/about/tform2.h"
#include "gui/assessment/case_assessment_window.h"
#include "gui/calibration/calibration_window.h"

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <string>

using namespace karvela;
using namespace karvela::test;

namespace {

QWidget *opened(TForm1 &form, QAction *command, const char *name) {
    command->trigger();
    return form.findChild<QWidget *>(QString::fromLatin1(name));
}

} // namespace

// Every control of these windows can be reached at 1024 x 700.
TEST_F(WindowTest, EveryControlIsReachableAt1024By700) {
    EXPECT_EQ(controlsOutOfReach(&form()), QStringList()) << "the main window";
    QWidget *calibration = opened(form(), form().MenuCalibrationCurve, "CalibrationWindow");
    ASSERT_NE(calibration, nullptr);
    EXPECT_EQ(controlsOutOfReach(calibration), QStringList()) << "the Calibration window";
    QWidget *about = opened(form(), form().MenuItem9, "Form2");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(controlsOutOfReach(about), QStringList()) << "the About box";
}

// The analysis windows open centred over the main window, inside the room its
// screen leaves to windows; one larger than the room starts at its top left
// corner. (The About box keeps to the centre of the screen.)
TEST_F(WindowTest, NewWindowsOpenCentredOverTheMainWindowOnItsScreen) {
    const QRect room = form().screen()->availableGeometry();
    form().showNormal();
    struct Opened {
        QAction *command;
        const char *name;
        QRect main;
    };
    for (const Opened &o :
         {Opened{form().MenuCalibrationCurve, "CalibrationWindow", {60, 80, 300, 200}},
          Opened{form().MenuCalibrationCurve, "CalibrationWindow", {300, 260, 300, 200}},
          Opened{form().MenuCaseAssessment, "CaseAssessmentWindow", {60, 80, 300, 200}}}) {
        SCOPED_TRACE(o.name);
        form().setGeometry(o.main);
        QApplication::processEvents();
        const QRect mainAt = form().frameGeometry();
        QWidget *window = opened(form(), o.command, o.name);
        ASSERT_NE(window, nullptr);
        QApplication::processEvents();
        const QRect at = window->frameGeometry();
        const auto where = [&at] {
            return std::to_string(at.x()) + "," + std::to_string(at.y()) + " " +
                   std::to_string(at.width()) + " x " + std::to_string(at.height());
        };
        if (window->minimumWidth() > room.width() || window->minimumHeight() > room.height()) {
            EXPECT_TRUE(room.contains(at.topLeft())) << where();
            EXPECT_TRUE(at.x() == room.x() || at.y() == room.y()) << where();
        } else {
            EXPECT_TRUE(room.contains(at)) << where();
        }
        // Centred where the room allows it, on either axis; before the window
        // is mapped its title bar is a guess, which may shift it that much.
        const int titleBar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8;
        const auto centred = [](int start, int size, int roomStart, int roomSize, int centre,
                                int slack) {
            const int wanted = centre - size / 2;
            return std::abs(start - std::max(roomStart, std::min(wanted, roomStart + roomSize -
                                                                             size))) <= slack;
        };
        EXPECT_TRUE(centred(at.x(), at.width(), room.x(), room.width(), mainAt.center().x(), 8))
            << where();
        EXPECT_TRUE(
            centred(at.y(), at.height(), room.y(), room.height(), mainAt.center().y(), titleBar))
            << where();
        window->close();
    }
}
