// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A chart as data: axes with their ticks, and lines, filled areas, markers
// and texts placed in data coordinates. The windows paint it on the screen
// and the reports into a PDF as vector graphics, both with one painter, so a
// report shows exactly the plot the window shows. Every tick text is already
// in the user's notation.

#include "core/plot/plot_geometry.h"

#include <string>
#include <variant>
#include <vector>

namespace karvela {

struct ChartPoint {
    double x;
    double y;
    friend bool operator==(const ChartPoint &, const ChartPoint &) = default;
};

struct ChartTick {
    double value;
    std::string text;
    friend bool operator==(const ChartTick &, const ChartTick &) = default;
};

struct ChartAxis {
    std::string title;
    double min = 0;
    double max = 1;
    std::vector<ChartTick> ticks;
    friend bool operator==(const ChartAxis &, const ChartAxis &) = default;
};

enum class ChartStroke { Solid, Dashed, Dotted };

// A polyline; width in points (1/72 inch).
struct ChartLine {
    std::vector<ChartPoint> points;
    PlotColour colour;
    double width = 1;
    ChartStroke stroke = ChartStroke::Solid;
    friend bool operator==(const ChartLine &, const ChartLine &) = default;
};

// A closed polygon, filled without an outline (a confidence band).
struct ChartArea {
    std::vector<ChartPoint> outline;
    PlotColour colour;
    friend bool operator==(const ChartArea &, const ChartArea &) = default;
};

// A filled dot; size in points.
struct ChartMarker {
    ChartPoint at;
    PlotColour colour;
    double size = 5;
    friend bool operator==(const ChartMarker &, const ChartMarker &) = default;
};

// A vertical bar from lower to upper at x, with a short cross-bar at each
// end (an error bar); width and cap length in points.
struct ChartErrorBar {
    double x;
    double lower;
    double upper;
    PlotColour colour;
    double width = 1;
    double cap = 6;
    friend bool operator==(const ChartErrorBar &, const ChartErrorBar &) = default;
};

enum class ChartAlign { Left, Centre, Right };

// A text whose baseline starts, centres or ends at the point.
struct ChartText {
    ChartPoint at;
    std::string text;
    PlotColour colour = kPlotBlack;
    ChartAlign align = ChartAlign::Left;
    friend bool operator==(const ChartText &, const ChartText &) = default;
};

using ChartItem = std::variant<ChartArea, ChartLine, ChartMarker, ChartText, ChartErrorBar>;

struct ChartLegendEntry {
    std::string text;
    PlotColour colour;
    friend bool operator==(const ChartLegendEntry &, const ChartLegendEntry &) = default;
};

// Items are drawn in order, clipped to the axes' ranges.
struct Chart {
    std::string title;
    ChartAxis x;
    ChartAxis y;
    std::vector<ChartItem> items;
    std::vector<ChartLegendEntry> legend;
    friend bool operator==(const Chart &, const Chart &) = default;
};

// Ticks at the whole multiples of a step of 1, 2 or 5 times a power of ten,
// about count steps from the multiple at or below min to the one at or above
// max. Any pair of doubles gets at most MaxAxisTicks ticks, in a strictly
// rising order: an end that is not finite counts as 0, equal ends v span v to
// v + max(1, |v|); ends so far apart that their difference overflows, or so
// close that it is below the smallest double, are spanned all the same, and a
// rounded end beyond the largest double stops at it, without a tick there.
struct AxisTicks {
    double first = 0; // the axis' ends
    double last = 1;
    double step = 0.2;
    int decimals = 1; // what writes the step whole in fixed notation
    std::vector<double> values;
};
inline constexpr int MaxAxisTicks = 128;
AxisTicks niceTicks(double min, double max, int count);

// A tick value as the axes write it: with the ticks' decimals, or with
// significant digits and an exponent where fixed notation would take more
// than a dozen digits (steps below 1e-9, values of 1e12 and over).
std::string tickText(double value, const AxisTicks &ticks, char separator);

// An axis from 0 or below min to above max with niceTicks(), written with the
// separator.
ChartAxis niceAxis(std::string title, double min, double max, char separator, int count = 6);

} // namespace karvela
