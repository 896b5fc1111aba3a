// SPDX-License-Identifier: GPL-3.0-or-later
// The covariance from the six values the window and the command line take,
// and which of them a dose cannot be read with.

#include "core/assessment/exposure_curve.h"
#include "core/calibration/calibration_curve.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace karvela {
namespace {

TEST(CovarianceValues, EachValueLandsOnBothSidesOfTheDiagonal) {
    const Covariance v = covarianceOf({11, 12, 13, 22, 23, 33});
    const Covariance expected{{{11, 12, 13}, {12, 22, 23}, {13, 23, 33}}};
    EXPECT_EQ(v, expected);
}

TEST(CovarianceValues, WhatACurveRefuses) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const char *Negative = "the curve's covariance has a negative variance";
    const char *NotFinite = "the curve's covariance holds a value that is not finite";
    const struct {
        const char *name;
        CovarianceValues values;
        Model model;
        std::optional<std::string> reason;
    } cases[] = {
        {"fitted",
         {2.2222e-7, -1.5e-6, 6.0e-7, 2.6601e-5, -1.6e-5, 1.6059e-5},
         Model::LinearQuadratic,
         std::nullopt},
        {"none at all", {0, 0, 0, 0, 0, 0}, Model::LinearQuadratic, std::nullopt},
        {"negative V(C)", {-1e-7, 0, 0, 1e-5, 0, 1e-5}, Model::LinearQuadratic, Negative},
        {"negative V(alpha)", {1e-7, 0, 0, -1e-5, 0, 1e-5}, Model::LinearQuadratic, Negative},
        {"negative V(beta)", {1e-7, 0, 0, 1e-5, 0, -1e-5}, Model::LinearQuadratic, Negative},
        // A linear curve has no beta: its row is not looked at, but for finiteness.
        {"linear, negative V(beta)", {1e-7, 0, 0, 1e-5, 0, -1e-5}, Model::Linear, std::nullopt},
        {"linear, V(beta) not finite", {1e-7, 0, 0, 1e-5, 0, inf}, Model::Linear, NotFinite},
        {"covariance not a number",
         {1e-7, nan, 0, 1e-5, 0, 1e-5},
         Model::LinearQuadratic,
         NotFinite},
        // Not positive semi-definite (|cov(C,alpha)| > sd(C)·sd(alpha)): taken,
        // and no band is drawn where it gives a negative yield variance.
        {"not positive semi-definite",
         {1e-6, 1e-3, 0, 1e-6, 0, 1e-6},
         Model::LinearQuadratic,
         std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Covariance v = covarianceOf(c.values);
        EXPECT_EQ(unusableCovarianceReason(v, c.model), c.reason);
        // A curve asks the same question of its covariance.
        CalibrationCurve curve;
        curve.model = c.model;
        curve.coefficients = {0.001, 0.02, c.model == Model::Linear ? 0.0 : 0.06};
        curve.covariance = v;
        EXPECT_EQ(unusableCurveReason(curve), c.reason);
        EXPECT_EQ(exposureCurve(curve, std::nullopt).has_value(), !c.reason);
    }
}

TEST(CovarianceValues, ANonPositiveMatrixDrawsNoBandWhereItGoesNegative) {
    CalibrationCurve curve;
    curve.coefficients = {0.001, 0.02, 0.06};
    curve.covariance = covarianceOf({1e-6, -1e-3, 0, 1e-6, 0, 1e-6});
    const auto exposure = exposureCurve(curve, std::nullopt);
    ASSERT_TRUE(exposure.has_value());
    // g'Vg at 1 Gy: 1e-6 + 2·(-1e-3) + 1e-6 + 1e-6 < 0.
    EXPECT_TRUE(exposure->negativeYieldVarianceAt(1.0));
    EXPECT_EQ(exposure->yieldVarianceAt(1.0), 0.0);
}

} // namespace
} // namespace karvela
