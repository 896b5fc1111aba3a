// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/assessment/screening.h"

#include "core/calibration/dose_point.h"

#include "core/statistics/boost_roots.h"

#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/poisson.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace karvela {

namespace {

constexpr double Alpha = 0.05;
constexpr double Beta = 0.1;

// The two-sided p-value of a count y above the mode by minimum likelihood: the
// probability of every outcome no more probable than y (within a relative
// 1e-7, as the rounding of equal probabilities asks), that is the upper tail
// from y and the lower tail up to the last count below y, at most the mode,
// as improbable as y. Twice the upper tail is not it: the distributions are
// skewed, and 4 in 200 cells against 4 in 1000 would read 0.0613 for 0.0307.
template <typename Distribution>
double twoSidedPValue(const Distribution &distribution, std::int64_t y, std::int64_t mode) {
    namespace bm = boost::math;
    const double count = static_cast<double>(y);
    const double upper = bm::cdf(bm::complement(distribution, count - 1));
    const double least = bm::pdf(distribution, count) * (1 + 1e-7);
    if (!(bm::pdf(distribution, 0.0) <= least))
        return upper;
    // The probabilities rise up to the mode: the last one at most `least`
    // below min(mode, y - 1) is found by bisection.
    std::int64_t lo = 0;
    std::int64_t hi = std::min(mode, y - 1) + 1;
    while (hi - lo > 1) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        (bm::pdf(distribution, static_cast<double>(mid)) <= least ? lo : hi) = mid;
    }
    return upper + bm::cdf(distribution, static_cast<double>(lo));
}

// The smallest count above the background whose two-sided p-value is below
// alpha; the p-value falls as the count rises, so a doubling search and a
// bisection find it.
template <typename PValue> std::int64_t firstSignificant(std::int64_t above, PValue pValue) {
    const auto significant = [&](std::int64_t y) { return pValue(y) < Alpha; };
    std::int64_t lo = above; // the last count known not to be significant, or the start
    std::int64_t step = 1;
    std::int64_t hi = above + 1;
    while (!significant(hi)) {
        lo = hi;
        if (hi > MaxCount)
            throw std::overflow_error("no significant count");
        step *= 2;
        hi = above + step;
    }
    while (hi - lo > 1) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        (significant(mid) ? hi : lo) = mid;
    }
    return hi;
}

// The yield a count stands for, (count - Xc)·K/n1 and never below 0.
double yieldOf(long double count, std::int64_t cells, const GenomeScale &scale) {
    const long double yield = (count - static_cast<long double>(scale.backgroundCount)) *
                              static_cast<long double>(scale.k) / static_cast<long double>(cells);
    return yield > 0 ? static_cast<double>(yield) : 0.0;
}

Expected<ScreeningLimits, std::string> finish(const ExposureCurve &curve, std::int64_t cells,
                                              std::int64_t first, const GenomeScale &scale) {
    ScreeningLimits limits;
    limits.cells = cells;
    limits.decisionThreshold = first - 1;
    const boost::math::chi_squared_distribution<double> chi2(2.0 * static_cast<double>(first));
    limits.detectionLimit = boost::math::quantile(chi2, 1 - Beta) / 2;
    limits.doseAtDecisionThreshold =
        curve.doseAt(yieldOf(static_cast<long double>(first), cells, scale));
    limits.doseAtDetectionLimit = curve.doseAt(yieldOf(limits.detectionLimit, cells, scale));
    if (!std::isfinite(limits.detectionLimit) || !std::isfinite(limits.doseAtDetectionLimit))
        return std::string("the screening limits are beyond what can be computed");
    return limits;
}

std::string tooLarge() {
    return "the screening limits are not defined: the counts are too large to be tested";
}

} // namespace

Expected<ScreeningLimits, std::string> screeningLimits(const ExposureCurve &curve,
                                                       std::int64_t cells, double backgroundRate,
                                                       const GenomeScale &scale) {
    if (cells < 1 || cells > MaxCount)
        return std::string("the number of cells must be a whole number from 1 to 2^53");
    if (!std::isfinite(backgroundRate) || backgroundRate < 0)
        return std::string("the background rate must be a number of aberrations per cell, 0 or "
                           "more");
    try {
        const double mean = backgroundRate * static_cast<double>(cells);
        if (mean == 0)
            return finish(curve, cells, 1, scale);
        const boost::math::poisson_distribution<double> poisson(mean);
        const auto mode = static_cast<std::int64_t>(std::floor(mean));
        const auto pValue = [&](std::int64_t y) { return twoSidedPValue(poisson, y, mode); };
        return finish(curve, cells, firstSignificant(mode, pValue), scale);
    } catch (const std::exception &) {
        return tooLarge();
    }
}

Expected<ScreeningLimits, std::string> screeningLimits(const ExposureCurve &curve,
                                                       std::int64_t cells,
                                                       const ControlSample &control,
                                                       const GenomeScale &scale) {
    if (cells < 1 || cells > MaxCount)
        return std::string("the number of cells must be a whole number from 1 to 2^53");
    if (control.cells < 1 || control.cells > MaxCount)
        return std::string("the control must have 1 to 2^53 scored cells");
    if (control.aberrations < 0 || control.aberrations > MaxCount)
        return std::string("the control's aberrations must be a whole number, 0 or more");
    try {
        const long double n1 = static_cast<long double>(cells);
        const long double n0 = static_cast<long double>(control.cells);
        const double p = static_cast<double>(n1 / (n1 + n0));
        // Above the background: y/n1 > y0/n0.
        const auto above = static_cast<std::int64_t>(std::floor(control.aberrations * n1 / n0));
        const auto pValue = [&](std::int64_t y) {
            const double trials = static_cast<double>(y + control.aberrations);
            const boost::math::binomial_distribution<double> binomial(trials, p);
            const auto mode = static_cast<std::int64_t>(std::floor((trials + 1) * p));
            return twoSidedPValue(binomial, y, mode);
        };
        return finish(curve, cells, firstSignificant(above, pValue), scale);
    } catch (const std::exception &) {
        return tooLarge();
    }
}

} // namespace karvela
