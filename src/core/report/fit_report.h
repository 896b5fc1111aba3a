// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The fit report: a calibration curve as fitted, with everything needed to
// judge it and to trace it back to its counts: the counts of every dose
// point, the coefficients with their standard errors and covariance, the
// family and dispersion, the dispersion test of every point, the goodness of
// fit and the plot of the curve with its band. The Calibration window and
// `karvela-cli fit --report` both build it here.

#include "core/calibration/calibration_curve.h"
#include "core/calibration/curve_fit.h"
#include "core/calibration/dose_point.h"
#include "core/report/report_document.h"

#include <optional>
#include <string>
#include <vector>

namespace karvela {

struct FitReportInput {
    std::string version; // "1.0"
    std::string date;    // yyyy-mm-dd
    char separator = '.';

    // Where the counts came from, in words: a file's name, "the Calibration
    // window's dose points".
    std::string countsSource;
    CalibrationCurve curve;
    // The counts the curve was fitted to, one per curve point and in their
    // order, with their distributions when they were recorded. Empty: the
    // curve's own points stand alone (a curve file keeps no distribution).
    std::vector<DosePoint> points;
    // The prior weights of the fit; none when not known (a curve opened from
    // a file, which does not record them).
    std::optional<PriorWeights> weights;
    // What the fit asks to be read with.
    std::vector<FitWarning> warnings;
};

ReportDocument fitReport(const FitReportInput &input);

} // namespace karvela
