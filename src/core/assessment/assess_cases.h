// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every case of a table under one plan, as the window's recomputation and its
// benchmark run it. The stop flag and the counter are plain atomics, so that
// whoever runs this on another thread can stop it and watch it without the
// core knowing of threads.

#include "core/assessment/case_assessment.h"

#include <atomic>
#include <cstddef>
#include <optional>
#include <vector>

namespace karvela {

// One result per case, none for a row without counts. With a flag, it stops as
// soon as the flag is set and returns what it has (fewer results than cases);
// done counts the cases behind it.
std::vector<std::optional<CaseAssessment>>
assessCases(const AssessmentPlan &plan, const std::vector<std::optional<DosePoint>> &cases,
            const std::atomic<bool> *stop = nullptr, std::atomic<std::size_t> *done = nullptr);
// The cases from begin up to end alone, the same way: a batch of a run that
// hands its results on as it goes.
std::vector<std::optional<CaseAssessment>>
assessCases(const AssessmentPlan &plan, const std::vector<std::optional<DosePoint>> &cases,
            std::size_t begin, std::size_t end, const std::atomic<bool> *stop = nullptr,
            std::atomic<std::size_t> *done = nullptr);

} // namespace karvela
