// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/chart/case_charts.h"
#include "core/chart/chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace karvela {
namespace {

// Checks the choice of axis ticks, the sorting of doses into bands, and the triage and curve
// charts built from them. A chart is plain data here: two axes with labelled ticks, a legend, and
// a list of items that are markers, lines or areas, so the tests compare coordinates, colours and
// texts without drawing. The axis tests feed ranges from ordinary to the limits of a double, and
// the chart tests pull items of one type out of the mixed list and lean on their order.
std::vector<std::string> tickTexts(const ChartAxis &axis) {
    std::vector<std::string> texts;
    for (const ChartTick &tick : axis.ticks)
        texts.push_back(tick.text);
    return texts;
}

TEST(NiceAxis, TicksAtOneTwoOrFiveTimesAPowerOfTenInTheNotation) {
    struct Row {
        double min, max;
        char separator;
        double axisMin, axisMax;
        std::vector<std::string> ticks;
    };
    // The ends move outwards to whole steps, and a range above zero is still drawn from zero. For
    // -0.3 to 1 the step is 0.2, so the lower end becomes -0.4; 0.4 to 0.61 becomes 0 to 0.7.
    // Every label on an axis has the same number of decimals, hence "1.0" beside "0.5".
    const Row rows[] = {
        {0, 2.3, '.', 0, 2.5, {"0.0", "0.5", "1.0", "1.5", "2.0", "2.5"}},
        {0, 2.3, ',', 0, 2.5, {"0,0", "0,5", "1,0", "1,5", "2,0", "2,5"}},
        {0.4, 0.61, '.', 0, 0.7, {"0.0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7"}},
        {0, 12, '.', 0, 12, {"0", "2", "4", "6", "8", "10", "12"}},
        {0,
         0.0033,
         '.',
         0,
         0.0035,
         {"0.0000", "0.0005", "0.0010", "0.0015", "0.0020", "0.0025", "0.0030", "0.0035"}},
        {-0.3, 1, '.', -0.4, 1.0, {"-0.4", "-0.2", "0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
        // Nothing to span, or nothing finite: a unit axis rather than a division by zero.
        {0, 0, '.', 0, 1, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
        {0, NAN, '.', 0, 1, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::to_string(row.min) + " to " + std::to_string(row.max));
        const ChartAxis axis = niceAxis("Dose", row.min, row.max, row.separator);
        EXPECT_EQ(axis.title, "Dose");
        // Multiples of a step such as 0.1 are not exact in binary, so the ends are compared with a
        // small tolerance and the labels exactly.
        EXPECT_NEAR(axis.min, row.axisMin, 1e-12);
        EXPECT_NEAR(axis.max, row.axisMax, 1e-12);
        EXPECT_EQ(tickTexts(axis), row.ticks);
    }
}

// Ranges from imported counts or curve files reach the ends of the doubles;
// a tick loop stepping by an infinite or vanishing step never ended. Every
// pair gets a short, strictly rising list of finite ticks that spans it.
TEST(NiceTicks, AnyRangeGivesAFewRisingTicksThatSpanIt) {
    // Just under the largest double, about 1.798e308: rounding it up to the next round number,
    // 2e308, would overflow to infinity.
    constexpr double Huge = 1.79e308;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double largest = std::numeric_limits<double>::max();
    const double tiniest = std::numeric_limits<double>::denorm_min();
    struct Row {
        double min, max;
        int count;
        double spanFrom, spanTo; // what the axis must cover
    };
    // From -largest to largest even the width max - min overflows. Reversed ends are taken in
    // rising order, equal ends get a span of their own (3 to 4), and with an infinite end the axis
    // need only be finite and contain 0. Counts of 0 and of the largest int must still end within
    // 2 to MaxAxisTicks ticks.
    const Row rows[] = {
        {0, Huge, 5, 0, Huge},
        {0, largest, 6, 0, largest},
        {-largest, largest, 6, -largest, largest},
        {-largest, 1, 6, -largest, 1},
        {-largest, largest, 1, -largest, largest},
        {0, 1e-300, 5, 0, 1e-300},
        {1e-300, 1.05e-300, 5, 1e-300, 1.05e-300},
        {0, 1e-310, 6, 0, 1e-310}, // subnormal
        {0, tiniest, 6, 0, tiniest},
        {tiniest, 2 * tiniest, 6, tiniest, 2 * tiniest},
        {1e300, 1e300, 6, 1e300, 1e300},
        {3, 3, 5, 3, 4},
        {0, 0, 5, 0, 1},
        {nan, nan, 5, 0, 1},
        {0, nan, 5, 0, 1},
        {0, inf, 5, 0, 0},
        {-inf, inf, 5, 0, 0},
        {5, 2, 5, 2, 5},
        {0, 2.3, 0, 0, 2.3},
        {0, 2.3, std::numeric_limits<int>::max(), 0, 2.3},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(::testing::Message() << row.min << " to " << row.max << ", " << row.count);
        const AxisTicks ticks = niceTicks(row.min, row.max, row.count);
        // Checked with ASSERT because front() and back() below need a list that is not empty.
        ASSERT_GE(ticks.values.size(), 2u);
        ASSERT_LE(ticks.values.size(), static_cast<std::size_t>(MaxAxisTicks));
        for (std::size_t i = 0; i < ticks.values.size(); ++i) {
            ASSERT_TRUE(std::isfinite(ticks.values[i]));
            if (i > 0) {
                // Strictly rising also rules out a step too small to change the value it is added
                // to, which would repeat a tick.
                ASSERT_LT(ticks.values[i - 1], ticks.values[i]);
            }
        }
        EXPECT_TRUE(std::isfinite(ticks.first) && std::isfinite(ticks.last));
        // first and last are the ends of the axis, not of the tick list: ticks may lie inside
        // them, so the span is checked on the ends.
        EXPECT_LE(ticks.first, row.spanFrom);
        EXPECT_GE(ticks.last, row.spanTo);
        EXPECT_LE(ticks.first, ticks.values.front());
        EXPECT_GE(ticks.last, ticks.values.back());
        // The ticks cover most of the axis rather than bunching at one end.
        EXPECT_LE(ticks.values.front() - ticks.first, (ticks.last - ticks.first) / 2);
        EXPECT_LE(ticks.last - ticks.values.back(), (ticks.last - ticks.first) / 2);
    }
}

TEST(NiceAxis, ExtremeRangesAreWrittenWithAnExponentAndStayFinite) {
    struct Row {
        double max;
        std::string firstTick, secondTick;
    };
    // The label form follows the decimals or size needed: a step of 2e-9 fits in nine decimals,
    // while 5e-11 would need eleven and 2e12 is very long, so those two take an exponent. Zero
    // stays a plain "0" there.
    const Row rows[] = {
        {1.79e308, "0", "2E307"},
        {1e-300, "0", "2E-301"},
        {1e13, "0", "2E12"},
        {3e-10, "0", "5E-11"},
        {1e-8, "0,000000000", "0,000000002"}, // nine decimals still read in fixed notation
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.max);
        const ChartAxis axis = niceAxis("Dose", 0, row.max, ',');
        // The first two labels are read by index next, so a shorter list has to stop the test.
        ASSERT_GE(axis.ticks.size(), 3u);
        EXPECT_EQ(axis.ticks[0].text, row.firstTick);
        EXPECT_EQ(axis.ticks[1].text, row.secondTick);
        EXPECT_TRUE(std::isfinite(axis.max));
        EXPECT_GE(axis.max, row.max);
    }
    // A rounded end past the largest double stops there.
    const ChartAxis widest = niceAxis("Dose", 0, std::numeric_limits<double>::max(), '.');
    EXPECT_EQ(widest.max, std::numeric_limits<double>::max());
    EXPECT_LE(widest.ticks.size(), 10u);
}

TEST(DoseBands, ALimitBelongsToTheBandAboveIt) {
    const DoseBands bands{1, 2};
    const std::pair<double, DoseBand> rows[] = {{0, DoseBand::Low},    {0.999, DoseBand::Low},
                                                {1, DoseBand::Middle}, {1.999, DoseBand::Middle},
                                                {2, DoseBand::High},   {7, DoseBand::High}};
    for (const auto &[dose, band] : rows)
        EXPECT_EQ(bandOf(dose, bands), band) << dose;
    // Other limits move the bands: 1.2 is Middle between 0.5 and 1.5 as it was between 1 and 2.
    EXPECT_EQ(bandOf(1.2, DoseBands{0.5, 1.5}), DoseBand::Middle);
}

// Copies the items of type T in the order the chart holds them; get_if gives null for the other
// types, which are passed over. Callers depend on that order, for example when they take the first
// line as the curve.
template <typename T> std::vector<T> itemsOf(const Chart &chart) {
    std::vector<T> found;
    for (const ChartItem &item : chart.items) {
        if (const T *it = std::get_if<T>(&item))
            found.push_back(*it);
    }
    return found;
}

// Heights count down from the number of cases less one, so with four rows A sits at y = 3 and D at
// 0. B keeps its tick but has no marker, which is why the second marker belongs to C at y = 1.
TEST(TriageChart, OneRowPerCaseFirstOnTopColouredByItsBand) {
    const std::vector<TriageRow> rows = {
        {"A", {0.2, 0.5, 0.8}},
        {"B", {std::nullopt, std::nullopt, std::nullopt}}, // no dose: a row without marks
        {"C", {1.1, 1.5, 1.9}},
        {"D", {2.5, 3.2, 4.4}},
    };
    const Chart chart = triageChart(rows, DoseBands{1, 2.5}, ',');

    ASSERT_EQ(chart.y.ticks.size(), 4u);
    EXPECT_EQ(chart.y.ticks[0], (ChartTick{3, "A"}));
    EXPECT_EQ(chart.y.ticks[3], (ChartTick{0, "D"}));
    // The axis runs past the outer rows, so marks at y = 0 and y = 3 do not lie on the frame.
    EXPECT_LT(chart.y.min, 0);
    EXPECT_GT(chart.y.max, 3);
    EXPECT_GE(chart.x.max, 4.4);

    const auto markers = itemsOf<ChartMarker>(chart);
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_EQ(markers[0].at, (ChartPoint{0.5, 3}));
    EXPECT_EQ(markers[1].at, (ChartPoint{1.5, 1}));
    EXPECT_EQ(markers[2].at, (ChartPoint{3.2, 0}));
    // Three bands, three colours, and each matches its legend entry.
    ASSERT_EQ(chart.legend.size(), 3u);
    // With limits 1 and 2.5 the doses 0.5, 1.5 and 3.2 fall in the low, middle and high band, the
    // same order as the legend.
    EXPECT_EQ(markers[0].colour, chart.legend[0].colour);
    EXPECT_EQ(markers[1].colour, chart.legend[1].colour);
    EXPECT_EQ(markers[2].colour, chart.legend[2].colour);
    EXPECT_NE(chart.legend[0].colour, chart.legend[1].colour);
    EXPECT_NE(chart.legend[1].colour, chart.legend[2].colour);
    EXPECT_EQ(chart.legend[1].text, "1 to 2,5 Gy");

    // The limits as bars of the same colour, from the lower to the upper dose.
    const auto lines = itemsOf<ChartLine>(chart);
    // Found by its starting point, D's lower limit of 2.5 at y = 0, so the test does not depend on
    // where the bar stands among the lines.
    const auto bar = std::find_if(lines.begin(), lines.end(), [](const ChartLine &l) {
        return l.points.size() == 2 && l.points[0] == ChartPoint{2.5, 0};
    });
    // The iterator is dereferenced below, which is undefined at end().
    ASSERT_NE(bar, lines.end());
    EXPECT_EQ(bar->points[1], (ChartPoint{4.4, 0}));
    EXPECT_EQ(bar->colour, markers[2].colour);
}

TEST(TriageChart, TheDoseAxisReachesWhatItIsAskedTo) {
    const std::vector<TriageRow> rows = {{"A", {0.2, 0.5, 0.8}}};
    EXPECT_LT(triageChart(rows, {}, '.').x.max, 4);
    // The last argument sets a dose the axis must reach even when the cases stop far short of it,
    // here at 0.8.
    EXPECT_GE(triageChart(rows, {}, '.', 7.3).x.max, 7.3);
}

TEST(TriageChart, ThousandsOfCasesKeepOneTickEach) {
    std::vector<TriageRow> rows(3000, TriageRow{"case", {0.5, 1, 1.5}});
    const Chart chart = triageChart(rows, {}, '.');
    // Case rows are labels, not a numeric scale, so their ticks are not thinned out.
    EXPECT_EQ(chart.y.ticks.size(), rows.size());
    EXPECT_EQ(itemsOf<ChartMarker>(chart).size(), rows.size());
}

// Builds the curve Y = c + alpha·D + beta·D². With covariance, the diagonal gets the squared
// standard errors and fittedCount is set to 3; without it both keep their defaults, and curveChart
// then draws no band.
ExposureCurve barquinero(bool withCovariance) {
    ExposureCurve curve;
    curve.c = 1.28033e-3;
    curve.alpha = 2.10387e-2;
    curve.beta = 6.30326e-2;
    if (withCovariance) {
        curve.covariance[0][0] = 4.7140e-4 * 4.7140e-4;
        curve.covariance[1][1] = 5.1576e-3 * 5.1576e-3;
        curve.covariance[2][2] = 4.0074e-3 * 4.0074e-3;
        curve.fittedCount = 3;
    }
    return curve;
}

TEST(CurveChart, TheCurveItsBandAndTheCaseOnIt) {
    // The yield comes first and then the dose, each as lower limit, estimate and upper limit. The
    // estimate lies on the curve: at 1.9313 Gy it gives 0.0013 + 0.0406 + 0.2351 = 0.2770.
    const CaseMarks marks{{0.24, 0.27701, 0.32}, {1.7117, 1.9313, 2.1867}};
    const Chart chart = curveChart(barquinero(true), marks, "Dicentrics per cell", '.');

    EXPECT_EQ(chart.y.title, "Dicentrics per cell");
    EXPECT_GE(chart.x.max, 2.1867);
    const auto areas = itemsOf<ChartArea>(chart);
    ASSERT_EQ(areas.size(), 1u);
    const auto lines = itemsOf<ChartLine>(chart);
    ASSERT_FALSE(lines.empty());
    // The curve has to be the first line in the chart; the guides for the case come after it.
    const ChartLine &curve = lines.front();
    EXPECT_EQ(curve.points.front(), (ChartPoint{0, 1.28033e-3}));
    for (const ChartPoint &p : curve.points)
        EXPECT_DOUBLE_EQ(p.y, barquinero(false).yieldAt(p.x));
    EXPECT_DOUBLE_EQ(curve.points.back().x, chart.x.max);
    EXPECT_GE(chart.y.max, curve.points.back().y);
    // The band lies around the curve: above it going out, below it coming back.
    const ChartArea &band = areas.front();
    // The outline passes over the curve's doses twice, out along the upper edge and back along the
    // lower. Point i going out therefore pairs with point size - 1 - i coming back: 100 with size
    // - 101.
    ASSERT_EQ(band.outline.size(), 2 * curve.points.size());
    EXPECT_GT(band.outline[100].y, curve.points[100].y);
    EXPECT_LT(band.outline[band.outline.size() - 101].y, curve.points[100].y);

    const auto markers = itemsOf<ChartMarker>(chart);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].at, (ChartPoint{1.9313, 0.27701}));
    // A dotted guide at each of the four limits.
    const auto dotted = std::count_if(lines.begin(), lines.end(), [](const ChartLine &l) {
        return l.stroke == ChartStroke::Dotted;
    });
    EXPECT_EQ(dotted, 4);
}

// The posterior under the curve: its peak a third of the yield axis at the
// mode, every other dose lower, its HPD interval shaded below the rest.
TEST(CurveChart, BayesPosteriorDensityOnTheDoseAxis) {
    const ExposureCurve curve = barquinero(true);
    const auto posterior = estimateBayesDose(curve, 361, 100, gammaPrior(4, 2));
    ASSERT_TRUE(posterior.has_value());
    Chart chart = curveChart(curve, std::nullopt, "Dicentrics per cell", '.');
    const std::size_t before = chart.items.size();
    addPosteriorDensity(chart, curve, 361, 100, gammaPrior(4, 2), *posterior);
    ASSERT_EQ(chart.items.size(), before + 2);
    const ChartLine &density = std::get<ChartLine>(chart.items.back());
    const auto top =
        std::max_element(density.points.begin(), density.points.end(),
                         [](const ChartPoint &a, const ChartPoint &b) { return a.y < b.y; });
    EXPECT_EQ(top->x, posterior->mode);
    EXPECT_DOUBLE_EQ(top->y, chart.y.max / 3);
    EXPECT_EQ(density.points.front(), (ChartPoint{0, 0}));
    const ChartArea &hpd = std::get<ChartArea>(chart.items.front());
    EXPECT_EQ(hpd.outline.front(), (ChartPoint{*posterior->hpdLower, 0}));
    EXPECT_EQ(hpd.outline.back(), (ChartPoint{*posterior->hpdUpper, 0}));
    for (const ChartPoint &p : hpd.outline) {
        EXPECT_GE(p.x, *posterior->hpdLower);
        EXPECT_LE(p.x, *posterior->hpdUpper);
    }
    ASSERT_GE(chart.legend.size(), 2u);
    EXPECT_EQ(chart.legend.back().text, "Bayes posterior density (peak scaled)");
}

// A case read off at a dose near the largest double, or at 1e-300 Gy: the
// chart's axes still hold it, with a few ticks.
TEST(CurveChart, ExtremeDosesKeepTheirAxes) {
    // At 1.5e308 the square of the dose overflows, so the curve's own yield is infinite there, yet
    // the y axis must stay finite.
    for (const double dose : {1.5e308, 1e-300}) {
        SCOPED_TRACE(dose);
        // The upper limit equals the dose because doubling 1.5e308 would already be infinite.
        const CaseMarks marks{{0.2, 0.3, 0.4}, {dose / 2, dose, dose}};
        const Chart chart = curveChart(barquinero(true), marks, "y", '.');
        EXPECT_GE(chart.x.max, dose);
        EXPECT_TRUE(std::isfinite(chart.x.max));
        EXPECT_TRUE(std::isfinite(chart.y.max));
        EXPECT_GE(chart.x.ticks.size(), 2u);
        EXPECT_LE(chart.x.ticks.size(), 16u);
        EXPECT_LE(chart.y.ticks.size(), 16u);
    }
}

TEST(CurveChart, NoBandWithoutACovarianceAndNoMarksWithoutACase) {
    const Chart chart = curveChart(barquinero(false), std::nullopt, "y", ',');
    EXPECT_TRUE(itemsOf<ChartArea>(chart).empty());
    EXPECT_TRUE(itemsOf<ChartMarker>(chart).empty());
    EXPECT_EQ(itemsOf<ChartLine>(chart).size(), 1u);
    EXPECT_EQ(chart.legend.size(), 1u);
    // With no case to reach for, the dose axis has its last tick at 5 Gy.
    EXPECT_EQ(chart.x.ticks.back().text, "5");
}

} // namespace
} // namespace karvela
