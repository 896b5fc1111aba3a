// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/calibration/curve_fit.h"

#include "../digits_shown.h"
#include "reference_data.h"

#include "core/assessment/exposure_curve.h"
#include "core/calibration/curve_file.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace karvela {
namespace {

using testing::agreesToDigitsShown;
using testing::barquineroPoints;

// The largest relative score of the Poisson log-likelihood over the fitted
// coefficients: sum w (X/mu - 1)·a_j against sum w (X/mu)·|a_j|, with a =
// N·(1, D, D²). Zero at an interior maximum; the fit leaves it far below
// 1e-7, where a curve off the maximum by 1e-3 of a standard error already
// shows 1e-5 or more.
double largestRelativeScore(const std::vector<DosePoint> &points, const CalibrationCurve &curve,
                            const std::vector<double> &weights = {}) {
    double largest = 0;
    for (int j = 0; j < CoefficientCount; ++j) {
        // A coefficient held fixed is not chosen by the likelihood, so its score need not vanish
        // at the fitted curve and would spoil the check.
        if (!curve.fitted[j])
            continue;
        // At the maximum the positive and negative terms nearly cancel. The wider type, where the
        // platform has one, keeps the rounding of that sum small against the size it is divided
        // by.
        long double score = 0;
        long double size = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const double n = static_cast<double>(points[i].cells);
            const double mu = n * curveYield(curve, points[i].dose);
            // pow(0, 0) is 1, so a point at dose 0 enters the score of C with its full N and those
            // of alpha and beta with 0.
            const double a = n * std::pow(points[i].dose, j);
            // An empty vector stands for unit weights. A vector that is given must run parallel to
            // points, because it is read by the same index.
            const double w = weights.empty() ? 1 : weights[i];
            // A mean of 0, as at dose 0 on a curve with C = 0, would divide by zero. Such a point
            // says nothing about the coefficients and is left out of both sums.
            if (mu == 0)
                continue;
            score += w * (points[i].aberrations / mu - 1) * a;
            size += w * (points[i].aberrations / mu) * std::fabs(a);
        }
        // Dividing by the sum of the magnitudes makes the score free of the units of dose and of
        // the number of cells, so one threshold serves all coefficients and data sets.
        largest = std::max(largest, static_cast<double>(std::fabs(score) / size));
    }
    return largest;
}

// Upper bound for largestRelativeScore on a converged fit. Raising it weakens each test that
// relies on it, and the test of the weights also uses 100 times this value as its lower bound for
// a curve that is off the maximum.
constexpr double AtTheMaximum = 1e-7;

// ---- the reference table ------------------------------------------------------------------

class Barquinero : public ::testing::Test {
protected:
    // GoogleTest runs this once before the first test of the suite, so the reference table is
    // fitted a single time and the tests share the result. They must treat it as read-only, which
    // the pointer to const enforces.
    static void SetUpTestSuite() {
        auto fit = fitCurve(barquineroPoints(), FitOptions{});
        ASSERT_TRUE(fit) << fit.error().message;
        // The local result ends with this function, so a copy goes on the heap; TearDownTestSuite
        // deletes it after the last test.
        s_fit = new FitResult(*fit);
    }
    static void TearDownTestSuite() { delete s_fit; }
    static const FitResult *s_fit;
};
const FitResult *Barquinero::s_fit = nullptr;

TEST_F(Barquinero, MatchesTheReferenceValues) {
    const CalibrationCurve &c = s_fit->curve;
    // The rows below dereference these optionals while the table is being built, so a missing one
    // has to end the test here.
    ASSERT_TRUE(c.standardErrors[0] && c.standardErrors[1] && c.standardErrors[2]);
    ASSERT_TRUE(c.logLikelihood && c.deviance && c.dispersion && c.df);
    // Each reference string carries its own tolerance through agreesToDigitsShown. In the last row
    // a missing u becomes 0, which is far from 2.61 and so fails as a mismatch instead of being
    // read from an empty optional.
    const struct {
        const char *name;
        double value;
        const char *reference;
    } rows[] = {
        {"C", c.coefficients[CoefficientC], "1.28033e-3"},
        {"se C", *c.standardErrors[CoefficientC], "4.7140e-4"},
        {"alpha", c.coefficients[CoefficientAlpha], "2.10387e-2"},
        {"se alpha", *c.standardErrors[CoefficientAlpha], "5.1576e-3"},
        {"beta", c.coefficients[CoefficientBeta], "6.30326e-2"},
        {"se beta", *c.standardErrors[CoefficientBeta], "4.0074e-3"},
        {"log-likelihood", *c.logLikelihood, "-35.712"},
        {"deviance", *c.deviance, "6.810"},
        {"phi", *c.dispersion, "0.822"},
        {"u at 0.25 Gy", c.points[2].u.value_or(0), "2.61"},
    };
    for (const auto &row : rows)
        EXPECT_TRUE(agreesToDigitsShown(row.value, row.reference)) << row.name;
    // 11 dose points less 3 fitted coefficients.
    EXPECT_EQ(*c.df, 8);
    EXPECT_EQ(c.family, Family::Poisson) << "automatic takes Poisson when phi <= 1";
    EXPECT_EQ(c.model, Model::LinearQuadratic);
    EXPECT_EQ(c.fitted, (std::array{true, true, true}));
    EXPECT_LT(largestRelativeScore(barquineroPoints(), c), AtTheMaximum);
}

