// SPDX-License-Identifier: GPL-3.0-or-later
// The calibration chart: the curve and its band sampled as the case chart
// samples them, and a marker with its error bar at every dose point.
#include "core/chart/fit_chart.h"

#include "core/calibration/curve_fit.h"
#include "core/calibration/yield_interval.h"
#include "core/chart/curve_samples.h"

#include "../calibration/reference_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace karvela {
namespace {

template <typename T> std::vector<T> itemsOf(const Chart &chart) {
    std::vector<T> found;
    for (const ChartItem &item : chart.items)
        if (const auto *it = std::get_if<T>(&item))
            found.push_back(*it);
    return found;
}

TEST(FitChart, EveryCountedPointHasItsMarkerAndItsBarWidenedByTheCurvesPhi) {
    for (const FamilyChoice family : {FamilyChoice::Poisson, FamilyChoice::QuasiPoisson}) {
        FitOptions options;
        options.model = Model::Linear; // over-dispersed about a line: phi > 1
        options.family = family;
        const auto fit = fitCurve(testing::barquineroPoints(), options);
        ASSERT_TRUE(fit.has_value());
        const CalibrationCurve &curve = fit->curve;
        const Chart chart = fitChart(curve, "Dicentrics per cell", ',');
        const auto markers = itemsOf<ChartMarker>(chart);
        const auto bars = itemsOf<ChartErrorBar>(chart);
        ASSERT_EQ(markers.size(), curve.points.size());
        ASSERT_EQ(bars.size(), curve.points.size());
        const double phi = family == FamilyChoice::QuasiPoisson ? *curve.dispersion : 1.0;
        ASSERT_GT(*curve.dispersion, 1.0);
        for (std::size_t i = 0; i < curve.points.size(); ++i) {
            const CurvePoint &p = curve.points[i];
            const auto interval = yieldInterval(*p.cells, *p.aberrations, phi);
            EXPECT_EQ(markers[i].at, (ChartPoint{p.dose, interval->yield})) << i;
            EXPECT_EQ(bars[i].x, p.dose);
            EXPECT_EQ(bars[i].lower, interval->lower);
            EXPECT_EQ(bars[i].upper, interval->upper);
            EXPECT_LE(bars[i].upper, chart.y.max) << "the axis holds every bar";
        }
        // The band first, then the curve, then the points on top.
        ASSERT_TRUE(std::holds_alternative<ChartArea>(chart.items.at(0)));
        ASSERT_TRUE(std::holds_alternative<ChartLine>(chart.items.at(1)));
        EXPECT_EQ(chart.legend.back().text, "Yield at each dose point, with its 95% interval");
    }
}

TEST(FitChart, PointsWithoutACurveAndACurveWithoutPoints) {
    const std::vector<DosePoint> points = {pointFromTotals(0, 5000, 8),
                                           pointFromTotals(2, 400, 120)};
    const Chart before = dosePointsChart(points, "Translocations per cell", '.');
    EXPECT_EQ(before.title, "Dose points");
    EXPECT_TRUE(itemsOf<ChartLine>(before).empty());
    EXPECT_TRUE(itemsOf<ChartArea>(before).empty());
    EXPECT_EQ(itemsOf<ChartErrorBar>(before).size(), 2u);
    EXPECT_EQ(before.x.max, 2.5) << "a little beyond the highest dose";
    EXPECT_EQ(before.y.title, "Translocations per cell");

    const Chart empty = dosePointsChart({}, "y", '.');
    EXPECT_TRUE(empty.items.empty());
    EXPECT_TRUE(empty.legend.empty());
    EXPECT_EQ(empty.x.max, 5);

    // Typed coefficients: the curve to 5 Gy, no band, no points.
    CalibrationCurve typed;
    typed.coefficients = {0.001, 0.02, 0.06};
    const Chart curve = fitChart(typed, "y", '.');
    EXPECT_EQ(curve.x.max, 5);
    ASSERT_EQ(curve.items.size(), 1u);
    EXPECT_EQ(std::get<ChartLine>(curve.items[0]).points.size(), CurveSampleCount + 1u);
    // A point kept with its yield alone has a marker but no bar.
    typed.points = {{1, {}, {}, 0.08, {}, {}, {}}};
    EXPECT_EQ(itemsOf<ChartMarker>(fitChart(typed, "y", '.')).size(), 1u);
    EXPECT_TRUE(itemsOf<ChartErrorBar>(fitChart(typed, "y", '.')).empty());
    EXPECT_EQ(fitChartYieldTitle(Assay::Translocation), "Translocations per cell");
    EXPECT_EQ(fitChartYieldTitle(std::nullopt), "Dicentrics per cell");
}

// One sampler for both charts: samples that cannot be drawn are left out, and
// a band with a gap is no band.
TEST(CurveSamples, LeavesOutWhatCannotBeDrawnAndKeepsOnlyAWholeBand) {
    const auto yield = [](double d) { return 0.01 + 0.05 * d * d; };
    const CurveSamples whole =
        sampleCurve(4, yield, [](double d) { return std::optional<double>(1e-4 * d); });
    ASSERT_EQ(whole.curve.size(), CurveSampleCount + 1u);
    ASSERT_EQ(whole.band.size(), 2 * whole.curve.size());
    EXPECT_EQ(whole.curve.back(), (ChartPoint{4, yield(4)}));
    EXPECT_DOUBLE_EQ(whole.band.front().y, 0.01); // variance 0 at dose 0
    EXPECT_DOUBLE_EQ(whole.highestYield, yield(4) + 1.959963984540054 * std::sqrt(4e-4));
    for (const ChartPoint &p : whole.band)
        EXPECT_GE(p.y, 0);

    const CurveSamples gap = sampleCurve(4, yield, [](double d) {
        return d > 2 ? std::optional<double>(-1e-9) : std::optional<double>(1e-4);
    });
    EXPECT_TRUE(gap.band.empty());
    EXPECT_DOUBLE_EQ(gap.highestYield, yield(4));

    const CurveSamples holes = sampleCurve(
        4, [](double d) { return d > 3 ? std::numeric_limits<double>::infinity() : d; }, nullptr);
    EXPECT_LT(holes.curve.size(), CurveSampleCount + 1u);
    EXPECT_TRUE(holes.band.empty());
    for (const ChartPoint &p : holes.curve)
        EXPECT_TRUE(std::isfinite(p.y));
}

} // namespace
} // namespace karvela
