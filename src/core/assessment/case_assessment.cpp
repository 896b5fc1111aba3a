// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/assessment/case_assessment.h"

namespace karvela {

GenomeScale AssessmentPlan::scaleFor(std::int64_t cells) const {
    GenomeScale scale{k, 0};
    if (backgroundCount)
        scale.backgroundCount = *backgroundCount;
    if (sigurdson)
        scale.backgroundCount = sigurdsonBackgroundCount(cells, k, *sigurdson);
    return scale;
}

CaseAssessment assessCase(const AssessmentPlan &plan, const DosePoint &counts) {
    const GenomeScale scale = plan.scaleFor(counts.cells);
    CaseAssessment result{summarizeCase(counts, scale), {}, std::nullopt};
    result.estimates.reserve(plan.methods.size());
    for (const Method method : plan.methods)
        result.estimates.push_back(
            estimateWholeBody(plan.curve, counts, result.summary, scale, method));
    if (plan.partial)
        result.partial = estimateDolphin(plan.curve, counts, scale, plan.d0);
    return result;
}

} // namespace karvela
