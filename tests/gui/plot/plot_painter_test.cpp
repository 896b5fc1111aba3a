// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/plot/plot_painter.h"

#include "core/dose/dose_curve.h"
#include "core/dose/yield_limits.h"
#include "core/plot/plot_geometry.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace karvela {
namespace {

// A colour no item uses, to see what the painter touched.
const QRgb kUntouched = qRgb(1, 2, 3);

QImage blankImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kUntouched);
    return image;
}

PlotValues dicentricDefaults() {
    const Triple F = YieldLimits(20, 100);
    const Triple D = DoseTriple(0.01645, 0.04925, 0.000476, 1.0, F.value, F.lower, F.upper);
    return {0.01645, 0.04925, {D.lower, D.value, D.upper}, {F.lower, F.value, F.upper}};
}

// The box around every pixel that differs from the background.
QRect inkBox(const QImage &image, QRgb background) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(PaintPlot, LinesAndPixelsCoverExactlyTheirListedPixels) {
    // The whole plot but its background and texts, whose glyphs are the font's.
    std::vector<PlotItem> items;
    for (PlotItem &item : plotGeometry(779, 645, dicentricPlotPage(), dicentricDefaults(), '.'))
        if (std::holds_alternative<Line>(item) || std::holds_alternative<Pixel>(item))
            items.push_back(std::move(item));
    QImage image = blankImage(779, 645);
    paintPlot(image, items);

    std::set<std::pair<int, int>> covered;    // by any line or pixel
    std::set<std::pair<int, int>> finalPixel; // red pixels no later line covers
    for (const PlotItem &item : items) {
        if (const auto *line = std::get_if<Line>(&item)) {
            for (int x = std::min(line->x1, line->x2); x <= std::max(line->x1, line->x2); ++x)
                for (int y = std::min(line->y1, line->y2); y <= std::max(line->y1, line->y2); ++y) {
                    covered.insert({x, y});
                    finalPixel.erase({x, y});
                }
            // A line is drawn up to both its listed ends, and its dash starts at once.
            EXPECT_NE(image.pixel(line->x1, line->y1), kUntouched);
            EXPECT_NE(image.pixel(line->x2, line->y2), kUntouched);
        } else {
            const Pixel &pixel = std::get<Pixel>(item);
            covered.insert({pixel.x, pixel.y});
            finalPixel.insert({pixel.x, pixel.y});
        }
    }
    ASSERT_GT(finalPixel.size(), 500u);
    for (const auto &[x, y] : finalPixel)
        ASSERT_EQ(image.pixel(x, y), qRgb(255, 0, 0)) << x << ',' << y;
    int red = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb colour = image.pixel(x, y);
            if (colour != kUntouched) {
                ASSERT_TRUE(covered.count({x, y})) << "stray ink at " << x << ',' << y;
            }
            red += colour == qRgb(255, 0, 0);
        }
    }
    EXPECT_EQ(red, static_cast<int>(finalPixel.size()));
    // Colours and styles of the lines: black solid axes, blue dashed guides
    // whose gaps show what lies below (the background, or the black tick
    // near the axis), with no grey of smoothing anywhere.
    EXPECT_EQ(image.pixel(300, 625), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(90, 300), qRgb(0, 0, 0));
    const int lowerGuideRow = 432;
    int blue = 0;
    int gaps = 0;
    for (int x = 91; x < 418; ++x) {
        const QRgb colour = image.pixel(x, lowerGuideRow);
        blue += colour == qRgb(0, 0, 255);
        gaps += colour == kUntouched;
        EXPECT_TRUE(colour == qRgb(0, 0, 255) || colour == kUntouched ||
                    (colour == qRgb(0, 0, 0) && x <= 95))
            << x;
    }
    EXPECT_GT(blue, 100);
    EXPECT_GT(gaps, 50);
}

TEST(PaintPlot, FillCoversTheWholeImage) {
    QImage image = blankImage(40, 30);
    paintPlot(image, {Fill{0, 0, 40, 30, kPlotWhite}, Pixel{39, 29, kPlotRed}});
    EXPECT_EQ(inkBox(image, qRgb(255, 255, 255)), QRect(39, 29, 1, 1));
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
}

struct TextRow {
    const char *name;
    Text text;
    // Where the ink must lie, relative to the reference point.
    int minDx, maxDx, minDy, maxDy;
};

void PrintTo(const TextRow &row, std::ostream *os) {
    *os << row.name;
}

class PaintTextTest : public testing::TestWithParam<TextRow> {};

TEST_P(PaintTextTest, InkLiesFromTheReferencePointAsTheTextReads) {
    const TextRow &row = GetParam();
    QImage image = blankImage(400, 400);
    paintPlot(image, {row.text});
    const QRect ink = inkBox(image, kUntouched);
    ASSERT_FALSE(ink.isEmpty());
    const int x = row.text.x;
    const int y = row.text.y;
    EXPECT_GE(ink.left(), x + row.minDx) << "ink " << ink.left() << ".." << ink.right();
    EXPECT_LE(ink.right(), x + row.maxDx) << "ink " << ink.left() << ".." << ink.right();
    EXPECT_GE(ink.top(), y + row.minDy) << "ink " << ink.top() << ".." << ink.bottom();
    EXPECT_LE(ink.bottom(), y + row.maxDy) << "ink " << ink.top() << ".." << ink.bottom();
    // Black text on a transparent background: the darkest ink is near black.
    int darkest = 255;
    for (int j = ink.top(); j <= ink.bottom(); ++j)
        for (int i = ink.left(); i <= ink.right(); ++i)
            if (image.pixel(i, j) != kUntouched)
                darkest = std::min(darkest, qGray(image.pixel(i, j)));
    EXPECT_LT(darkest, 60);
}

// "Dose, Gy": 8 characters of about 10 (or 5) pixels, 20 (or 10) high with
// the descender of the y. Rotated by 90 the text runs upward from the point
// with the tops of its letters to the left, so its ink is right of x, above y.
INSTANTIATE_TEST_SUITE_P(
    Placement, PaintTextTest,
    testing::Values(
        TextRow{"plain_below_right", Text{200, 200, "0.2877", false, 0, 0, 0}, 0, 60, 0, 20},
        TextRow{"large_angle_0", Text{100, 100, "Dose, Gy", true, 20, 0, 10}, 0, 95, 0, 25},
        TextRow{"small_angle_0", Text{100, 100, "Dose, Gy", true, 10, 0, 5}, 0, 48, 0, 13},
        TextRow{"large_angle_90", Text{100, 300, "Dicentrics per cell", true, 20, 90, 10}, 0, 25,
                -210, 0},
        TextRow{"small_angle_90", Text{100, 300, "Translocations per cell", true, 10, 90, 5}, 0, 13,
                -125, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PaintPlot, RotatedTextTakesTheAskedCharacterWidth) {
    const auto inkWidth = [](int size, int charWidth) {
        QImage image = blankImage(400, 100);
        paintPlot(image, {Text{10, 10, "Translocations", true, size, 0, charWidth}});
        return inkBox(image, kUntouched).width();
    };
    // 14 characters about 10 pixels wide; half as wide at 5 pixels, even in
    // the same height.
    const int wide = inkWidth(20, 10);
    EXPECT_GT(wide, 110);
    EXPECT_LT(wide, 160);
    const int narrow = inkWidth(20, 5);
    EXPECT_NEAR(narrow, wide / 2.0, wide * 0.1);
}

} // namespace
} // namespace karvela
