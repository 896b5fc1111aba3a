// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/assessment/whole_body.h"

#include "core/dose/yield_limits.h"

#include "core/statistics/boost_roots.h"

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/special_functions/gamma.hpp>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace karvela {

namespace {

// Estimates the yield and dose of a whole-body exposure, with limits, by the method asked for.
// estimateWholeBody is the way in: it dispatches to one estimator, turns an exception into an
// empty result with a note, and finally removes numbers that are not finite. The exact and Merkle
// estimators start from Garwood's limits of the count and scale them to yields, while the normal
// and delta ones use a standard error. A limit that does not exist is left absent and explained in
// the note, so callers must test each part before reading it.
constexpr double Z95 = 1.96;

// Negatives are 0; a NaN stays one, for markUndefined to find.
double clampedAtZero(long double v) {
    if (std::isnan(v))
        return std::numeric_limits<double>::quiet_NaN();
    return v > 0 ? static_cast<double>(v) : 0.0;
}

// Garwood's limits of the counts cases commonly hold, kept once computed: the
// inverse gamma, in extended precision, costs more than all else a case
// computes, and the cases of a batch share their counts. An entry holds what garwoodLimits gave for
// its count and a, so a kept limit is the very number computed afresh. Cases may be assessed on
// several threads at once: one that finds an entry not yet filled computes it
// itself, and two that fill it store the same numbers.
class GarwoodTable {
public:
    CountLimits limits(std::int64_t count, double a) {
        const std::size_t level = levelOf(a);
        if (count < 0 || count >= Counts || level == Levels.size())
            return garwoodLimits(static_cast<double>(count), a);
        Entry &entry = m_entries[level][static_cast<std::size_t>(count)];
        if (entry.filled.load(std::memory_order_acquire))
            return {entry.lower.load(std::memory_order_relaxed),
                    entry.upper.load(std::memory_order_relaxed)};
        const CountLimits computed = garwoodLimits(static_cast<double>(count), a);
        entry.lower.store(computed.lower, std::memory_order_relaxed);
        entry.upper.store(computed.upper, std::memory_order_relaxed);
        entry.filled.store(true, std::memory_order_release);
        return computed;
    }

private:
    // What the methods ask for: exact-poisson's 0.05, and 1 - level for
    // Merkle's. For 95% that is 0.050000000000000044, not 0.05, and its limits
    // differ in the last bits: each method keeps the ones it always gave.
    static constexpr std::array<double, 3> Levels{0.05, 1 - 0.83, 1 - 0.95};
    static constexpr std::int64_t Counts = 2048;

    struct Entry {
        std::atomic<bool> filled{false};
        std::atomic<double> lower{0};
        std::atomic<double> upper{0};
    };

    static std::size_t levelOf(double a) {
        std::size_t i = 0;
        while (i < Levels.size() && Levels[i] != a)
            ++i;
        return i;
    }

    std::array<std::array<Entry, Counts>, Levels.size()> m_entries{};
};

CountLimits keptGarwoodLimits(std::int64_t count, double a) {
    static constinit GarwoodTable table;
    return table.limits(count, a);
}

// A count's limit as a genome-equivalent yield.
double countYield(double count, const DosePoint &counts, const GenomeScale &scale) {
    // The background is subtracted before scaling because both counts are painted ones. A limit of
    // 20 with a background of 5, K = 2 and 100 cells gives 15·2/100 = 0.3; a limit of 5 or less
    // gives 0. The cells must not be 0.
    return clampedAtZero((static_cast<long double>(count) - scale.backgroundCount) * scale.k /
                         static_cast<long double>(counts.cells));
}

// The smallest root of a function that is below 0 at lo and not below 0 at hi.
// f(lo) and f(hi) are those the caller has already computed: the solver
// would compute the same two numbers again, and takes 2 of its 200 iterations
// for them when it does.
double rootBetween(auto f, double lo, double hi, double fLo, double fHi) {
    std::uintmax_t iterations = 198;
    const auto [a, b] = boost::math::tools::toms748_solve(
        f, lo, hi, fLo, fHi, boost::math::tools::eps_tolerance<double>(52), iterations);
    return a + (b - a) / 2;
}

void markUndefined(Bounds &bounds, std::optional<std::string> &note) {
    const auto mark = [&note](std::optional<double> &part) {
        if (part && !std::isfinite(*part)) {
            part.reset();
            if (!note)
                note = "the counts or the curve are beyond what this method can compute";
        }
    };
    mark(bounds.lower);
    mark(bounds.value);
    mark(bounds.upper);
}

DoseEstimate normalEstimate(const ExposureCurve &curve, const DosePoint &counts,
                            const CaseSummary &summary, const GenomeScale &scale,
                            double doseAtYield) {
    DoseEstimate e;
    constexpr std::int64_t Largest = std::numeric_limits<std::int32_t>::max();
    if (counts.cells > Largest || counts.aberrations > Largest) {
        e.note = "the normal method takes at most 2147483647 cells and aberrations, as the "
                 "pages do";
        return e;
    }
    Triple y = YieldLimits(static_cast<std::int32_t>(counts.aberrations),
                           static_cast<std::int32_t>(counts.cells));
    if (scale.k != 1 || scale.backgroundCount != 0) {
        y = GenomeLimits(scale.k, y.value, y.lower, y.upper);
        // (X - Xc)·K/N: the background count is painted, like X.
        const long double background = static_cast<long double>(scale.backgroundCount) * scale.k /
                                       static_cast<long double>(counts.cells);
        y = {clampedAtZero(y.value - background), clampedAtZero(y.lower - background),
             clampedAtZero(y.upper - background)};
    }
    e.yield = {y.lower, y.value, y.upper};
    // The central yield is mostly the case's, whose dose is read already.
    const double dose = y.value == summary.yield ? doseAtYield : curve.doseAt(y.value);
    e.dose = {curve.doseAt(y.lower), dose, curve.doseAt(y.upper)};
    if (counts.aberrations == 0) {
        e.yield.upper.reset();
        e.dose.upper.reset();
        e.note = std::string(NoAberrationNote);
    }
    return e;
}

DoseEstimate exactPoissonEstimate(const ExposureCurve &curve, const DosePoint &counts,
                                  const CaseSummary &summary, const GenomeScale &scale,
                                  double doseAtYield) {
    DoseEstimate e;
    const CountLimits limits = keptGarwoodLimits(counts.aberrations, 0.05);
    e.yield = {countYield(limits.lower, counts, scale), summary.yield,
               countYield(limits.upper, counts, scale)};
    e.dose = {curve.doseAt(*e.yield.lower), doseAtYield, curve.doseAt(*e.yield.upper)};
    return e;
}

// sqrt(chi2_inv(level; m)): how many standard errors of the yield the band
// lies off the curve. It depends on the level and the number m of fitted
// coefficients alone, so the six of Merkle's two levels are computed once, by
// the same quantile, rather than for every case.
double bandRadius(int fittedCount, double level) {
    const auto radius = [](int m, double p) {
        return std::sqrt(
            boost::math::quantile(boost::math::chi_squared_distribution<double>(m), p));
    };
    static const std::array<std::array<double, 2>, CoefficientCount> merkle = [&] {
        std::array<std::array<double, 2>, CoefficientCount> r{};
        for (int m = 1; m <= CoefficientCount; ++m)
            r[m - 1] = {radius(m, 0.83), radius(m, 0.95)};
        return r;
    }();
    if (fittedCount >= 1 && fittedCount <= CoefficientCount) {
        if (level == 0.83)
            return merkle[fittedCount - 1][0];
        if (level == 0.95)
            return merkle[fittedCount - 1][1];
    }
    return radius(fittedCount, level);
}

// What band() below reads at a dose, for the doses that both levels read.
BandPoint bandPointAt(const ExposureCurve &curve, double dose) {
    return {curve.yieldAt(dose), std::sqrt(curve.yieldVarianceAt(dose)),
            curve.negativeYieldVarianceAt(dose)};
}

DoseEstimate merkleEstimate(const ExposureCurve &curve, const DosePoint &counts,
                            const CaseSummary &summary, const GenomeScale &scale, double level,
                            CaseReading &reading) {
    const double doseAtYield = reading.doseAtYield;
    DoseEstimate e;
    if (curve.fittedCount == 0) {
        e.yield = {std::nullopt, summary.yield, std::nullopt};
        e.dose = {std::nullopt, doseAtYield, std::nullopt};
        e.note = std::string(NoCovarianceNote);
        return e;
    }
    const CountLimits limits = keptGarwoodLimits(counts.aberrations, 1 - level);
    const double yLower = countYield(limits.lower, counts, scale);
    const double yUpper = countYield(limits.upper, counts, scale);
    e.yield = {yLower, summary.yield, yUpper};
    const double estimate = doseAtYield;

    const double r = bandRadius(curve.fittedCount, level);
    const auto bandOf = [r](const BandPoint &p, double sign) {
        return p.yield + sign * r * p.standardError;
    };
    const auto band = [&](double dose, double sign) {
        return curve.yieldAt(dose) + sign * r * std::sqrt(curve.yieldVarianceAt(dose));
    };
    if (!reading.atZero)
        reading.atZero = bandPointAt(curve, 0);
    const BandPoint &zero = *reading.atZero;
    const auto atDose = [&]() -> const BandPoint & {
        if (!reading.atDose)
            reading.atDose = bandPointAt(curve, estimate);
        return *reading.atDose;
    };

    // The lower dose: where the upper band reaches the lower yield limit. At
    // the estimate the band is at or above the yield, hence above the limit.
    double lower = 0;
    const auto upperBandGap = [&](double dose) { return band(dose, 1) - yLower; };
    if (const double atZero = bandOf(zero, 1) - yLower; atZero < 0) {
        const double atEstimate = bandOf(atDose(), 1) - yLower;
        lower =
            atEstimate >= 0 ? rootBetween(upperBandGap, 0, estimate, atZero, atEstimate) : estimate;
    }

    // The upper dose: where the lower band reaches the upper yield limit, above
    // the estimate. A band that widens faster than the curve rises never does.
    std::optional<double> upper = 0.0;
    const auto lowerBandGap = [&](double dose) { return band(dose, -1) - yUpper; };
    if (bandOf(zero, -1) - yUpper < 0) {
        upper.reset();
        double lo = estimate;
        std::optional<double> gapAtLo; // at the estimate it is needed only for the first bracket
        double hi = std::max(2 * estimate, 1.0);
        for (int i = 0; i < 2100 && std::isfinite(hi); ++i) {
            const double gap = lowerBandGap(hi);
            if (!std::isfinite(gap))
                break;
            if (gap >= 0) {
                upper = rootBetween(lowerBandGap, lo, hi,
                                    gapAtLo ? *gapAtLo : bandOf(atDose(), -1) - yUpper, gap);
                break;
            }
            lo = hi;
            gapAtLo = gap;
            hi *= 2;
        }
        if (!upper)
            e.note = "the curve's lower confidence band never reaches the upper yield limit: "
                     "the curve is too uncertain for an upper dose limit";
    }
    e.dose = {lower, estimate, upper};
    const double upperOrEstimate = upper.value_or(estimate);
    if (zero.negativeVariance || atDose().negativeVariance ||
        (lower != estimate && curve.negativeYieldVarianceAt(lower)) ||
        (upperOrEstimate != estimate && curve.negativeYieldVarianceAt(upperOrEstimate))) {
        e.dose = {std::nullopt, estimate, std::nullopt};
        e.note = std::string(NegativeBandNote);
    }
    return e;
}

DoseEstimate deltaEstimate(const ExposureCurve &curve, const CaseSummary &summary,
                           const GenomeScale &scale, double doseAtYield) {
    DoseEstimate e;
    const long double y = summary.yield;
    const long double sdY = yieldStandardError(summary, scale);
    e.yield = {clampedAtZero(y - Z95 * sdY), summary.yield, clampedAtZero(y + Z95 * sdY)};
    if (summary.aberrations == 0) {
        e.yield.upper.reset();
        e.dose = {0.0, 0.0, std::nullopt};
        e.note = std::string(NoAberrationNote);
        return e;
    }
    // Below the background D(y) is 0 whatever y is: the slope the delta
    // method needs is not there, and a 0 upper limit would claim no dose.
    if (!(summary.yield > curve.c)) {
        e.dose = {0.0, 0.0, std::nullopt};
        e.note = std::string(AtBackgroundNote);
        return e;
    }
    const double d = doseAtYield;
    const long double variance = curve.doseVarianceAt(summary.yield, sdY * sdY);
    // Above the background Var(y) > 0, so anything but a positive finite
    // variance is a number lost to the range, not a dose known exactly.
    if (!std::isfinite(variance) || !(variance > 0)) {
        e.dose = {std::nullopt, d, std::nullopt};
        e.note = std::string(DoseVarianceNote);
        return e;
    }
    const long double sdD = std::sqrt(variance);
    e.dose = {clampedAtZero(d - Z95 * sdD), d, clampedAtZero(d + Z95 * sdD)};
    return e;
}

DoseEstimate estimateOf(const ExposureCurve &curve, const DosePoint &counts,
                        const CaseSummary &summary, const GenomeScale &scale, Method method,
                        CaseReading &reading) {
    switch (method) {
    case Method::Normal:
        return normalEstimate(curve, counts, summary, scale, reading.doseAtYield);
    case Method::ExactPoisson:
        return exactPoissonEstimate(curve, counts, summary, scale, reading.doseAtYield);
    case Method::Merkle83:
        return merkleEstimate(curve, counts, summary, scale, 0.83, reading);
    case Method::Merkle95:
        return merkleEstimate(curve, counts, summary, scale, 0.95, reading);
    case Method::Delta:
        return deltaEstimate(curve, summary, scale, reading.doseAtYield);
    case Method::Bayes:
        break;
    }
    DoseEstimate none;
    none.note = "the Bayesian estimate needs a prior and dose bands: it is made with the plan";
    return none;
}

} // namespace

std::string_view nameOf(Method method) {
    switch (method) {
    case Method::Normal:
        return "normal";
    case Method::ExactPoisson:
        return "exact-poisson";
    case Method::Merkle83:
        return "merkle-83";
    case Method::Merkle95:
        return "merkle-95";
    case Method::Delta:
        return "delta";
    case Method::Bayes:
        return "bayes";
    }
    return "normal";
}

std::optional<Method> methodNamed(std::string_view name) {
    for (const Method m : {Method::Normal, Method::ExactPoisson, Method::Merkle83, Method::Merkle95,
                           Method::Delta, Method::Bayes}) {
        if (nameOf(m) == name)
            return m;
    }
    return std::nullopt;
}

CountLimits garwoodLimits(double count, double a) {
    // The chi-squared quantile of 2X degrees of freedom is 2·gamma_p_inv(X, p);
    // the inverse gamma is taken directly, as halving the quantile is exact.
    namespace bm = boost::math;
    CountLimits limits{0, 0};
    if (count > 0)
        limits.lower = bm::gamma_p_inv(count, a / 2);
    limits.upper = bm::gamma_q_inv(count + 1, a / 2);
    return limits;
}

CaseReading caseReading(const ExposureCurve &curve, const CaseSummary &summary) {
    return {curve.doseAt(summary.yield), std::nullopt, std::nullopt};
}

DoseEstimate estimateWholeBody(const ExposureCurve &curve, const DosePoint &counts,
                               const CaseSummary &summary, const GenomeScale &scale,
                               Method method) {
    CaseReading reading = caseReading(curve, summary);
    return estimateWholeBody(curve, counts, summary, scale, method, reading);
}

namespace {

// The estimate made in place, with no copy of it on the way.
DoseEstimate estimateOrWhyNot(const ExposureCurve &curve, const DosePoint &counts,
                              const CaseSummary &summary, const GenomeScale &scale, Method method,
                              CaseReading &reading) {
    try {
        return estimateOf(curve, counts, summary, scale, method, reading);
    } catch (const std::exception &) {
        // Boost refuses quantiles and roots it cannot represent; such a case
        // has no result by this method rather than a wrong one.
        DoseEstimate e;
        e.note = "the counts or the curve are beyond what this method can compute";
        return e;
    }
}

} // namespace

DoseEstimate estimateWholeBody(const ExposureCurve &curve, const DosePoint &counts,
                               const CaseSummary &summary, const GenomeScale &scale, Method method,
                               CaseReading &reading) {
    DoseEstimate e = estimateOrWhyNot(curve, counts, summary, scale, method, reading);
    e.method = method;
    markUndefined(e.yield, e.note);
    markUndefined(e.dose, e.note);
    return e;
}

} // namespace karvela
