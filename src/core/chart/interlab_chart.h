// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The z-score chart of an interlaboratory comparison: one bar per laboratory
// from 0 to its z-score, in the file's order from left to right, coloured by
// its reading, over the bands of |z| <= 2 (satisfactory) and 2 < |z| < 3
// (questionable), with dashed lines at -+2 and -+3. The window shows it and
// the report prints it.

#include "core/chart/chart.h"

#include <string>
#include <vector>

namespace karvela {

struct ZScoreBar {
    std::string lab;
    double z = 0;
};

// The z axis spans -+3.5 at least and -+ZAxisReach at most: a bar beyond
// it is cut at the edge and its z-score written there, so that one wild
// result does not flatten all the others. Laboratory names are the x axis'
// ticks, every one of them up to 30 laboratories, fewer beyond.
inline constexpr double ZAxisReach = 10;
Chart zScoreChart(const std::vector<ZScoreBar> &bars, const std::string &title, char separator);

} // namespace karvela
