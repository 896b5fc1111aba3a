// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/actions/dicentric_action.h"
#include "core/assessment/whole_body.h"
#include "core/dose/dose_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace karvela {
namespace {

CalibrationCurve typedCurve(double c, double alpha, double beta,
                            std::optional<Covariance> covariance = std::nullopt) {
    CalibrationCurve curve;
    curve.coefficients = {c, alpha, beta};
    curve.covariance = covariance;
    return curve;
}

ExposureCurve curveFor(const CalibrationCurve &curve,
                       std::optional<Protraction> protraction = std::nullopt) {
    auto e = exposureCurve(curve, protraction);
    EXPECT_TRUE(e.has_value()) << (e ? "" : e.error());
    return *e;
}

DoseEstimate estimate(const ExposureCurve &curve, const DosePoint &counts, Method method,
                      const GenomeScale &scale = {}) {
    return estimateWholeBody(curve, counts, summarizeCase(counts, scale), scale, method);
}

void expectAllFinite(const DoseEstimate &e) {
    for (const Bounds *b : {&e.yield, &e.dose}) {
        for (const auto &part : {b->lower, b->value, b->upper}) {
            if (part) {
                EXPECT_TRUE(std::isfinite(*part));
            }
        }
    }
}

constexpr Method AllMethods[] = {Method::Normal, Method::ExactPoisson, Method::Merkle83,
                                 Method::Merkle95, Method::Delta};

// The normal method is the dicentric page's Calculate: the same doubles for
// the same texts.
TEST(NormalMethod, GivesTheDicentricPageNumbers) {
    struct Row {
        const char *n, *cells, *beta, *alpha, *a, *t, *t0;
    };
    const Row rows[] = {
        {"20", "100", "0.04925", "0.01645", "0.000476", "", "2"},
        {"3", "500", "0.04925", "0.01645", "0.000476", "", "2"},
        {"1", "1000", "0.04925", "0.01645", "0.000476", "", "2"},
        {"1", "5000", "0.06", "0.02", "0.001", "", "2"}, // yield below A
        {"517", "1000", "0.0630326", "0.0210387", "0.00128033", "", "2"},
        {"20", "100", "0.04925", "0.01645", "0.000476", "6", "2"},
        {"2147483647", "2147483647", "0.04925", "0", "0", "0.5", "1.5"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.n) + "/" + row.cells + " t=" + row.t);
        const PageFields fields{row.n, row.cells, row.beta, row.alpha, row.a, row.t, row.t0};
        const DicentricCalculation page = decideDicentricCalculate(fields, {}, '.');
        ASSERT_EQ(page.outcome, Outcome::Computed);

        const CalibrationCurve typed =
            typedCurve(page.state.background, page.state.alpha, page.state.beta);
        std::optional<Protraction> protraction;
        if (*row.t)
            protraction = Protraction{page.state.time, page.state.time0};
        const DoseEstimate e =
            estimate(curveFor(typed, protraction),
                     pointFromTotals(0, page.state.cells, page.state.aberrations), Method::Normal);
        EXPECT_EQ(e.yield,
                  (Bounds{page.state.yield.lower, page.state.yield.value, page.state.yield.upper}));
        EXPECT_EQ(e.dose,
                  (Bounds{page.state.dose.lower, page.state.dose.value, page.state.dose.upper}));
    }
}

TEST(WholeBody, ZeroCountGivesZeroDoseAndAFiniteUpperLimit) {
    const ExposureCurve curve = curveFor(typedCurve(0.001, 0.02, 0.06,
                                                    Covariance{{
                                                        {1e-7, 0, 0},
                                                        {0, 2e-5, -1e-5},
                                                        {0, -1e-5, 1.6e-5},
                                                    }}));
    const DosePoint none = pointFromDistribution(0, {500});
    for (const Method method : AllMethods) {
        SCOPED_TRACE(std::string(nameOf(method)));
        const DoseEstimate e = estimate(curve, none, method);
        EXPECT_FALSE(e.note);
        expectAllFinite(e);
        EXPECT_EQ(e.dose.value, 0.0);
        EXPECT_EQ(e.dose.lower, 0.0);
        EXPECT_EQ(e.yield.value, 0.0);
    }
    // Garwood's upper limit of 0 is -ln(0.025), above the background.
    const DoseEstimate exact = estimate(curve, none, Method::ExactPoisson);
    EXPECT_NEAR(*exact.yield.upper, -std::log(0.025) / 500, 1e-12);
    EXPECT_GT(*exact.dose.upper, 0.0);
}

