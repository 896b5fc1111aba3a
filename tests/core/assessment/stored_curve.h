// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The 60Co dicentric curve as a published tool stores it, a little short of
// the exact maximum, with its covariance as it stands: the reference values of
// the heterogeneous and mixed-field methods were computed on it.

#include "core/calibration/calibration_curve.h"

namespace karvela::testing {

inline CalibrationCurve storedDicentricCurve() {
    CalibrationCurve curve;
    curve.coefficients = {0.0012803190139270176, 0.021038724328020023, 0.063032534043601901};
    curve.covariance =
        Covariance{{{2.2222314035235048e-07, -9.9490438104176328e-07, 4.3799444985566825e-07},
                    {-9.9490438104176328e-07, 2.6601012699432389e-05, -1.5104938204460767e-05},
                    {4.3799444985566825e-07, -1.5104938204460767e-05, 1.6059139496172697e-05}}};
    return curve;
}

} // namespace karvela::testing
