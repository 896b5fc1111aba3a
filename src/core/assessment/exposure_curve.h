// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A calibration curve as a dose is read off it: Y(D) = C + alpha·D + beta·G·D²
// with G = 1 for an acute exposure and the protraction factor G(t, t0) the
// pages use for an exposure of t hours. Every assessment method works on one
// of these, so that each reads the same dose off the same curve.

#include "core/calibration/calibration_curve.h"
#include "core/common/expected.h"

#include <array>
#include <optional>
#include <string>

namespace karvela {

struct Protraction {
    double time = 0;  // t, hours
    double time0 = 2; // t0, hours
};

struct ExposureCurve {
    double c = 0;
    double alpha = 0;
    double beta = 0; // 0 for a linear curve
    double g = 1;
    // Of (C, alpha, beta); zero without one, and then no method counts the
    // curve's own uncertainty.
    Covariance covariance{};
    int fittedCount = 0; // the coefficients the covariance is about

    // Y(D) on the curve.
    double yieldAt(double dose) const;
    // g'·V·g with g = (1, D, G·D²); never below 0.
    double yieldVarianceAt(double dose) const;
    // Whether g'·V·g is below 0 at the dose by more than its rounding: the
    // covariance is then no covariance, and no band is drawn from it.
    bool negativeYieldVarianceAt(double dose) const;
    // The dose whose yield on the curve is y; 0 when y <= C. For beta > 0 the
    // very arithmetic of the pages.
    double doseAt(double yield) const;
    // dD/d(C, alpha, beta, y) at the yield; all 0 when y <= C. In extended
    // precision: with tiny coefficients the derivatives outgrow a double.
    std::array<long double, 4> doseGradient(double yield) const;
    // Var(D) at the yield by the delta method: h'·S·h with S the covariance
    // bordered by the yield's variance. Not finite when the numbers are too
    // extreme; the caller decides what that means.
    long double doseVarianceAt(double yield, long double yieldVariance) const;
    // The same from doseGradient(yield), for a caller that needs the gradient too.
    long double doseVarianceAt(const std::array<long double, 4> &gradient,
                               long double yieldVariance) const;
};

// The curve for the exposure, or why a dose cannot be read off it: a
// coefficient that is not finite or negative, a curve that does not rise (alpha
// and beta both 0), a covariance that is not finite or has a negative
// variance, a time or t0 that is not positive and finite.
Expected<ExposureCurve, std::string> exposureCurve(const CalibrationCurve &curve,
                                                   std::optional<Protraction> protraction);

} // namespace karvela
