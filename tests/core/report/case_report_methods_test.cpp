// SPDX-License-Identifier: GPL-3.0-or-later
// The case report's heterogeneous estimate, mixed gamma + neutron field and
// test of each count against its background: printed with their method in
// words when asked for, the reason where a case has no numbers, and nothing
// of them in a report that did not ask.

#include "core/report/case_report.h"

#include "core/assessment/case_assessment.h"

#include "../assessment/stored_curve.h"
#include "report_lookup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace karvela {
namespace {

using test::tableAfter;
using test::valueOf;
using Row = std::vector<std::string>;

ExposureCurve neutronCurve() {
    CalibrationCurve curve;
    curve.model = Model::Linear;
    curve.coefficients = {1.6659305e-3, 0.77187898, 0};
    curve.fitted = {true, true, false};
    curve.covariance = Covariance{{{1e-6, -6.5181e-6, 0}, {-6.5181e-6, 8.09816e-3, 0}, {0, 0, 0}}};
    return *exposureCurve(curve, std::nullopt);
}

CaseReportInput input(char separator, const std::vector<DosePoint> &counts,
                      const std::vector<std::string> &ids, bool heterogeneous, bool mixedField) {
    CaseReportInput in;
    in.version = "1.0";
    in.date = "2027-01-03";
    in.separator = separator;
    in.curveSource = "typed coefficients";
    in.plan.curve = *exposureCurve(testing::storedDicentricCurve(), std::nullopt);
    in.plan.methods = {Method::Merkle83};
    in.plan.heterogeneous = heterogeneous;
    if (mixedField)
        in.plan.mixedField = AssessmentPlan::NeutronField{neutronCurve(), MixedField{1.78, 0}};
    in.neutronCurveSource = "neutrons.kvcurve";
    for (std::size_t i = 0; i < counts.size(); ++i) {
        ReportCase c;
        c.id = ids[i];
        c.counts = counts[i];
        c.assessment = assessCase(in.plan, c.counts);
        in.cases.push_back(std::move(c));
    }
    return in;
}

const DosePoint Mixture = pointFromDistribution(0, {160, 55, 19, 17, 9, 4});
const DosePoint ExampleOne = pointFromDistribution(0, {302, 28, 22, 8, 1, 0});
const DosePoint Criticality = pointFromDistribution(0, {9, 24, 8, 15, 6});

std::string inNotation(std::string text, char separator) {
    for (char &c : text)
        c = c == '.' ? separator : c;
    return text;
}

// Pujol et al.'s mixture with its published doses and F1; Example 1, whose
// maximum is Dolphin's fit, with the reason in place of numbers.
TEST(CaseReportMethods, TheHeterogeneousEstimateWithItsMethodAndReasons) {
    for (const char separator : {'.', ','}) {
        SCOPED_TRACE(separator);
        const auto n = [separator](const char *text) { return inNotation(text, separator); };
        const ReportDocument doc = caseReport(
            input(separator, {Mixture, ExampleOne}, {"mixture", "example 1"}, true, false));
        const ReportTable *doses = tableAfter(doc, "Heterogeneous exposure (mixed Poisson)");
        ASSERT_TRUE(doses);
        EXPECT_EQ(doses->header, (Row{"Case", "w", "D1 (Gy)", "Lower", "Upper", "D2 (Gy)", "Lower",
                                      "Upper", "F1", "Lower", "Upper"}));
        ASSERT_EQ(doses->rows.size(), 2u);
        EXPECT_EQ(doses->rows[0],
                  (Row{"mixture", n("0.2772"), n("5.6626"), n("4.7495"), n("6.5758"), n("1.7325"),
                       n("1.1783"), n("2.2866"), n("0.622"), n("0.481"), n("0.763")}));
        ASSERT_EQ(doses->rows[1].size(), 2u);
        EXPECT_EQ(doses->rows[1][0], "example 1");
        EXPECT_NE(doses->rows[1][1].find(n("(C1 = 28 <= 31.1 expected by Dolphin's fit)")),
                  std::string::npos)
            << doses->rows[1][1];

        const std::optional<std::string> method = valueOf(doc, "mixed Poisson");
        ASSERT_TRUE(method);
        EXPECT_NE(method->find("delta-method 95% limits and D0 = " + n("2.7") + " Gy"),
                  std::string::npos)
            << *method;
        const std::string text = plainText(doc);
        EXPECT_NE(text.find("Case | \u03bb1 | Lower | Upper | \u03bb2 | Lower | Upper"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find(n("2.1416")), std::string::npos) << text;
        EXPECT_NE(text.find("A case whose likelihood has no maximum inside the model says why"),
                  std::string::npos);
        // The notes say it too, under the case's name.
        EXPECT_NE(text.find("example 1: the mixed Poisson estimate is not defined"),
                  std::string::npos)
            << text;
    }
}

// The criticality case of the reference table: the three doses with their
// limits, the field's inputs, and the reason where a case is at the
// background.
TEST(CaseReportMethods, TheMixedFieldsDosesWithTheFieldsInputs) {
    const DosePoint atBackground = pointFromTotals(0, 2000, 1);
    const ReportDocument doc = caseReport(
        input(',', {Criticality, atBackground}, {"62 cells", "at the background"}, false, true));
    const std::string text = plainText(doc);
    const ReportTable *table = nullptr;
    for (std::size_t i = 0; i < doc.blocks.size(); ++i)
        if (const auto *t = std::get_if<ReportTable>(&doc.blocks[i]);
            t && t->header.size() > 1 && t->header[1] == "Gamma (Gy)")
            table = t;
    ASSERT_TRUE(table) << text;
    ASSERT_GE(table->rows.size(), 3u);
    EXPECT_EQ(table->rows[0], (Row{"62 cells", "2,7868", "2,2500", "3,3235", "1,5656", "1,2641",
                                   "1,8671", "4,3524", "3,5141", "5,1906"}));
    EXPECT_EQ(table->rows[1], (Row{"at the background", "0,0000", "0,0000", "\u2013", "0,0000",
                                   "0,0000", "\u2013", "0,0000", "0,0000", "\u2013"}));
    EXPECT_NE(table->rows[2][1].find("the delta method has no upper dose limit"), std::string::npos)
        << table->rows[2][1];
    EXPECT_EQ(valueOf(doc, "Neutron curve"), "neutrons.kvcurve");
    EXPECT_EQ(valueOf(doc, "R = gamma dose / neutron dose"), "1,78");
    EXPECT_EQ(valueOf(doc, "Beam's photon fraction P"), "0");
    EXPECT_EQ(valueOf(doc, "Neutron C, \u03b1, \u03b2"), "0,00166593, 0,771879, 0");
    EXPECT_NE(valueOf(doc, "mixed field")->find("delta-method 95% limits over both curves"),
              std::string::npos);

    // Refused for the assay or the exposure: the reason, and no doses.
    CaseReportInput refused = input('.', {Criticality}, {"62 cells"}, false, false);
    refused.mixedFieldRefusal = "the mixed gamma and neutron field method is for dicentrics only";
    const ReportDocument none = caseReport(refused);
    EXPECT_EQ(valueOf(none, "mixed field"),
              "not applied: the mixed gamma and neutron field method is for dicentrics only");
    EXPECT_NE(plainText(none).find("Mixed gamma and neutron field\nNot applied: the mixed gamma"),
              std::string::npos)
        << plainText(none);
}

// Asked for, each case's count is tested against the curve's C; a report that
// asks for none of the three is the report it was.
TEST(CaseReportMethods, TheBackgroundTestOnlyWhenAsked) {
    CaseReportInput in = input('.', {Mixture, pointFromTotals(0, 1000, 1)},
                               {"mixture", "one in 1000"}, false, false);
    const std::string before = plainText(caseReport(in));
    EXPECT_EQ(before.find("Heterogeneous"), std::string::npos);
    EXPECT_EQ(before.find("neutron"), std::string::npos);
    EXPECT_EQ(before.find("Is the count above the background?"), std::string::npos);

    in.backgroundTest = true;
    const ReportDocument doc = caseReport(in);
    const ReportTable *tests = tableAfter(doc, "Is the count above the background?");
    ASSERT_TRUE(tests);
    EXPECT_EQ(tests->header, (Row{"Case", "N", "X", "Expected", "p", "Outcome"}));
    ASSERT_EQ(tests->rows.size(), 2u);
    EXPECT_EQ(tests->rows[0][5], "exposed");
    EXPECT_EQ(tests->rows[1], (Row{"one in 1000", "1000", "1", "1.2803", "1", "not exposed"}));
    EXPECT_NE(plainText(doc).find("exact two-sided Poisson test against the curve's background C "
                                  "as a known rate per cell"),
              std::string::npos);
    // Against a control: the limits and the tests follow it, and say so.
    CaseReportInput controlled = in;
    controlled.cases[1].counts = pointFromTotals(0, 200, 4);
    controlled.cases[1].assessment = assessCase(controlled.plan, controlled.cases[1].counts);
    controlled.control = ControlSample{4, 1000};
    const ReportDocument withControl = caseReport(controlled);
    const ReportTable *againstControl =
        tableAfter(withControl, "Is the count above the background?");
    ASSERT_TRUE(againstControl);
    EXPECT_EQ(againstControl->rows[1],
              (Row{"one in 1000", "200", "4", "0.8000", "0.03066", "exposed"}));
    const ReportTable *limits = tableAfter(withControl, "Screening");
    ASSERT_TRUE(limits);
    EXPECT_EQ(limits->rows[1][2], "3");
    const std::string controlText = plainText(withControl);
    EXPECT_NE(controlText.find("Against the control sample of 4 aberrations in 1000 cells"),
              std::string::npos);
    EXPECT_NE(controlText.find("conditional (binomial) test against the control's 4 aberrations "
                               "in 1000 cells"),
              std::string::npos);

    // Nothing else of the report moved.
    const std::string after = plainText(doc);
    const std::string screening = "Screening";
    EXPECT_EQ(before.substr(0, before.find(screening)), after.substr(0, after.find(screening)));
}

} // namespace
} // namespace karvela
