// SPDX-License-Identifier: GPL-3.0-or-later
// The fit report as data: the Barquinero fit's published numbers in its
// tables, the flagged dose point, and what a linear fit or a fixed
// background leaves out.

#include "core/report/fit_report.h"

#include "core/calibration/curve_fit.h"
#include "core/chart/fit_chart.h"
#include "core/text/number_text.h"

#include "../calibration/reference_data.h"

#include "report_lookup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <regex>

namespace karvela {
namespace {

using test::tableAfter;
using test::valueOf;

using Row = std::vector<std::string>;

// Fits a curve to the reference dose points, turns it into a report and reads the resulting
// document back by heading and key. The helper below runs fitCurve and puts the curve, its
// warnings and the weights next to the same points in one FitReportInput. The first two tests
// start from that input, one with default options in both notations, the other with a linear model
// and a fixed background. The last test fills in a bare curve by hand, so no fit runs there.
// Expected numbers come partly from published values and partly from the curve itself, which
// separates errors in the fit from errors in the printing.
FitReportInput input(const FitOptions &options, char separator) {
    const auto fit = fitCurve(testing::barquineroPoints(), options);
    EXPECT_TRUE(fit.has_value());
    FitReportInput in;
    in.version = "1.0";
    in.date = "2026-12-15";
    in.separator = separator;
    in.countsSource = "barquinero-1995-co60.csv";
    in.curve = fit->curve;
    in.points = testing::barquineroPoints();
    in.warnings = fit->warnings;
    in.weights = options.weights;
    return in;
}

// Barquinero et al. (1995): phi 0.822 (Poisson), C 1.28033e-3 (se 4.7140e-4),
// alpha 2.10387e-2 (se 5.1576e-3), beta 6.30326e-2 (se 4.0074e-3),
// log-likelihood -35.712, deviance 6.810 on 8 df; only 0.25 Gy has |u| > 1.96.
TEST(FitReport, BarquineroFitInBothNotations) {
    for (const char separator : {'.', ','}) {
        SCOPED_TRACE(separator);
        // Expected text is written once with a point and converted here: "0.822" stays as it is in
        // the first pass and becomes "0,822" in the second. The parameter is a copy, so the loop
        // may overwrite it.
        const auto n = [separator](std::string text) {
            for (char &c : text)
                c = c == '.' ? separator : c;
            return text;
        };
        const FitReportInput in = input(FitOptions{}, separator);
        const ReportDocument doc = fitReport(in);
        EXPECT_EQ(doc.title, "Calibration curve fit");
        EXPECT_EQ(valueOf(doc, "Counts"), "barquinero-1995-co60.csv");
        EXPECT_EQ(valueOf(doc, "Family"),
                  "Poisson: the covariance is not scaled by the dispersion");
        EXPECT_EQ(valueOf(doc, "Weights"), "none: every cell counts alike");
        // Only the first five characters are compared, because the source gives three decimals and
        // the report may print more.
        EXPECT_EQ(valueOf(doc, "Dispersion \u03c6 (Pearson \u03c7\u00b2/df)")->substr(0, 5),
                  n("0.822"));

        // The pointer refers to a block inside doc and is null unless a table directly follows the
        // heading, hence the ASSERT before it is used.
        const ReportTable *coefficients = tableAfter(doc, "Coefficients");
        ASSERT_TRUE(coefficients);
        ASSERT_EQ(coefficients->rows.size(), 3u);
        // With a start position of 0, rfind can match only at the beginning, which makes this a
        // prefix test.
        const auto starts = [](const std::string &text, const std::string &prefix) {
            return text.rfind(prefix, 0) == 0;
        };
        // Coefficients are compared as printed text, standard errors as numbers, in the row order
        // C, alpha, beta.
        const std::pair<const char *, double> published[] = {
            {"0.00128033", 4.7140e-4}, {"0.0210387", 5.1576e-3}, {"0.0630326", 4.0074e-3}};
        const char *const units[] = {"dicentrics per cell", "dicentrics per cell per Gy",
                                     "dicentrics per cell per Gy\u00b2"};
        for (std::size_t k = 0; k < 3; ++k) {
            const Row &row = coefficients->rows[k];
            EXPECT_EQ(row[1], n(published[k].first));
            const double se = *in.curve.standardErrors[k];
            // 5e-8 is half a unit of the last published digit for alpha and beta (5.1576e-3 ends
            // at 1e-7). This checks the fitted number; the next comparison checks only how it is
            // printed.
            EXPECT_NEAR(se, published[k].second, 5e-8);
            EXPECT_EQ(row[2], significantText(se, 6, separator));
            EXPECT_EQ(row[3], units[k]);
        }

        const ReportTable *points = tableAfter(doc, "Dose points");
        ASSERT_TRUE(points);
        EXPECT_EQ(points->header, (Row{"D (Gy)", "N", "X", "C0", "C1", "C2", "C3", "C4", "C5", "y",
                                       "Fitted y", "DI", "u", ""}));
        ASSERT_EQ(points->rows.size(), 11u);
        // The first nine cells are D, N, X and C0 to C5. The row is consistent in itself:
        // 11+19+11+9+6+3 = 59 cells, and 19 + 2*11 + 3*9 + 4*6 + 5*3 = 107 dicentrics.
        EXPECT_EQ(Row(points->rows[10].begin(), points->rows[10].begin() + 9),
                  (Row{"5", "59", "107", "11", "19", "11", "9", "6", "3"}));
        for (std::size_t i = 0; i < points->rows.size(); ++i) {
            const Row &row = points->rows[i];
            // Index 2 is the 0.25 Gy point. Its u of 2.61 lies above 1.96, so the last, untitled
            // column carries the flag; in the other ten rows that cell must be empty.
            if (i == 2) {
                EXPECT_EQ(row[0], n("0.25"));
                EXPECT_TRUE(starts(row[12], n("2.61"))) << row[12];
                EXPECT_EQ(row.back(), "over-dispersed");
            } else {
                EXPECT_EQ(row.back(), "") << row[0];
            }
        }

        EXPECT_NEAR(*in.curve.deviance, 6.810, 5e-4);
        EXPECT_EQ(valueOf(doc, "Deviance"), significantText(*in.curve.deviance, 6, separator));
        EXPECT_EQ(valueOf(doc, "Degrees of freedom"), "8");
        EXPECT_TRUE(starts(*valueOf(doc, "Log-likelihood"), n("-35.712")));
        // AIC = -2 logL + 2p, BIC = -2 logL + p ln n, p = 3, n = 11.
        EXPECT_EQ(valueOf(doc, "AIC"), significantText(*in.curve.aic, 6, separator));
        // 71.424 is twice 35.712, so AIC is about 77.424 and BIC about 71.424 + 7.194 = 78.618.
        // The published log-likelihood is rounded to three decimals, which doubling turns into an
        // error of up to 0.001, well inside the tolerance.
        EXPECT_NEAR(*in.curve.aic, 71.424 + 6, 0.01);
        EXPECT_NEAR(*in.curve.bic, 71.424 + 3 * std::log(11.0), 0.01);
        EXPECT_EQ(valueOf(doc, "p of the Pearson \u03c7\u00b2"),
                  fixedText(*goodnessOfFitPValue(in.curve), 4, separator));

        // The chart has to be the last block of the document; get_if gives null for any other kind
        // of block.
        const auto *chart = std::get_if<ReportChart>(&doc.blocks.back());
        ASSERT_TRUE(chart);
        EXPECT_EQ(chart->chart, fitChart(in.curve, "Dicentrics per cell", separator));
        EXPECT_EQ(doc.signature, (std::vector<std::string>{"Analyst", "Reviewer"}));

        // The fit's own warnings are the core's words, with a decimal point.
        std::string text = plainText(doc);
        // Cuts everything before the second line break. The input's version "1.0" would match the
        // pattern of the comma pass if it were left in the searched text.
        text.erase(0, text.find('\n', text.find('\n') + 1));
        // Cuts from the Warnings heading up to the Plot heading. Both must be present in this
        // order, since erase throws when its start position is npos.
        text.erase(text.find("\nWarnings\n"), text.find("\nPlot\n") - text.find("\nWarnings\n"));
        // The wrong mark counts only between two digits, so ordinary punctuation in sentences does
        // not match.
        const std::regex other(separator == '.' ? "[0-9],[0-9]" : "[0-9]\\.[0-9]");
        EXPECT_FALSE(std::regex_search(text, other)) << text;
    }
}

// A linear fit has no beta anywhere; a fixed C has no standard error and a
// zero row in the covariance; counts known as totals have no C0.. columns.
TEST(FitReport, WhatALinearFitAndAFixedBackgroundLeaveOut) {
    FitOptions options;
    options.model = Model::Linear;
    options.fixedBackground = 0.001;
    options.assay = Assay::Translocation;
    FitReportInput in = input(options, '.');
    // The curve keeps its statistics when the points go. The dose point table expected below must
    // therefore be built without in.points.
    in.points.clear(); // as from a curve file
    const ReportDocument doc = fitReport(in);
    const ReportTable *coefficients = tableAfter(doc, "Coefficients");
    ASSERT_TRUE(coefficients);
    ASSERT_EQ(coefficients->rows.size(), 2u);
    EXPECT_EQ(coefficients->rows[0], (Row{"C", "0.001", "fixed", "translocations per cell"}));
    EXPECT_EQ(coefficients->rows[1][3], "translocations per cell per Gy");
    EXPECT_EQ(valueOf(doc, "Background C"), "fixed at 0.001, not fitted");
    // The covariance table is found by its header, not by a heading. If no header matches, the
    // count stays 0 and the check fails. Two rows are expected because the fixed C keeps its
    // place.
    std::size_t covarianceRows = 0;
    for (const ReportBlock &b : doc.blocks)
        if (const auto *t = std::get_if<ReportTable>(&b); t && t->header == Row{"", "C", "\u03b1"})
            covarianceRows = t->rows.size();
    EXPECT_EQ(covarianceRows, 2u);
    EXPECT_EQ(plainText(doc).find("\u03b2"), std::string::npos) << plainText(doc);

    const ReportTable *points = tableAfter(doc, "Dose points");
    ASSERT_TRUE(points);
    EXPECT_EQ(points->header, (Row{"D (Gy)", "N", "X", "y", "Fitted y", "DI", "u", ""}));
}

// No statistic is set here, so the report has to say what is missing: a sentence, "not recorded"
// or a dash after the key, rather than a zero that would read as a result.
TEST(FitReport, CurveWithoutPointsOrStatisticsSaysSo) {
    FitReportInput in;
    in.countsSource = "typed.kvcurve";
    in.curve.coefficients = {0.001, 0.02, 0.06};
    in.curve.fitted = {false, false, false};
    const ReportDocument doc = fitReport(in);
    const std::string text = plainText(doc);
    for (const char *expected :
         {"The curve holds no dose points.", "The curve has no covariance.", "Deviance: \u2013",
          "Degrees of freedom: \u2013", "Assay: not recorded", "Weights: not recorded"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    const auto *chart = std::get_if<ReportChart>(&doc.blocks.back());
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->chart.legend.size(), 1u) << "the curve alone: no band, no points";
}

// A negative-binomial fit of micronuclei: theta with its standard error, the
// cells' likelihood, no deviance or BIC, and micronuclei in the units.
TEST(FitReport, NegativeBinomialMicronucleusFitSaysWhatItsNumbersAre) {
    FitOptions options;
    options.family = FamilyChoice::NegativeBinomial;
    options.assay = Assay::Micronucleus;
    const FitReportInput in = input(options, '.');
    const ReportDocument doc = fitReport(in);
    EXPECT_EQ(valueOf(doc, "Assay"), "micronuclei (binucleated cells)");
    EXPECT_EQ(valueOf(doc, "Size \u03b8"), "45.9182");
    EXPECT_EQ(valueOf(doc, "Standard error of \u03b8"), "155.755");
    EXPECT_EQ(valueOf(doc, "Family")->substr(0, 18), "negative binomial:");
    EXPECT_EQ(valueOf(doc, "Log-likelihood (over the cells)"), "-2234.84");
    EXPECT_EQ(valueOf(doc, "Deviance"), "\u2013");
    EXPECT_EQ(valueOf(doc, "BIC"), "\u2013");
    const std::optional<double> chiSquare = negativeBinomialPearson(in.curve);
    ASSERT_TRUE(chiSquare);
    EXPECT_EQ(valueOf(doc, "Pearson \u03c7\u00b2 (with the negative-binomial variance)"),
              significantText(*chiSquare, 6, '.'));
    const ReportTable *coefficients = tableAfter(doc, "Coefficients");
    ASSERT_TRUE(coefficients);
    EXPECT_EQ(coefficients->rows[1][3], "micronuclei per cell per Gy");
}

} // namespace
} // namespace karvela
