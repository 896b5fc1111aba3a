// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The reference curve of the Barquinero study the window's tests read doses
// off, with its covariance or without it.

#include "core/assessment/exposure_curve.h"

#include <optional>

namespace karvela::testing_curve {

inline ExposureCurve referenceCurve(bool withCovariance = true) {
    CalibrationCurve typed;
    typed.coefficients = {1.28033e-3, 2.10387e-2, 6.30326e-2};
    if (withCovariance)
        typed.covariance = Covariance{{{2.2222e-7, -1.5e-6, 6.0e-7},
                                       {-1.5e-6, 2.6601e-5, -1.6e-5},
                                       {6.0e-7, -1.6e-5, 1.6059e-5}}};
    return *exposureCurve(typed, std::nullopt);
}

} // namespace karvela::testing_curve
