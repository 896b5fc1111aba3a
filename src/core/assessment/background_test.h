// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether a case's own count shows an exposure: the exact two-sided test of
// compareWithBackground, against the background the screening limits of the
// same case use (the curve's C for dicentrics, the expected background count
// for translocations) or against a control sample scored alongside. What the
// Case Assessment window's screening line and the case report say of it is
// worded here once, so that both say the same.

#include "core/assessment/case_assessment.h"
#include "core/assessment/case_summary.h"
#include "core/assessment/screening.h"
#include "core/common/expected.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace karvela {

enum class BackgroundSource {
    CurveC,                 // dicentrics: the curve's C as a known rate per cell
    ExpectedTranslocations, // translocations: Xc expected in the cells, painted
    Control,                // a control sample, y0 in n0 cells
};

struct CaseBackgroundTest {
    BackgroundSource source = BackgroundSource::CurveC;
    std::int64_t aberrations = 0; // y1, as scored
    std::int64_t cells = 0;       // n1
    // The count the background expects in the case's cells: mu0·n1, or
    // y0·n1/n0 for a control.
    double expectedCount = 0;
    std::optional<ControlSample> control;
    BackgroundComparison comparison;
};

// A control sample as typed, y0 aberrations in n0 cells, each digits only:
// none when both are empty, the reason when only one is given, when one is
// not a count or when the control has no cells. The texts come trimmed.
Expected<std::optional<ControlSample>, std::string> readControlSample(std::string_view aberrations,
                                                                      std::string_view cells);

// The screening limits for so many cells under the plan (caseScreening), or
// against the control when one is given, translocations still scaled by the
// plan's genome factor and background.
Expected<ScreeningLimits, std::string>
screeningAgainst(const AssessmentPlan &plan, std::int64_t cells,
                 const std::optional<ControlSample> &control);

// The test of the case under the plan, against the control when one is
// given; none when no test applies (translocations without a background,
// which caseScreening explains); the reason when the test cannot be run.
std::optional<Expected<CaseBackgroundTest, std::string>>
caseBackgroundTest(const AssessmentPlan &plan, const CaseSummary &summary,
                   const std::optional<ControlSample> &control = std::nullopt);

// The test and its outcome in words, numbers with the separator: "exact
// two-sided Poisson test of the 100 aberrations in 361 cells against the
// curve's background C (0.4622 expected): p = 1.2E-50, exposed: ...".
std::string backgroundTestInWords(const CaseBackgroundTest &test, char separator);

// The outcome alone: "exposed", "not exposed".
std::string backgroundVerdict(const BackgroundComparison &comparison);

} // namespace karvela
