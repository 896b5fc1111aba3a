// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/chart/fit_chart.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace karvela {

namespace {

// The colours of the case assessment's curve chart, so that the two read alike.
constexpr PlotColour CurveColour{200, 0, 0};
constexpr PlotColour BandColour{248, 200, 200};
constexpr PlotColour PointColour{0, 70, 200};
constexpr int CurveSamples = 200;
constexpr double BandZ = 1.959963984540054; // two-sided 95%

// The counts come first: 3 aberrations in 200 cells give 0.015, with the casts keeping the
// division in floating point. A missing count or 0 cells falls back to the stored yield, which may
// be empty too.
std::optional<double> measuredYield(const CurvePoint &p) {
    if (p.cells && p.aberrations && *p.cells > 0)
        return static_cast<double>(*p.aberrations) / static_cast<double>(*p.cells);
    return p.yield;
}

bool finite(double x) {
    return std::isfinite(x);
}

} // namespace

Chart fitChart(const CalibrationCurve &curve, const std::string &yieldTitle, char separator) {
    Chart chart;
    chart.title = "Fitted calibration curve";
    double highestDose = 0;
    for (const CurvePoint &p : curve.points)
        if (finite(p.dose))
            highestDose = std::max(highestDose, p.dose);
    // The extra 5% keeps the last marker off the edge: a highest dose of 4 asks for 4.2, which
    // niceAxis() then rounds up.
    chart.x = niceAxis("Dose (Gy)", 0, highestDose > 0 ? highestDose * 1.05 : 5, separator);
    const double doseEnd = chart.x.max;

    const bool band = curve.covariance.has_value();
    std::vector<ChartPoint> line;
    std::vector<ChartPoint> upper;
    std::vector<ChartPoint> lower;
    double highestYield = 0;
    for (int i = 0; i <= CurveSamples; ++i) {
        const double dose = doseEnd * i / CurveSamples;
        const double yield = curveYield(curve, dose);
        // A sample without a finite yield is left out of the line and the band alike, so their
        // sizes can still be compared below.
        if (!finite(yield))
            continue;
        line.push_back({dose, yield});
        highestYield = std::max(highestYield, yield);
        const auto variance = band ? curveYieldVariance(curve, dose) : std::nullopt;
        // A sample without a usable variance still joins the line but adds no band edge; the check
        // for a negative value keeps NaN out of the square root.
        if (variance && finite(*variance) && *variance >= 0) {
            const double half = BandZ * std::sqrt(*variance);
            upper.push_back({dose, yield + half});
            lower.push_back({dose, std::max(0.0, yield - half)});
            highestYield = std::max(highestYield, yield + half);
        }
    }
    // Gathered before the y axis is made, because the axis has to hold the measured yields as well
    // as the curve and its band.
    std::vector<ChartPoint> measured;
    for (const CurvePoint &p : curve.points) {
        const auto y = measuredYield(p);
        if (y && finite(*y) && finite(p.dose)) {
            measured.push_back({p.dose, *y});
            highestYield = std::max(highestYield, *y);
        }
    }
    chart.y = niceAxis(yieldTitle, 0, highestYield > 0 ? highestYield : 1, separator);

    // One line sample without a band edge drops the whole band, since the polygon would otherwise
    // run straight across the gap.
    const bool withBand = !upper.empty() && upper.size() == line.size();
    chart.items.reserve(2 + measured.size());
    if (withBand) {
        ChartArea area{upper, BandColour};
        // The lower edge is added backwards to close the polygon without crossing.
        area.outline.insert(area.outline.end(), lower.rbegin(), lower.rend());
        chart.items.emplace_back(std::in_place_type<ChartArea>, std::move(area));
    }
    chart.items.emplace_back(std::in_place_type<ChartLine>, std::move(line), CurveColour, 1.5,
                             ChartStroke::Solid);
    // Markers come last, so that neither the band nor the curve covers them.
    for (const ChartPoint &at : measured)
        chart.items.emplace_back(std::in_place_type<ChartMarker>, at, PointColour, 5.0);
    chart.legend.push_back({"Fitted curve", CurveColour});
    if (withBand)
        chart.legend.push_back({"95% confidence band", BandColour});
    // The legend names only what was drawn, so a curve without usable points gets no entry for
    // them.
    if (!measured.empty())
        chart.legend.push_back({"Yield at each dose point", PointColour});
    return chart;
}

} // namespace karvela
