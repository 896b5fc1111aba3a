// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/chart_painter.h"

#include "drawn_text.h"

#include "core/chart/case_charts.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

namespace karvela {
namespace {

constexpr PlotColour Mark{10, 200, 30};

Chart unitChart(std::vector<ChartItem> items) {
    Chart chart;
    chart.x = niceAxis("x", 0, 1, '.');
    chart.y = niceAxis("y", 0, 1, '.');
    chart.items = std::move(items);
    return chart;
}

// The centre of the pixels of the mark's colour, if any.
std::optional<QPointF> centreOfMark(const Chart &chart) {
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paintChart(painter, QRectF(0, 0, 400, 300), chart);
    }
    double x = 0, y = 0;
    int n = 0;
    for (int j = 0; j < image.height(); ++j) {
        for (int i = 0; i < image.width(); ++i) {
            if (image.pixel(i, j) == qRgb(Mark.red, Mark.green, Mark.blue)) {
                x += i;
                y += j;
                ++n;
            }
        }
    }
    if (n == 0)
        return std::nullopt;
    return QPointF(x / n, y / n);
}

TEST(ChartPainter, DataRightwardsAndUpwardsLandsRightwardsAndUpwards) {
    const auto low = centreOfMark(unitChart({ChartMarker{{0.25, 0.25}, Mark, 8}}));
    const auto high = centreOfMark(unitChart({ChartMarker{{0.75, 0.75}, Mark, 8}}));
    ASSERT_TRUE(low && high);
    EXPECT_GT(high->x() - low->x(), 100);
    EXPECT_GT(low->y() - high->y(), 80); // y grows downwards on the image
}

TEST(ChartPainter, ItemsOutsideTheAxesAreClippedAway) {
    EXPECT_FALSE(centreOfMark(unitChart({ChartLine{{{2, 0.5}, {3, 0.5}}, Mark, 3}})));
    EXPECT_FALSE(centreOfMark(unitChart({ChartMarker{{0.5, -4}, Mark, 8}})));
    EXPECT_TRUE(centreOfMark(unitChart({ChartLine{{{0.2, 0.5}, {3, 0.5}}, Mark, 3}})));
}

// An error bar runs from its lower to its upper value, where markers at
// those values land, with a short cross-bar at each end.
TEST(ChartPainter, AnErrorBarSpansItsIntervalWithACapAtEachEnd) {
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paintChart(painter, QRectF(0, 0, 400, 300),
                   unitChart({ChartErrorBar{0.5, 0.2, 0.8, Mark, 1, 8}}));
    }
    QRect drawn;
    for (int j = 0; j < image.height(); ++j)
        for (int i = 0; i < image.width(); ++i)
            if (qRed(image.pixel(i, j)) < 100 && qGreen(image.pixel(i, j)) > 120)
                drawn |= QRect(i, j, 1, 1);
    ASSERT_FALSE(drawn.isEmpty());
    const auto low = centreOfMark(unitChart({ChartMarker{{0.5, 0.2}, Mark, 8}}));
    const auto high = centreOfMark(unitChart({ChartMarker{{0.5, 0.8}, Mark, 8}}));
    ASSERT_TRUE(low && high);
    EXPECT_NEAR(drawn.top(), high->y(), 2);
    EXPECT_NEAR(drawn.bottom(), low->y(), 2);
    EXPECT_NEAR(drawn.center().x(), low->x(), 2);
    // The caps: 8 points wide at 96 dpi, about 10 pixels, far wider than the bar.
    EXPECT_GE(drawn.width(), 6);
    EXPECT_LE(drawn.width(), 16);
}

TEST(ChartPainter, AnAreaTooSmallForAPlotPaintsNothingAndDoesNotFail) {
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintChart(painter, QRectF(0, 0, 20, 10), unitChart({ChartMarker{{0.5, 0.5}, Mark, 8}}));
    painter.end();
    for (int j = 0; j < image.height(); ++j)
        for (int i = 0; i < image.width(); ++i)
            ASSERT_NE(image.pixel(i, j), qRgb(Mark.red, Mark.green, Mark.blue));
}

