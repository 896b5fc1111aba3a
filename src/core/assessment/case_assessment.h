// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One case assessed the way the user chose: the whole-body dose by each chosen
// method and, when asked, Dolphin's partial-body estimate. The Case Assessment
// window, the reports and the command line all call this, so that they give
// the same numbers for the same case.

#include "core/assessment/case_summary.h"
#include "core/assessment/exposure_curve.h"
#include "core/assessment/partial_body.h"
#include "core/assessment/translocation_scale.h"
#include "core/assessment/whole_body.h"
#include "core/calibration/dose_point.h"
#include "core/calibration/expected.h"

#include <optional>
#include <string>
#include <vector>

namespace karvela {

struct AssessmentPlan {
    ExposureCurve curve;
    std::vector<Method> methods{Method::Merkle83};
    bool partial = false;
    double d0 = DefaultD0;
    // 1/fg; 1 for dicentrics. From paintingK or genomeFactorOf, which keep it
    // within largestGenomeFactor().
    double k = 1;
    // The translocation background: a count typed, or Sigurdson's from the
    // person's factors; neither for dicentrics.
    std::optional<double> backgroundCount;
    std::optional<BackgroundFactors> sigurdson;

    // The genome scale of a case of so many cells.
    GenomeScale scaleFor(std::int64_t cells) const;
};

struct CaseAssessment {
    CaseSummary summary;
    std::vector<DoseEstimate> estimates; // in the order of plan.methods
    // None unless plan.partial; else the estimate or why there is none.
    std::optional<Expected<PartialBodyEstimate, std::string>> partial;
};

// Requires checkPoint(counts) to have passed.
CaseAssessment assessCase(const AssessmentPlan &plan, const DosePoint &counts);

} // namespace karvela
