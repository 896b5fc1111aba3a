// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/calibration/negative_binomial_fit.h"

#include "../digits_shown.h"
#include "reference_data.h"

#include "core/calibration/curve_file.h"
#include "core/calibration/curve_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace karvela {
namespace {

using testing::agreesToDigitsShown;
using testing::barquineroPoints;

// The Barquinero counts at the doses below 1 Gy.
std::vector<DosePoint> barquineroBelowOneGray() {
    std::vector<DosePoint> points;
    for (const DosePoint &point : barquineroPoints())
        if (point.dose < 1)
            points.push_back(point);
    return points;
}

::testing::AssertionResult withinRelative(double value, double expected, double tolerance) {
    if (std::fabs(value - expected) <= tolerance * std::fabs(expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << value << " is not within " << tolerance << " relative of " << expected;
}

// The log-likelihood over the cells in its textbook form, with the library's
// lgamma: the fit's own sums take another path.
double cellLogLikelihood(const std::vector<DosePoint> &points, const CalibrationCurve &curve,
                         const Coefficients &b, double theta) {
    long double total = 0;
    for (const DosePoint &point : points) {
        const double m =
            b[CoefficientC] + b[CoefficientAlpha] * point.dose +
            (curve.model == Model::Linear ? 0 : b[CoefficientBeta] * point.dose * point.dose);
        for (std::size_t k = 0; k < point.distribution.size(); ++k) {
            const double kk = static_cast<double>(k);
            total += point.distribution[k] *
                     (std::lgamma(kk + theta) - std::lgamma(theta) - std::lgamma(kk + 1) +
                      theta * std::log(theta / (theta + m)) + kk * std::log(m / (theta + m)));
        }
    }
    return static_cast<double>(total);
}

FitOptions negativeBinomial(Model model, std::optional<double> background = std::nullopt) {
    FitOptions options;
    options.model = model;
    options.family = FamilyChoice::NegativeBinomial;
    options.fixedBackground = background;
    return options;
}

// The exact maxima, from a 40-digit Newton solution on (C, alpha, beta,
// theta) jointly (negative_binomial_maxima.py); the first two rows are the
// published reference fits to the digits they show.
struct Reference {
    const char *name;
    std::vector<DosePoint> points;
    FitOptions options;
    Coefficients coefficients;
    double theta;
    const char *thetaShown;
    const char *thetaSe;
    const char *logLikelihood;
    Coefficients standardErrors;
};

const std::vector<Reference> &references() {
    static const std::vector<Reference> rows{
        {"lq",
         barquineroPoints(),
         negativeBinomial(Model::LinearQuadratic),
         {0.0012804173982937556779, 0.021030639427760476074, 0.06304625138569573851},
         45.918157616177961461,
         "45.9181576",
         "155.755",
         "-2234.838144",
         {0.000471509101281629, 0.00517155953407731, 0.00404179304607404}},
        {"linear below 1 Gy",
         barquineroBelowOneGray(),
         negativeBinomial(Model::Linear),
         {0.0010281197715487335571, 0.053998208644499710524, 0},
         2.0893709651085945913,
         "2.08937097",
         "2.94920",
         "-935.332581",
         {0.00043296964523619, 0.00435142769281876, 0}},
        {"lq, C fixed at 0.001",
         barquineroPoints(),
         negativeBinomial(Model::LinearQuadratic, 0.001),
         {0.001, 0.022164717516043262284, 0.062551212337367852119},
         45.971841101007057249,
         "45.9718411",
         "156.077",
         "-2235.082192",
         {0, 0.0046947085114115, 0.0039176632626496}},
    };
    return rows;
}

TEST(NegativeBinomialFit, ReachesTheExactMaxima) {
    for (const Reference &row : references()) {
        SCOPED_TRACE(row.name);
        const auto fit = fitCurve(row.points, row.options);
        ASSERT_TRUE(fit) << fit.error().message;
        const CalibrationCurve &c = fit->curve;
        EXPECT_EQ(c.family, Family::NegativeBinomial);
        for (int k = 0; k < CoefficientCount; ++k) {
            const bool fitted = row.standardErrors[k] > 0;
            EXPECT_EQ(c.fitted[k], fitted) << k;
            EXPECT_TRUE(withinRelative(c.coefficients[k], row.coefficients[k], 1e-10)) << k;
            if (!fitted)
                continue;
            ASSERT_TRUE(c.standardErrors[k]) << k;
            EXPECT_TRUE(withinRelative(*c.standardErrors[k], row.standardErrors[k], 1e-9)) << k;
            EXPECT_DOUBLE_EQ((*c.covariance)[k][k], *c.standardErrors[k] * *c.standardErrors[k]);
        }
        ASSERT_TRUE(c.theta && c.thetaStandardError && c.logLikelihood && c.aic);
        EXPECT_TRUE(withinRelative(*c.theta, row.theta, 1e-10));
        EXPECT_TRUE(agreesToDigitsShown(*c.theta, row.thetaShown));
        EXPECT_TRUE(agreesToDigitsShown(*c.thetaStandardError, row.thetaSe));
        EXPECT_TRUE(agreesToDigitsShown(*c.logLikelihood, row.logLikelihood));
        const int p = row.options.fixedBackground ? 2 : row.options.model == Model::Linear ? 2 : 3;
        EXPECT_DOUBLE_EQ(*c.aic, -2 * *c.logLikelihood + 2 * (p + 1));
        // The same log-likelihood in its textbook form, and no higher one
        // a small step away along any parameter.
        const double at = cellLogLikelihood(row.points, c, c.coefficients, *c.theta);
        EXPECT_NEAR(*c.logLikelihood, at, 1e-9 * std::fabs(at));
        for (int k = 0; k <= CoefficientCount; ++k) {
            if (k < CoefficientCount && !c.fitted[k])
                continue;
            for (const double sign : {-1.0, 1.0}) {
                Coefficients b = c.coefficients;
                double theta = *c.theta;
                if (k < CoefficientCount)
                    b[k] += sign * 1e-3 * *c.standardErrors[k];
                else
                    theta *= 1 + sign * 1e-3;
                EXPECT_LT(cellLogLikelihood(row.points, c, b, theta), at) << k << " " << sign;
            }
        }
    }
}

TEST(NegativeBinomialFit, DevianceAndBicAreAbsentAndTheFileKeepsTheta) {
    const auto fit = fitCurve(barquineroPoints(), negativeBinomial(Model::LinearQuadratic));
    ASSERT_TRUE(fit) << fit.error().message;
    const CalibrationCurve &c = fit->curve;
    EXPECT_FALSE(c.deviance);
    EXPECT_FALSE(c.bic);
    ASSERT_TRUE(c.df && c.dispersion);
    EXPECT_EQ(*c.df, 8);
    // Goodness of fit against the negative-binomial variance, from the
    // curve as it is stored.
    const std::optional<double> p = goodnessOfFitPValue(c);
    ASSERT_TRUE(p);
    EXPECT_DOUBLE_EQ(*p, fit->pValue);
    EXPECT_DOUBLE_EQ(*negativeBinomialPearson(c), fit->pearsonChiSquare);

    const std::string text = writeCurveJson(c);
    EXPECT_NE(text.find("\"family\": \"negative-binomial\""), std::string::npos);
    EXPECT_NE(text.find("\"theta\": "), std::string::npos);
    EXPECT_NE(text.find("\"theta_se\": "), std::string::npos);
    const auto back = readCurveJson(text, "nb.kvcurve");
    ASSERT_TRUE(back) << back.error().text();
    EXPECT_EQ(*back, c);

    // The Poisson families' files stay as they were.
    const auto poisson = fitCurve(barquineroPoints(), FitOptions{});
    ASSERT_TRUE(poisson);
    EXPECT_EQ(writeCurveJson(poisson->curve).find("theta"), std::string::npos);
}

TEST(NegativeBinomialFit, RefusesCountsThatAreNotOverDispersed) {
    // Yields 0.01, 0.02, 0.03 at 0, 1, 2 Gy, all in cells with one
    // aberration: the Poisson line runs through them (C = alpha = 0.01), and
    // S0 = sum N m² - 2 m X = -1000 (0.01² + 0.02² + 0.03²) = -1.4.
    const std::vector<DosePoint> points{pointFromDistribution(0, {990, 10}),
                                        pointFromDistribution(1, {980, 20}),
                                        pointFromDistribution(2, {970, 30})};
    FitOptions poissonOptions = negativeBinomial(Model::Linear);
    poissonOptions.family = FamilyChoice::Poisson;
    const auto poisson = fitCurve(points, poissonOptions);
    ASSERT_TRUE(poisson) << poisson.error().message;
    EXPECT_NEAR(overDispersionScore(points, poisson->curve), -1.4, 1e-9);

    const auto fit = fitCurve(points, negativeBinomial(Model::Linear));
    ASSERT_FALSE(fit);
    EXPECT_TRUE(fit.error().notOverDispersed);
    EXPECT_NE(fit.error().message.find("not over-dispersed"), std::string::npos)
        << fit.error().message;

    // One cell with two aberrations at 1 Gy in place of two with one, the
    // yields unchanged: 1 Gy adds 981·0.02² + 18·((1 - 0.02)² - 1) +
    // (2 - 0.02)² - 2 = 1.6 to S0 where it added 980·0.02² + 20·((1 - 0.02)²
    // - 1) = -0.4, so S0 = -1.4 + 2 = 0.6 > 0, and the fit has a finite theta.
    const std::vector<DosePoint> spread{pointFromDistribution(0, {990, 10}),
                                        pointFromDistribution(1, {981, 18, 1}),
                                        pointFromDistribution(2, {970, 30})};
    EXPECT_NEAR(overDispersionScore(spread, poisson->curve), 0.6, 1e-9);
    const auto finite = fitCurve(spread, negativeBinomial(Model::Linear));
    ASSERT_TRUE(finite) << finite.error().message;
    EXPECT_TRUE(finite->curve.theta && std::isfinite(*finite->curve.theta));
}

TEST(NegativeBinomialFit, NeedsTheCellsCountsAndNoWeights) {
    std::vector<DosePoint> totals;
    for (const DosePoint &point : barquineroPoints())
        totals.push_back(pointFromTotals(point.dose, point.cells, point.aberrations));
    const auto fit = fitCurve(totals, negativeBinomial(Model::LinearQuadratic));
    ASSERT_FALSE(fit);
    EXPECT_EQ(fit.error().message,
              "the negative-binomial fit needs the cells' counts C0, C1, ... Ck at every dose, "
              "and these counts are the dose totals N and X only");
    EXPECT_FALSE(fit.error().point);

    std::vector<DosePoint> mixed = barquineroPoints();
    mixed[3] = totals[3];
    const auto one = fitCurve(mixed, negativeBinomial(Model::LinearQuadratic));
    ASSERT_FALSE(one);
    EXPECT_EQ(one.error().point, std::optional<std::size_t>(3));

    FitOptions weighted = negativeBinomial(Model::LinearQuadratic);
    weighted.weights = PriorWeights::InverseDispersion;
    const auto refused = fitCurve(barquineroPoints(), weighted);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().message.find("weights 1/DI"), std::string::npos);
}

} // namespace
} // namespace karvela
