// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// karvela-cli estimate --report and fit --report: the case report of every
// case read, and the fit report of a curve, as PDFs. Only these start Qt (an
// offscreen QGuiApplication for the fonts and the PDF writer), and only once
// the cases are estimated or the curve fitted, and written.

#include "cli/estimate_command.h"
#include "cli/fit_command.h"
#include "core/assessment/case_assessment.h"
#include "core/calibration/curve_fit.h"
#include "core/calibration/dose_point.h"
#include "core/report/case_report.h"

#include <optional>
#include <string>
#include <vector>

namespace karvela::cli {

// The date a report shows: today's in the local time zone, or, when
// SOURCE_DATE_EPOCH is set, that many seconds after 1970-01-01 in UTC, so
// that a report made again reads the same (the PDF's own creation time
// inside the file still differs). Returns why not when the variable holds no
// count of seconds; date is then left alone.
std::optional<std::string> reportDate(std::string &date);

// The date of a count of seconds since 1970-01-01 UTC, yyyy-mm-dd.
std::string isoDate(long long secondsSinceEpoch);

// Writes the report; the error is "PATH: cannot write: reason".
std::optional<std::string> writeEstimateReport(const EstimateArguments &arguments,
                                               const AssessmentPlan &plan, const std::string &date,
                                               std::vector<ReportCase> cases);

// Writes the fit report of the curve fitted to the points; the error as above.
std::optional<std::string> writeFitReport(const FitArguments &arguments, const FitResult &fit,
                                          const std::vector<DosePoint> &points,
                                          const std::string &date);

} // namespace karvela::cli
