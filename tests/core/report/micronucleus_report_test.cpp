// SPDX-License-Identifier: GPL-3.0-or-later
// Micronuclei through the case assessment and its report: the dicentrics'
// numbers under the micronuclei's words.

#include "core/assessment/case_assessment.h"
#include "core/calibration/curve_fit.h"
#include "core/report/case_report.h"

#include "../calibration/reference_data.h"

#include "report_lookup.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace karvela {
namespace {

using test::valueOf;

CaseReportInput micronucleusInput() {
    FitOptions options;
    options.assay = Assay::Micronucleus;
    const auto fit = fitCurve(testing::barquineroPoints(), options);
    EXPECT_TRUE(fit.has_value());
    CaseReportInput in;
    in.version = "1.0";
    in.date = "2027-01-03";
    in.separator = '.';
    in.curveSource = "micronuclei.kvcurve";
    in.calibration = fit->curve;
    in.assay = Assay::Micronucleus;
    in.plan.curve = *exposureCurve(fit->curve, std::nullopt);
    in.plan.curveAssay = Assay::Micronucleus;
    in.plan.assay = Assay::Micronucleus;
    in.plan.methods = {Method::Merkle83, Method::Delta};
    in.plan.primary = Method::Merkle83;
    ReportCase c;
    c.id = "example 1";
    c.counts = pointFromDistribution(0, {302, 28, 22, 8, 1, 0});
    c.assessment = assessCase(in.plan, c.counts);
    in.cases.push_back(std::move(c));
    return in;
}

TEST(MicronucleusReport, NamesMicronucleiAndKeepsTheDicentricsNumbers) {
    const CaseReportInput in = micronucleusInput();
    AssessmentPlan dicentric = in.plan;
    dicentric.assay = Assay::Dicentric;
    dicentric.curveAssay = Assay::Dicentric;
    const CaseAssessment same = assessCase(dicentric, in.cases[0].counts);
    const CaseAssessment &mn = in.cases[0].assessment;
    ASSERT_EQ(mn.estimates.size(), same.estimates.size());
    for (std::size_t i = 0; i < mn.estimates.size(); ++i)
        EXPECT_EQ(mn.estimates[i].dose, same.estimates[i].dose);
    EXPECT_EQ(mn.notes, same.notes); // and no note of another assay's curve

    // Screened against the curve's background, as dicentrics are.
    const auto limits = caseScreening(in.plan, 1000);
    const auto dicentricLimits = caseScreening(dicentric, 1000);
    ASSERT_TRUE(limits.has_value()) << limits.error();
    ASSERT_TRUE(dicentricLimits.has_value());
    EXPECT_EQ(limits->decisionThreshold, dicentricLimits->decisionThreshold);

    const ReportDocument doc = caseReport(in);
    EXPECT_EQ(valueOf(doc, "Assay of the cases"), "micronuclei (binucleated cells)");
    EXPECT_EQ(valueOf(doc, "Fitted for"), "micronuclei (binucleated cells)");
    bool chart = false;
    for (const ReportBlock &block : doc.blocks) {
        if (const auto *heading = std::get_if<ReportHeading>(&block)) {
            EXPECT_NE(heading->text, "Translocations");
        }
        if (const auto *c = std::get_if<ReportChart>(&block)) {
            EXPECT_EQ(c->chart.y.title, "Micronuclei per cell");
            chart = true;
        }
    }
    EXPECT_TRUE(chart);
}

} // namespace
} // namespace karvela
