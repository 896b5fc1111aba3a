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
    // Huge counts end in limits or a refusal, never in a number that is not finite.
    for (const auto &limits : {screeningLimits(curve, MaxCount, 1e6),
                               screeningLimits(curve, MaxCount, ControlSample{MaxCount, 1})}) {
        if (limits) {
            EXPECT_TRUE(std::isfinite(limits->detectionLimit));
            EXPECT_TRUE(std::isfinite(limits->doseAtDetectionLimit));
        }
    }
}

} // namespace
} // namespace karvela
