// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where every mark of a dose-response plot goes. plotGeometry() returns the
// plot as a display list, in drawing order, for an image of a given size; a
// painter replays it item by item (later items cover earlier ones). Nothing
// here knows about Qt, so the layout is tested to the pixel without a window.
//
// Coordinates are integer pixels, origin at the top-left corner, y downward.
// Every item lies inside the image: pixels and line parts that would fall
// outside are dropped, and so are texts whose reference point would.

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace karvela {

struct PlotColour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    friend bool operator==(const PlotColour &, const PlotColour &) = default;
};

inline constexpr PlotColour kPlotWhite{255, 255, 255};
inline constexpr PlotColour kPlotBlack{0, 0, 0};
inline constexpr PlotColour kPlotRed{255, 0, 0};
inline constexpr PlotColour kPlotBlue{0, 0, 255};

// What tells the pages' plots apart.
struct PlotPage {
    std::string yieldTitle;
    int titleOffsetLarge; // rows below half the largest yield, large titles
    int titleOffsetSmall; // the same for small titles
};

PlotPage dicentricPlotPage(); // "Dicentrics per cell", 40 / 20
PlotPage fishPlotPage();      // "Translocations per cell", 80 / 60, both FISH pages

// The page's last results. Index 0, 1, 2 = estimate 1, 2, 3 = lower, central,
// upper. The curve drawn is alpha·D + beta·D²; the yields are only written out.
struct PlotValues {
    double alpha;
    double beta;
    std::array<double, 3> doses;
    std::array<double, 3> yields;
};

// The rectangle x1 <= x < x2, y1 <= y < y2.
struct Fill {
    int x1, y1, x2, y2;
    PlotColour colour;
    friend bool operator==(const Fill &, const Fill &) = default;
};

// A one-pixel line from (x1, y1) to (x2, y2), both ends drawn; a dashed line's
// pattern starts at (x1, y1). A pen moving from p to q covers p up to the
// pixel before q (q itself stays untouched, as a pen's end point does), so
// the list holds that last pixel as (x2, y2) and a pen move of length zero
// gives no line at all. Every line of the plot is vertical or horizontal.
struct Line {
    int x1, y1, x2, y2;
    PlotColour colour;
    bool dashed;
    friend bool operator==(const Line &, const Line &) = default;
};

struct Pixel {
    int x, y;
    PlotColour colour;
    friend bool operator==(const Pixel &, const Pixel &) = default;
};

// Black text whose top-left corner, as the text reads, is at (x, y).
// Plain texts (rotatedFont false) use the image's default font and leave
// size, angle and charWidth at 0. The axis titles use the rotated-text font:
// "Tahoma", characters size pixels high and charWidth pixels wide on average,
// turned counter-clockwise by angle degrees (at 90 the text runs upward from
// (x, y) with the tops of its characters towards the left).
struct Text {
    int x, y;
    std::string text;
    bool rotatedFont;
    int size;
    int angle;
    int charWidth;
    friend bool operator==(const Text &, const Text &) = default;
};

using PlotItem = std::variant<Fill, Line, Pixel, Text>;

// The scans of the curve take at most about this many points; below an upper
// dose of about 5e-5 Gy their step grows beyond a thousandth of that dose.
inline constexpr int kMaxScanPoints = 20000;

// The end of the dose axis: the upper dose plus a margin that shrinks with it.
double doseAxisEnd(double upperDose);

// The step of the two scans of the curve: a thousandth of the upper dose, or
// doseAxisEnd / kMaxScanPoints where that would take more points.
double doseScanStep(double upperDose);

// The whole plot on a width x height image: white background, axis titles,
// axes, the curve as red pixels, "0" at the origin, and for each non-zero
// dose its yield and dose texts (four decimals, the given decimal separator),
// guide lines and ticks. Expects an upper dose (doses[2]) above 0 and alpha,
// beta not both 0; values that are not finite, or an upper dose that is not
// positive, give only the white background. An empty image gives no item.
std::vector<PlotItem> plotGeometry(int width, int height, const PlotPage &page,
                                   const PlotValues &values, char separator);

} // namespace karvela