TEST(WholeBody, YieldBelowTheBackgroundReadsZeroDose) {
    const ExposureCurve curve = curveFor(typedCurve(0.001, 0.02, 0.06,
                                                    Covariance{{
                                                        {1e-7, 0, 0},
                                                        {0, 2e-5, 0},
                                                        {0, 0, 1.6e-5},
                                                    }}));
    const DosePoint low = pointFromTotals(0, 10000, 3);
    for (const Method method : AllMethods) {
        SCOPED_TRACE(std::string(nameOf(method)));
        const DoseEstimate e = estimate(curve, low, method);
        expectAllFinite(e);
        EXPECT_EQ(e.dose.value, 0.0);
        EXPECT_EQ(e.dose.lower, 0.0);
    }
    EXPECT_EQ(estimate(curve, low, Method::Delta).dose, (Bounds{0.0, 0.0, 0.0}));
}

TEST(WholeBody, LinearCurve) {
    CalibrationCurve linear = typedCurve(0.001, 0.1, 0,
                                         Covariance{{
                                             {1e-8, 0, 0},
                                             {0, 4e-6, 0},
                                             {0, 0, 0},
                                         }});
    linear.model = Model::Linear;
    const ExposureCurve curve = curveFor(linear);
    const DosePoint counts = pointFromTotals(0, 1000, 101); // y = 0.101, D = 1
    const DoseEstimate exact = estimate(curve, counts, Method::ExactPoisson);
    const CountLimits g = garwoodLimits(101, 0.05);
    EXPECT_NEAR(*exact.dose.value, 1.0, 1e-14);
    EXPECT_NEAR(*exact.dose.lower, (g.lower / 1000 - 0.001) / 0.1, 1e-13);
    EXPECT_NEAR(*exact.dose.upper, (g.upper / 1000 - 0.001) / 0.1, 1e-13);

    // sd_D² = (1/alpha)²·(Var C + Var y) + (D/alpha)²·Var alpha.
    const DoseEstimate delta = estimate(curve, counts, Method::Delta);
    const double sd = std::sqrt((1e-8 + 101e-6) / 0.01 + 4e-6 / 0.01);
    EXPECT_NEAR(*delta.dose.lower, 1 - 1.96 * sd, 1e-12);
    EXPECT_NEAR(*delta.dose.upper, 1 + 1.96 * sd, 1e-12);

    // The lower band C + alpha·D + R·sd reaches the lower yield limit.
    const DoseEstimate merkle = estimate(curve, counts, Method::Merkle83);
    const double r = std::sqrt(-2 * std::log(0.17)); // chi2_inv(0.83; 2)
    const double lowerYield = garwoodLimits(101, 0.17).lower / 1000;
    const double d = *merkle.dose.lower;
    EXPECT_NEAR(0.001 + 0.1 * d + r * std::sqrt(1e-8 + d * d * 4e-6), lowerYield, 1e-5);
}

TEST(WholeBody, ProtractionReadsTheDoseOffTheProtractedCurve) {
    const Covariance v{{{1e-7, 0, 0}, {0, 2e-5, -1e-5}, {0, -1e-5, 1.6e-5}}};
    const CalibrationCurve typed = typedCurve(0.001, 0.02, 0.06, v);
    const ExposureCurve acute = curveFor(typed);
    const ExposureCurve slow = curveFor(typed, Protraction{8, 2});
    const double g = ProtractionFactor(8, 2);
    EXPECT_EQ(slow.g, g);
    const DosePoint counts = pointFromTotals(0, 500, 150);
    for (const Method method : AllMethods) {
        SCOPED_TRACE(std::string(nameOf(method)));
        const DoseEstimate a = estimate(acute, counts, method);
        const DoseEstimate p = estimate(slow, counts, method);
        const double d = *p.dose.value;
        EXPECT_NEAR(0.001 + 0.02 * d + 0.06 * g * d * d, 0.3, 1e-14);
        EXPECT_GT(*p.dose.lower, *a.dose.lower);
        EXPECT_GT(*p.dose.upper, *a.dose.upper);
    }
}

