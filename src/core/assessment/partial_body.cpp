// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/assessment/partial_body.h"

#include "core/statistics/boost_roots.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace karvela {

namespace {

constexpr long double Z95 = 1.96L;

// Negatives are 0; a NaN stays one, for the final check to refuse.
double clampedAtZero(long double v) {
    // A NaN fails the comparison below, so without this test it would come out as a plausible 0.
    if (std::isnan(v))
        return std::numeric_limits<double>::quiet_NaN();
    return v > 0 ? static_cast<double>(v) : 0.0;
}

// lambda / (1 - e^-lambda), which tends to 1 as lambda tends to 0.
long double meanOfThoseHit(long double lambda) {
    // expm1 keeps the digits that 1 - e^-lambda loses for a small lambda; at exactly 0 the
    // quotient would be 0/0.
    return lambda == 0 ? 1.0L : lambda / -std::expm1(-lambda);
}

// The lambda whose cells with aberrations carry `ratio` of them each on
// average: lambda/(1 - e^-lambda) = ratio.
long double lambdaOfRatio(long double ratio) {
    const auto gap = [&](long double lambda) { return meanOfThoseHit(lambda) - ratio; };
    // lambda < lambda/(1 - e^-lambda) <= lambda + 1 brackets the root.
    std::uintmax_t iterations = 200;
    const auto [lo, hi] = boost::math::tools::toms748_solve(
        gap, std::max(ratio - 1.0L, 0.0L), ratio,
        boost::math::tools::eps_tolerance<long double>(62), iterations);
    return lo + (hi - lo) / 2;
}

// The lambdas of the counts cases commonly hold, kept once solved: lambda
// depends on the ratio of the aberrations X to the cells with any, H, alone
// (their quotient is rounded once, so the same fraction is the same ratio),
// the search costs more than all else Dolphin's estimate computes, and a
// batch of cases holds a thousand or so such fractions in lowest terms. An
// entry holds the very lambda solved for its fraction, in two doubles (the
// long double's leading 53 bits and the rest, both exact) as atomics of long
// double need not be free of locks. As with Garwood's limits, a thread that
// finds an entry not yet filled solves it itself, and two that fill it store
// the same numbers.
class LambdaTable {
public:
    long double lambda(std::int64_t aberrations, std::int64_t hit, auto solve) {
        if (hit <= 0 || aberrations < hit)
            return solve();
        const std::int64_t common = std::gcd(aberrations, hit);
        hit /= common;
        const std::int64_t extra = aberrations / common - hit;
        if (hit >= Hits || extra >= Extras)
            return solve();
        Entry &entry = m_entries[static_cast<std::size_t>(hit)][static_cast<std::size_t>(extra)];
        if (entry.filled.load(std::memory_order_acquire))
            return static_cast<long double>(entry.high.load(std::memory_order_relaxed)) +
                   entry.low.load(std::memory_order_relaxed);
        const long double solved = solve();
        const double high = static_cast<double>(solved);
        entry.high.store(high, std::memory_order_relaxed);
        entry.low.store(static_cast<double>(solved - high), std::memory_order_relaxed);
        entry.filled.store(true, std::memory_order_release);
        return solved;
    }

private:
    static constexpr std::int64_t Hits = 256;
    static constexpr std::int64_t Extras = 64;

    struct Entry {
        std::atomic<bool> filled{false};
        std::atomic<double> high{0};
        std::atomic<double> low{0};
    };

