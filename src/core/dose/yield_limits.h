// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The observed yield of aberrations per cell with its 95% confidence limits,
// from the normal approximation to a Poisson count, and the conversion of a
// frequency seen by FISH into its genome-equivalent frequency.

#include <cstdint>

namespace karvela {

// A central value with its lower and upper limit.
struct Triple {
    double value;
    double lower;
    double upper;
};

// Yield n/N with the limits n/N -/+ 1.96·sqrt(n)/N; any value below 0 is
// replaced by 0 (only the lower limit can be, for n <= 3). Requires N != 0.
Triple YieldLimits(std::int32_t n, std::int32_t N);

// K·f with the limits K·fLower and K·fUpper; any value below 0 is replaced by 0.
Triple GenomeLimits(double K, double f, double fLower, double fUpper);

} // namespace karvela
