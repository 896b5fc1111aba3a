// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/calibration/dose_point.h"

#include <cmath>
#include <limits>
#include <utility>

namespace karvela {

namespace {

// sum + count·k, saturating at the largest std::int64_t (which stays there):
// a sum beyond MaxCount is refused by checkPoint() whatever follows it.
std::int64_t addCounted(std::int64_t sum, std::int64_t count, std::int64_t k) {
    constexpr std::int64_t Saturated = std::numeric_limits<std::int64_t>::max();
    std::int64_t term = 0;
    std::int64_t total = 0;
    // The first test matters when a later count is negative: without it, a sum that had already
    // saturated could drop back into range. It also skips the multiplication, and a product that
    // overflows skips the addition, so total is read only when both succeeded.
    if (sum == Saturated || __builtin_mul_overflow(count, k, &term) ||
        __builtin_add_overflow(sum, term, &total))
        return Saturated;
    return total;
}

} // namespace

// The empty distribution makes checkPoint() skip its comparison of sums and dispersionOf() return
// nothing.
DosePoint pointFromTotals(double dose, std::int64_t cells, std::int64_t aberrations) {
    return DosePoint{dose, cells, aberrations, {}};
}

DosePoint pointFromDistribution(double dose, std::vector<std::int64_t> distribution) {
    DosePoint point{dose, 0, 0, std::move(distribution)};
    // The parameter has been moved from, so the loop reads point.distribution. For {5, 3, 2} it
    // gives N = 5 + 3 + 2 = 10 and X = 0 + 3 + 4 = 7.
    for (std::size_t k = 0; k < point.distribution.size(); ++k) {
        point.cells = addCounted(point.cells, point.distribution[k], 1);
        point.aberrations =
            addCounted(point.aberrations, point.distribution[k], static_cast<std::int64_t>(k));
    }
    return point;
}

std::optional<std::string> checkPoint(const DosePoint &point) {
    if (!std::isfinite(point.dose))
        return "the dose is not a finite number";
    if (point.dose < 0)
        return "the dose is negative";
    // Counts are checked one by one before any summing, since a negative count could cancel
    // against others and leave plausible totals.
    for (const std::int64_t count : point.distribution) {
        if (count < 0)
            return "a count of cells is negative";
        if (count > MaxCount)
            return "a count of cells is too large";
    }
    if (point.cells < 0 || point.aberrations < 0)
        return "a count is negative";
    if (point.cells > MaxCount || point.aberrations > MaxCount)
        return "the counts are too large";
    if (point.cells == 0)
        return "no cells were scored (N = 0)";
    // N and X are at most MaxCount by now, so a recomputed sum that saturated cannot equal them
    // and is refused as a mismatch.
    if (!point.distribution.empty()) {
        std::int64_t cells = 0;
        std::int64_t aberrations = 0;
        for (std::size_t k = 0; k < point.distribution.size(); ++k) {
            cells = addCounted(cells, point.distribution[k], 1);
            aberrations =
                addCounted(aberrations, point.distribution[k], static_cast<std::int64_t>(k));
        }
        if (cells != point.cells || aberrations != point.aberrations)
            return "N and X do not match the distribution of cells";
    }
    return std::nullopt;
}

std::optional<Dispersion> dispersionOf(const DosePoint &point) {
    // X = 0 would make the mean x / n a zero divisor below, and N = 1 would do the same to n - 1.
    if (point.distribution.empty() || point.aberrations == 0 || point.cells < 2)
        return std::nullopt;
    // Summed in floating point because k²·count can exceed std::int64_t even when X is within
    // MaxCount.
    long double x2 = 0;
    for (std::size_t k = 0; k < point.distribution.size(); ++k) {
        const long double kk = static_cast<long double>(k);
        x2 += kk * kk * static_cast<long double>(point.distribution[k]);
    }
    const long double n = static_cast<long double>(point.cells);
    const long double x = static_cast<long double>(point.aberrations);
    // For {5, 3, 2}, x2 = 3 + 8 = 11, so the variance is (11 - 49/10) / 9 ≈ 0.678 and the index
    // 0.678 / 0.7 ≈ 0.968.
    const long double variance = (x2 - x * x / n) / (n - 1);
    const long double index = variance / (x / n);
    Dispersion dispersion{static_cast<double>(variance), static_cast<double>(index), std::nullopt};
    // u takes the sign of index - 1: the same example gives about -0.073, slightly less scatter
    // than Poisson.
    if (point.aberrations > 1)
        dispersion.u = static_cast<double>((index - 1) * std::sqrt((n - 1) / (2 * (1 - 1 / x))));
    return dispersion;
}

} // namespace karvela
