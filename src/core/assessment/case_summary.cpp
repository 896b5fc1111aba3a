// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/assessment/case_summary.h"

#include <cmath>

namespace karvela {

// Turns the counts of a case into its yield and dispersion, and the summary into the yield's
// standard error. With X = 12, Xc = 2, k = 2.5 and N = 1000 the yield is 10 · 2.5 / 1000 = 0.025;
// a count below its background gives 0.
CaseSummary summarizeCase(const DosePoint &counts, const GenomeScale &scale) {
    CaseSummary summary;
    summary.cells = counts.cells;
    summary.aberrations = counts.aberrations;
    const long double net = static_cast<long double>(counts.aberrations) - scale.backgroundCount;
    const long double yield =
        net * static_cast<long double>(scale.k) / static_cast<long double>(counts.cells);
    summary.yield = yield > 0 ? static_cast<double>(yield) : 0.0;
    if (const auto dispersion = dispersionOf(counts)) {
        summary.variance = dispersion->variance;
        summary.dispersionIndex = dispersion->index;
        summary.u = dispersion->u;
    }
    return summary;
}

double yieldStandardError(const CaseSummary &summary, const GenomeScale &scale) {
    const long double n = static_cast<long double>(summary.cells);
    long double se = 0;
    // For 25 aberrations in 100 cells, a variance of 0.36 (index 1.44) gives sqrt(0.0036) = 0.06;
    // without one it is sqrt(25) / 100 = 0.05.
    if (summary.variance && summary.dispersionIndex && *summary.dispersionIndex >= 1)
        se = std::sqrt(static_cast<long double>(*summary.variance) / n);
    else
        se = std::sqrt(static_cast<long double>(summary.aberrations)) / n;
    return static_cast<double>(se * static_cast<long double>(scale.k));
}

} // namespace karvela
