// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/assessment/case_assessment.h"

#include <algorithm>

namespace karvela {

GenomeScale AssessmentPlan::scaleFor(std::int64_t cells) const {
    GenomeScale scale{k, 0};
    if (backgroundCount)
        scale.backgroundCount = *backgroundCount;
    if (sigurdson)
        scale.backgroundCount = sigurdsonBackgroundCount(cells, k, *sigurdson);
    return scale;
}

Method defaultPrimaryMethod(const ExposureCurve &curve) {
    return curve.fittedCount > 0 ? Method::Merkle83 : Method::ExactPoisson;
}

const DoseEstimate *CaseAssessment::estimateBy(Method method) const {
    const auto found = std::find_if(estimates.begin(), estimates.end(),
                                    [method](const DoseEstimate &e) { return e.method == method; });
    return found == estimates.end() ? nullptr : &*found;
}

CaseAssessment assessCase(const AssessmentPlan &plan, const DosePoint &counts) {
    const GenomeScale scale = plan.scaleFor(counts.cells);
    CaseAssessment result{summarizeCase(counts, scale), {}, std::nullopt, {}};
    result.estimates.reserve(plan.methods.size() + 1);
    for (const Method method : plan.methods)
        result.estimates.push_back(
            estimateWholeBody(plan.curve, counts, result.summary, scale, method));
    if (!result.estimateBy(plan.primary))
        result.estimates.push_back(
            estimateWholeBody(plan.curve, counts, result.summary, scale, plan.primary));
    if (plan.partial)
        result.partial = estimateDolphin(plan.curve, counts, scale, plan.d0);
    return result;
}

Expected<ScreeningLimits, std::string> caseScreening(const AssessmentPlan &plan,
                                                     std::int64_t cells) {
    return screeningLimits(plan.curve, cells, plan.curve.c);
}

} // namespace karvela
