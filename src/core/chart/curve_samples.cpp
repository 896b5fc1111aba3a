// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/chart/curve_samples.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace karvela {

namespace {

constexpr PlotColour CurveColour{200, 0, 0};
constexpr PlotColour BandColour{248, 200, 200};
constexpr double BandZ = 1.959963984540054; // two-sided 95%

} // namespace

CurveSamples sampleCurve(double doseEnd, const std::function<double(double)> &yieldAt,
                         const std::function<std::optional<double>(double)> &varianceAt) {
    CurveSamples samples;
    std::vector<ChartPoint> upper;
    std::vector<ChartPoint> lower;
    double highestBand = 0;
    for (int i = 0; i <= CurveSampleCount; ++i) {
        const double dose = doseEnd * i / CurveSampleCount;
        const double yield = yieldAt(dose);
        if (!std::isfinite(yield))
            continue;
        samples.curve.push_back({dose, yield});
        samples.highestYield = std::max(samples.highestYield, yield);
        const auto variance = varianceAt ? varianceAt(dose) : std::nullopt;
        if (variance && std::isfinite(*variance) && *variance >= 0) {
            const double half = BandZ * std::sqrt(*variance);
            upper.push_back({dose, yield + half});
            lower.push_back({dose, std::max(0.0, yield - half)});
            highestBand = std::max(highestBand, yield + half);
        }
    }
    if (!upper.empty() && upper.size() == samples.curve.size()) {
        samples.band = std::move(upper);
        samples.band.insert(samples.band.end(), lower.rbegin(), lower.rend());
        samples.highestYield = std::max(samples.highestYield, highestBand);
    }
    return samples;
}

void addCurveAndBand(Chart &chart, CurveSamples samples, const std::string &curveLegend) {
    const bool band = !samples.band.empty();
    if (band)
        chart.items.emplace_back(std::in_place_type<ChartArea>, std::move(samples.band),
                                 BandColour);
    chart.items.emplace_back(std::in_place_type<ChartLine>, std::move(samples.curve), CurveColour,
                             1.5, ChartStroke::Solid);
    chart.legend.push_back({curveLegend, CurveColour});
    if (band)
        chart.legend.push_back({"95% confidence band", BandColour});
}

} // namespace karvela
