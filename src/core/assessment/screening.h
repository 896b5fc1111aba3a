// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether a count of n1 scored cells shows an exposure, and the screening
// limits that follow from it, against a background: a known rate mu0 per cell
// (one-sample exact Poisson test) or a control sample of y0 aberrations in n0
// cells (the conditional binomial test, p = n1/(n1 + n0)). Both are two-sided
// by minimum likelihood at the 5% level, and a count shows an exposure when
// its p-value is below 0.05 and its yield is above the background's.
//
// The decision threshold is the largest count that does not show an
// exposure, found with the very test the comparison of a count runs, so that
// a count above the threshold is always reported as an exposure and one at it
// never is. The detection limit is the count whose exposure would be missed
// in only 10% of samples.

#include "core/assessment/case_summary.h"
#include "core/assessment/exposure_curve.h"
#include "core/common/expected.h"

#include <cstdint>
#include <string>

namespace karvela {

struct ScreeningLimits {
    std::int64_t cells = 0;
    std::int64_t decisionThreshold = 0; // y_d
    double detectionLimit = 0;          // y_z, a count
    double doseAtDecisionThreshold = 0; // D at the yield of y_d + 1
    double doseAtDetectionLimit = 0;    // D at the yield of y_z
};

struct ControlSample {
    std::int64_t aberrations = 0; // y0
    std::int64_t cells = 0;       // n0
};

// Why there are no limits: no cells, a rate that is negative or not finite, a
// control without cells, or counts too large to be tested.
//
// The counts are tested as they are scored; the scale turns a count into the
// yield its dose is read at, (count - Xc)·K/n1 and never below 0. Dicentrics
// keep the default (the count per cell, the curve's C being the background);
// for translocations the counts are painted ones, and Xc is the background
// count expected in the n1 cells.
Expected<ScreeningLimits, std::string> screeningLimits(const ExposureCurve &curve,
                                                       std::int64_t cells, double backgroundRate,
                                                       const GenomeScale &scale = {});
Expected<ScreeningLimits, std::string> screeningLimits(const ExposureCurve &curve,
                                                       std::int64_t cells,
                                                       const ControlSample &control,
                                                       const GenomeScale &scale = {});

// A count compared with the background.
struct BackgroundComparison {
    double pValue = 1;            // two-sided, by minimum likelihood
    bool aboveBackground = false; // y1/n1 above mu0, or above y0/n0
    bool exposed = false;         // p < 0.05 and above the background
};

// The comparison of y1 aberrations in n1 cells with the background, or why
// there is none: no cells, a count or rate that is negative or not finite, a
// control without cells, or counts too large to be tested. A count below the
// background with p < 0.05 is fewer aberrations than the background has, not
// an exposure.
Expected<BackgroundComparison, std::string>
compareWithBackground(std::int64_t aberrations, std::int64_t cells, double backgroundRate);
Expected<BackgroundComparison, std::string>
compareWithBackground(std::int64_t aberrations, std::int64_t cells, const ControlSample &control);

} // namespace karvela
