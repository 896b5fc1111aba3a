// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/assessment/screening.h"
#include "core/calibration/dose_point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace karvela {
namespace {

ExposureCurve typedCurve() {
    CalibrationCurve curve;
    curve.coefficients = {0.001, 0.02, 0.06};
    return *exposureCurve(curve, std::nullopt);
}

// Cases worked by hand from the Poisson and binomial tails.
TEST(Screening, DecisionThresholdAndDetectionLimit) {
    const ExposureCurve curve = typedCurve();
    // mu = 1: P(Y >= 3) = 0.0803, P(Y >= 4) = 0.0190 < 0.025.
    const auto known = screeningLimits(curve, 1000, 0.001);
    ASSERT_TRUE(known.has_value()) << known.error();
    EXPECT_EQ(known->decisionThreshold, 3);
    EXPECT_NEAR(known->detectionLimit, 13.361566 / 2, 1e-6); // chi2_inv(0.9; 8) / 2
    EXPECT_EQ(known->doseAtDecisionThreshold, curve.doseAt(4.0 / 1000));
    EXPECT_EQ(known->doseAtDetectionLimit, curve.doseAt(known->detectionLimit / 1000));

    // No background: the first aberration shows an exposure; y_z = -ln(0.1).
    const auto clean = screeningLimits(curve, 500, 0.0);
    EXPECT_EQ(clean->decisionThreshold, 0);
    EXPECT_NEAR(clean->detectionLimit, -std::log(0.1), 1e-12);

    // p = 1/2, y0 = 1: 2·P(Bin(y + 1, 1/2) >= y) is 0.0703 at y = 7, 0.0391 at 8.
    const auto control = screeningLimits(curve, 1000, ControlSample{1, 1000});
    ASSERT_TRUE(control.has_value()) << control.error();
    EXPECT_EQ(control->decisionThreshold, 7);
    // Without aberrations in the control, 2·(1/2)^y < 0.05 from y = 6.
    EXPECT_EQ(screeningLimits(curve, 1000, ControlSample{0, 1000})->decisionThreshold, 5);
}

TEST(Screening, RefusesWhatCannotBeTested) {
    const ExposureCurve curve = typedCurve();
    EXPECT_FALSE(screeningLimits(curve, 0, 0.001).has_value());
    EXPECT_FALSE(screeningLimits(curve, 1000, -0.001).has_value());
    EXPECT_FALSE(screeningLimits(curve, 1000, std::nan("")).has_value());
    EXPECT_FALSE(screeningLimits(curve, 1000, ControlSample{3, 0}).has_value());
    // Counts no test reaches are refused as such.
    for (const auto &limits : {screeningLimits(curve, MaxCount, 1e6),
                               screeningLimits(curve, MaxCount, ControlSample{MaxCount, 1})}) {
        ASSERT_FALSE(limits.has_value());
        EXPECT_EQ(limits.error(),
                  "the screening limits are not defined: the counts are too large to be tested");
    }
}

// The most cells against a small rate: mu = 2^53·1e-12 = 9007.2 expected
// aberrations. The threshold is near the normal approximation's
// mu + 1.96·sqrt(mu) = 9193.2, and the detection limit near y + 1.2816·sqrt(y)
// for y = y_d + 1; the exact values differ from these by a few counts.
TEST(Screening, TheMostCellsAgainstASmallRate) {
    const auto limits = screeningLimits(typedCurve(), MaxCount, 1e-12);
    ASSERT_TRUE(limits.has_value()) << limits.error();
    const double mu = 9007.199254740992;
    EXPECT_NEAR(static_cast<double>(limits->decisionThreshold), mu + 1.96 * std::sqrt(mu), 3);
    const double y = static_cast<double>(limits->decisionThreshold + 1);
    EXPECT_NEAR(limits->detectionLimit, y + 1.2816 * std::sqrt(y), 3);
    // 1e-9 aberrations per cell are below C: both doses read 0.
    EXPECT_EQ(limits->doseAtDecisionThreshold, 0.0);
    EXPECT_EQ(limits->doseAtDetectionLimit, 0.0);
}

} // namespace
} // namespace karvela
