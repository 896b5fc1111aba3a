// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reading a dose off the linear-quadratic calibration curve
// Y = A + alpha·D + beta·G·D², with G = 1 for an acute exposure and the
// protraction factor G(t) for a constant dose rate over the time t.

#include "core/dose/yield_limits.h"

namespace karvela {

// G = 2·((x - 1) + e^-x) / x² with x = t/t0: 1 in the limit of an instant
// exposure, falling towards 2/x for long ones. Accurate for every ratio down
// to the smallest ones the time fields allow, and up to ratios beyond the
// double range. Requires t != 0 and t0 != 0.
double ProtractionFactor(double t, double t0);

// The non-negative root D of beta·G·D² + alpha·D + (A - F) = 0; 0 when no
// real root is positive. Requires beta != 0 and G != 0. For alpha >= 0,
// beta > 0, G > 0 and finite A and F the result is finite and is positive
// exactly when F > A (a root below the smallest double still reads 0, one
// beyond the largest double reads the largest double).
double DoseFromYield(double alpha, double beta, double A, double G, double F);

// DoseFromYield at the central yield F and at its two limits, with the same
// curve: (D, D(lower), D(upper)).
Triple DoseTriple(double alpha, double beta, double A, double G, double F, double FLower,
                  double FUpper);

} // namespace karvela
