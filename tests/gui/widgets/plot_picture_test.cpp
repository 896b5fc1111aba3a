// SPDX-License-Identifier: GPL-3.0-or-later
// The plot picture of each page: made with the size the laid-out window gives
// its control, and shown whole, centred and never stretched up.
#include "window_fixture.h"

#include "gui/widgets/plot_picture.h"

#include <QApplication>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <cstdlib>

using namespace karvela;
using namespace karvela::test;

namespace {

// Each page's tab sheet, picture and buttons, by their names.
struct PageUnderTest {
    const char *name;
    const char *sheet;
    const char *picture;
    const char *calculate;
    const char *plotting;
};

const PageUnderTest Pages[] = {
    {"dicentric", "TabSheet3", "ImagePlotDic", "Button1dic", "Button2dic"},
    {"fish", "TabSheet1", "ImagePlot", "Button1", "Button2"},
    {"multi", "TabSheet2", "ImagePlotMulti", "Button1multi", "Button2multi"},
};

template <typename T> T *named(TForm1 &form, const char *name) {
    T *found = form.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// How many pixels of the two images differ by more than a little in some
// channel; smoothing may round differently from one scaler to another.
int differingPixels(const QImage &a, const QImage &b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 48 || std::abs(qGreen(p) - qGreen(q)) > 48 ||
                std::abs(qBlue(p) - qBlue(q)) > 48)
                ++count;
        }
    }
    return count;
}

} // namespace

// The window starts maximized, and on its way there it passes through sizes
// that are only steps of the layout; the picture is made with the size the
// control has once the window is on screen, on each page when it is first shown.
TEST_F(WindowTest, PicturesAreMadeWithTheSizeOfTheLaidOutControl) {
    form().showNormal();
    QApplication::processEvents();
    for (const PageUnderTest &page : Pages) {
        form().TabControl1->setCurrentWidget(named<QWidget>(form(), page.sheet));
        QApplication::processEvents();
        PlotPicture *picture = named<PlotPicture>(form(), page.picture);
        ASSERT_TRUE(picture->hasImage()) << page.name;
        EXPECT_EQ(picture->imageIfAny()->size(), picture->size()) << page.name;
    }
    EXPECT_EQ(dicentricPage().ImagePlotDic->imageIfAny()->size(), QSize(779, 645));
}

// Until the window is first shown nothing is drawn, so there is no image to
// save yet; a drawing before that uses the size of that moment.
TEST_F(WindowTest, APictureIsMadeByItsFirstDrawingEvenBeforeItIsShown) {
    QTest::mouseClick(dicentricPage().Button1dic, Qt::LeftButton);
    QTest::mouseClick(dicentricPage().Button2dic, Qt::LeftButton);
    ASSERT_TRUE(dicentricPage().ImagePlotDic->hasImage());
    EXPECT_FALSE(fishPage().ImagePlot->hasImage());
}

// In a control smaller than its picture the whole picture stays in view,
// scaled down with its proportions and centred; in a larger one it keeps its
// size and stands in the middle.
TEST_F(WindowTest, PicturesAreShownWholeAndCentred) {
    form().showNormal();
    QApplication::processEvents();
    for (const PageUnderTest &page : Pages) {
        form().showNormal();
        form().resize(1270, 972);
        form().TabControl1->setCurrentWidget(named<QWidget>(form(), page.sheet));
        QApplication::processEvents();
        QTest::mouseClick(named<QPushButton>(form(), page.calculate), Qt::LeftButton);
        QTest::mouseClick(named<QPushButton>(form(), page.plotting), Qt::LeftButton);
        PlotPicture *picture = named<PlotPicture>(form(), page.picture);
        const QImage image = *picture->imageIfAny();

        form().resize(1024, 700);
        QApplication::processEvents();
        ASSERT_LT(picture->width(), image.width()) << page.name;
        const QRect shown = picture->imageRect();
        EXPECT_TRUE(picture->rect().contains(shown)) << page.name;
        EXPECT_TRUE(shown.width() == picture->width() || shown.height() == picture->height())
            << page.name;
        EXPECT_NEAR(double(shown.width()) / shown.height(), double(image.width()) / image.height(),
                    0.02)
            << page.name;
        EXPECT_LE(std::abs((picture->width() - shown.width()) - 2 * shown.left()), 1) << page.name;
        EXPECT_LE(std::abs((picture->height() - shown.height()) - 2 * shown.top()), 1) << page.name;

        // What the control shows is the whole plot, scaled down.
        const QImage onScreen = picture->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QImage expected(shown.size(), QImage::Format_RGB32);
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(expected.rect(), image);
        }
        EXPECT_LT(differingPixels(onScreen.copy(shown), expected),
                  shown.width() * shown.height() / 50)
            << page.name;

        form().resize(1600, 1100);
        QApplication::processEvents();
        ASSERT_GT(picture->width(), image.width()) << page.name;
        EXPECT_EQ(picture->imageRect(), QRect(QPoint((picture->width() - image.width()) / 2,
                                                     (picture->height() - image.height()) / 2),
                                              image.size()))
            << page.name;
    }
}
