// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The curve the benchmarks read their doses off: the published 60Co gamma-ray
// curve with a covariance, so that every method takes its full path.

#include "core/assessment/exposure_curve.h"

#include <optional>

namespace karvela::bench {

inline CalibrationCurve referenceCalibrationCurve() {
    CalibrationCurve typed;
    typed.coefficients = {1.28033e-3, 2.10387e-2, 6.30326e-2};
    typed.covariance = Covariance{{{2.2222e-7, -1.5e-6, 6.0e-7},
                                   {-1.5e-6, 2.6601e-5, -1.6e-5},
                                   {6.0e-7, -1.6e-5, 1.6059e-5}}};
    return typed;
}

inline ExposureCurve referenceExposureCurve() {
    return *exposureCurve(referenceCalibrationCurve(), std::nullopt);
}

} // namespace karvela::bench
