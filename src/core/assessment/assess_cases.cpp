// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/assessment/assess_cases.h"

#include <algorithm>

namespace karvela {

std::vector<std::optional<CaseAssessment>>
assessCases(const AssessmentPlan &plan, const std::vector<std::optional<DosePoint>> &cases,
            const std::atomic<bool> *stop, std::atomic<std::size_t> *done) {
    return assessCases(plan, cases, 0, cases.size(), stop, done);
}

std::vector<std::optional<CaseAssessment>>
assessCases(const AssessmentPlan &plan, const std::vector<std::optional<DosePoint>> &cases,
            std::size_t begin, std::size_t end, const std::atomic<bool> *stop,
            std::atomic<std::size_t> *done) {
    end = std::min(end, cases.size());
    std::vector<std::optional<CaseAssessment>> results;
    if (begin >= end)
        return results;
    results.reserve(end - begin);
    for (std::size_t i = begin; i < end; ++i) {
        if (stop && stop->load(std::memory_order_relaxed))
            break;
        if (cases[i])
            results.emplace_back(assessCase(plan, *cases[i]));
        else
            results.emplace_back(std::nullopt);
        if (done)
            done->fetch_add(1, std::memory_order_relaxed);
    }
    return results;
}

} // namespace karvela
