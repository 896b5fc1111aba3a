// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/assessment/assess_cases.h"

namespace karvela {

std::vector<std::optional<CaseAssessment>>
assessCases(const AssessmentPlan &plan, const std::vector<std::optional<DosePoint>> &cases,
            const std::atomic<bool> *stop, std::atomic<std::size_t> *done) {
    std::vector<std::optional<CaseAssessment>> results;
    results.reserve(cases.size());
    for (const std::optional<DosePoint> &counts : cases) {
        if (stop && stop->load(std::memory_order_relaxed))
            break;
        if (counts)
            results.emplace_back(assessCase(plan, *counts));
        else
            results.emplace_back(std::nullopt);
        if (done)
            done->fetch_add(1, std::memory_order_relaxed);
    }
    return results;
}

} // namespace karvela
