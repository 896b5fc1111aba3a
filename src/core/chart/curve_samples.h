// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A calibration curve sampled for a chart, with its 95% confidence band: the
// Case Assessment's curve chart and the fit chart draw the same curve the
// same way, whichever form the curve comes in.

#include "core/chart/chart.h"

#include <functional>
#include <optional>

namespace karvela {

struct CurveSamples {
    std::vector<ChartPoint> curve;
    // The band's outline, upper edge left to right then lower edge back
    // (never below 0); empty unless every sample of the curve has one.
    std::vector<ChartPoint> band;
    double highestYield = 0; // of the curve and the band, 0 at the least
};

// The curve from dose 0 to doseEnd in CurveSampleCount steps; a sample whose
// yield is not finite is left out, and the band needs a finite variance that
// is not negative at every sample. No variance function: no band.
inline constexpr int CurveSampleCount = 200;
CurveSamples sampleCurve(double doseEnd, const std::function<double(double)> &yieldAt,
                         const std::function<std::optional<double>(double)> &varianceAt);

// The band (when there is one) and then the curve over it, with their
// legend entries.
void addCurveAndBand(Chart &chart, CurveSamples samples, const std::string &curveLegend);

} // namespace karvela