TEST_F(Barquinero, InformationCriteriaAndPointsFollowFromTheFit) {
    const CalibrationCurve &c = s_fit->curve;
    // The penalty counts the 3 fitted coefficients: with a log-likelihood of -35.712 the AIC is
    // about 71.424 + 6 = 77.424.
    EXPECT_DOUBLE_EQ(*c.aic, -2 * *c.logLikelihood + 2 * 3);
    // The sample size in the penalty is the 11 dose points, not the number of cells scored, so the
    // penalty is 3·ln 11, about 7.19.
    EXPECT_DOUBLE_EQ(*c.bic, -2 * *c.logLikelihood + 3 * std::log(11.0));
    // Dispersion is the Pearson chi-square over the degrees of freedom, so 0.822 on 8 gives back
    // about 6.58.
    EXPECT_DOUBLE_EQ(s_fit->pearsonChiSquare, *c.dispersion * 8);
    ASSERT_EQ(c.points.size(), 11u);
    for (const CurvePoint &p : c.points) {
        ASSERT_TRUE(p.u && p.cells && p.aberrations && p.yield && p.fittedYield);
        // Comparing two booleans checks both directions: the point at 0.25 Gy must exceed the
        // limit, and no other point may.
        EXPECT_EQ(std::fabs(*p.u) > DispersionTestLimit, p.dose == 0.25) << p.dose << " Gy";
        EXPECT_DOUBLE_EQ(*p.yield, static_cast<double>(*p.aberrations) / *p.cells);
        EXPECT_DOUBLE_EQ(*p.fittedYield, curveYield(c, p.dose));
    }
    EXPECT_EQ(*c.points[9].cells, 103);
    // Aberrations are summed over the cells by how many each holds: 41 cells with one, 21 with
    // two, 4 with three and 2 with four give 41 + 42 + 12 + 8 = 103. That happens to equal the
    // number of cells at this point, so the two expectations look alike but test different sums.
    EXPECT_EQ(*c.points[9].aberrations, 41 + 2 * 21 + 3 * 4 + 4 * 2);
}

TEST_F(Barquinero, PValueIsThePearsonUpperTail) {
    // For an even df = 2m the upper tail is exp(-x/2)·sum_{k<m} (x/2)^k / k!.
    const double x = s_fit->pearsonChiSquare;
    // With 8 degrees of freedom m is 4, so four terms are summed, each obtained from the one
    // before by a factor (x/2)/(k + 1). For x near 6.58 the sum is about 15.6 and the tail about
    // 0.58. This closed form is an independent check of the p-value and holds for even degrees of
    // freedom only, so the loop must change if the number of points or coefficients does.
    double term = 1;
    double tail = 0;
    for (int k = 0; k < 4; ++k) {
        tail += term;
        term *= x / 2 / (k + 1);
    }
    tail *= std::exp(-x / 2);
    EXPECT_NEAR(s_fit->pValue, tail, 1e-14);
    // Here the p-value has to follow from the curve alone, without the rest of the fit result. The
    // fallback of -1 can never match a probability.
    EXPECT_NEAR(goodnessOfFitPValue(s_fit->curve).value_or(-1), tail, 1e-14);
    // With no degrees of freedom left there is nothing to test against, so no p-value is given.
    EXPECT_FALSE(pearsonPValue(1.0, 0));
}

TEST_F(Barquinero, CurveVarianceComesFromTheCovariance) {
    const CalibrationCurve &c = s_fit->curve;
    const Covariance &v = *c.covariance;
    // At dose 0 the terms in alpha and beta vanish and only the variance of C remains.
    EXPECT_DOUBLE_EQ(*curveYieldVariance(c, 0), v[0][0]);
    // The variance of the yield is a·V·a with a = (1, D, D²). At 2 Gy a is (1, 2, 4), so the
    // diagonal is weighted by 1, 4 and 16, and each off-diagonal pair, counted twice, by 2, 4 and
    // 8.
    EXPECT_NEAR(*curveYieldVariance(c, 2),
                v[0][0] + 4 * v[1][1] + 16 * v[2][2] +
                    2 * (2 * v[0][1] + 4 * v[0][2] + 8 * v[1][2]),
                1e-18);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(std::sqrt(v[i][i]), *c.standardErrors[i]);
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(v[i][j], v[j][i]);
    }
    // A curve built without a fit has no covariance, and its variance must then be reported as
    // absent, not as 0.
    CalibrationCurve typed;
    EXPECT_FALSE(curveYieldVariance(typed, 1));
}

// ---- constructed cases --------------------------------------------------------------------

