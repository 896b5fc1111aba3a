// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a person reads about a curve, fitted or opened: the model, the family
// and the dispersion, each coefficient with its standard error and its unit,
// the covariance, the fit's statistics, the points whose counts fail the
// dispersion test, and what the fit asks to be read with. One short block,
// one line per entry, in the user's notation.

#include "core/calibration/calibration_curve.h"
#include "core/calibration/curve_fit.h"

#include <optional>
#include <string>
#include <vector>

namespace karvela {

// A curve typed by hand has no statistics: their lines are left out rather
// than shown empty. A number that is not finite reads "not defined".
std::vector<std::string> fitSummaryLines(const CalibrationCurve &curve,
                                         std::optional<double> pValue,
                                         const std::vector<FitWarning> &warnings, char separator);

} // namespace karvela
