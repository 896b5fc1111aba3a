// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/dose/dose_curve.h"

#include <cmath>
#include <limits>

namespace karvela {

namespace {

// Below this ratio (x - 1) + e^-x cancels: it is about x²/2 while its two
// terms are about 1, so the rounding of e^-x in extended precision
// (~1e-19 absolute) costs 1e-19/x² relative. At 0.25 that is still under 2%
// of a double's last place; below it the Taylor series takes over, which is
// exact to extended precision there and tends to 1 as x tends to 0.
constexpr long double kSeriesBelow = 0.25L;

// Terms of the series 2·sum (-x)^k / (k+2)! up to the one with 1/kLastDivisor!;
// the first one left out is below 1e-23 for |x| < 0.25.
constexpr int kLastDivisor = 17;

// Above this ratio e^-x is far below the last place of x - 1 in extended
// precision, and G = 2·(x - 1)/x² = 2·r·(1 - r) with r = t0/t; that form
// also holds once t/t0 is beyond the double range, where x is infinite and
// the closed form gives NaN.
constexpr long double kAsymptoteFrom = 0x1p64L;

long double protractionSeries(long double x) {
    // Nested form 1 - x/3·(1 - x/4·(1 - x/5·(...))): each term is the one
    // before times -x/(k+3).
    long double sum = 1.0L;
    for (int k = kLastDivisor; k >= 3; --k) {
        sum = 1.0L - x / k * sum;
    }
    return sum;
}

// Stores an intermediate as a double. A value beyond the double range stays
// in extended precision rather than turning into an infinity that the rest of
// the solution would carry into the dose; within the range this is the plain
// double store.
long double storeNarrow(long double v) {
    const double narrow = static_cast<double>(v);
    if (std::isinf(narrow) && std::isfinite(v)) {
        return v;
    }
    return narrow;
}

} // namespace

double ProtractionFactor(double t, double t0) {
    const double x = static_cast<double>(static_cast<long double>(t) / t0);
    const long double xl = x;
    if (std::fabs(xl) < kSeriesBelow) {
        return static_cast<double>(protractionSeries(xl));
    }
    if (xl >= kAsymptoteFrom) {
        const long double r = static_cast<long double>(t0) / t;
        return static_cast<double>(2.0L * r * (1.0L - r));
    }
    return static_cast<double>(((xl - 1.0L) + std::exp(-xl)) * 2.0L / (xl * xl));
}

double DoseFromYield(double alpha, double beta, double A, double G, double F) {
    const long double a = alpha;
    const long double b = beta;
    const long double g = G;
    const long double c = storeNarrow(static_cast<long double>(A) - F);
    const long double delta = storeNarrow(a * a - ((b * 4.0L) * c) * g);

    // On a rising curve the dose is positive exactly when the yield is above
    // the background. At F = A the square root of the rounded alpha² is not
    // alpha again and would leave a dose of ~1e-17 that counts as "a dose to
    // plot", so the sign of A - F settles it.
    const bool risingCurve = alpha >= 0 && beta > 0 && G > 0;
    if (risingCurve && c >= 0) {
        return 0.0;
    }

    long double dose = 0.0L;
    if (delta < 0) {
        dose = 0.0L;
    } else if (delta == 0) {
        dose = -a / ((b * 2.0L) * g);
    } else if (risingCurve && alpha > 0) {
        // -alpha + sqrt(delta) cancels once alpha² outweighs 4·beta·G·(F - A):
        // at alpha/beta near 1e11 not one correct digit is left, and the error
        // stays positive, so it cannot be told from a true dose. Multiplied by
        // its conjugate the root has no difference of near-equal terms left.
        dose = (-c * 2.0L) / (a + std::sqrt(delta));
    } else {
        // Without a linear term nothing cancels, and this form keeps exact
        // roots exact: alpha = 0, beta = 0.05, F = 0.2 gives 2.
        dose = ((-a + std::sqrt(delta)) * 0.5L) / (g * b);
    }

    // Above the background with tiny coefficients the discriminant can
    // underflow when stored as a double, which ends in the branch of a zero
    // discriminant; kept in extended precision it gives the root back.
    if (risingCurve && dose <= 0) {
        dose = (-c * 2.0L) / (a + std::sqrt(a * a - ((b * 4.0L) * c) * g));
    }
    // Also turns the -0 of alpha = 0, F = A into +0.
    if (dose <= 0) {
        return 0.0;
    }
    constexpr long double kLargest = std::numeric_limits<double>::max();
    if (dose > kLargest) {
        return std::numeric_limits<double>::max();
    }
    return static_cast<double>(dose);
}

Triple DoseTriple(double alpha, double beta, double A, double G, double F, double FLower,
                  double FUpper) {
    return Triple{DoseFromYield(alpha, beta, A, G, F), DoseFromYield(alpha, beta, A, G, FLower),
                  DoseFromYield(alpha, beta, A, G, FUpper)};
}

} // namespace karvela
