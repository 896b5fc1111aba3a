// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One case to assess: N scored cells with X aberrations, or the cells with 0,
// 1, 2, ... aberrations. The counts are kept in a DosePoint (its dose unused)
// so that the dispersion is the very same one the calibration shows.
//
// A translocation count is seen in the painted part of the genome only. The
// genome scale turns it into a genome-equivalent one: the count less the
// expected background count Xc, divided by N·fg with fg = 1/K.

#include "core/calibration/dose_point.h"

#include <cstdint>
#include <optional>

namespace karvela {

struct GenomeScale {
    double k = 1;               // 1/fg; 1 for dicentrics
    double backgroundCount = 0; // Xc, in painted aberrations; 0 for dicentrics

    double fg() const { return 1.0 / k; }
};

struct CaseSummary {
    std::int64_t cells = 0;       // N
    std::int64_t aberrations = 0; // X, as counted
    double yield = 0;             // (X - Xc) / (N·fg), X / N for dicentrics; never below 0
    // s², DI and u of the distribution; none when only the totals are known,
    // X = 0 or N < 2 (u also none for X = 1).
    std::optional<double> variance;
    std::optional<double> dispersionIndex;
    std::optional<double> u;
};

// Requires checkPoint(counts) to have passed and 0 < scale.k <= largestGenomeFactor()
// (translocation_scale.h), which keeps the yield finite.
CaseSummary summarizeCase(const DosePoint &counts, const GenomeScale &scale = {});

// The standard error of the yield the delta method uses: sqrt(s²/N) when the
// cells are over-dispersed or as dispersed as a Poisson count (DI >= 1),
// sqrt(X)/N otherwise or when the distribution is unknown; scaled by 1/fg.
double yieldStandardError(const CaseSummary &summary, const GenomeScale &scale = {});

} // namespace karvela
