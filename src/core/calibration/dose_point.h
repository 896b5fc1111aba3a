// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The counts of one dose point of a calibration experiment: N cells scored at
// a dose, X aberrations among them, and, when it was recorded, how many cells
// showed 0, 1, 2, ... aberrations. From the distribution follow the variance,
// the dispersion index DI = s²/y and its normal test statistic u.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace karvela {

struct DosePoint {
    double dose = 0;              // Gy
    std::int64_t cells = 0;       // N
    std::int64_t aberrations = 0; // X
    // C0, C1, ... Ck: cells with 0, 1, ... k aberrations; empty when only the
    // totals are known. When present, N and X are its sums.
    std::vector<std::int64_t> distribution;

    bool operator==(const DosePoint &) const = default;
};

// A point from its totals alone.
DosePoint pointFromTotals(double dose, std::int64_t cells, std::int64_t aberrations);

// A point from its distribution, N and X summed from it. The sums saturate at
// the largest std::int64_t, which checkPoint() then refuses.
DosePoint pointFromDistribution(double dose, std::vector<std::int64_t> distribution);

// Why the point cannot enter a fit, or nothing when it can: a dose that is
// negative or not finite, a negative count, no cells, totals that do not match
// the distribution, counts beyond 2^53 (where doubles stop counting exactly).
std::optional<std::string> checkPoint(const DosePoint &point);

// The largest count, total or sum a point may hold: 2^53.
inline constexpr std::int64_t MaxCount = std::int64_t{1} << 53;

struct Dispersion {
    double variance;         // s² = (X2 - X²/N) / (N - 1)
    double index;            // DI = s² / y
    std::optional<double> u; // (DI - 1)·sqrt((N - 1) / (2 (1 - 1/X))); none when X = 1
};

// The dispersion of a point's distribution; none when only its totals are
// known, when X = 0 or when N < 2. With X = 1, DI is always 1 and u has no
// value (0 / 0). Requires checkPoint(point) to have passed.
std::optional<Dispersion> dispersionOf(const DosePoint &point);

// |u| above this flags over- or under-dispersion at the 5% level.
inline constexpr double DispersionTestLimit = 1.96;

} // namespace karvela