struct ExactCase {
    const char *name;
    Model model;
    // Empty means that C is fitted. A value, 0 included, holds C there and takes it out of the
    // fitted coefficients.
    std::optional<double> fixedBackground;
    Coefficients truth;
    std::vector<DosePoint> points; // X = N·Y(D) exactly
    // Points that count as observations less fitted coefficients: 5 - 3 = 2 for "lq", 5 - 2 = 3
    // once its background is fixed, and (4 - 1) - 2 = 1 for the last case, whose point at dose 0
    // does not count.
    std::int64_t df;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name of the case
// where it would otherwise dump the bytes of the struct. It has to stay in the same namespace as
// ExactCase.
void PrintTo(const ExactCase &c, std::ostream *os) {
    *os << c.name;
}

// Y = 0.001 + 0.02 D + 0.06 D²
const std::vector<DosePoint> kLqExact = {
    pointFromTotals(0, 5000, 5), pointFromTotals(1, 1000, 81), pointFromTotals(2, 1000, 281),
    pointFromTotals(3, 1000, 601), pointFromTotals(4, 1000, 1041)};
// Y = 0.002 + 0.25 D
const std::vector<DosePoint> kLinearExact = {
    pointFromTotals(0, 5000, 10), pointFromTotals(1, 1000, 252), pointFromTotals(2, 500, 251),
    pointFromTotals(3, 1000, 752)};
// Y = 0.02 D + 0.06 D², and nothing at dose 0
const std::vector<DosePoint> kLqWithoutBackground = {
    pointFromTotals(0, 1000, 0), pointFromTotals(1, 1000, 80), pointFromTotals(2, 1000, 280),
    pointFromTotals(3, 1000, 600)};

// The cases copy the point lists above when they are built. Objects in one source file are
// initialised in the order of their definitions, so those lists must stay ahead of this table.
const ExactCase kExactCases[] = {
    {"lq", Model::LinearQuadratic, std::nullopt, {0.001, 0.02, 0.06}, kLqExact, 2},
    {"lq_fixed_background", Model::LinearQuadratic, 0.001, {0.001, 0.02, 0.06}, kLqExact, 3},
    {"linear", Model::Linear, std::nullopt, {0.002, 0.25, 0}, kLinearExact, 2},
    {"linear_fixed_background", Model::Linear, 0.002, {0.002, 0.25, 0}, kLinearExact, 3},
    // The point at dose 0 is no observation: its mean is 0 whatever the curve.
    {"lq_background_fixed_at_zero",
     Model::LinearQuadratic,
     0.0,
     {0, 0.02, 0.06},
     kLqWithoutBackground,
     1},
};

class ExactData : public ::testing::TestWithParam<ExactCase> {};

// When every count equals N·Y(D), each residual is 0 at the true curve, which is therefore the
// maximum of the likelihood. The fit must return the coefficients that made the data, with a
// deviance and a dispersion of 0 up to rounding.
TEST_P(ExactData, GivesTheCurveBack) {
    const ExactCase &c = GetParam();
    FitOptions options;
    options.model = c.model;
    options.fixedBackground = c.fixedBackground;
    const auto fit = fitCurve(c.points, options);
    ASSERT_TRUE(fit) << fit.error().message;
    for (int j = 0; j < CoefficientCount; ++j)
        EXPECT_NEAR(fit->curve.coefficients[j], c.truth[j], 1e-12 * (1 + c.truth[j])) << j;
    EXPECT_NEAR(*fit->curve.deviance, 0, 1e-15);
    EXPECT_NEAR(*fit->curve.dispersion, 0, 1e-15);
    EXPECT_EQ(fit->curve.family, Family::Poisson);
    EXPECT_EQ(*fit->curve.df, c.df);
    // In the order C, alpha, beta: C is fitted unless a background is given, alpha in each case,
    // beta only under the linear-quadratic model. "lq_fixed_background" thus expects false, true,
    // true.
    const std::array expectedFitted{!c.fixedBackground.has_value(), true,
                                    c.model == Model::LinearQuadratic};
    EXPECT_EQ(fit->curve.fitted, expectedFitted);
    for (int j = 0; j < CoefficientCount; ++j) {
        EXPECT_EQ(fit->curve.standardErrors[j].has_value(), expectedFitted[j]) << j;
        for (int k = 0; k < CoefficientCount; ++k) {
            // A coefficient that is not fitted has no standard error, yet its row and column in
            // the covariance are present and exactly 0. The full three by three form for the
            // variance of a yield then works for each model without special cases.
            if (!expectedFitted[j] || !expectedFitted[k]) {
                EXPECT_EQ((*fit->curve.covariance)[j][k], 0) << j << ',' << k;
            }
        }
    }
}

// The name of the case becomes part of the test name, so it must be unique in the table and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ExactData, ::testing::ValuesIn(kExactCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The start, a least-squares fit of the yields weighted by N, and one plain
// IRLS step from it, worked out here for the linear model with 2 x 2 normal
// equations: the step takes C below 0 and the mean at dose 0 with it.
TEST(CurveFitHalving, LinearStepThatGoesNegativeIsHalvedToTheMaximum) {
    // The 50 cells at dose 0 weigh little in the start but a great deal in the next step, where
    // the small mean there raises their weight. The other yields, 0.194, 0.632 and 0.647, do not
    // lie on a line, and this change of weights is enough to move C across 0.
    const std::vector<DosePoint> points = {pointFromTotals(0, 50, 1), pointFromTotals(1, 1000, 194),
                                           pointFromTotals(2, 1000, 632),
                                           pointFromTotals(3, 1000, 647)};
    // Fits X = N·(c + alpha·D) by weighted least squares, with the weight of each count supplied
    // by the caller. A weight of 1/N gives the fit of the yields weighted by N; a weight of 1/mu,
    // with mu taken from an earlier curve, gives one scoring step.
    const auto weightedLine = [&](auto weightOf) {
        double m00 = 0, m01 = 0, m11 = 0, r0 = 0, r1 = 0;
        for (const DosePoint &p : points) {
            const double n = static_cast<double>(p.cells);
            const double w = weightOf(p);
            m00 += w * n * n;
            m01 += w * n * n * p.dose;
            m11 += w * n * n * p.dose * p.dose;
            r0 += w * n * p.aberrations;
            r1 += w * n * p.dose * p.aberrations;
        }
        // Cramer's rule for the two by two system. The determinant is above 0 because the points
        // have more than one dose and positive weights.
        const double det = m00 * m11 - m01 * m01;
        return std::array{(m11 * r0 - m01 * r1) / det, (m00 * r1 - m01 * r0) / det};
    };
    const auto start = weightedLine([](const DosePoint &p) { return 1.0 / p.cells; });
    // The start comes out at C = 242000/6700000, about 0.036, and alpha about 0.227. The case
    // needs an admissible start, since the next weights divide by its mean at dose 0.
    ASSERT_GT(start[0], 0);
    const auto plain = weightedLine(
        [&](const DosePoint &p) { return 1.0 / (p.cells * (start[0] + start[1] * p.dose)); });
    // The unhalved step lands at C of about -0.003. This guards the test data: if the step stayed
    // above 0, the expectation on halvings further down would no longer show what the test is
    // named for.
    ASSERT_LT(plain[0], 0) << "the data no longer make the plain step leave the admissible curves";

    FitOptions options;
    options.model = Model::Linear;
    const auto fit = fitCurve(points, options);
    ASSERT_TRUE(fit) << fit.error().message;
    EXPECT_GE(fit->halvings, 1);
    EXPECT_LT(largestRelativeScore(points, fit->curve), AtTheMaximum);

    // The maximum itself, by Newton's method on the score with the observed
    // information, which converges in a few steps to the last digit; the fit
    // stops on the deviance and comes within a small part of a standard
    // error of it.
    double c = fit->curve.coefficients[CoefficientC];
    double alpha = fit->curve.coefficients[CoefficientAlpha];
    // Starting from the fitted curve, the steps only have to polish it. Twenty are more than the
    // quadratic convergence needs, so no stopping rule is used.
    for (int step = 0; step < 20; ++step) {
        double s0 = 0, s1 = 0, i00 = 0, i01 = 0, i11 = 0;
        for (const DosePoint &p : points) {
            const double n = static_cast<double>(p.cells);
            const double mu = n * (c + alpha * p.dose);
            const double x = static_cast<double>(p.aberrations);
            s0 += (x / mu - 1) * n;
            s1 += (x / mu - 1) * n * p.dose;
            // Minus the second derivative of x·ln(mu) - mu with respect to the line, with the
            // observed count x in it. Scoring would use the expected n²/mu here, which has the
            // same maximum but converges more slowly when the counts lie far from the line.
            const double h = x / (mu * mu) * n * n;
            i00 += h;
            i01 += h * p.dose;
            i11 += h * p.dose * p.dose;
        }
        // Solves information·step = score for both coefficients. Both numerators use sums gathered
        // before either coefficient changes, so updating c first does not affect alpha.
        const double det = i00 * i11 - i01 * i01;
        c += (i11 * s0 - i01 * s1) / det;
        alpha += (i00 * s1 - i01 * s0) / det;
    }
    EXPECT_NEAR(fit->curve.coefficients[CoefficientC], c,
                1e-5 * *fit->curve.standardErrors[CoefficientC]);
    EXPECT_NEAR(fit->curve.coefficients[CoefficientAlpha], alpha,
                1e-5 * *fit->curve.standardErrors[CoefficientAlpha]);
    // Pins the maximum to known numbers as well, so that the fit and the Newton loop cannot pass
    // by agreeing on some other point.
    EXPECT_NEAR(c, 0.0095669, 1e-7);
    EXPECT_NEAR(alpha, 0.240803, 1e-6);
}

// Counts far from any linear-quadratic curve (deviance 272 on 8 df), where
// scoring alone creeps on for thousands of steps: the Newton steps that follow
// the first 20 reach the maximum.
TEST(CurveFitSlowScoring, CountsFarFromTheCurveStillReachTheMaximum) {
    // The yields do not rise steadily: about 0.56 at 3 Gy, 0.18 at 3.5 Gy and 0.97 at 4 Gy, which
    // no parabola follows. The point at 3.5 Gy also stands before the one at 2 Gy, so the fit must
    // not rely on sorted doses.
    const std::vector<DosePoint> points = {pointFromDistribution(0, {4992, 8, 0, 4}),
                                           pointFromDistribution(0.1, {9848, 14}),
                                           pointFromDistribution(0.25, {1987, 34, 1}),
                                           pointFromDistribution(0.5, {1947, 55}),
                                           pointFromDistribution(0.75, {1736, 92, 5}),
                                           pointFromDistribution(1, {1064, 99, 8}),
                                           pointFromDistribution(3.5, {474, 76, 12}),
                                           pointFromDistribution(2, {251, 63, 17, 2}),
                                           pointFromDistribution(3, {104, 72, 15, 2}),
                                           pointFromDistribution(4, {35, 41, 21, 4, 1}),
                                           pointFromDistribution(5, {110, 9, 11, 9, 6, 3})};
    const auto fit = fitCurve(points, FitOptions{});
    ASSERT_TRUE(fit) << fit.error().message;
    // More than 20 iterations shows that the run went past the scoring phase into the Newton
    // steps; with fewer, this test would not exercise them.
    EXPECT_GT(fit->iterations, 20);
    EXPECT_LT(largestRelativeScore(points, fit->curve), AtTheMaximum);
    EXPECT_NEAR(*fit->curve.deviance, 271.667, 0.0005);
    EXPECT_EQ(fit->curve.family, Family::QuasiPoisson);
}

// The exact maxima of the likelihood, from Newton's method in 40-digit
// arithmetic (exact_maxima.py beside this file prints them again). The fit
// stops on its coefficients and finishes with Newton's steps, so it lands on
// them to the last few bits; a stop on the deviance, flat at the maximum,
// left C short by 1.25e-8 of itself.
TEST(CurveFitExactMaximum, BarquineroFitsReachThe40DigitMaxima) {
    const struct {
        const char *name;
        Model model;
        std::optional<double> background;
        std::array<std::optional<double>, CoefficientCount> exact;
    } rows[] = {
        {"linear-quadratic",
         Model::LinearQuadratic,
         std::nullopt,
         {1.280327717804604362003001e-3, 2.103866924147661077182398e-2,
          6.303255779692283015169449e-2}},
        {"linear",
         Model::Linear,
         std::nullopt,
         {7.042000632664628592564735e-4, 1.111876922215508917010788e-1, std::nullopt}},
        {"linear-quadratic, C fixed at 0.001",
         Model::LinearQuadratic,
         0.001,
         {std::nullopt, 2.216862307262278197932549e-2, 6.254270260451175051487567e-2}},
    };
    for (const auto &row : rows) {
        FitOptions options;
        options.model = row.model;
        options.family = FamilyChoice::Poisson;
        options.fixedBackground = row.background;
        const auto fit = fitCurve(barquineroPoints(), options);
        ASSERT_TRUE(fit) << row.name << ": " << fit.error().message;
        for (int j = 0; j < CoefficientCount; ++j) {
            if (!row.exact[j])
                continue;
            EXPECT_NEAR(fit->curve.coefficients[j], *row.exact[j], 1e-12 * *row.exact[j])
                << row.name << ", coefficient " << j;
        }
    }
}

TEST(CurveFitFixedBackground, FitsAlphaAndBetaAroundTheGivenC) {
    FitOptions options;
    options.fixedBackground = 0.0015;
    const auto fit = fitCurve(barquineroPoints(), options);
    ASSERT_TRUE(fit) << fit.error().message;
    const CalibrationCurve &c = fit->curve;
    // Exact equality is intended: a fixed background is passed through and must not pick up
    // rounding from the fit.
    EXPECT_EQ(c.coefficients[CoefficientC], 0.0015);
    EXPECT_EQ(c.fitted, (std::array{false, true, true}));
    EXPECT_FALSE(c.standardErrors[CoefficientC]);
    // The 11 points now pay for only two coefficients, and the AIC penalty below drops to 2·2 for
    // the same reason.
    EXPECT_EQ(*c.df, 9);
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ((*c.covariance)[CoefficientC][j], 0);
        EXPECT_EQ((*c.covariance)[j][CoefficientC], 0);
    }
    EXPECT_LT(largestRelativeScore(barquineroPoints(), c), AtTheMaximum);
    EXPECT_DOUBLE_EQ(*c.aic, -2 * *c.logLikelihood + 2 * 2);
    // Fixing C away from its maximum can only lose likelihood.
    const auto free = fitCurve(barquineroPoints(), FitOptions{});
    // The free fit puts C at about 1.28e-3, not 1.5e-3, so the loss in likelihood is strict.
    EXPECT_LT(*c.logLikelihood, *free->curve.logLikelihood);
}

