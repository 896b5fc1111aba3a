// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The charts of a case assessment: the calibration curve with its confidence
// band and a case's yield and dose limits drawn on it; and the triage chart,
// one row per case with its dose and limits on a common dose axis, coloured by
// dose band.

#include "core/assessment/bayes_dose.h"
#include "core/assessment/bayes_prior.h"
#include "core/assessment/exposure_curve.h"
#include "core/assessment/whole_body.h"
#include "core/chart/chart.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace karvela {

// The case drawn on the curve: its yield and dose, each with limits.
struct CaseMarks {
    Bounds yield;
    Bounds dose;
};

// The curve (for the exposure it was made for) over 0 to a dose axis that
// holds the case's upper dose, its 95% band where the curve has a covariance,
// and the case's yield and dose with their limits as guide lines.
Chart curveChart(const ExposureCurve &curve, const std::optional<CaseMarks> &marks,
                 const std::string &yieldTitle, char separator);

// The Bayesian posterior density of the dose for X aberrations in N cells
// added to a curve chart, on its dose axis: relative to the density at the
// mode, which reaches a third of the yield axis, with the 95%
// highest-posterior-density interval shaded under it; the legend says it is
// scaled. The curve, prior and counts are those the posterior was made of.
void addPosteriorDensity(Chart &chart, const ExposureCurve &curve, std::int64_t cells,
                         std::int64_t aberrations, const BayesPrior &prior,
                         const BayesDoseEstimate &posterior);

struct DoseBands {
    double low = 1;  // Gy: below it, the low band
    double high = 2; // Gy: at or above it, the high band
};
enum class DoseBand { Low, Middle, High };
DoseBand bandOf(double dose, const DoseBands &bands);

struct TriageRow {
    std::string label; // the case's ID
    Bounds dose;
};

// One row per case, top to bottom in order: the dose as a marker and its
// limits as a bar, coloured by the band of the dose; a row without a dose has
// no marks. Row i of n lies at y = n - 1 - i, so the first case is on top,
// and the y axis has one tick per row with the label as its text. The dose
// axis reaches at least doseAxisAtLeast, so that the charts of a long list of
// cases, split over pages, can share one axis.
Chart triageChart(const std::vector<TriageRow> &rows, const DoseBands &bands, char separator,
                  double doseAxisAtLeast = 0);

} // namespace karvela
