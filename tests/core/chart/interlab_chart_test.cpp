// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/chart/interlab_chart.h"

#include <gtest/gtest.h>

#include <variant>

namespace karvela {
namespace {

std::vector<const ChartLine *> barsOf(const Chart &chart) {
    std::vector<const ChartLine *> bars;
    for (const ChartItem &item : chart.items)
        if (const auto *line = std::get_if<ChartLine>(&item))
            if (line->points.size() == 2 && line->points[0].x == line->points[1].x)
                bars.push_back(line);
    return bars;
}

TEST(ZScoreChart, OneBarPerLabColouredByItsReadingOverTheBands) {
    const std::vector<ZScoreBar> bars = {{"L01", -0.5}, {"L02", 2.4}, {"L03", -3.2}, {"L04", 25}};
    const Chart chart = zScoreChart(bars, "z-scores", ',');
    ASSERT_EQ(chart.x.ticks.size(), 4u);
    EXPECT_EQ(chart.x.ticks[3].value, 3);
    EXPECT_EQ(chart.x.ticks[3].text, "L04");
    EXPECT_LE(chart.y.min, -3.5);
    EXPECT_GE(chart.y.max, ZAxisReach);
    EXPECT_LT(chart.y.max, 25);

    const auto drawn = barsOf(chart);
    ASSERT_EQ(drawn.size(), 4u);
    const PlotColour green{0, 140, 60}, amber{230, 140, 0}, red{200, 0, 0};
    const PlotColour colours[] = {green, amber, red, red};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(drawn[i]->points[0], (ChartPoint{static_cast<double>(i), 0}));
        EXPECT_EQ(drawn[i]->colour, colours[i]) << i;
    }
    EXPECT_EQ(drawn[0]->points[1].y, -0.5);
    // Cut at the edge of the axis, with its value written there.
    EXPECT_EQ(drawn[3]->points[1].y, chart.y.max);
    bool written = false;
    for (const ChartItem &item : chart.items)
        if (const auto *text = std::get_if<ChartText>(&item))
            written = written || (text->text == "25,0" && text->at.x == 3);
    EXPECT_TRUE(written);

    // Dashed lines at -+2 and -+3 across the chart.
    int dashed = 0;
    for (const ChartItem &item : chart.items)
        if (const auto *line = std::get_if<ChartLine>(&item))
            if (line->stroke == ChartStroke::Dashed) {
                EXPECT_EQ(line->points[0].y, line->points[1].y);
                EXPECT_EQ(std::abs(line->points[0].y) == 2 || std::abs(line->points[0].y) == 3,
                          true);
                ++dashed;
            }
    EXPECT_EQ(dashed, 4);
    EXPECT_EQ(chart.legend.size(), 3u);
}

TEST(ZScoreChart, ManyLabsKeepTheirBarsButNotAllTheirNames) {
    std::vector<ZScoreBar> bars;
    for (int i = 0; i < 1000; ++i)
        bars.push_back({"L" + std::to_string(i), (i % 7) - 3.0});
    const Chart chart = zScoreChart(bars, "z", '.');
    EXPECT_EQ(barsOf(chart).size(), 1000u);
    EXPECT_LE(chart.x.ticks.size(), 30u);
    EXPECT_EQ(chart.x.ticks.front().text, "L0");
}

} // namespace
} // namespace karvela
