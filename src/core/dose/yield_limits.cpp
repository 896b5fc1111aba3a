// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/dose/yield_limits.h"

#include <cmath>

namespace karvela {

namespace {

// Two-sided 95% quantile of the normal distribution, kept in extended
// precision so that the limits do not carry the rounding of a double 1.96.
constexpr long double kZ = 1.96L;

void clampBelowZero(double &v) {
    if (v < 0) {
        v = 0;
    }
}

} // namespace

Triple YieldLimits(std::int32_t n, std::int32_t N) {
    const long double count = n;
    const long double cells = N;
    Triple r{};
    r.value = static_cast<double>(count / cells);
    const double s = static_cast<double>(std::sqrt(count) / cells);
    r.lower =
        static_cast<double>(static_cast<long double>(r.value) - kZ * static_cast<long double>(s));
    r.upper =
        static_cast<double>(kZ * static_cast<long double>(s) + static_cast<long double>(r.value));
    clampBelowZero(r.value);
    clampBelowZero(r.lower);
    clampBelowZero(r.upper);
    return r;
}

Triple GenomeLimits(double K, double f, double fLower, double fUpper) {
    const long double k = K;
    Triple r{};
    r.value = static_cast<double>(k * f);
    r.lower = static_cast<double>(k * fLower);
    r.upper = static_cast<double>(k * fUpper);
    clampBelowZero(r.value);
    clampBelowZero(r.lower);
    clampBelowZero(r.upper);
    return r;
}

} // namespace karvela