// Forty cases on a screen and on a report's page: the labels that are drawn
// are whole, apart and inside the area, the first and the last case among
// them; every legend entry is drawn whole inside the area.
TEST(ChartPainter, ATriageChartOfFortyCasesShowsWholeLabelsApartAndItsWholeLegend) {
    std::vector<TriageRow> rows;
    for (int i = 1; i <= 40; ++i) {
        const std::string id = (i == 7 ? "Donor 2024-117 B" : "Case-") + std::to_string(i);
        rows.push_back({id, {0.3 + 0.11 * i, 0.1 + 0.1 * i, 0.6 + 0.12 * i}});
    }
    const Chart chart = triageChart(rows, {}, '.');
    std::set<QString> whole;
    for (const ChartTick &tick : chart.x.ticks)
        whole.insert(QString::fromStdString(tick.text));
    for (const ChartLegendEntry &entry : chart.legend)
        whole.insert(QString::fromStdString(entry.text));
    whole.insert(QString::fromStdString(chart.title));
    whole.insert(QString::fromStdString(chart.x.title));
    whole.insert(QString::fromStdString(chart.y.title));
    std::set<QString> labels;
    for (const TriageRow &row : rows)
        labels.insert(QString::fromStdString(row.label));

    struct Surface {
        QSize size;
        int dpi;
    };
    // The window's chart small and large; an A4 page's width at 600 dpi,
    // short and tall.
    for (const Surface surface :
         {Surface{{360, 280}, 96}, Surface{{480, 320}, 96}, Surface{{760, 560}, 96},
          Surface{{4110, 1850}, 600}, Surface{{4110, 5340}, 600}}) {
        SCOPED_TRACE(surface.size.width());
        SCOPED_TRACE(surface.size.height());
        test::TextRecorder device(surface.size, surface.dpi);
        {
            QPainter painter(&device);
            paintChart(painter, device.bounds(), chart);
        }
        std::vector<test::DrawnText> drawnLabels;
        std::set<QString> drawn;
        for (const test::DrawnText &t : device.texts()) {
            drawn.insert(t.text);
            EXPECT_TRUE(device.bounds().adjusted(-0.5, -0.5, 0.5, 0.5).contains(t.rect))
                << t.text.toStdString() << " lies outside the chart";
            if (labels.count(t.text))
                drawnLabels.push_back(t);
            else
                EXPECT_TRUE(whole.count(t.text)) << "\"" << t.text.toStdString() << "\" is cut";
        }
        for (const ChartLegendEntry &entry : chart.legend)
            EXPECT_TRUE(drawn.count(QString::fromStdString(entry.text))) << entry.text;
        EXPECT_TRUE(drawn.count(QStringLiteral("Case-1")));
        EXPECT_TRUE(drawn.count(QStringLiteral("Case-40")));
        EXPECT_GE(drawnLabels.size(), 10u);
        for (std::size_t i = 0; i < drawnLabels.size(); ++i) {
            for (std::size_t j = i + 1; j < drawnLabels.size(); ++j) {
                const QRectF overlap = drawnLabels[i].rect.intersected(drawnLabels[j].rect);
                EXPECT_TRUE(overlap.isEmpty() || overlap.height() < 0.5)
                    << drawnLabels[i].text.toStdString() << " overlaps "
                    << drawnLabels[j].text.toStdString();
            }
        }
    }
}

// A title longer than a narrow chart is wide wraps onto lines of its own,
// each inside the chart, instead of losing both its ends.
TEST(ChartPainter, ALongTitleWrapsInsideANarrowChart) {
    Chart chart = unitChart({});
    chart.title = "Calibration curve, the case by exact-poisson";
    test::TextRecorder device(QSize(220, 240), 96);
    {
        QPainter painter(&device);
        paintChart(painter, device.bounds(), chart);
    }
    QStringList pieces;
    for (const test::DrawnText &t : device.texts()) {
        EXPECT_TRUE(device.bounds().adjusted(-0.5, -0.5, 0.5, 0.5).contains(t.rect))
            << t.text.toStdString() << " lies outside the chart";
        if (QString::fromStdString(chart.title).contains(t.text.trimmed()) && t.text.size() > 2)
            pieces << t.text.trimmed();
    }
    EXPECT_GE(pieces.size(), 2);
    EXPECT_EQ(pieces.join(u' '), QString::fromStdString(chart.title));
}

} // namespace
} // namespace karvela
