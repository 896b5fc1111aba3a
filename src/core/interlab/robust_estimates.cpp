// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/interlab/robust_estimates.h"

#include "core/statistics/boost_roots.h"

#include <boost/math/special_functions/erf.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace karvela {

namespace {

// Algorithm A converges linearly; on real data it takes a hundred steps or
// so to stand still at 1e-14 s*, and a limit only guards against a cycle in
// the last bits.
constexpr int MostIterations = 100000;
constexpr long double StillFraction = 1e-14L;

// Results that differ only by the rounding of their decimal digits (2.52 -
// 2.50 against 2.41 - 2.39) must make one step of H1, not two steps a
// rounding apart: counted apart they move s* by several per cent.
double roundingScale(std::span<const double> values) {
    double largest = 0;
    for (double v : values)
        largest = std::max(largest, std::abs(v));
    return 1e-10 * largest;
}

long double psi(long double q) {
    const long double a = std::abs(q);
    const long double sign = q < 0 ? -1.0L : 1.0L;
    if (a <= 1.5L)
        return q;
    if (a <= 3.0L)
        return 1.5L * sign;
    if (a <= 4.5L)
        return (4.5L - a) * sign;
    return 0.0L;
}

} // namespace

double medianOf(std::span<const double> values) {
    std::vector<double> sorted(values.begin(), values.end());
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    if (n == 0)
        return std::numeric_limits<double>::quiet_NaN();
    if (n % 2 == 1)
        return sorted[n / 2];
    return static_cast<double>((static_cast<long double>(sorted[n / 2 - 1]) + sorted[n / 2]) / 2);
}

Expected<AlgorithmAEstimate, std::string> algorithmA(std::span<const double> results) {
    const std::size_t p = results.size();
    if (p < 2)
        return std::string("Algorithm A needs the results of at least 2 laboratories");
    AlgorithmAEstimate e;
    e.mean = medianOf(results);
    std::vector<double> deviations;
    deviations.reserve(p);
    for (double x : results)
        deviations.push_back(std::abs(static_cast<double>(static_cast<long double>(x) - e.mean)));
    e.sd = static_cast<double>(1.483L * medianOf(deviations));
    if (!(e.sd > 0))
        return std::string("the robust standard deviation is not defined: more than half of the "
                           "results equal their median, so their median absolute deviation is 0");
    e.converged = false;
    while (e.iterations < MostIterations) {
        const long double delta = 1.5L * e.sd;
        const long double low = e.mean - delta;
        const long double high = e.mean + delta;
        long double sum = 0;
        int winsorised = 0;
        for (double x : results) {
            const long double w = std::clamp<long double>(x, low, high);
            winsorised += w != x;
            sum += w;
        }
        const long double mean = sum / static_cast<long double>(p);
        long double squares = 0;
        for (double x : results) {
            const long double d = std::clamp<long double>(x, low, high) - mean;
            squares += d * d;
        }
        const double nextMean = static_cast<double>(mean);
        const double nextSd =
            static_cast<double>(1.134L * std::sqrt(squares / static_cast<long double>(p - 1)));
        ++e.iterations;
        e.winsorised = winsorised;
        const long double still = StillFraction * nextSd;
        const bool done = std::abs(static_cast<long double>(nextMean) - e.mean) <= still &&
                          std::abs(static_cast<long double>(nextSd) - e.sd) <= still;
        e.mean = nextMean;
        e.sd = nextSd;
        if (!(e.sd > 0))
            return std::string("the robust standard deviation is not defined: the winsorised "
                               "results are all equal");
        if (done) {
            e.converged = true;
            break;
        }
    }
    return e;
}

