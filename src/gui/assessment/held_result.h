// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the cases table keeps of a case's assessment: that there is one, the
// dose by the plan's primary method, which its dose column and the triage
// chart show, and the Bayesian probability of a dose in the highest band. The rest is made again
// from the counts and the plan when the selected case, a report or an export asks for it.

#include "core/assessment/case_assessment.h"

#include <optional>

namespace karvela {

struct HeldResult {
    bool assessed = false;
    // None without an estimate by the primary method.
    std::optional<Bounds> primaryDose;
    // P(D >= the highest band edge) by the Bayesian posterior; none without one.
    std::optional<double> highBandProbability;

    bool operator==(const HeldResult &) const = default;
};

inline HeldResult heldResultOf(const std::optional<CaseAssessment> &result, Method primary) {
    HeldResult held;
    if (!result)
        return held;
    held.assessed = true;
    if (const DoseEstimate *e = result->estimateBy(primary))
        held.primaryDose = e->dose;
    if (result->bayes && *result->bayes && !(*result->bayes)->bands.empty())
        held.highBandProbability = (*result->bayes)->bands.back().probability;
    return held;
}

} // namespace karvela
