// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The curve file (.kvcurve): a calibration curve as a JSON object.
//
//   {"format": "karvela-curve", "version": 1,
//    "assay": "dicentric" | "translocation" | "micronucleus", "model": "lq" | "linear",
//    "family": "poisson" | "quasi-poisson" | "negative-binomial",
//    "coefficients": {"C": ..., "alpha": ..., "beta": ...},
//    "fitted": ["C", "alpha", "beta"],
//    "standard_errors": {"C": ..., "alpha": ..., "beta": ...},
//    "covariance": [[...], [...], [...]],          (order C, alpha, beta)
//    "dispersion": ..., "deviance": ..., "df": ..., "log_likelihood": ...,
//    "aic": ..., "bic": ...,
//    "theta": ..., "theta_se": ...,           (negative-binomial curves only)
//    "points": [{"dose", "cells", "aberrations", "yield", "fitted_yield",
//                "dispersion_index", "u"}, ...],
//    "radiation": "...", "dose_rate": "...", "laboratory": "...", "notes": "..."}
//
// Numbers are written with the fewest digits that read back to the same
// double; a quantity that is not known is null. Reading needs only format,
// version and coefficients (C, alpha, and beta unless the model is linear):
// a curve typed by hand loads too. Unknown keys are ignored; a known key with
// a value of the wrong kind refuses the whole file, and so does a key given
// twice in any object.

#include "core/calibration/calibration_curve.h"
#include "core/common/expected.h"
#include "core/common/file_error.h"

#include <string>
#include <string_view>

namespace karvela {

inline constexpr std::string_view CurveFormatName = "karvela-curve";
inline constexpr int CurveFormatVersion = 1;

// The whole file, ending with a line feed.
std::string writeCurveJson(const CalibrationCurve &curve);

// fileName only goes into the error. A syntax error or a key given twice
// names its line and column; any other error names the key, as in
// "coefficients.alpha".
Expected<CalibrationCurve, FileError> readCurveJson(std::string_view text,
                                                    std::string_view fileName);

} // namespace karvela