TEST(WholeBody, WithoutCovarianceMerkleIsGarwoodOnTheCurve) {
    const ExposureCurve curve = curveFor(typedCurve(0.001, 0.02, 0.06));
    const DosePoint counts = pointFromTotals(0, 361, 100);
    const DoseEstimate exact = estimate(curve, counts, Method::ExactPoisson);
    const DoseEstimate merkle95 = estimate(curve, counts, Method::Merkle95);
    EXPECT_NEAR(*merkle95.dose.lower, *exact.dose.lower, 1e-12);
    EXPECT_NEAR(*merkle95.dose.upper, *exact.dose.upper, 1e-12);
    const DoseEstimate merkle83 = estimate(curve, counts, Method::Merkle83);
    const CountLimits at83 = garwoodLimits(100, 0.17);
    EXPECT_NEAR(*merkle83.dose.lower, curve.doseAt(at83.lower / 361), 1e-12);
    EXPECT_NEAR(*merkle83.dose.upper, curve.doseAt(at83.upper / 361), 1e-12);
}

TEST(WholeBody, ACurveTooUncertainHasNoUpperMerkleLimit) {
    // sd(beta) far above beta: the lower band turns down and never reaches the limit.
    const ExposureCurve curve =
        curveFor(typedCurve(0.001, 0.02, 0.06, Covariance{{{0, 0, 0}, {0, 0, 0}, {0, 0, 1}}}));
    const DoseEstimate e = estimate(curve, pointFromTotals(0, 361, 100), Method::Merkle83);
    ASSERT_TRUE(e.note);
    EXPECT_FALSE(e.dose.upper);
    EXPECT_TRUE(e.dose.lower && e.dose.value);
    expectAllFinite(e);
}

TEST(WholeBody, ExtremeCountsStayFiniteOrAbsent) {
    const ExposureCurve curve = curveFor(typedCurve(0, 1e-300, 1e-300));
    const std::int64_t most = MaxCount;
    for (const DosePoint &counts : {pointFromTotals(0, 1, most), pointFromTotals(0, most, 1),
                                    pointFromTotals(0, most, most)}) {
        for (const Method method : AllMethods) {
            SCOPED_TRACE(std::string(nameOf(method)));
            const DoseEstimate e = estimate(curve, counts, method);
            expectAllFinite(e);
            if (!e.dose.value || !e.dose.lower || !e.dose.upper) {
                EXPECT_TRUE(e.note);
            }
        }
    }
}

TEST(ExposureCurve, RefusesCurvesNoDoseCanBeReadOff) {
    const double nan = std::nan("");
    struct Row {
        CalibrationCurve curve;
        std::optional<Protraction> protraction;
        const char *says;
    };
    const Row rows[] = {
        {typedCurve(0.001, -0.02, 0.06), std::nullopt, "alpha is negative"},
        {typedCurve(0.001, 0, 0), std::nullopt, "does not rise"},
        {typedCurve(nan, 0.02, 0.06), std::nullopt, "C is not a finite"},
        {typedCurve(0.001, 0.02, 0.06, Covariance{{{-1, 0, 0}, {0, 0, 0}, {0, 0, 0}}}),
         std::nullopt, "negative variance"},
        {typedCurve(0.001, 0.02, 0.06), Protraction{0, 2}, "exposure time"},
        {typedCurve(0.001, 0.02, 0.06), Protraction{1, 0}, "t0"},
    };
    for (const Row &row : rows) {
        const auto e = exposureCurve(row.curve, row.protraction);
        ASSERT_FALSE(e.has_value()) << row.says;
        EXPECT_NE(e.error().find(row.says), std::string::npos) << e.error();
    }
    // A linear model ignores a beta left in the file.
    CalibrationCurve linear = typedCurve(0, 0.1, 5);
    linear.model = Model::Linear;
    EXPECT_EQ(curveFor(linear).beta, 0.0);
}

} // namespace
} // namespace karvela
