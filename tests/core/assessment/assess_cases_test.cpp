// SPDX-License-Identifier: GPL-3.0-or-later
// Every case of a table under one plan: one result per row in the rows'
// order, none for a row without counts, and a stop flag that is obeyed.

#include "core/assessment/assess_cases.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <vector>

namespace karvela {
namespace {

AssessmentPlan typedPlan() {
    CalibrationCurve curve;
    curve.coefficients = {0.001, 0.02, 0.06};
    AssessmentPlan plan;
    plan.curve = *exposureCurve(curve, std::nullopt);
    plan.methods = {Method::ExactPoisson, Method::Normal};
    plan.primary = Method::ExactPoisson;
    return plan;
}

const std::vector<std::optional<DosePoint>> Rows = {pointFromTotals(0, 500, 40), std::nullopt,
                                                    pointFromDistribution(0, {400, 80, 20}),
                                                    pointFromTotals(0, 1000, 3)};

TEST(AssessCases, EachRowAsAssessCaseGivesIt) {
    const AssessmentPlan plan = typedPlan();
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> done{0};
    const auto results = assessCases(plan, Rows, &stop, &done);
    ASSERT_EQ(results.size(), Rows.size());
    EXPECT_EQ(done.load(), Rows.size());
    for (std::size_t i = 0; i < Rows.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(results[i].has_value(), Rows[i].has_value());
        if (!Rows[i])
            continue;
        const CaseAssessment alone = assessCase(plan, *Rows[i]);
        EXPECT_EQ(results[i]->summary.cells, Rows[i]->cells);
        ASSERT_EQ(results[i]->estimates.size(), alone.estimates.size());
        for (std::size_t m = 0; m < alone.estimates.size(); ++m) {
            EXPECT_EQ(results[i]->estimates[m].method, alone.estimates[m].method);
            EXPECT_EQ(results[i]->estimates[m].dose, alone.estimates[m].dose);
            EXPECT_EQ(results[i]->estimates[m].yield, alone.estimates[m].yield);
        }
    }
    // Without a flag or a counter, the same rows.
    EXPECT_EQ(assessCases(plan, Rows).size(), Rows.size());
}

TEST(AssessCases, AStopAlreadySetAssessesNothing) {
    std::atomic<bool> stop{true};
    std::atomic<std::size_t> done{0};
    EXPECT_TRUE(assessCases(typedPlan(), Rows, &stop, &done).empty());
    EXPECT_EQ(done.load(), 0u);
}

TEST(AssessCases, NoRowsNoResults) {
    EXPECT_TRUE(assessCases(typedPlan(), {}).empty());
}

} // namespace
} // namespace karvela