TEST(CurveFitWeights, InverseDispersionWeightsSolveTheWeightedScore) {
    FitOptions options;
    options.weights = PriorWeights::InverseDispersion;
    const std::vector<DosePoint> points = barquineroPoints();
    const auto fit = fitCurve(points, options);
    ASSERT_TRUE(fit) << fit.error().message;
    std::vector<double> weights;
    // The weight of a point is one over its index of dispersion, worked out here apart from the
    // fit. It must follow the order of points, because largestRelativeScore pairs the two by
    // index.
    for (const DosePoint &p : points)
        weights.push_back(1 / dispersionOf(p)->index);
    EXPECT_LT(largestRelativeScore(points, fit->curve, weights), AtTheMaximum);
    // The same curve must miss the unweighted maximum by a clear margin. Without this, a fit that
    // ignored the option could go unnoticed if both maxima lay close together.
    EXPECT_GT(largestRelativeScore(points, fit->curve), 100 * AtTheMaximum)
        << "the weights changed nothing";
}

TEST(CurveFitWeights, NeedEveryPointsDispersion) {
    FitOptions options;
    options.weights = PriorWeights::InverseDispersion;
    std::vector<DosePoint> points = barquineroPoints();
    // Totals do not tell how the aberrations are spread over the cells, so this point has no index
    // of dispersion. The error must name it by its position in the input, 3.
    points[3] = pointFromTotals(0.5, 2002, 55);
    auto fit = fitCurve(points, options);
    ASSERT_FALSE(fit);
    EXPECT_EQ(fit.error().point, 3u);
    EXPECT_NE(fit.error().message.find("at 0.5 Gy only the totals are known"), std::string::npos)
        << fit.error().message;

    points = barquineroPoints();
    // Here the distribution is known, but 5000 cells without an aberration have a mean of 0, and
    // variance over mean is 0/0.
    points[0] = pointFromDistribution(0, {5000});
    fit = fitCurve(points, options);
    ASSERT_FALSE(fit);
    EXPECT_EQ(fit.error().point, 0u);
    EXPECT_NE(fit.error().message.find("undefined"), std::string::npos) << fit.error().message;
}

