// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The case report: what went in (the curve and where it came from, the
// exposure, the assay, the methods) and what came out (the counts, the doses
// with their limits, the plot), closed by the analyst's signature. The Case
// Assessment window and `karvela-cli estimate --report` both build it here,
// so a case reads the same on either report.

#include "core/assessment/case_assessment.h"
#include "core/assessment/exposure_curve.h"
#include "core/assessment/translocation_scale.h"
#include "core/calibration/calibration_curve.h"
#include "core/calibration/dose_point.h"
#include "core/chart/case_charts.h"
#include "core/report/report_document.h"

#include <optional>
#include <string>
#include <vector>

namespace karvela {

// The painted fraction of the genome as the user gave it: the painted
// chromosomes with the sex (from which K follows), or fg typed.
struct ReportPainting {
    std::string chromosomes; // "1,2,4" or "1,2,4/3,5,6"; empty when fg was typed
    std::optional<Sex> sex;
};

struct ReportCase {
    std::optional<std::string> id;
    DosePoint counts;
    CaseAssessment assessment;
};

// Who and what the report is about, as the analyst typed them. A field left
// empty prints as a line to fill in by hand.
struct ReportDetails {
    std::string caseReference;
    std::string person;
    std::string laboratory;
    std::string analyst;
};

struct CaseReportInput {
    std::string version; // "1.0"
    std::string date;    // today's, yyyy-mm-dd; given, so that a test can fix it
    char separator = '.';

    // The curve in words: a file's name, "the Calibration window's fit",
    // "typed coefficients". Its coefficients and covariance are plan.curve's.
    std::string curveSource;
    // The curve as it was read or fitted, for its data and its fit: none for
    // typed coefficients, whose calibrated range is not known.
    std::optional<CalibrationCurve> calibration;
    ReportDetails details;
    Assay assay = Assay::Dicentric;
    std::optional<Protraction> protraction; // none: acute
    ReportPainting painting;                // translocations only

    // Methods, D0, K and the background; the heterogeneous estimate and the
    // mixed field when the plan asks for them.
    AssessmentPlan plan;
    // The neutron curve of plan.mixedField in words, as curveSource.
    std::string neutronCurveSource;
    // A mixed field was asked for and does not apply to the assay or the
    // exposure: why, in words the report prints in its place.
    std::optional<std::string> mixedFieldRefusal;
    // The exact test of each case's count against its background, as the
    // window's screening line gives it; not printed unless asked.
    bool backgroundTest = false;
    // A control sample the screening and the test are against, in place of
    // the background; none for the background.
    std::optional<ControlSample> control;
    std::vector<ReportCase> cases;
    DoseBands bands; // of the triage charts
};

ReportDocument caseReport(const CaseReportInput &input);

// A method in words, as the report names it ("Merkle's method, 83% limits of
// the count against the curve's 83% confidence band"), its numbers written
// with the separator.
std::string methodInWords(Method method, char separator);

} // namespace karvela
