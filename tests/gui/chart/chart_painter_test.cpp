// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/chart/chart_painter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <optional>

namespace karvela {
namespace {

// Paints small charts and judges the outcome from outside, by pixels or by recorded texts. The
// geometry tests paint one item in this colour on a white image and look for pixels of exactly
// that colour, so nothing else on the chart may use it. The text tests paint on a TextRecorder and
// check the words and rectangles it kept. Each painter is finished before the image or the texts
// are read.
constexpr PlotColour Mark{10, 200, 30};

// Both axes are asked to span 0 to 1, so a coordinate such as 0.25 lies inside the plot while 2 or
// -4 lies outside it.
Chart unitChart(std::vector<ChartItem> items) {
    Chart chart;
    chart.x = niceAxis("x", 0, 1, '.');
    chart.y = niceAxis("y", 0, 1, '.');
    chart.items = std::move(items);
    return chart;
}

// The centre of the pixels of the mark's colour, if any.
std::optional<QPointF> centreOfMark(const Chart &chart) {
    // RGB32 pixels read back as fully opaque, as qRgb builds them, so the two can be compared
    // directly below.
    QImage image(400, 300, QImage::Format_RGB32);
    // A new QImage holds undefined pixels; without the fill, leftovers could pass for the mark.
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paintChart(painter, QRectF(0, 0, 400, 300), chart);
    }
    double x = 0, y = 0;
    int n = 0;
    for (int j = 0; j < image.height(); ++j) {
        for (int i = 0; i < image.width(); ++i) {
            // The match is exact, so an edge pixel blended with the background does not count
            // towards the centre.
            if (image.pixel(i, j) == qRgb(Mark.red, Mark.green, Mark.blue)) {
                x += i;
                y += j;
                ++n;
            }
        }
    }
    // No pixel found is the answer the clipping test waits for, and returning here also avoids
    // dividing by zero.
    if (n == 0)
        return std::nullopt;
    return QPointF(x / n, y / n);
}

TEST(ChartPainter, DataRightwardsAndUpwardsLandsRightwardsAndUpwards) {
    const auto low = centreOfMark(unitChart({ChartMarker{{0.25, 0.25}, Mark, 8}}));
    const auto high = centreOfMark(unitChart({ChartMarker{{0.75, 0.75}, Mark, 8}}));
    // An empty optional must not be dereferenced below, so the test stops here if either marker is
    // not visible.
    ASSERT_TRUE(low && high);
    // The markers are half an axis apart, so more than 100 of the 400 pixels means a plot over 200
    // pixels wide; the 80 below likewise means one over 160 high.
    EXPECT_GT(high->x() - low->x(), 100);
    EXPECT_GT(low->y() - high->y(), 80); // y grows downwards on the image
}

TEST(ChartPainter, ItemsOutsideTheAxesAreClippedAway) {
    EXPECT_FALSE(centreOfMark(unitChart({ChartLine{{{2, 0.5}, {3, 0.5}}, Mark, 3}})));
    EXPECT_FALSE(centreOfMark(unitChart({ChartMarker{{0.5, -4}, Mark, 8}})));
    // This line starts inside at 0.2 and leaves at 1, so its inner part must still show: clipping
    // cuts an item and does not drop it whole.
    EXPECT_TRUE(centreOfMark(unitChart({ChartLine{{{0.2, 0.5}, {3, 0.5}}, Mark, 3}})));
}

TEST(ChartPainter, AnAreaTooSmallForAPlotPaintsNothingAndDoesNotFail) {
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The marker sits in the middle of the axes, where it would show if a plot were painted at
    // all.
    paintChart(painter, QRectF(0, 0, 20, 10), unitChart({ChartMarker{{0.5, 0.5}, Mark, 8}}));
    painter.end();
    for (int j = 0; j < image.height(); ++j)
        for (int i = 0; i < image.width(); ++i)
            ASSERT_NE(image.pixel(i, j), qRgb(Mark.red, Mark.green, Mark.blue));
}

} // namespace
} // namespace karvela