TEST(CurveFitFamily, QuasiPoissonScalesTheCovarianceByPhi) {
    FitOptions options;
    options.family = FamilyChoice::QuasiPoisson;
    const auto quasi = fitCurve(barquineroPoints(), options);
    options.family = FamilyChoice::Poisson;
    const auto poisson = fitCurve(barquineroPoints(), options);
    ASSERT_TRUE(quasi && poisson);
    EXPECT_EQ(quasi->curve.family, Family::QuasiPoisson);
    EXPECT_EQ(poisson->curve.family, Family::Poisson);
    // A common factor phi cancels from the score equations, so the family cannot move the
    // coefficients, and exact equality is expected.
    EXPECT_EQ(quasi->curve.coefficients, poisson->curve.coefficients);
    const double phi = *quasi->curve.dispersion;
    EXPECT_EQ(phi, *poisson->curve.dispersion);
    for (int i = 0; i < 3; ++i) {
        // The covariance scales by phi and a standard error by its square root. Phi is 0.822 here,
        // so quasi-Poisson chosen by hand narrows the errors by a factor of about 0.907; the
        // choice is honoured even where the automatic rule would take Poisson.
        EXPECT_NEAR(*quasi->curve.standardErrors[i],
                    *poisson->curve.standardErrors[i] * std::sqrt(phi), 1e-15);
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR((*quasi->curve.covariance)[i][j], (*poisson->curve.covariance)[i][j] * phi,
                        1e-18);
    }
}

TEST(CurveFitFamily, AutomaticTakesQuasiPoissonForOverdispersedData) {
    // Yields scattered far more than Poisson counts would be.
    const std::vector<DosePoint> points = {
        pointFromTotals(0, 2000, 2),  pointFromTotals(0.5, 1000, 60), pointFromTotals(1, 1000, 45),
        pointFromTotals(2, 500, 190), pointFromTotals(3, 300, 120),   pointFromTotals(4, 200, 260)};
    const auto automatic = fitCurve(points, FitOptions{});
    FitOptions options;
    options.family = FamilyChoice::QuasiPoisson;
    const auto quasi = fitCurve(points, options);
    ASSERT_TRUE(automatic && quasi);
    EXPECT_GT(*automatic->curve.dispersion, 1);
    EXPECT_LT(automatic->pValue, 0.05);
    // Compares the whole curve, so the automatic choice must leave no trace: family, covariance
    // and the rest equal those of quasi-Poisson chosen by hand.
    EXPECT_EQ(automatic->curve, quasi->curve);
}

struct ErrorCase {
    const char *name;
    std::vector<DosePoint> points;
    FitOptions options;
    // Compared in full with the message of the fit, so changing the wording there means changing
    // it here.
    const char *message;
    // Index of the point at fault in the order given, or empty when the fault lies in the options
    // or in the data as a whole.
    std::optional<std::size_t> point;
};

void PrintTo(const ErrorCase &c, std::ostream *os) {
    *os << c.name;
}

FitOptions linearOptions() {
    FitOptions o;
    o.model = Model::Linear;
    return o;
}

