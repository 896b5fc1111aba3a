// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/assessment/screening.h"

#include "core/calibration/dose_point.h"

#include "core/statistics/boost_roots.h"

#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/poisson.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace karvela {

namespace {

constexpr double Alpha = 0.05;
constexpr double Beta = 0.1;

// The two-sided p-value of a count y by minimum likelihood: the probability
// of every outcome no more probable than y (within a relative 1e-7, as the
// rounding of equal probabilities asks). Above the mode that is the upper tail
// from y and the lower tail up to the last count, at most the mode, as
// improbable as y; at or below it, the lower tail up to y and the upper tail
// from the first count, at least the mode, as improbable as y. Twice the tail
// is not it: the distributions are skewed, and 4 in 200 cells against 4 in
// 1000 would read 0.0613 for 0.0307.
template <typename Distribution>
double twoSidedPValue(const Distribution &distribution, std::int64_t y, std::int64_t mode) {
    namespace bm = boost::math;
    const double count = static_cast<double>(y);
    const double least = bm::pdf(distribution, count) * (1 + 1e-7);
    if (y > mode) {
        const double upper = bm::cdf(bm::complement(distribution, count - 1));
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
        return std::min(1.0, upper + bm::cdf(distribution, static_cast<double>(lo)));
    }
    const double lower = bm::cdf(distribution, count);
    // The probabilities fall from the mode to the last outcome (the trials of
    // a binomial; a Poisson count has none): the first one at most `least` is
    // found by a doubling search and a bisection.
    const double largest = bm::support(distribution).second;
    const auto improbable = [&](std::int64_t k) {
        return bm::pdf(distribution, static_cast<double>(k)) <= least;
    };
    std::int64_t first = mode;
    if (!improbable(mode)) {
        const std::int64_t last = largest < static_cast<double>(2 * MaxCount)
                                      ? static_cast<std::int64_t>(largest)
                                      : 2 * MaxCount;
        if (!improbable(last))
            return lower;
        std::int64_t lo = mode; // the last count known to be more probable than y
        std::int64_t step = 1;
        std::int64_t hi = std::min(mode + step, last);
        while (!improbable(hi)) {
            lo = hi;
            step *= 2;
            hi = std::min(mode + step, last);
        }
        while (hi - lo > 1) {
            const std::int64_t mid = lo + (hi - lo) / 2;
            (improbable(mid) ? hi : lo) = mid;
        }
        first = hi;
    }
    if (first <= y) // y is the mode: every outcome is as improbable as it or more
        return 1.0;
    return std::min(1.0,
                    lower + bm::cdf(bm::complement(distribution, static_cast<double>(first - 1))));
}

// Whether a/b > c/d for counts a, c >= 0 and cells b, d >= 1, exactly: the
// integer parts first, then the reciprocals of what is left over (Euclid's
// steps), so no product of two counts can overflow or be rounded.
bool fractionAbove(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d) {
    for (;;) {
        const std::int64_t qa = a / b;
        const std::int64_t qc = c / d;
        if (qa != qc)
            return qa > qc;
        a -= qa * b;
        c -= qc * d;
        if (a == 0)
            return false;
        if (c == 0)
            return true;
        // a/b > c/d exactly when d/c > b/a.
        const std::int64_t oldA = a;
        const std::int64_t oldB = b;
        a = d;
        b = c;
        c = oldB;
        d = oldA;
    }
}

// The test of a count of n1 cells against a known rate or a control: its
// p-value, whether it is above the background, and whether it shows an
// exposure. The comparison of one count and the search for the decision
// threshold both ask it, so that they cannot disagree.
class BackgroundTest {
public:
    BackgroundTest(std::int64_t cells, double rate) : m_cells(cells), m_rate(rate) {
        const double mean = rate * static_cast<double>(cells);
        // Beyond 2^53 expected aberrations no count is tested: it could not
        // be told apart from its neighbours.
        if (!(mean <= static_cast<double>(MaxCount)))
            throw std::overflow_error("the expected count is too large");
        if (mean > 0)
            m_poisson.emplace(mean);
        m_mode = static_cast<std::int64_t>(std::floor(mean));
    }
    BackgroundTest(std::int64_t cells, const ControlSample &control)
        : m_cells(cells), m_control(control) {
        const long double n1 = static_cast<long double>(cells);
        const long double n0 = static_cast<long double>(control.cells);
        m_p = static_cast<double>(n1 / (n1 + n0));
    }

    bool aboveBackground(std::int64_t y) const {
        if (m_control)
            return fractionAbove(y, m_cells, m_control->aberrations, m_control->cells);
        return static_cast<long double>(y) >
               static_cast<long double>(m_rate) * static_cast<long double>(m_cells);
    }

    double pValue(std::int64_t y) const {
        if (m_control) {
            const double trials = static_cast<double>(y + m_control->aberrations);
            const boost::math::binomial_distribution<double> binomial(trials, m_p);
            const auto mode = static_cast<std::int64_t>(std::floor((trials + 1) * m_p));
            return twoSidedPValue(binomial, y, mode);
        }
        // With no background at all only a count of 0 can be seen.
        if (!m_poisson)
            return y == 0 ? 1.0 : 0.0;
        return twoSidedPValue(*m_poisson, y, m_mode);
    }

