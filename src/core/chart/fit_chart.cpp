// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/chart/fit_chart.h"

#include "core/calibration/yield_interval.h"
#include "core/chart/curve_samples.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <utility>
#include <variant>

namespace karvela {

namespace {

// The case assessment's curve chart has its case in this colour, so the two
// read alike.
constexpr PlotColour PointColour{0, 70, 200};

struct Measured {
    double dose;
    double yield;
    std::optional<YieldInterval> interval;
};

bool finite(double x) {
    return std::isfinite(x);
}

std::vector<Measured> measuredOf(const CalibrationCurve &curve) {
    const double phi = errorBarDispersion(&curve);
    std::vector<Measured> measured;
    for (const CurvePoint &p : curve.points) {
        if (p.cells && p.aberrations && *p.cells > 0) {
            if (const auto interval = yieldInterval(*p.cells, *p.aberrations, phi))
                measured.push_back({p.dose, interval->yield, interval});
        } else {
            // A point without a yield still reaches the dose axis.
            measured.push_back(
                {p.dose, p.yield.value_or(std::numeric_limits<double>::quiet_NaN()), std::nullopt});
        }
    }
    return measured;
}

Chart chartOf(const CalibrationCurve *curve, const std::vector<Measured> &points,
              const std::string &yieldTitle, char separator) {
    Chart chart;
    chart.title = curve ? "Fitted calibration curve" : "Dose points";
    std::vector<const Measured *> shown;
    for (const Measured &p : points)
        if (finite(p.dose) && finite(p.yield))
            shown.push_back(&p);
    double highestDose = 0;
    for (const Measured &p : points)
        if (finite(p.dose))
            highestDose = std::max(highestDose, p.dose);
    chart.x = niceAxis("Dose (Gy)", 0, highestDose > 0 ? highestDose * 1.05 : 5, separator);

    double highestYield = 0;
    std::optional<CurveSamples> samples;
    if (curve) {
        samples = sampleCurve(
            chart.x.max, [curve](double dose) { return curveYield(*curve, dose); },
            curve->covariance ? std::function<std::optional<double>(double)>([curve](double dose) {
                return curveYieldVariance(*curve, dose);
            })
                              : nullptr);
        highestYield = samples->highestYield;
    }
    bool bars = false;
    for (const Measured *p : shown) {
        highestYield = std::max(highestYield, p->yield);
        if (p->interval && finite(p->interval->upper)) {
            highestYield = std::max(highestYield, p->interval->upper);
            bars = true;
        }
    }
    chart.y = niceAxis(yieldTitle, 0, highestYield > 0 ? highestYield : 1, separator);

    if (samples)
        addCurveAndBand(chart, std::move(*samples), "Fitted curve");
    // Each bar under its marker.
    for (const Measured *p : shown) {
        if (p->interval && finite(p->interval->upper))
            chart.items.emplace_back(std::in_place_type<ChartErrorBar>, p->dose, p->interval->lower,
                                     p->interval->upper, PointColour, 1.0, 6.0);
        chart.items.emplace_back(std::in_place_type<ChartMarker>, ChartPoint{p->dose, p->yield},
                                 PointColour, 5.0);
    }
    if (!shown.empty())
        chart.legend.push_back(
            {bars ? "Yield at each dose point, with its 95% interval" : "Yield at each dose point",
             PointColour});
    return chart;
}

} // namespace

Chart fitChart(const CalibrationCurve &curve, const std::string &yieldTitle, char separator) {
    return chartOf(&curve, measuredOf(curve), yieldTitle, separator);
}

Chart dosePointsChart(const std::vector<DosePoint> &points, const std::string &yieldTitle,
                      char separator) {
    std::vector<Measured> measured;
    for (const DosePoint &p : points) {
        if (const auto interval = yieldInterval(p.cells, p.aberrations, 1.0))
            measured.push_back({p.dose, interval->yield, interval});
    }
    return chartOf(nullptr, measured, yieldTitle, separator);
}

std::string fitChartYieldTitle(std::optional<Assay> assay) {
    return assay == Assay::Translocation  ? "Translocations per cell"
           : assay == Assay::Micronucleus ? "Micronuclei per cell"
                                          : "Dicentrics per cell";
}

} // namespace karvela
