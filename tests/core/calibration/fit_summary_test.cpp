// SPDX-License-Identifier: GPL-3.0-or-later
// The summary a person reads of a curve: Greek names with units, the fit's
// statistics, the dispersion test, and nothing made up for a typed curve.
#include "core/calibration/fit_summary.h"

#include "core/text/number_text.h"
#include "reference_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace karvela {
namespace {

std::string joined(const std::vector<std::string> &lines) {
    std::string all;
    for (const std::string &line : lines)
        all += line + "\n";
    return all;
}

bool has(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

TEST(FitSummary, AFittedCurveNamesItsCoefficientsUnitsStatisticsAndTheDispersionTest) {
    const auto fit = fitCurve(testing::barquineroPoints(), {});
    ASSERT_TRUE(fit.has_value());
    const CalibrationCurve &c = fit->curve;
    for (const char separator : {'.', ','}) {
        SCOPED_TRACE(separator);
        const std::string text = joined(fitSummaryLines(fitSummary(c, fit->pValue, {}), separator));
        const auto n = [separator](double v) { return significantText(v, 6, separator); };
        EXPECT_TRUE(has(text, "C = " + n(c.coefficients[CoefficientC]) + " \u00b1 " +
                                  n(*c.standardErrors[CoefficientC]) + " (SE) per cell\n"))
            << text;
        EXPECT_TRUE(has(text, "\u03b1 = " + n(c.coefficients[CoefficientAlpha]) + " \u00b1 " +
                                  n(*c.standardErrors[CoefficientAlpha]) + " (SE) per Gy\n"));
        EXPECT_TRUE(has(text, "\u03b2 = " + n(c.coefficients[CoefficientBeta]) + " \u00b1 " +
                                  n(*c.standardErrors[CoefficientBeta]) + " (SE) per Gy\u00b2\n"));
        EXPECT_FALSE(has(text, "alpha")) << text;
        EXPECT_TRUE(has(text, "Log-likelihood " + n(*c.logLikelihood)));
        EXPECT_TRUE(has(text, "dispersion \u03c6 = " + n(*c.dispersion)));
        EXPECT_TRUE(has(text, "p = " + n(fit->pValue)));
        // The points whose u exceeds the limit, and only those, by their dose.
        std::string flagged;
        for (const CurvePoint &p : c.points) {
            ASSERT_TRUE(p.u.has_value());
            if (std::fabs(*p.u) > DispersionTestLimit)
                flagged += (flagged.empty() ? "" : ", ") + n(p.dose) + " Gy (u = " + n(*p.u) + ")";
        }
        ASSERT_FALSE(flagged.empty());
        EXPECT_TRUE(has(text, "Dispersion test: |u| > 1" + std::string(1, separator) + "96 at " +
                                  flagged + "\n"))
            << text;
    }
}

TEST(FitSummary, ATypedCurveShowsItsCoefficientsAloneAndAFixedOneSaysSo) {
    CalibrationCurve typed;
    typed.model = Model::Linear;
    typed.coefficients = {0.001, 0.05, 0};
    typed.fitted = {false, true, true};
    EXPECT_EQ(fitSummaryLines(fitSummary(typed, std::nullopt, {}), '.'),
              (std::vector<std::string>{"Linear, Y = C + \u03b1D", "C = 0.001 (fixed) per cell",
                                        "\u03b1 = 0.05 per Gy"}));

    // Every point passes: said in so many words; a u that is not finite is
    // no test passed or failed, and a value that is not finite is not a number.
    typed.points = {{0, 1000, 1, {}, {}, 1.0, 0.5},
                    {1, 1000, 50, {}, {}, {}, std::numeric_limits<double>::quiet_NaN()}};
    typed.deviance = std::numeric_limits<double>::infinity();
    typed.df = 1;
    const std::string text =
        joined(fitSummaryLines(fitSummary(typed, std::nullopt, {{"look here", 1}}), ','));
    EXPECT_TRUE(has(text, "Dispersion test: |u| \u2264 1,96 at every dose point\n")) << text;
    EXPECT_TRUE(has(text, "Deviance not defined on 1 df\n")) << text;
    EXPECT_TRUE(has(text, "Warning: look here\n")) << text;
    EXPECT_FALSE(has(text, "nan") || has(text, "NaN") || has(text, "inf") || has(text, "Inf"))
        << text;
}

// One summary, two wordings: the command line's plain ASCII with %g numbers
// and the window's Greek names with units, each from the same data.
TEST(FitSummary, BothWordingsReadTheSameData) {
    struct Row {
        const char *name;
        FitOptions options;
        const char *commandLine;
        std::vector<std::string> windowLines; // the coefficients' lines
    };
    FitOptions linear;
    linear.model = Model::Linear;
    FitOptions fixedBackground;
    fixedBackground.fixedBackground = 0.0005;
    const Row rows[] = {
        {"linear, quasi-Poisson, a p-value with an exponent",
         linear,
         "model linear, family quasi-poisson\n"
         "  C     = 0.0007042  (se 0.00241991)\n"
         "  alpha = 0.111188  (se 0.0262252)\n"
         "phi 43.6991, deviance 335.869 on 9 df, goodness of fit p = 3.69591e-79\n"
         "log-likelihood -200.242, AIC 404.483, BIC 405.279\n"
         "dispersion test |u| > 1.96 at 0.25 Gy (u = 2.6098)\n",
         {"C = 0,0007042 \u00b1 0,00241991 (SE) per cell",
          "\u03b1 = 0,111188 \u00b1 0,0262252 (SE) per Gy"}},
        {"a fixed background",
         fixedBackground,
         "model lq, family quasi-poisson\n"
         "  C     = 0.0005  (fixed)\n"
         "  alpha = 0.0242688  (se 0.00633845)\n"
         "  beta  = 0.0616258  (se 0.00527389)\n"
         "phi 1.86691, deviance 12.4023 on 9 df, goodness of fit p = 0.0519048\n"
         "log-likelihood -38.5082, AIC 81.0164, BIC 81.8122\n"
         "dispersion test |u| > 1.96 at 0.25 Gy (u = 2.6098)\n",
         {"C = 0,0005 (fixed) per cell", "\u03b1 = 0,0242688 \u00b1 0,00633845 (SE) per Gy",
          "\u03b2 = 0,0616258 \u00b1 0,00527389 (SE) per Gy\u00b2"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto fit = fitCurve(testing::barquineroPoints(), row.options);
        ASSERT_TRUE(fit.has_value());
        const FitSummary summary = fitSummary(fit->curve, fit->pValue, fit->warnings);
        EXPECT_EQ(summary.coefficients.size(), row.windowLines.size());
        ASSERT_EQ(summary.overDispersed.size(), 1u);
        EXPECT_EQ(summary.overDispersed[0].dose, 0.25);
        EXPECT_EQ(commandLineSummary(summary), row.commandLine);
        const std::vector<std::string> lines = fitSummaryLines(summary, ',');
        ASSERT_GT(lines.size(), row.windowLines.size());
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 1,
                                           lines.begin() + 1 +
                                               static_cast<std::ptrdiff_t>(row.windowLines.size())),
                  row.windowLines);
        // The warnings are the window's to show; the command line gives them
        // on standard error with their line in the counts file.
        EXPECT_EQ(summary.warnings.size(), fit->warnings.size());
    }
}

} // namespace
} // namespace karvela
