// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The numbers of a report, written in the user's notation: fixed decimals
// for results that are read side by side in a column, significant digits for
// the curve's coefficients and covariance, whose sizes differ by orders of
// magnitude. Both through <charconv>, never through the C locale.

#include <string>

namespace karvela {

// x rounded to exactly `decimals` decimals (on its exact binary value, ties to
// even): "1,9313"; "0,0000" for a tiny negative value rather than "-0,0000".
// Not finite: "NaN", "Inf", "-Inf".
std::string fixedText(double x, int decimals, char separator);

// x to `digits` significant digits without trailing zeros, in fixed notation
// while the exponent lies in -4..digits-1 (0,000123 up), else as "2,22222E-7".
std::string significantText(double x, int digits, char separator);

} // namespace karvela