Expected<double, std::string> qMethodSd(std::span<const double> results) {
    const std::size_t p = results.size();
    if (p < 2)
        return std::string("the Q method needs the results of at least 2 laboratories");
    std::vector<double> differences;
    differences.reserve(p * (p - 1) / 2);
    for (std::size_t i = 0; i < p; ++i)
        for (std::size_t j = i + 1; j < p; ++j)
            differences.push_back(std::abs(results[i] - results[j]));
    std::sort(differences.begin(), differences.end());
    const double tolerance = roundingScale(results);
    const std::int64_t pairs = static_cast<std::int64_t>(differences.size());

    // The steps of H1 as cumulative counts of pairs: zeros first, then one
    // count for each distinct positive difference.
    const auto firstPositive = std::find_if(differences.begin(), differences.end(),
                                            [&](double d) { return d > 0 && d >= tolerance; });
    const std::int64_t zeros = firstPositive - differences.begin();
    if (zeros == pairs)
        return std::string("the robust standard deviation is not defined: all results are equal");
    std::vector<double> steps;
    std::vector<std::int64_t> counts;
    for (auto it = firstPositive; it != differences.end();) {
        const double start = *it;
        auto end = std::find_if(it, differences.end(),
                                [&](double d) { return d > start && d - start >= tolerance; });
        steps.push_back(start);
        counts.push_back(end - differences.begin());
        it = end;
    }

    // G1 and its target scaled by 4 x pairs, so that the step is chosen on
    // whole numbers and only the interpolation rounds.
    const std::int64_t target = pairs + 3 * zeros;
    long double previousT = 0;
    std::int64_t previousG = 0;
    std::int64_t previousCount = zeros;
    long double t = steps.back();
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const std::int64_t g = 2 * (counts[k] + previousCount);
        if (g >= target) {
            t = previousT + (steps[k] - previousT) * static_cast<long double>(target - previousG) /
                                static_cast<long double>(g - previousG);
            break;
        }
        previousT = steps[k];
        previousG = g;
        previousCount = counts[k];
    }
    const long double h0 = static_cast<long double>(zeros) / static_cast<long double>(pairs);
    // sqrt(2) Phi^-1(P) = 2 erf^-1(2P - 1).
    const long double quantile = 2 * boost::math::erf_inv(2 * (0.625L + 0.375L * h0) - 1);
    return static_cast<double>(t / quantile);
}

QHampelEstimate hampelMean(std::span<const double> results, double s) {
    QHampelEstimate e;
    e.sd = s;
    const double median = medianOf(results);
    e.mean = median;
    const long double sd = s;
    const auto sum = [&](long double x) {
        long double f = 0;
        for (double r : results)
            f += psi((r - x) / sd);
        return f;
    };
    // A root where every result is 4.5 s* or more away only says that none
    // of them counts there; it is no location of the results.
    const auto supported = [&](long double x) {
        return std::any_of(results.begin(), results.end(),
                           [&](double r) { return std::abs(r - x) < (4.5L - 1e-9L) * sd; });
    };
    std::vector<long double> nodes;
    nodes.reserve(results.size() * 6);
    for (double r : results)
        for (long double k : {-4.5L, -3.0L, -1.5L, 1.5L, 3.0L, 4.5L})
            nodes.push_back(r + k * sd);
    std::sort(nodes.begin(), nodes.end());
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
    std::vector<long double> values(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i)
        values[i] = sum(nodes[i]);

    std::vector<long double> roots;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (values[i] == 0)
            roots.push_back(nodes[i]);
        if (i + 1 == nodes.size())
            break;
        const long double a = nodes[i], b = nodes[i + 1];
        const long double fa = values[i], fb = values[i + 1];
        if (fa == 0 && fb == 0)
            roots.push_back(std::clamp<long double>(median, a, b)); // zero all along
        else if ((fa < 0 && fb > 0) || (fa > 0 && fb < 0))
            roots.push_back(a + (b - a) * fa / (fa - fb));
    }
    std::erase_if(roots, [&](long double x) { return !supported(x); });
    e.roots = static_cast<int>(roots.size());
    if (roots.empty())
        return e;
    // Roots an equal distance either side of the median, up to the rounding
    // of the nodes, leave no choice between them.
    const long double tie = roundingScale(results) + 1e-12L * sd;
    const auto distance = [&](long double x) { return std::abs(x - median); };
    const auto nearest =
        *std::min_element(roots.begin(), roots.end(),
                          [&](long double a, long double b) { return distance(a) < distance(b); });
    const bool tied = std::any_of(roots.begin(), roots.end(), [&](long double x) {
        return std::abs(x - nearest) > tie && distance(x) - distance(nearest) <= tie;
    });
    if (tied)
        return e;
    e.mean = static_cast<double>(nearest);
    e.medianTaken = false;
    return e;
}

Expected<QHampelEstimate, std::string> qHampel(std::span<const double> results) {
    auto s = qMethodSd(results);
    if (!s)
        return s.error();
    return hampelMean(results, *s);
}

} // namespace karvela
