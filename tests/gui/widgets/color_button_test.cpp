// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/color_button.h"

#include "fake_platform.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

// Checks a colour button against a scripted desktop: how it takes a colour from code, what a click
// does with the dialog's answer, and how it paints itself. The fixture installs the fake platform
// and holds one button that starts green. A test queues an answer in colourAnswers before it
// clicks, then reads back the presets the dialog was opened with, the answers left over, the
// button's colour and the signals counted. Painting is judged from the centre pixel of a grab.
// PrintTo lets a failed comparison show a colour as its hex name.
inline void PrintTo(const QColor &color, std::ostream *out) {
    *out << color.name().toStdString();
}

namespace karvela::test {
namespace {

const QColor Green(0, 128, 0);
const QColor Red(255, 0, 0);

// A button on its own, with a desktop that answers colour dialogs from the
// test's script.
class ColorButtonTest : public ::testing::Test {
protected:
    ColorButtonTest() {
        auto fake = std::make_unique<FakePlatform>();
        // The raw pointer is taken before the move: ownership passes to installPlatform, and
        // `fake` is null afterwards.
        m_desktop = fake.get();
        m_previous = installPlatform(std::move(fake));
        m_button.setButtonColor(Green);
    }
    // Puts the earlier platform back, so that the fake does not stay installed for the next test.
    // After this desktop() must not be used.
    ~ColorButtonTest() override { installPlatform(std::move(m_previous)); }

    FakePlatform &desktop() { return *m_desktop; }
    QColor centre(QWidget &widget) {
        const QImage image = widget.grab().toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }

    TColorButton m_button;

private:
    FakePlatform *m_desktop = nullptr;
    std::unique_ptr<Platform> m_previous;
};

TEST_F(ColorButtonTest, DefaultSizeAndSilentProgrammaticColour) {
    EXPECT_EQ(m_button.size(), QSize(75, 20));
    QSignalSpy changed(&m_button, &TColorButton::colorChanged);
    m_button.setButtonColor(Red);
    m_button.setProperty("ButtonColor", QColor(0, 0, 255));
    EXPECT_EQ(m_button.ButtonColor(), QColor(0, 0, 255));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(desktop().colourDialogPresets.empty());
}

// What a click does for each answer of the dialog, which always opens on the
// button's present colour.
TEST_F(ColorButtonTest, ClickAsksForAColourAndReportsOnlyAChange) {
    struct Case {
        const char *name;
        std::optional<QColor> answer;
        QColor after;
        int signalCount;
    };
    // The HSV row is the subtle one: QColor's operator== also compares the colour model, so
    // Green.toHsv() differs from Green although both give the same rgb(). The button must see no
    // change there, hence 0 signals.
    const Case cases[] = {
        {"different_colour", Red, Red, 1},
        {"same_colour", Green, Green, 0},
        {"same_rgb_in_hsv", Green.toHsv(), Green, 0},
        {"cancelled", std::nullopt, Green, 0},
        {"blue_one_step_off_counterstain", QColor(0, 0, 254), QColor(0, 0, 254), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_button.setButtonColor(Green);
        desktop().colourDialogPresets.clear();
        desktop().colourAnswers = {c.answer};
        QColor seenInSignal;
        QSignalSpy changed(&m_button, &TColorButton::colorChanged);
        const auto connection = QObject::connect(&m_button, &TColorButton::colorChanged,
                                                 [&] { seenInSignal = m_button.ButtonColor(); });

        QTest::mouseClick(&m_button, Qt::LeftButton);

        QObject::disconnect(connection);
        ASSERT_EQ(desktop().colourDialogPresets.size(), 1u);
        EXPECT_EQ(desktop().colourDialogPresets[0], Green);
        EXPECT_TRUE(desktop().colourAnswers.empty());
        // Compared through rgb(), so that the colour model the button happens to store does not
        // matter.
        EXPECT_EQ(m_button.ButtonColor().rgb(), c.after.rgb());
        EXPECT_EQ(changed.count(), c.signalCount);
        // The colour is already set when the signal is raised.
        if (c.signalCount > 0) {
            EXPECT_EQ(seenInSignal.rgb(), c.after.rgb());
        }
    }
}

TEST_F(ColorButtonTest, DisabledButtonOpensNoDialog) {
    m_button.setEnabled(false);
    desktop().colourAnswers = {Red};
    QSignalSpy changed(&m_button, &TColorButton::colorChanged);

    QTest::mouseClick(&m_button, Qt::LeftButton);
    m_button.click();

    EXPECT_TRUE(desktop().colourDialogPresets.empty());
    // The queued answer is still there, which shows that neither the mouse click nor click()
    // consumed it.
    EXPECT_EQ(desktop().colourAnswers.size(), 1u);
    EXPECT_EQ(m_button.ButtonColor(), Green);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(ColorButtonTest, SwatchShowsTheColourAndIsPalerWhenDisabled) {
    EXPECT_EQ(centre(m_button), Green);
    m_button.setButtonColor(Red);
    EXPECT_EQ(centre(m_button), Red);

    m_button.setEnabled(false);
    const QColor disabled = centre(m_button);
    // Still clearly red, but lighter: grey mixed in.
    EXPECT_GT(disabled.red(), disabled.green() + 64);
    // Pure red has no green or blue at all, so anything above zero comes from the mixing, and
    // equal amounts mean that what was mixed in is neutral.
    EXPECT_GT(disabled.green(), 0);
    EXPECT_EQ(disabled.green(), disabled.blue());
}

} // namespace
} // namespace karvela::test
