// SPDX-License-Identifier: GPL-3.0-or-later
// The case report as data: its inputs and numbers in both notations, the
// reference case's published values in its tables, and the words in place of
// a result that is not there.

#include "core/report/case_report.h"
#include "core/text/number_text.h"

#include "core/assessment/case_assessment.h"
#include "core/calibration/curve_fit.h"
#include "core/chart/case_charts.h"

#include "../calibration/reference_data.h"

#include "report_lookup.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <regex>

namespace karvela {
namespace {

using test::tableAfter;
using test::valueOf;

// Pins the rounding rule: digits come from the exact binary value, and an exact tie goes to the
// even digit, so 0.5 with no decimals gives "0" and -1.25 with one gives "-1.2". Large values get
// no digit grouping, and NaN and the infinities are written as words whatever the decimals and
// separator.
TEST(ReportNumbers, FixedDecimalsInTheNotation) {
    const struct {
        double x;
        int decimals;
        char separator;
        const char *text;
    } cases[] = {
        {1.93125, 4, ',', "1,9312"}, // the exact binary value lies below the half
        {1.7117, 4, '.', "1.7117"},
        {0.5, 0, '.', "0"},
        {2, 3, ',', "2,000"},
        {-0.00001, 4, ',', "0,0000"}, // no "-0,0000"
        {-1.25, 1, '.', "-1.2"},
        {123456789.0, 2, ',', "123456789,00"},
        {std::numeric_limits<double>::quiet_NaN(), 4, ',', "NaN"},
        {-std::numeric_limits<double>::infinity(), 4, ',', "-Inf"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fixedText(c.x, c.decimals, c.separator), c.text) << c.x;
}

// Six significant digits with trailing zeros dropped. The cases fix where the exponent form
// starts: 0.000123456 and 123456 stay plain, while 0.00001 and 1234567 switch to "1E-5" and
// "1.23457E6". The exponent carries no plus sign and no padding zeros.
TEST(ReportNumbers, SignificantDigitsInTheNotation) {
    const struct {
        double x;
        char separator;
        const char *text;
    } cases[] = {
        {1.280334e-3, ',', "0,00128033"},
        {2.103870e-2, '.', "0.0210387"},
        {2.2222222e-7, ',', "2,22222E-7"},
        {-4.5e-8, '.', "-4.5E-8"},
        {2.7, ',', "2,7"},
        {1234567.0, '.', "1.23457E6"},
        {123456.0, ',', "123456"},
        {0, '.', "0"},
        {0.00001, '.', "1E-5"},
        {100, ',', "100"},
        {-0.000123456, ',', "-0,000123456"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(significantText(c.x, 6, c.separator), c.text) << c.x;
}

// Fits the reference points with default options, so each test works from the same curve of about
// 0.00128 + 0.02104·D + 0.06303·D². The checks are EXPECT because gtest's ASSERT macros return
// without a value and cannot stand in a function that returns one.
ExposureCurve barquinero() {
    const auto fit = fitCurve(testing::barquineroPoints(), FitOptions{});
    EXPECT_TRUE(fit.has_value());
    const auto curve = exposureCurve(fit->curve, std::nullopt);
    EXPECT_TRUE(curve.has_value());
    return *curve;
}

// Builds a report input whose assessments come from the real assessCase. They are computed once,
// under the plan as it stands here: a test that changes the plan's methods or primary afterwards
// must assess its cases again, or the report shows the old estimates under the new plan.
CaseReportInput input(char separator, std::vector<DosePoint> counts,
                      std::vector<Method> methods = {Method::Merkle83, Method::Delta}) {
    CaseReportInput in;
    in.version = "1.0";
    in.date = "2026-12-14";
    in.separator = separator;
    in.curveSource = "barquinero.kvcurve";
    in.plan.curve = barquinero();
    in.plan.methods = std::move(methods);
    // The first method listed becomes the primary one. An empty list leaves the plan's own default
    // in place, since front() needs at least one element.
    if (!in.plan.methods.empty())
        in.plan.primary = in.plan.methods.front();
    in.plan.partial = true;
    // Only the first three cases get an id. Later ones leave it unset, which lets the triage test
    // see the report fall back on "#4", "#5" and so on.
    const char *const ids[] = {"example 1", "whole body", "third"};
    for (std::size_t i = 0; i < counts.size(); ++i) {
        ReportCase c;
        if (i < 3)
            c.id = ids[i];
        c.counts = counts[i];
        // Must follow the plan settings above, since the plan decides which methods are estimated.
        c.assessment = assessCase(in.plan, c.counts);
        in.cases.push_back(std::move(c));
    }
    return in;
}

// Cells with 0, 1, 2, 3, 4 and 5 aberrations. They add up to N = 361 cells and X = 28 + 2·22 + 3·8
// + 4·1 = 100 aberrations, the totals behind the expected values in the tests below.
const DosePoint ExampleOne = pointFromDistribution(0, {302, 28, 22, 8, 1, 0});

using Row = std::vector<std::string>;

// The published values of the reference case, as the report writes them.
TEST(CaseReport, ReferenceCaseInBothNotations) {
    for (const char separator : {'.', ','}) {
        SCOPED_TRACE(separator);
        // Expected numbers are typed once with a point and turned into the notation under test, so
        // both passes check the same digits.
        const auto n = [separator](std::string text) {
            for (char &c : text)
                c = c == '.' ? separator : c;
            return text;
        };
        const ReportDocument doc = caseReport(input(separator, {ExampleOne}));
        EXPECT_EQ(doc.program, "Karvela 1.0");
        EXPECT_EQ(doc.date, "2026-12-14");

        const ReportTable *counts = tableAfter(doc, "Cases");
        ASSERT_TRUE(counts);
        EXPECT_EQ(counts->header,
                  (Row{"Case", "N", "X", "C0", "C1", "C2", "C3", "C4", "C5", "y", "DI", "u"}));
        ASSERT_EQ(counts->rows.size(), 1u);
        // y = 100/361 = 0.2770. The sum of squares is 28 + 88 + 72 + 16 = 204, so the variance is
        // (204 - 100²/361)/360 = 0.4897 and DI = 0.4897/0.2770 = 1.768. Then u =
        // 0.768·sqrt(360/(2·(1 - 1/100))) = 10.354.
        EXPECT_EQ(counts->rows[0], (Row{"example 1", "361", "100", "302", "28", "22", "8", "1", "0",
                                        n("0.2770"), n("1.768"), n("10.354")}));

        // Every column under its own header. The yield limits: merkle-83 the
        // Garwood 83% limits of X = 100 (86.592 and 115.065) over N = 361;
        // delta y -/+ 1.96 sqrt(s^2/N) with s^2 = DI y.
        const ReportTable *whole = tableAfter(doc, "Whole-body doses");
        ASSERT_TRUE(whole);
        EXPECT_EQ(whole->header, (Row{"Case", "Method", "Yield", "Yield lower", "Yield upper",
                                      "Dose (Gy)", "Dose lower", "Dose upper"}));
        ASSERT_EQ(whole->rows.size(), 2u);
        // The central dose solves 0.00128033 + 0.0210387·D + 0.0630326·D² = 0.2770, which gives
        // 1.9313 Gy. It is the same for both methods; only the limits differ between the two rows.
        EXPECT_EQ(whole->rows[0], (Row{"example 1", "merkle-83 (primary)", n("0.2770"), n("0.2399"),
                                       n("0.3187"), n("1.9313"), n("1.7117"), n("2.1867")}));
        // With s² = 0.4897, 1.96·sqrt(0.4897/361) = 0.0722, hence the yield limits 0.2770 - 0.0722
        // = 0.2048 and 0.2770 + 0.0722 = 0.3492.
        EXPECT_EQ(whole->rows[1], (Row{"example 1", "delta", n("0.2770"), n("0.2048"), n("0.3492"),
                                       n("1.9313"), n("1.6480"), n("2.2145")}));

        const ReportTable *partial = tableAfter(doc, "Partial-body exposure (Dolphin)");
        ASSERT_TRUE(partial);
        ASSERT_EQ(partial->rows.size(), 1u);
        // 59 cells carry aberrations, so Y/(1 - exp(-Y)) = 100/59 gives Y = 1.1676, and the share
        // of scored cells that were exposed is 100/(361·1.1676) = 0.2372. Y on the curve is 4.1379
        // Gy. Correcting for cells lost, with survival exp(-4.1379/2.7) = 0.216, raises the share
        // to 1.098/(0.763 + 1.098) = 0.590.
        EXPECT_EQ(partial->rows[0],
                  (Row{"example 1", n("0.2372"), n("1.1676"), n("0.8348"), n("1.5005"), n("4.1379"),
                       n("3.4932"), n("4.7827"), n("0.590"), n("0.514"), n("0.667")}));

        // No number in the other notation anywhere below the program's line.
        std::string text = plainText(doc);
        // Drops the first two lines, because the version "1.0" keeps its point in either notation
        // and would match the search in the comma pass.
        text.erase(0, text.find('\n', text.find('\n') + 1));
        // Needs a digit on both sides, so commas and full stops of ordinary prose do not count.
        const std::regex other(separator == '.' ? "[0-9],[0-9]" : "[0-9]\\.[0-9]");
        EXPECT_FALSE(std::regex_search(text, other)) << text;
    }
}

// The Bayesian row says what it is and what it rests on; its mean, sd and
// band probabilities have a table of their own.
TEST(CaseReport, BayesianDosesWithTheirPriorAndBands) {
    CaseReportInput in = input(',', {ExampleOne}, {Method::Bayes, Method::Delta});
    in.plan.prior = gammaPrior(4, 2);
    in.plan.doseBands = {1, 2.5};
    for (ReportCase &c : in.cases)
        c.assessment = assessCase(in.plan, c.counts);
    const ReportDocument doc = caseReport(in);
    const std::string text = plainText(doc);
    EXPECT_NE(text.find("Bayesian posterior mode with the 95% highest-posterior-density interval "
                        "(Higueras et al. 2015); negative-binomial likelihood, with the curve's "
                        "uncertainty; prior gamma, shape 4, rate 2 per Gy; dose bands [0, 1) Gy, "
                        "[1, 2,5) Gy, [2,5, \u221e) Gy"),
              std::string::npos)
        << text;
    const BayesDoseEstimate &b = **in.cases[0].assessment.bayes;
    const ReportTable *whole = tableAfter(doc, "Whole-body doses");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->rows[0][1], "bayes (primary)");
    EXPECT_EQ(whole->rows[0][5], fixedText(b.mode, 4, ','));
    EXPECT_EQ(whole->rows[0][6], fixedText(*b.hpdLower, 4, ','));
    const ReportTable *bayes = tableAfter(doc, "Bayesian doses");
    ASSERT_TRUE(bayes);
    EXPECT_EQ(bayes->header, (Row{"Case", "Mode (Gy)", "HPD lower", "HPD upper", "Mean (Gy)",
                                  "sd (Gy)", "P[0, 1)", "P[1, 2,5)", "P[2,5, \u221e)"}));
    ASSERT_EQ(bayes->rows.size(), 1u);
    EXPECT_EQ(bayes->rows[0],
              (Row{"example 1", fixedText(b.mode, 4, ','), fixedText(*b.hpdLower, 4, ','),
                   fixedText(*b.hpdUpper, 4, ','), fixedText(b.mean, 4, ','),
                   fixedText(b.sd, 4, ','), significantText(b.bands[0].probability, 6, ','),
                   significantText(b.bands[1].probability, 6, ','),
                   significantText(b.bands[2].probability, 6, ',')}));

    // The one case's plot holds its posterior.
    bool drawn = false;
    for (const ReportBlock &block : doc.blocks)
        if (const auto *chart = std::get_if<ReportChart>(&block))
            for (const ChartLegendEntry &e : chart->chart.legend)
                drawn = drawn || e.text == "Bayes posterior density (peak scaled)";
    EXPECT_TRUE(drawn);

    // Without a covariance the likelihood is said to be Poisson; without Bayes
    // there is no such table.
    in.plan.curve.covariance = {};
    EXPECT_NE(plainText(caseReport(in)).find("Poisson likelihood, without the curve's uncertainty"),
              std::string::npos);
    EXPECT_FALSE(tableAfter(caseReport(input(',', {ExampleOne})), "Bayesian doses"));
}

TEST(CaseReport, InputsAreAllThere) {
    CaseReportInput in = input(',', {ExampleOne});
    in.protraction = Protraction{0.5, 2};
    // Set by hand and deliberately independent of t and t0: the expected "G = 0,7500" holds only
    // if the report prints the curve's own g and does not work one out from the protraction times.
    in.plan.curve.g = 0.75;
    const ReportDocument doc = caseReport(in);
    const std::string text = plainText(doc);
    for (const char *expected : {
             "Source: barquinero.kvcurve",
             "Assay of the cases: dicentric chromosomes",
             "C (per cell): 0,00128033",
             "\u03b1 (per cell per Gy): 0,0210387",
             "\u03b2 (per cell per Gy\u00b2): 0,0630326",
             "protracted over t = 0,5 h with t0 = 2 h: G = 0,7500",
             "Covariance of the coefficients:",
             "merkle-83: Merkle's method, 83% limits of the count against the curve's 83% "
             "confidence band",
             "delta: delta method: D \u2213 1,96\u00b7sd",
             "dolphin: Dolphin's contaminated Poisson method for a partial-body exposure, with "
             "D0 = 2,7 Gy",
             "Analyst: Name ____",
             "Reviewer: Name ____",
             "  Date ____",
             "  Signature ____",
         })
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n---\n" << text;
    // The covariance as the fit gave it, to six significant digits.
    const ReportTable *covariance = nullptr;
    // The covariance table is recognised by its four columns, a label and three coefficients.
    // There is no break, so the last table of that width would win.
    for (const ReportBlock &b : doc.blocks) {
        if (const auto *t = std::get_if<ReportTable>(&b); t && t->header.size() == 4)
            covariance = t;
    }
    ASSERT_TRUE(covariance);
    // Column 0 holds the row's label, so table column j + 1 shows matrix column j: cell [1][2] is
    // the variance at [1][1].
    EXPECT_EQ(covariance->rows[1][2], significantText(in.plan.curve.covariance[1][1], 6, ','));
    // The two off-diagonal cells [0][1] and [1][0] of the matrix must read the same, as a
    // covariance is symmetric.
    EXPECT_EQ(covariance->rows[0][2], covariance->rows[1][1]);

    // Turns the curve into one without fit statistics. The report must then say so in words and
    // drop its sentence about the confidence band.
    in.plan.curve.covariance = {};
    in.plan.curve.fittedCount = 0;
    const std::string bare = plainText(caseReport(in));
    EXPECT_NE(bare.find("The curve has no covariance"), std::string::npos);
    EXPECT_EQ(bare.find("confidence band."), std::string::npos) << bare;
}

// The assay is switched after the cases were assessed, so this checks wording and labels, not
// doses.
TEST(CaseReport, TranslocationsNameThePaintingAndTheBackground) {
    CaseReportInput in = input('.', {ExampleOne});
    in.assay = Assay::Translocation;
    in.painting = {"1,2,4", Sex::Female};
    in.plan.k = 1 / 0.3412;
    // Ethnicity is not set here, so the "white" expected in the text comes from the struct's
    // default.
    BackgroundFactors f;
    f.age = 45;
    f.sex = Sex::Female;
    f.smoker = true;
    f.region = Region::WesternEurope;
    in.plan.sigurdson = f;
    const std::string text = plainText(caseReport(in));
    for (const char *expected : {
             "Assay of the cases: translocations",
             "Painted chromosomes: 1,2,4 (female)",
             "fg = 0.3412, K = 1/fg = 2.93083",
             "expected for age 45 years, female, smoker, white, Western Europe",
         })
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // One leftover dicentric label in running text would fail here, which guards wording that
    // should follow the assay.
    EXPECT_EQ(text.find("dicentric"), std::string::npos) << text;
    const ReportDocument doc = caseReport(in);
    const auto *plot = std::get_if<ReportChart>(&doc.blocks.back());
    ASSERT_TRUE(plot);
    EXPECT_EQ(plot->chart.y.title, "Translocations per cell (genome-equivalent)");
}

// A result that is not there is said in words, never shown as a number.
TEST(CaseReport, MissingResultsSayWhy) {
    // Each case lacks a result for its own reason: totals without a distribution, no cell with two
    // or more aberrations, and 3,000,000,000 cells, above the 2147483647 the normal method takes.
    CaseReportInput in = input('.',
                               {pointFromTotals(0, 400, 12), pointFromDistribution(0, {380, 20, 0}),
                                pointFromTotals(0, 3'000'000'000, 20)},
                               {Method::Normal});
    const ReportDocument doc = caseReport(in);
    const ReportTable *partial = tableAfter(doc, "Partial-body exposure (Dolphin)");
    ASSERT_TRUE(partial);
    ASSERT_EQ(partial->rows.size(), 3u);
    // A row without a result shrinks to the case and the reason, so readers of a table must check
    // a row's length before they index its number columns.
    ASSERT_EQ(partial->rows[0].size(), 2u);
    EXPECT_EQ(partial->rows[0][0], "example 1");
    EXPECT_NE(partial->rows[0][1].find("needs the cells with 0, 1, 2"), std::string::npos)
        << partial->rows[0][1];
    ASSERT_EQ(partial->rows[1].size(), 2u);
    EXPECT_NE(partial->rows[1][1].find("no cell carries two or more"), std::string::npos)
        << partial->rows[1][1];

    const ReportTable *whole = tableAfter(doc, "Whole-body doses");
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->rows.size(), 3u);
    EXPECT_EQ(whole->rows[2], (Row{"third", "normal (primary)",
                                   "the normal method takes at most 2147483647 cells and "
                                   "aberrations, as the pages do"}));

    // Counts known as totals only leave the distribution's columns empty.
    const ReportTable *counts = tableAfter(doc, "Cases");
    ASSERT_TRUE(counts);
    // The yield needs only the totals, 12/400 = 0.0300, so it stays. Cell counts, DI and u need
    // the distribution and show an en dash. The columns stop at C2 because the longest
    // distribution here has three classes.
    EXPECT_EQ(counts->rows[0], (Row{"example 1", "400", "12", "\u2013", "\u2013", "\u2013",
                                    "0.0300", "\u2013", "\u2013"}));
}

// Collects the charts in document order. The pointers refer into the document, so it must outlive
// them and its blocks must not change meanwhile.
std::vector<const Chart *> chartsOf(const ReportDocument &doc) {
    std::vector<const Chart *> charts;
    for (const ReportBlock &b : doc.blocks) {
        if (const auto *c = std::get_if<ReportChart>(&b))
            charts.push_back(&c->chart);
    }
    return charts;
}

TEST(CaseReport, PlotsOneCaseOnTheCurveAndSeveralOnTriageCharts) {
    const CaseReportInput one = input(',', {ExampleOne});
    const DoseEstimate &first = one.cases[0].assessment.estimates.front();
    const ReportDocument single = caseReport(one);
    ASSERT_EQ(chartsOf(single).size(), 1u);
    // Compares the whole chart, not selected parts, so a different mark, title or separator in the
    // report's chart fails the test.
    EXPECT_EQ(*chartsOf(single)[0], curveChart(one.plan.curve, CaseMarks{first.yield, first.dose},
                                               "Dicentrics per cell", ','));

    // 45 cases: triage charts of 40 rows at most, then the bare curve.
    const CaseReportInput many = input('.', std::vector<DosePoint>(45, ExampleOne));
    const ReportDocument several = caseReport(many);
    const auto charts = chartsOf(several);
    ASSERT_EQ(charts.size(), 3u);
    std::vector<TriageRow> rows;
    // Rebuilds the rows of the first chart, with the ids of the first three cases and "#4" to
    // "#40" after them. All 45 cases are equal, so these 40 rows alone lead to the same dose axis
    // as the full set.
    for (std::size_t i = 0; i < 40; ++i)
        rows.push_back({i < 3 ? *many.cases[i].id : "#" + std::to_string(i + 1),
                        many.cases[i].assessment.estimates.front().dose});
    EXPECT_EQ(*charts[0], triageChart(rows, DoseBands{}, '.'));
    EXPECT_EQ(charts[1]->y.ticks.size(), 5u);
    EXPECT_EQ(*charts[2], curveChart(many.plan.curve, std::nullopt, "Dicentrics per cell", '.'));
}

TEST(CaseReport, TriageChartsShareOneDoseAxisAndTheUsersBands) {
    std::vector<DosePoint> counts(45, ExampleOne);
    // Three aberrations per cell against 0.277 elsewhere puts the central dose near 6.7 Gy instead
    // of 1.93 Gy. As case 45 it lands on the second chart, so the first can only cover it through
    // a shared axis.
    counts.back() = pointFromTotals(0, 100, 300); // far above the others, on the second chart
    CaseReportInput in = input(',', counts);
    in.bands = DoseBands{0.5, 1.5};
    const ReportDocument doc = caseReport(in);
    const auto charts = chartsOf(doc);
    ASSERT_EQ(charts.size(), 3u);
    EXPECT_EQ(charts[0]->x, charts[1]->x);
    EXPECT_GE(charts[0]->x.max, *in.cases.back().assessment.estimates.front().dose.upper);
    EXPECT_EQ(charts[0]->legend.front().text, "below 0,5 Gy");
    EXPECT_NE(plainText(doc).find("below 0,5 Gy, 0,5 to 1,5 Gy, 1,5 Gy and above"),
              std::string::npos);
}

// A detail left empty is printed as a blank to fill in by hand and is not left out, so the form
// keeps the same lines for each case.
TEST(CaseReport, DetailsAsTypedOrBlankLinesToFillIn) {
    CaseReportInput in = input('.', {ExampleOne});
    in.details.caseReference = "2026/117";
    in.details.laboratory = "Cytogenetics, Room 4";
    const ReportDocument doc = caseReport(in);
    ASSERT_TRUE(std::holds_alternative<ReportHeading>(doc.blocks.at(0)));
    EXPECT_EQ(std::get<ReportHeading>(doc.blocks[0]).text, "Case");
    EXPECT_EQ(valueOf(doc, "Case reference"), "2026/117");
    EXPECT_EQ(valueOf(doc, "Laboratory"), "Cytogenetics, Room 4");
    EXPECT_EQ(valueOf(doc, "Person"), ReportBlank);
    EXPECT_EQ(valueOf(doc, "Analyst"), ReportBlank);
    EXPECT_EQ(doc.signature, (std::vector<std::string>{"Analyst", "Reviewer"}));
}

// The report traces the curve back to its data and its fit, or says that
// typed coefficients have none.
TEST(CaseReport, CurveDataFromTheFitOrSaidToBeUnknown) {
    const auto fit = fitCurve(testing::barquineroPoints(), FitOptions{});
    ASSERT_TRUE(fit.has_value());
    CaseReportInput in = input(',', {ExampleOne});
    in.calibration = fit->curve;
    ReportDocument doc = caseReport(in);
    EXPECT_EQ(valueOf(doc, "Fitted for"), "dicentric chromosomes");
    EXPECT_EQ(valueOf(doc, "Data"), "11 dose points from 0 to 5 Gy");
    EXPECT_EQ(valueOf(doc, "Fit"),
              "Poisson, dispersion \u03c6 = " + significantText(*fit->curve.dispersion, 6, ','));
    // 11 dose points less the 3 fitted coefficients leave 8 degrees of freedom.
    EXPECT_EQ(valueOf(doc, "Goodness of fit"),
              "p = " + fixedText(fit->pValue, 4, ',') + " (Pearson \u03c7\u00b2 on 8 df)");
    // A missing label reads as nullopt. This line belongs only to a curve without calibration
    // data, as the last part of the test shows.
    EXPECT_EQ(valueOf(doc, "Coefficients"), std::nullopt);

    // A curve file typed by hand: coefficients and an assay, nothing else.
    CalibrationCurve bare;
    bare.assay = Assay::Translocation;
    bare.coefficients = fit->curve.coefficients;
    in.calibration = bare;
    doc = caseReport(in);
    EXPECT_EQ(valueOf(doc, "Fitted for"), "translocations (chromosome painting, FISH)");
    EXPECT_NE(valueOf(doc, "Data")->find("the calibrated dose range is unknown"),
              std::string::npos);
    EXPECT_EQ(valueOf(doc, "Fit"), "family not recorded, dispersion not recorded");
    EXPECT_EQ(valueOf(doc, "Goodness of fit"), "not recorded");

    in.calibration.reset();
    doc = caseReport(in);
    EXPECT_EQ(valueOf(doc, "Coefficients"), "typed; the calibrated dose range, the fit and the "
                                            "assay of the curve are unknown");
    EXPECT_EQ(valueOf(doc, "Data"), std::nullopt);
}

// The dose that stands for the case is the primary method's, wherever the
// order of the ticked methods puts it, and is named as such.
TEST(CaseReport, PrimaryMethodIsNamedAndDrawn) {
    CaseReportInput in = input('.', {ExampleOne}, {Method::Normal, Method::Delta});
    in.plan.primary = Method::Delta;
    // Needed because input() had assessed the case with normal, the first in the list, as primary.
    // Delta now comes second among the estimates, so a report that simply drew the first one would
    // fail.
    in.cases[0].assessment = assessCase(in.plan, ExampleOne);
    const DoseEstimate *delta = in.cases[0].assessment.estimateBy(Method::Delta);
    ASSERT_TRUE(delta);
    ReportDocument doc = caseReport(in);
    const auto charts = chartsOf(doc);
    ASSERT_EQ(charts.size(), 1u);
    EXPECT_EQ(*charts[0], curveChart(in.plan.curve, CaseMarks{delta->yield, delta->dose},
                                     "Dicentrics per cell", '.'));
    const std::string text = plainText(doc);
    EXPECT_NE(text.find("The case on the curve by the primary method, delta:"), std::string::npos)
        << text;
    EXPECT_NE(text.find("the primary method, delta (delta method"), std::string::npos) << text;
    const ReportTable *whole = tableAfter(doc, "Whole-body doses");
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->rows.size(), 2u);
    EXPECT_EQ(whole->rows[0][1], "normal");
    EXPECT_EQ(whole->rows[1][1], "delta (primary)");

    // A primary that was not ticked is estimated all the same, listed among
    // the methods and drawn for every case of the triage chart.
    in = input('.', {ExampleOne, pointFromTotals(0, 500, 40)}, {Method::Normal});
    in.plan.primary = Method::Merkle83;
    // The new primary is not among the estimates made by input(), so each case is assessed again
    // to obtain it.
    for (ReportCase &c : in.cases)
        c.assessment = assessCase(in.plan, c.counts);
    doc = caseReport(in);
    EXPECT_TRUE(valueOf(doc, "merkle-83"));
    whole = tableAfter(doc, "Whole-body doses");
    ASSERT_TRUE(whole);
    // Two cases times two methods: the ticked normal and the primary added to it.
    ASSERT_EQ(whole->rows.size(), 4u);
    EXPECT_EQ(whole->rows[1][1], "merkle-83 (primary)");
    const Chart triage = *chartsOf(doc).at(0);
    const auto *marker = std::get_if<ChartMarker>(&triage.items.at(3));
    ASSERT_TRUE(marker) << "the first case's bar, then its marker";
    EXPECT_EQ(marker->at.x, *in.cases[0].assessment.estimateBy(Method::Merkle83)->dose.value);
    EXPECT_NE(plainText(doc).find("doses by the primary method, merkle-83,"), std::string::npos);
}

TEST(CaseReport, ScreeningLimitsOfEachCase) {
    CaseReportInput in = input(',', {ExampleOne, pointFromTotals(0, 1000, 3)});
    const ReportDocument doc = caseReport(in);
    const ReportTable *screening = tableAfter(doc, "Screening");
    ASSERT_TRUE(screening);
    ASSERT_EQ(screening->rows.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const std::int64_t cells = in.cases[i].counts.cells;
        // The limits depend on the plan and the number of cells, not on the aberrations found, so
        // they can be recomputed here for 361 and 1000 cells and compared with the table.
        const auto limits = caseScreening(in.plan, cells);
        ASSERT_TRUE(limits.has_value());
        EXPECT_EQ(screening->rows[i],
                  (Row{*in.cases[i].id, integerText(cells), integerText(limits->decisionThreshold),
                       fixedText(limits->doseAtDecisionThreshold, 4, ','),
                       fixedText(limits->detectionLimit, 1, ','),
                       fixedText(limits->doseAtDetectionLimit, 4, ',')}));
    }
    // More cells, a lower dose is told apart from the background.
    EXPECT_LT(caseScreening(in.plan, 1000)->doseAtDecisionThreshold,
              caseScreening(in.plan, 361)->doseAtDecisionThreshold);
}

TEST(CaseReport, NotesOfTheCasesAndOfTheirEstimates) {
    CaseReportInput in = input('.', {ExampleOne, ExampleOne});
    // The case's own notes: it is over-dispersed.
    EXPECT_NE(
        plainText(caseReport(in)).find("example 1: the cells are over-dispersed (u = 10.3542"),
        std::string::npos);
    // Neither estimate carries a note either, so the section is left empty and must say "None."
    // instead of vanishing.
    for (ReportCase &c : in.cases)
        c.assessment.notes.clear();
    EXPECT_NE(plainText(caseReport(in)).find("\nNotes\nNone.\n"), std::string::npos);

    in.cases[0].assessment.notes = {"The dose lies above the curve's highest calibration dose."};
    // Index 1 is delta in the default method list. A note on an estimate is listed under case and
    // method, while a case's own note names only the case.
    in.cases[1].assessment.estimates[1].note = "no upper limit by the delta method";
    const ReportDocument doc = caseReport(in);
    const std::string text = plainText(doc);
    EXPECT_NE(text.find("\nNotes\nexample 1: The dose lies above the curve's highest calibration "
                        "dose.\nwhole body, delta: no upper limit by the delta method\n"),
              std::string::npos)
        << text;
    // Not repeated inside the table of doses, whose rows keep their numbers.
    const ReportTable *whole = tableAfter(doc, "Whole-body doses");
    ASSERT_TRUE(whole);
    // Two cases times two methods. A note beside an existing dose must not turn the row into a
    // reason, as a missing result does.
    EXPECT_EQ(whole->rows.size(), 4u);
}

} // namespace
} // namespace karvela
