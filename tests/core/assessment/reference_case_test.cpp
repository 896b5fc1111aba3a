// SPDX-License-Identifier: GPL-3.0-or-later
// Every method on the reference case "example 1" (302, 28, 22, 8, 1 cells
// with 0..4 dicentrics) against the Barquinero curve fitted here.

#include "core/assessment/partial_body.h"
#include "core/assessment/whole_body.h"
#include "core/calibration/curve_fit.h"

#include "../calibration/reference_data.h"

#include <gtest/gtest.h>

namespace karvela {
namespace {

// Checks the assessment code against published numbers for one case. The curve is fitted from the
// reference points, the cell counts become a DosePoint, summarizeCase reduces them to totals, and
// the whole-body methods and Dolphin read their doses off the curve. Both dose tests fit the curve
// anew, so a change in the fit shows up there as shifted doses.
ExposureCurve barquineroCurve() {
    const auto fit = fitCurve(testing::barquineroPoints(), FitOptions{});
    EXPECT_TRUE(fit.has_value());
    const auto curve = exposureCurve(fit->curve, std::nullopt);
    EXPECT_TRUE(curve.has_value());
    return *curve;
}

// The index in the list is the number of dicentrics in a cell: 302 + 28 + 22 + 8 + 1 = 361 cells,
// and 28·1 + 22·2 + 8·3 + 1·4 = 100 aberrations.
const DosePoint ExampleOne = pointFromDistribution(0, {302, 28, 22, 8, 1, 0});

// The published values carry four or five significant digits.
void expectRounded(const Bounds &b, double lower, double value, double upper, double tolerance) {
    // A failed ASSERT returns from this helper alone, before the dereferences below; the calling
    // test goes on.
    ASSERT_TRUE(b.lower && b.value && b.upper);
    EXPECT_NEAR(*b.lower, lower, tolerance);
    EXPECT_NEAR(*b.value, value, tolerance);
    EXPECT_NEAR(*b.upper, upper, tolerance);
}

TEST(ReferenceCase, SummaryAndGarwoodLimits) {
    const CaseSummary s = summarizeCase(ExampleOne);
    EXPECT_EQ(s.cells, 361);
    EXPECT_EQ(s.aberrations, 100);
    EXPECT_NEAR(s.yield, 0.27701, 5e-6);
    // The squares add up to 28 + 88 + 72 + 16 = 204, so the variance is (204 - 100²/361)/360 =
    // 0.4897, and divided by the yield 0.27701 that gives 1.768.
    EXPECT_NEAR(*s.dispersionIndex, 1.768, 5e-4);
    EXPECT_NEAR(*s.u, 10.35, 5e-3);

    const CountLimits at95 = garwoodLimits(100, 0.05);
    EXPECT_NEAR(at95.lower, 81.364, 5e-4);
    EXPECT_NEAR(at95.upper, 121.627, 5e-4);
    const CountLimits at83 = garwoodLimits(100, 0.17);
    EXPECT_NEAR(at83.lower, 86.592, 5e-4);
    EXPECT_NEAR(at83.upper, 115.065, 5e-4);
}

TEST(ReferenceCase, WholeBodyMethods) {
    const ExposureCurve curve = barquineroCurve();
    const CaseSummary s = summarizeCase(ExampleOne);
    const DoseEstimate merkle = estimateWholeBody(curve, ExampleOne, s, {}, Method::Merkle83);
    EXPECT_FALSE(merkle.note);
    expectRounded(merkle.dose, 1.7117, 1.9313, 2.1867, 5e-5);
    const DoseEstimate delta = estimateWholeBody(curve, ExampleOne, s, {}, Method::Delta);
    expectRounded(delta.dose, 1.6480, 1.9313, 2.2145, 5e-5);
}

TEST(ReferenceCase, Dolphin) {
    const auto e = estimateDolphin(barquineroCurve(), ExampleOne);
    ASSERT_TRUE(e.has_value()) << e.error();
    expectRounded(e->yield, 0.8348, 1.1676, 1.5005, 5e-5);
    EXPECT_NEAR(e->fractionOfCells, 0.2372, 5e-5);
    expectRounded(e->dose, 3.4932, 4.1379, 4.7827, 5e-5);
    expectRounded(e->fractionIrradiated, 0.514, 0.590, 0.667, 5e-4);
}

} // namespace
} // namespace karvela