    std::array<std::array<Entry, Extras>, Hits> m_entries{};
};

long double keptLambda(std::int64_t aberrations, std::int64_t hit, auto solve) {
    static constinit LambdaTable table;
    return table.lambda(aberrations, hit, solve);
}

std::string tooExtreme() {
    return "the partial-body estimate is not defined: the counts are too extreme for the "
           "model to be computed";
}

Expected<PartialBodyEstimate, std::string>
dolphin(const ExposureCurve &curve, const DosePoint &counts, const GenomeScale &scale, double d0) {
    if (!std::isfinite(d0) || !(d0 > 0))
        return std::string("D0 must be a positive dose in Gy");
    if (counts.distribution.empty())
        return std::string("the partial-body estimate needs the cells with 0, 1, 2, ... "
                           "aberrations (columns C0, C1, ...), not the totals alone");
    std::int64_t multiple = 0;
    for (std::size_t k = 2; k < counts.distribution.size(); ++k)
        multiple += counts.distribution[k];
    if (multiple == 0)
        return std::string("the partial-body estimate is not defined: no cell carries two or "
                           "more aberrations");

    const long double n = static_cast<long double>(counts.cells);
    const long double x = static_cast<long double>(counts.aberrations);
    // The cells with aberrations counted in integers, so that the ratio is
    // the one rounding of the fraction the table keys.
    const std::int64_t hit = counts.cells - counts.distribution[0];
    const long double ratio = x / static_cast<long double>(hit);
    const long double lambda =
        keptLambda(counts.aberrations, hit, [ratio] { return lambdaOfRatio(ratio); });
    const long double f = x / (lambda * n);
    if (!(lambda > 0) || !(f > 0))
        return tooExtreme();
    // Fewer cells without aberrations than a uniform exposure would leave: no
    // shielded part can explain that.
    if (f > 1)
        return std::string("the partial-body estimate is not defined: fewer cells are free of "
                           "aberrations than even a whole-body exposure would leave (f above 1)");

    const long double eLambda = std::exp(lambda);
    const long double a = f + (1 - f) * eLambda;
    const long double i11 = n * f * ((f - 1) / a + 1 / lambda);
    const long double i12 = n / a;
    const long double i22 = n * (eLambda - 1) / (f * a);
    const long double det = i11 * i22 - i12 * i12;
    if (!std::isfinite(det) || !(det > 0))
        return tooExtreme();
    // Cov(lambda, f), lambda scaled to the genome.
    const long double k = scale.k;
    const long double varLambda = i22 / det * k * k;
    const long double covLambdaF = -i12 / det * k;
    const long double varF = i11 / det;

    PartialBodyEstimate e;
    e.fractionOfCells = static_cast<double>(f);
    const long double background = static_cast<long double>(scale.backgroundCount) * k / n;
    const long double genomeLambda = std::max(lambda * k - background, 0.0L);
    const long double sdLambda = std::sqrt(varLambda);
    e.yield = {clampedAtZero(genomeLambda - Z95 * sdLambda), static_cast<double>(genomeLambda),
               clampedAtZero(genomeLambda + Z95 * sdLambda)};

    const double yield = static_cast<double>(genomeLambda);
    const double dose = curve.doseAt(yield);
    const std::array<long double, 4> gradient = curve.doseGradient(yield);
    const long double dDdLambda = gradient[3];
    long double varDose = curve.doseVarianceAt(gradient, varLambda);
    // At or below the background the dose has no upper delta limit; above it
    // Var(lambda) > 0, so a variance that is not positive was lost to the range.
    if (!(yield > curve.c)) {
        e.dose = {0.0, 0.0, std::nullopt};
        e.note = std::string(AtBackgroundNote);
        varDose = 0;
    } else if (!std::isfinite(varDose) || !(varDose > 0)) {
        e.dose = {std::nullopt, dose, std::nullopt};
        e.note = std::string(DoseVarianceNote);
    } else {
        const long double sdDose = std::sqrt(varDose);
        e.dose = {clampedAtZero(dose - Z95 * sdDose), dose, clampedAtZero(dose + Z95 * sdDose)};
    }

    // F over (C, alpha, beta, lambda, f): D carries the first four.
    const long double survive = std::exp(-static_cast<long double>(dose) / d0);
    const long double den = f + (1 - f) * survive;
    const long double fraction = f / den;
    const long double dFdD = f * (1 - f) * survive / (d0 * den * den);
    const long double dFdf = survive / (den * den);
    const long double varFraction =
        dFdD * dFdD * varDose + dFdf * dFdf * varF + 2 * dFdD * dDdLambda * dFdf * covLambdaF;
    const auto unit = [](long double v) { return static_cast<double>(std::clamp(v, 0.0L, 1.0L)); };
    e.fractionIrradiated.value = unit(fraction);
    if (!e.dose.lower) {
        // F rises with D: without D's limits it has none either.
    } else if (!std::isfinite(varFraction) || varFraction < 0) {
        const std::string why = "the variance of the fraction irradiated is not a number (the "
                                "counts are too extreme for it), so it has no limits here";
        e.note = e.note ? *e.note + "; " + why : why;
    } else {
        const long double sdFraction = std::sqrt(varFraction);
        e.fractionIrradiated.lower = unit(fraction - Z95 * sdFraction);
        // At the background D has no upper limit, so neither has F.
        if (e.dose.upper)
            e.fractionIrradiated.upper = unit(fraction + Z95 * sdFraction);
    }

    for (const Bounds *b : {&e.yield, &e.dose, &e.fractionIrradiated}) {
        for (const std::optional<double> &part : {b->lower, b->value, b->upper}) {
            if (part && !std::isfinite(*part))
                return tooExtreme();
        }
    }
    return e;
}

} // namespace

Expected<PartialBodyEstimate, std::string> estimateDolphin(const ExposureCurve &curve,
                                                           const DosePoint &counts,
                                                           const GenomeScale &scale, double d0) {
    // The root search can throw on numbers it cannot handle; callers get that as a refusal like
    // the others.
    try {
        return dolphin(curve, counts, scale, d0);
    } catch (const std::exception &) {
        return tooExtreme();
    }
}

} // namespace karvela