FitOptions fixedBackground(double c, Model model = Model::LinearQuadratic) {
    FitOptions o;
    o.model = model;
    o.fixedBackground = c;
    return o;
}

// Three iterations are too few for the reference table, which makes the failure to converge
// reproducible without special data.
FitOptions slowOptions() {
    FitOptions o;
    o.maxIterations = 3;
    return o;
}

// The linear maximum wants C < 0: the likelihood rises all the way to C = 0.
const std::vector<DosePoint> kNoneAtDoseZero = {
    pointFromTotals(0, 100, 0), pointFromTotals(1, 100, 21), pointFromTotals(2, 100, 53),
    pointFromTotals(3, 20, 11)};

TEST(CurveFitEdge, BackgroundFixedAtZeroFitsWhatTheFreeFitCannot) {
    // The same counts are refused under the free linear model in the table of errors below, whose
    // message recommends this very background.
    const auto fit = fitCurve(kNoneAtDoseZero, fixedBackground(0, Model::Linear));
    ASSERT_TRUE(fit) << fit.error().message;
    // With C = 0 the linear maximum is alpha = sum X / sum N·D.
    EXPECT_NEAR(fit->curve.coefficients[CoefficientAlpha], 85.0 / 360.0, 1e-12);
    // The point at dose 0 is no observation: its mean is 0 whatever alpha is.
    EXPECT_EQ(*fit->curve.df, 2);
    // With C fixed at 0 the mean at dose 0 is exactly 0, not merely small, so no tolerance is
    // needed.
    EXPECT_EQ(fit->curve.points[0].fittedYield, 0);
}

// Replaces one point of the valid reference table, so that the replacement is the only fault the
// fit can find. The index must lie inside the table.
std::vector<DosePoint> withPoint(std::size_t i, DosePoint point) {
    std::vector<DosePoint> points = barquineroPoints();
    points[i] = std::move(point);
    return points;
}

// The dose check asks for one more distinct dose than there are fitted coefficients, and repeats
// count once: the first case has four points but only three doses. In the case at 5 Gy the
// expected index is 0, because points are numbered as given and not by dose, and the advice to fix
// the background is absent, because that helps only when the yield falls to 0 at dose 0.
const ErrorCase kErrorCases[] = {
    {"lq_on_three_doses",
     {pointFromTotals(0, 1000, 1), pointFromTotals(1, 1000, 80), pointFromTotals(2, 500, 140),
      pointFromTotals(2, 500, 141)},
     {},
     "too few dose points: fitting 3 coefficients needs at least 4 different doses, and there "
     "are 3",
     std::nullopt},
    {"linear_on_one_dose",
     {pointFromTotals(1, 1000, 80), pointFromTotals(1, 1000, 81)},
     linearOptions(),
     "too few dose points: fitting 2 coefficients needs at least 3 different doses, and there is 1",
     std::nullopt},
    {"no_points",
     {},
     fixedBackground(0.001, Model::Linear),
     "too few dose points: fitting 1 coefficient needs at least 2 different doses, and there are 0",
     std::nullopt},
    {"dose_zero_with_background_fixed_at_zero",
     {pointFromTotals(0, 1000, 0), pointFromTotals(1, 1000, 80), pointFromTotals(1, 500, 41)},
     fixedBackground(0, Model::Linear),
     "too few dose points: fitting 1 coefficient needs at least 2 different doses, and there is 1 "
     "(dose 0 does not count when the background is fixed at 0)",
     std::nullopt},
    {"no_cells", withPoint(4, pointFromTotals(0.75, 0, 0)), {}, "no cells were scored (N = 0)", 4},
    {"negative_count",
     withPoint(7, pointFromDistribution(2, {251, -63, 17})),
     {},
     "a count of cells is negative",
     7},
    {"negative_dose", withPoint(1, pointFromTotals(-0.1, 5002, 14)), {}, "the dose is negative", 1},
    {"dose_not_a_number",
     withPoint(10, pointFromTotals(std::nan(""), 59, 107)),
     {},
     "the dose is not a finite number",
     10},
    {"negative_background", barquineroPoints(), fixedBackground(-0.001),
     "the fixed background must be a number of at least 0", std::nullopt},
    {"no_aberrations",
     {pointFromTotals(0, 1000, 0), pointFromTotals(1, 1000, 0), pointFromTotals(2, 500, 0),
      pointFromTotals(3, 500, 0)},
     {},
     "no aberrations at any dose: there is no curve to fit",
     std::nullopt},
    {"aberrations_at_zero_dose_and_zero_background", barquineroPoints(), fixedBackground(0),
     "aberrations at dose 0 cannot come from a curve whose background is fixed at 0", 0},
    {"maximum_on_the_edge", kNoneAtDoseZero, linearOptions(),
     "the best curve falls to a yield of 0 at 0 Gy, where no aberrations were scored, and its "
     "uncertainty cannot be estimated there; fix the background at 0 to fit these data",
     0},
    {"maximum_on_the_edge_at_a_high_dose",
     {pointFromTotals(5, 101, 0), pointFromTotals(1, 100, 21), pointFromTotals(2, 110, 53),
      pointFromTotals(3, 20, 11)},
     {},
     "the best curve falls to a yield of 0 at 5 Gy, where no aberrations were scored, and its "
     "uncertainty cannot be estimated there",
     0},
    {"no_convergence", barquineroPoints(), slowOptions(),
     "the fit did not converge in 3 iterations", std::nullopt},
};

class CurveFitError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(CurveFitError, IsRefusedWithItsReason) {
    const ErrorCase &c = GetParam();
    const auto fit = fitCurve(c.points, c.options);
    // The streamed text is evaluated only when the assertion fails, that is when a curve exists,
    // so reading it here is valid.
    ASSERT_FALSE(fit) << "fitted alpha " << fit->curve.coefficients[1];
    EXPECT_EQ(fit.error().message, c.message);
    EXPECT_EQ(fit.error().point, c.point);
}

