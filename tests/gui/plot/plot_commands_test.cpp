// SPDX-License-Identifier: GPL-3.0-or-later
// The pages' plots through the window: Plotting..., resizes, the flags, and
// "Save Plot As Picture...".
#include "window_fixture.h"

#include "core/plot/plot_geometry.h"
#include "gui/plot/plot_painter.h"
#include "gui/widgets/plot_picture.h"

#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace karvela;
using namespace karvela::test;

namespace {

// The picture as the plot geometry says it should look for these values.
QImage expectedPlot(const QImage &like, const PlotPage &page, const PlotValues &values,
                    char separator) {
    // Only the size is taken from `like`. The format has to be RGB32 like the picture's own, since
    // QImage's == calls images of different formats unequal whatever their pixels.
    QImage image(like.size(), QImage::Format_RGB32);
    paintPlot(image, plotGeometry(image.width(), image.height(), page, values, separator));
    return image;
}

// True only when every pixel is white: one drawn axis or letter is enough to make it false.
bool isBlank(const QImage &image) {
    QImage white(image.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    return image == white;
}

} // namespace

// Each test runs twice, once with the decimal point and once with the comma, and takes the
// separator it expects from the form.
class PagePlots : public WindowInBothNotations {
protected:
    // Switching the tab only queues the layout and paint events. Processing them here lets the
    // page come on screen and make its picture, which the tests then dereference without a null
    // check.
    void showPage(QWidget *page) {
        form().TabControl1->setCurrentWidget(page);
        QApplication::processEvents();
    }
};
INSTANTIATE_TEST_SUITE_P(Window, PagePlots, ::testing::Values(Locale::Point, Locale::Comma),
                         localeName);

// Button1 calculates and Button2 plots, so the clicks must come in that order. The expected values
// are read from the page's state after the calculation: the test holds the drawing to the stored
// results and does not judge the numbers themselves. Both triples go in as lower, value, upper.
TEST_P(PagePlots, PlottingDrawsEachPagesStoredResults) {
    const char separator = form().decimalSeparator();
    QTest::mouseClick(dicentricPage().Button1dic, Qt::LeftButton);
    QTest::mouseClick(dicentricPage().Button2dic, Qt::LeftButton);
    const QImage &dic = *dicentricPage().ImagePlotDic->imageIfAny();
    EXPECT_EQ(dic, expectedPlot(dic, dicentricPlotPage(),
                                {dicentricPage().state.AlphaDic,
                                 dicentricPage().state.BetaDic,
                                 {dicentricPage().state.DoseLowerDic, dicentricPage().state.DoseDic,
                                  dicentricPage().state.DoseUpperDic},
                                 {dicentricPage().state.FLowerDic, dicentricPage().state.FDic,
                                  dicentricPage().state.FUpperDic}},
                                separator));

    // A page that was never in front has no picture, so it is shown before its buttons are
    // pressed.
    showPage(form().TabSheet1);
    QTest::mouseClick(fishPage().Button1, Qt::LeftButton);
    QTest::mouseClick(fishPage().Button2, Qt::LeftButton);
    const QImage &fish = *fishPage().ImagePlot->imageIfAny();
    EXPECT_EQ(fish, expectedPlot(fish, fishPlotPage(),
                                 {fishPage().state.Alpha,
                                  fishPage().state.Beta,
                                  {fishPage().state.DoseLower, fishPage().state.Dose,
                                   fishPage().state.DoseUpper},
                                  {fishPage().state.FGenomeLower, fishPage().state.FGenome,
                                   fishPage().state.FGenomeUpper}},
                                 separator));

    showPage(form().TabSheet2);
    QTest::mouseClick(multiPage().Button1multi, Qt::LeftButton);
    QTest::mouseClick(multiPage().Button2multi, Qt::LeftButton);
    const QImage &multi = *multiPage().ImagePlotMulti->imageIfAny();
    // Without this, two blank images would also compare equal below. The page is drawn with the
    // same plot page as the FISH one, only with its own values.
    EXPECT_FALSE(isBlank(multi));
    EXPECT_EQ(multi,
              expectedPlot(multi, fishPlotPage(),
                           {multiPage().state.AlphaMulti,
                            multiPage().state.BetaMulti,
                            {multiPage().state.DoseLowerMulti, multiPage().state.DoseMulti,
                             multiPage().state.DoseUpperMulti},
                            {multiPage().state.FGenomeLowerMulti, multiPage().state.FGenomeMulti,
                             multiPage().state.FGenomeUpperMulti}},
                           separator));
    // None of the six clicks may have raised a message box.
    EXPECT_TRUE(desktop().messages.empty());
}

TEST_P(PagePlots, AResizeRedrawsOnlyWhatPlottingAskedFor) {
    // A maximised window would not be in its normal state, so it is put there first and the sizes
    // set below are the window's own.
    form().showNormal();
    form().resize(1270, 972);
    QApplication::processEvents();
    PlotPicture *picture = dicentricPage().ImagePlotDic;
    // Kept to show at the end that resizing the window leaves the image's pixel size alone.
    const QSize imageSize = picture->imageIfAny()->size();

    // Pressed before any calculation: nothing drawn, but the request stands.
    QTest::mouseClick(dicentricPage().Button2dic, Qt::LeftButton);
    EXPECT_TRUE(isBlank(*picture->imageIfAny()));
    QTest::mouseClick(dicentricPage().Button1dic, Qt::LeftButton);
    // Calculating alone draws nothing, even with an earlier press of the plot button.
    EXPECT_TRUE(isBlank(*picture->imageIfAny()));
    QTest::mouseClick(dicentricPage().Button2dic, Qt::LeftButton);
    // A copy, not a reference: later painting changes the picture's image while this one keeps the
    // pixels for the comparisons below.
    const QImage drawn = *picture->imageIfAny();
    EXPECT_FALSE(isBlank(drawn));

    // Calculate clears the request but leaves the plot until the next resize.
    QTest::mouseClick(dicentricPage().Button1dic, Qt::LeftButton);
    EXPECT_EQ(*picture->imageIfAny(), drawn);
    // With the request cleared, the redraw that follows the resize has nothing to draw and leaves
    // white.
    form().resize(1100, 900);
    QApplication::processEvents();
    EXPECT_TRUE(isBlank(*picture->imageIfAny()));
    // The image keeps the size it was made with.
    EXPECT_EQ(picture->imageIfAny()->size(), imageSize);

    // Plotted at the smaller window size and then resized back. The values and the image size are
    // the same as before, so the redraw must match the first plot pixel for pixel.
    QTest::mouseClick(dicentricPage().Button2dic, Qt::LeftButton);
    form().resize(1270, 972);
    QApplication::processEvents();
    EXPECT_EQ(*picture->imageIfAny(), drawn);
}

class SavePicture : public WindowInBothNotations {
protected:
    QTemporaryDir folder;
};
INSTANTIATE_TEST_SUITE_P(Window, SavePicture, ::testing::Values(Locale::Point, Locale::Comma),
                         localeName);

TEST_P(SavePicture, WritesTheFrontPagesPictureAsJpegWhateverTheName) {
    QTest::mouseClick(dicentricPage().Button1dic, Qt::LeftButton);
    QTest::mouseClick(dicentricPage().Button2dic, Qt::LeftButton);
    const QString name = folder.filePath(QStringLiteral("plot.png"));
    // The answer is queued before the action is triggered, because the dialog takes it while
    // trigger() is still running.
    desktop().fileAnswers.push_back(name);
    form().MenuItem6->trigger();
    ASSERT_EQ(desktop().dialogsShown.size(), 1u);
    EXPECT_EQ(desktop().dialogsShown[0].objectName, QStringLiteral("SavePictureDialog1"));
    EXPECT_TRUE(desktop().dialogsShown[0].folderMustExist);
    EXPECT_TRUE(desktop().messages.empty());
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // FF D8 is the marker that opens every JPEG stream; a PNG file would start with 89 50.
    EXPECT_EQ(file.read(2), QByteArray("\xFF\xD8"));
    file.close();
    QImageReader reader(name);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    // The file has the pixel size of the picture in the page, with no scaling on the way.
    EXPECT_EQ(reader.size(), dicentricPage().ImagePlotDic->imageIfAny()->size());
}

TEST_P(SavePicture, ReportsAPictureThatWasNeverMadeAndAFailedWrite) {
    // A page that has never been on screen has no picture yet.
    form().hide();
    // With the window hidden, the switch does not bring the page on screen, so its picture is
    // still missing when the save is asked for.
    form().TabControl1->setCurrentWidget(form().TabSheet2);
    form().MenuItem6->trigger();
    ASSERT_EQ(desktop().messages.size(), 1u);
    EXPECT_EQ(desktop().messages[0].caption, QStringLiteral("No image"));
    EXPECT_EQ(desktop().messages[0].text, QStringLiteral("Please draw the plot, before save"));
    // The refusal comes before the dialog, so the user is not asked for a name that could not be
    // used.
    EXPECT_TRUE(desktop().dialogsShown.empty());

    // Now the page in front has been on screen and has a picture, so the failure below comes from
    // the file name alone.
    form().show();
    form().TabControl1->setCurrentWidget(form().TabSheet3);
    QApplication::processEvents();
    desktop().messages.clear();
    const QString name = folder.filePath(QStringLiteral("no-such-folder/plot.jpg"));
    desktop().fileAnswers.push_back(name);
    form().MenuItem6->trigger();
    ASSERT_EQ(desktop().messages.size(), 1u);
    EXPECT_EQ(desktop().messages[0].caption, QStringLiteral("Error"));
    EXPECT_TRUE(desktop().messages[0].text.startsWith(QStringLiteral("Error: ")));
    // "Error: " is 7 characters long, so anything longer carries a reason after it.
    EXPECT_GT(desktop().messages[0].text.size(), 7);
    EXPECT_FALSE(QFile::exists(name));

    // Cancelling the dialog writes nothing and says nothing.
    desktop().messages.clear();
    // An empty optional stands for a dialog closed without a name.
    desktop().fileAnswers.push_back(std::nullopt);
    form().MenuItem6->trigger();
    EXPECT_TRUE(desktop().messages.empty());
}
