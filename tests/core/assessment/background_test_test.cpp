// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/assessment/background_test.h"

#include "core/assessment/case_assessment.h"
#include "core/calibration/dose_point.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace karvela {
namespace {

AssessmentPlan planWithBackground(double c) {
    CalibrationCurve curve;
    curve.coefficients = {c, 0.02, 0.06};
    AssessmentPlan plan;
    plan.curve = *exposureCurve(curve, std::nullopt);
    return plan;
}

CaseSummary totals(std::int64_t cells, std::int64_t aberrations) {
    return summarizeCase(pointFromTotals(0, cells, aberrations));
}

// The published p-values of the exact tests, against the curve's C as a
// known rate and against a control; the verdict follows p and the side.
TEST(BackgroundTest, ReproducesThePublishedPValues) {
    const struct {
        double c;
        std::optional<ControlSample> control;
        std::int64_t cells, aberrations;
        double p, tolerance;
        bool exposed;
        BackgroundSource source;
    } rows[] = {
        {0.001, std::nullopt, 1000, 3, 0.080301, 5e-7, false, BackgroundSource::CurveC},
        {0.001, std::nullopt, 1000, 5, 0.0036598, 5e-8, true, BackgroundSource::CurveC},
        {0.001, std::nullopt, 1000, 8, 1.0249e-5, 5e-10, true, BackgroundSource::CurveC},
        {0.001, ControlSample{1, 1000}, 1000, 13, 0.0018310546875, 1e-15, true,
         BackgroundSource::Control},
        {0.001, ControlSample{4, 1000}, 200, 4, 0.030656, 5e-7, true, BackgroundSource::Control},
        // Fewer than the control: significant, but no exposure.
        {0.001, ControlSample{20, 1000}, 1000, 2, 0.000121, 5e-7, false, BackgroundSource::Control},
    };
    for (const auto &row : rows) {
        const auto test = caseBackgroundTest(planWithBackground(row.c),
                                             totals(row.cells, row.aberrations), row.control);
        ASSERT_TRUE(test.has_value());
        ASSERT_TRUE(*test) << test->error();
        const CaseBackgroundTest &t = **test;
        EXPECT_NEAR(t.comparison.pValue, row.p, row.tolerance) << row.aberrations;
        EXPECT_EQ(t.comparison.exposed, row.exposed) << row.aberrations;
        EXPECT_EQ(t.source, row.source);
        EXPECT_EQ(t.aberrations, row.aberrations);
    }
}

TEST(BackgroundTest, SaysTheTestTheBackgroundAndTheVerdict) {
    const auto exposed =
        caseBackgroundTest(planWithBackground(0.001), totals(1000, 5), std::nullopt);
    ASSERT_TRUE(exposed && *exposed);
    EXPECT_EQ(backgroundTestInWords(**exposed, ','),
              "exact two-sided Poisson test of the case's 5 dicentrics in 1000 cells against "
              "the curve's background C (1,0000 expected): p = 0,00366, exposed (more "
              "aberrations than the background gives, at the 5% level)");
    const auto quiet = caseBackgroundTest(planWithBackground(0.001), totals(1000, 3));
    ASSERT_TRUE(quiet && *quiet);
    EXPECT_EQ(backgroundVerdict((*quiet)->comparison), "not exposed");
    EXPECT_NE(
        backgroundTestInWords(**quiet, '.')
            .find("p = 0.0803, not exposed (no difference from the background at the 5% level)"),
        std::string::npos)
        << backgroundTestInWords(**quiet, '.');
    const auto fewer =
        caseBackgroundTest(planWithBackground(0.001), totals(1000, 2), ControlSample{20, 1000});
    ASSERT_TRUE(fewer && *fewer);
    const std::string words = backgroundTestInWords(**fewer, '.');
    EXPECT_NE(words.find("conditional (binomial) test of the case's 2 aberrations in 1000 cells "
                         "against the control's 20 in 1000 cells (20.0000 expected)"),
              std::string::npos)
        << words;
    EXPECT_NE(words.find("not exposed (fewer aberrations than the background gives)"),
              std::string::npos)
        << words;
}

// Translocations are tested, painted, against the background count their
// screening limits use; without one there is no test; a control without
// cells is refused with the reason.
TEST(BackgroundTest, TranslocationsUseTheirExpectedBackgroundCount) {
    AssessmentPlan plan = planWithBackground(0.001);
    plan.assay = Assay::Translocation;
    plan.k = 3;
    EXPECT_FALSE(caseBackgroundTest(plan, totals(1000, 4)).has_value());

    plan.backgroundCount = 1.0;
    const auto test = caseBackgroundTest(plan, totals(1000, 5));
    ASSERT_TRUE(test && *test);
    EXPECT_EQ((*test)->source, BackgroundSource::ExpectedTranslocations);
    EXPECT_DOUBLE_EQ((*test)->expectedCount, 1.0);
    EXPECT_NEAR((*test)->comparison.pValue, 0.0036598, 5e-8);
    EXPECT_NE(
        backgroundTestInWords(**test, '.')
            .find("5 painted translocations in 1000 cells against the expected background count "
                  "of translocations (1.0000)"),
        std::string::npos);

    const auto refused = caseBackgroundTest(plan, totals(1000, 5), ControlSample{3, 0});
    ASSERT_TRUE(refused.has_value());
    EXPECT_FALSE(*refused);
    EXPECT_FALSE(refused->error().empty());
}

// A control as typed: both counts or neither; the published decision
// thresholds against 4 in 1000 control cells follow from it.
TEST(BackgroundTest, AControlAsTypedAndTheThresholdsAgainstIt) {
    const auto none = readControlSample("", "");
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->has_value());
    const auto control = readControlSample("4", "1000");
    ASSERT_TRUE(control && control->has_value());
    EXPECT_EQ((*control)->aberrations, 4);
    EXPECT_EQ((*control)->cells, 1000);
    const struct {
        const char *y0, *n0, *reason;
    } refused[] = {
        {"4", "", "the control needs both its aberrations y0 and its cells n0"},
        {"", "1000", "the control needs both its aberrations y0 and its cells n0"},
        {"four", "1000", "the control's aberrations y0 \"four\" are not a count"},
        {"4", "1e3", "the control's cells n0 \"1e3\" are not a count"},
        {"-1", "1000", "the control's aberrations y0 \"-1\" are not a count"},
        {"4", "0", "the control has no cells"},
    };
    for (const auto &row : refused) {
        const auto read = readControlSample(row.y0, row.n0);
        ASSERT_FALSE(read) << row.y0 << " " << row.n0;
        EXPECT_EQ(read.error(), row.reason);
    }

    const AssessmentPlan plan = planWithBackground(0.001);
    const std::int64_t cells[] = {20, 50, 100, 200, 500, 1000};
    const std::int64_t thresholds[] = {1, 1, 2, 3, 7, 12};
    for (std::size_t i = 0; i < 6; ++i) {
        const auto limits = screeningAgainst(plan, cells[i], ControlSample{4, 1000});
        ASSERT_TRUE(limits) << limits.error();
        EXPECT_EQ(limits->decisionThreshold, thresholds[i]) << cells[i];
    }
    // Without a control, the plan's own screening.
    const auto own = screeningAgainst(plan, 1000, std::nullopt);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->decisionThreshold, caseScreening(plan, 1000)->decisionThreshold);
    EXPECT_EQ(own->decisionThreshold, 3);
}

} // namespace
} // namespace karvela