    bool showsExposure(std::int64_t y) const { return aboveBackground(y) && pValue(y) < Alpha; }

    // The largest count not above the background: no count up to it shows an
    // exposure.
    std::int64_t lastAtBackground() const {
        std::int64_t y = m_mode;
        if (m_control) {
            const long double expected = static_cast<long double>(m_control->aberrations) *
                                         static_cast<long double>(m_cells) /
                                         static_cast<long double>(m_control->cells);
            if (!(expected <= static_cast<long double>(MaxCount)))
                throw std::overflow_error("the expected count is too large");
            y = static_cast<std::int64_t>(std::floor(expected));
        }
        // The rounded quotient may be one off the exact comparison.
        while (y > 0 && aboveBackground(y))
            --y;
        while (!aboveBackground(y + 1))
            ++y;
        return y;
    }

private:
    std::int64_t m_cells = 0;
    double m_rate = 0;
    std::optional<boost::math::poisson_distribution<double>> m_poisson;
    std::int64_t m_mode = 0;
    std::optional<ControlSample> m_control;
    double m_p = 0;
};

// The smallest count that shows an exposure. Above the background the
// p-value falls as the count rises, so a doubling search and a bisection
// find it.
std::int64_t firstSignificant(const BackgroundTest &test) {
    const std::int64_t above = test.lastAtBackground();
    const auto significant = [&](std::int64_t y) { return test.showsExposure(y); };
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

std::optional<std::string> unusableCells(std::int64_t cells) {
    if (cells < 1 || cells > MaxCount)
        return std::string("the number of cells must be a whole number from 1 to 2^53");
    return std::nullopt;
}

std::optional<std::string> unusableRate(double rate) {
    if (!std::isfinite(rate) || rate < 0)
        return std::string("the background rate must be a number of aberrations per cell, 0 or "
                           "more");
    return std::nullopt;
}

std::optional<std::string> unusableControl(const ControlSample &control) {
    if (control.cells < 1 || control.cells > MaxCount)
        return std::string("the control must have 1 to 2^53 scored cells");
    if (control.aberrations < 0 || control.aberrations > MaxCount)
        return std::string("the control's aberrations must be a whole number, 0 or more");
    return std::nullopt;
}

std::optional<std::string> unusableCount(std::int64_t aberrations) {
    if (aberrations < 0 || aberrations > MaxCount)
        return std::string("the number of aberrations must be a whole number from 0 to 2^53");
    return std::nullopt;
}

Expected<BackgroundComparison, std::string> compare(std::int64_t aberrations,
                                                    const BackgroundTest &test) {
    BackgroundComparison comparison;
    comparison.pValue = test.pValue(aberrations);
    comparison.aboveBackground = test.aboveBackground(aberrations);
    comparison.exposed = test.showsExposure(aberrations);
    return comparison;
}

std::string comparisonTooLarge() {
    return "the comparison with the background is not defined: the counts are too large to be "
           "tested";
}

} // namespace

Expected<ScreeningLimits, std::string> screeningLimits(const ExposureCurve &curve,
                                                       std::int64_t cells, double backgroundRate,
                                                       const GenomeScale &scale) {
    if (auto reason = unusableCells(cells))
        return *reason;
    if (auto reason = unusableRate(backgroundRate))
        return *reason;
    try {
        return finish(curve, cells, firstSignificant(BackgroundTest(cells, backgroundRate)), scale);
    } catch (const std::exception &) {
        return tooLarge();
    }
}

Expected<ScreeningLimits, std::string> screeningLimits(const ExposureCurve &curve,
                                                       std::int64_t cells,
                                                       const ControlSample &control,
                                                       const GenomeScale &scale) {
    if (auto reason = unusableCells(cells))
        return *reason;
    if (auto reason = unusableControl(control))
        return *reason;
    try {
        return finish(curve, cells, firstSignificant(BackgroundTest(cells, control)), scale);
    } catch (const std::exception &) {
        return tooLarge();
    }
}

Expected<BackgroundComparison, std::string>
compareWithBackground(std::int64_t aberrations, std::int64_t cells, double backgroundRate) {
    if (auto reason = unusableCount(aberrations))
        return *reason;
    if (auto reason = unusableCells(cells))
        return *reason;
    if (auto reason = unusableRate(backgroundRate))
        return *reason;
    try {
        return compare(aberrations, BackgroundTest(cells, backgroundRate));
    } catch (const std::exception &) {
        return comparisonTooLarge();
    }
}

Expected<BackgroundComparison, std::string>
compareWithBackground(std::int64_t aberrations, std::int64_t cells, const ControlSample &control) {
    if (auto reason = unusableCount(aberrations))
        return *reason;
    if (auto reason = unusableCells(cells))
        return *reason;
    if (auto reason = unusableControl(control))
        return *reason;
    try {
        return compare(aberrations, BackgroundTest(cells, control));
    } catch (const std::exception &) {
        return comparisonTooLarge();
    }
}

} // namespace karvela