INSTANTIATE_TEST_SUITE_P(Cases, CurveFitError, ::testing::ValuesIn(kErrorCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- curves no dose can be read off ------------------------------------------------------

struct RefusalCase {
    const char *name;
    std::vector<DosePoint> points;
    FitOptions options;
    // Only fragments are compared, because the messages also contain computed numbers, such as the
    // value of beta, that a full comparison would tie to the last printed digit.
    std::vector<const char *> says; // parts of the message, in order
};

void PrintTo(const RefusalCase &c, std::ostream *os) {
    *os << c.name;
}

FitOptions familyOptions(FamilyChoice family) {
    FitOptions o;
    o.family = family;
    return o;
}

// In "negative_background" the yields 0.1, 0.3 and 0.5 at 2, 3 and 4 Gy lie exactly on 0.2·D -
// 0.3: each observed mean is positive, yet C is not. For doses near 1e-100, D² is 1e-200 and still
// a double while D⁴ is 1e-400 and underflows, so only beta loses its information; near 1e-300 D²
// underflows already, and alpha is lost with it.
const RefusalCase kRefusalCases[] = {
    // Yields that level off: the best parabola bends down.
    {"negative_beta",
     {pointFromTotals(0, 1000, 1), pointFromTotals(1, 1000, 200), pointFromTotals(2, 1000, 300),
      pointFromTotals(3, 1000, 330)},
     {},
     {"negative coefficient (beta = -", "try the linear model"}},
    {"falling_yields_linear",
     {pointFromTotals(0, 1000, 100), pointFromTotals(1, 1000, 80), pointFromTotals(2, 1000, 50),
      pointFromTotals(3, 1000, 20)},
     linearOptions(),
     {"negative coefficient (alpha = -", "the yields fall with the dose",
      "try a fixed background"}},
    // The linear model would fall just as well: the advice is the counts.
    {"falling_yields_lq",
     {pointFromTotals(0, 1000, 100), pointFromTotals(1, 1000, 80), pointFromTotals(2, 1000, 50),
      pointFromTotals(3, 1000, 20)},
     {},
     {"negative coefficient (alpha = -", "the yields fall with the dose: check the counts",
      "try a fixed background"}},
    // Nothing at dose 0 and a steep rise: the line meets the dose axis above 0.
    {"negative_background",
     {pointFromTotals(2, 1000, 100), pointFromTotals(3, 1000, 300), pointFromTotals(4, 1000, 500)},
     linearOptions(),
     {"negative coefficient (C = -", "try a fixed background"}},
    // Doses a ten-millionth of a gray apart: C and alpha move together.
    {"nearly_collinear_doses_linear",
     {pointFromTotals(1, 1000, 100), pointFromTotals(1.0000001, 1000, 101),
      pointFromTotals(1.0000002, 1000, 102)},
     linearOptions(),
     {"C and alpha cannot be told apart at these doses (the information matrix has a condition "
      "number of ",
      "try a fixed background"}},
    // D² underflows to 0: the points hold nothing about beta.
    {"doses_of_1e_minus_300",
     {pointFromTotals(0, 1000, 2), pointFromTotals(1e-300, 1000, 5),
      pointFromTotals(2e-300, 1000, 9), pointFromTotals(3e-300, 1000, 14)},
     {},
     {"alpha and beta cannot be estimated at these doses: they hold no information about them",
      "doses this close to 0 cannot show the curve's rise"}},
    {"doses_of_1e_minus_100",
     {pointFromTotals(0, 1000, 2), pointFromTotals(1e-100, 1000, 5),
      pointFromTotals(2e-100, 1000, 9), pointFromTotals(3e-100, 1000, 14)},
     {},
     {"beta cannot be estimated at these doses: they hold no information about it",
      "try the linear model"}},
    {"doses_of_1e_minus_300_linear",
     {pointFromTotals(0, 1000, 2), pointFromTotals(1e-300, 1000, 5),
      pointFromTotals(2e-300, 1000, 9)},
     linearOptions(),
     {"alpha cannot be estimated at these doses"}},
};

class CurveFitRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(CurveFitRefusal, NamesTheCoefficientAndWhatToTry) {
    const RefusalCase &c = GetParam();
    const auto fit = fitCurve(c.points, c.options);
    ASSERT_FALSE(fit) << "fitted C, alpha, beta " << fit->curve.coefficients[0] << ", "
                      << fit->curve.coefficients[1] << ", " << fit->curve.coefficients[2];
    // Each search starts where the previous part was found, so the parts must appear in the listed
    // order and not merely somewhere in the message.
    std::size_t at = 0;
    for (const char *part : c.says) {
        const std::size_t found = fit.error().message.find(part, at);
        ASSERT_NE(found, std::string::npos) << "\"" << part << "\" in " << fit.error().message;
        at = found;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CurveFitRefusal, ::testing::ValuesIn(kRefusalCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Whatever the counts, a curve the fit gives is one the curve file holds and
// a dose can be read off: random counts, from flat to falling to steep, at
// doses from 1e-300 Gy to 1e300 Gy, under every model, family and background.
TEST(CurveFitProperty, EveryFittedCurveIsOneADoseCanBeReadOff) {
    // A fixed seed makes each run draw the same 600 cases, so the trial number in a failure is
    // enough to find the case again.
    std::uint64_t state = 0x9e3779b97f4a7c15u;
    // A linear congruential generator modulo 2^64, relying on the defined wrap-around of unsigned
    // arithmetic. The shift keeps the upper 53 bits, the better ones in such a generator, and
    // division by 2^53 turns them into a double without rounding, so 1 is never reached.
    const auto next = [&state] {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<double>(state >> 11) / 9007199254740992.0; // [0, 1)
    };
    // Three entries of 1 give ordinary doses a third of the trials. At the extreme scales the
    // powers of the dose underflow or overflow, and the fit must then either refuse or still give
    // a usable curve.
    const double scales[] = {1, 1, 1, 1e-300, 1e-150, 1e-6, 1e6, 1e150, 1e300};
    int fitted = 0;
    int refused = 0;
    for (int trial = 0; trial < 600; ++trial) {
        const double scale = scales[trial % std::size(scales)];
        // Between 3 and 7 points, so some trials have too few doses for the model drawn later and
        // are refused.
        const int count = 3 + static_cast<int>(next() * 5);
        const double slope = next() * 600 - 150; // aberrations per step, falling to steep
        std::vector<DosePoint> points;
        for (int i = 0; i < count; ++i) {
            // The first point is at dose 0 in about 70 percent of the trials. The jitter stays
            // below 0.9 of a step, so the doses never repeat or change order. The extra draw
            // happens only for i = 0, and moving any draw changes all later trials.
            const double dose = i == 0 && next() < 0.7 ? 0 : scale * (i + next() * 0.9);
            const auto cells = static_cast<std::int64_t>(100 + next() * 2000);
            // The slope lies between -150 and 450, and a falling line soon passes below 0: with
            // -150 the second point would be near -145. Clamping keeps the counts valid and
            // produces runs of zeros.
            const double expected = std::max(0.0, 5 + slope * i + (next() - 0.5) * 60);
            points.push_back(
                pointFromTotals(dose, cells, static_cast<std::int64_t>(std::lround(expected))));
        }
        FitOptions options;
        options.model = next() < 0.5 ? Model::Linear : Model::LinearQuadratic;
        const double family = next();
        options.family = family < 0.4   ? FamilyChoice::Automatic
                         : family < 0.7 ? FamilyChoice::Poisson
                                        : FamilyChoice::QuasiPoisson;
        if (next() < 0.25)
            options.fixedBackground = next() < 0.3 ? 0 : 0.002;
        const auto fit = fitCurve(points, options);
        // A refusal does not break the property, which speaks only of the curves the fit does
        // give.
        if (!fit) {
            ++refused;
            continue;
        }
        ++fitted;
        SCOPED_TRACE(::testing::Message() << "trial " << trial);
        // The curve goes through its JSON form, and the checks below use the copy read back, so a
        // value that the format cannot hold or the reader rejects fails here.
        const auto read = readCurveJson(writeCurveJson(fit->curve), "fit.kvcurve");
        ASSERT_TRUE(read) << read.error().text();
        const auto usable = exposureCurve(*read, std::nullopt);
        ASSERT_TRUE(usable) << usable.error();
        for (int j = 0; j < CoefficientCount; ++j) {
            if (!read->fitted[j])
                continue;
            // A fitted coefficient needs an error that is present, above 0 and finite; infinity
            // would pass the first two checks, hence the third.
            ASSERT_TRUE(read->standardErrors[j]);
            EXPECT_GT(*read->standardErrors[j], 0) << j;
            EXPECT_TRUE(std::isfinite(*read->standardErrors[j])) << j;
        }
    }
    // Both sides of the property were tried.
    EXPECT_GT(fitted, 100);
    EXPECT_GT(refused, 50);
}

// Poisson standard errors for counts whose cells scatter far beyond Poisson
// at some doses, because the points themselves lie close to the curve: the
// fit says which points.
TEST(CurveFitWarnings, AutomaticPoissonNamesTheOverdispersedPoints) {
    // Nearly the totals of Y = 0.002 + 0.02 D + 0.06 D² (one aberration more
    // at 0 Gy, so that quasi-Poisson still has a phi above 0 to scale by),
    // but at 2 and 3 Gy all but two aberrations sit in 20 cells.
    std::vector<std::int64_t> at2(15, 0);
    at2[0] = 978;
    at2[1] = 2;
    at2[14] = 20;
    std::vector<std::int64_t> at3(31, 0);
    at3[0] = 978;
    at3[1] = 2;
    at3[30] = 20;
    const std::vector<DosePoint> points = {
        pointFromDistribution(0, {997, 3}),
        pointFromDistribution(1, {920, 79, 0, 1}),
        pointFromDistribution(2, at2),
        pointFromDistribution(3, at3),
    };
    const auto fit = fitCurve(points, FitOptions{});
    ASSERT_TRUE(fit) << fit.error().message;
    ASSERT_EQ(fit->curve.family, Family::Poisson);
    ASSERT_LE(*fit->curve.dispersion, 1);
    ASSERT_EQ(fit->warnings.size(), 2u);
    EXPECT_EQ(fit->warnings[0].point, 2u);
    EXPECT_EQ(fit->warnings[1].point, 3u);
    const std::string &message = fit->warnings[1].message;
    EXPECT_EQ(message.rfind("at 3 Gy the aberrations are over-dispersed among the cells (u = ", 0),
              0u)
        << message;
    EXPECT_NE(message.find("consider the quasi-Poisson family"), std::string::npos) << message;

    // The family chosen by hand, or chosen quasi-Poisson, leaves nothing to warn about.
    EXPECT_TRUE(fitCurve(points, familyOptions(FamilyChoice::Poisson))->warnings.empty());
    EXPECT_TRUE(fitCurve(points, familyOptions(FamilyChoice::QuasiPoisson))->warnings.empty());
    // Totals alone have no u.
    std::vector<DosePoint> totals;
    for (const DosePoint &p : points)
        totals.push_back(pointFromTotals(p.dose, p.cells, p.aberrations));
    EXPECT_TRUE(fitCurve(totals, FitOptions{})->warnings.empty());
}

// A point whose mean the fit puts some 1e-19 below its count: its share of
// the deviance is large but finite.
TEST(CurveFitEdge, AMeanFarBelowItsCountKeepsTheDevianceFinite) {
    const std::vector<DosePoint> points{pointFromTotals(5, 1000, 1),
                                        pointFromTotals(1e7, 4503599627340496, 3)};
    FitOptions options;
    options.model = Model::Linear;
    options.fixedBackground = 0.0;
    const auto fit = fitCurve(points, options);
    ASSERT_TRUE(fit) << fit.error().message;
    ASSERT_TRUE(fit->curve.deviance);
    EXPECT_TRUE(std::isfinite(*fit->curve.deviance));
    EXPECT_GT(*fit->curve.deviance, 80);
}

} // namespace
} // namespace karvela
