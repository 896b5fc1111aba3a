// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/assessment/mixed_field.h"

#include "../digits_shown.h"
#include "stored_curve.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace karvela {
namespace {

using testing::agreesToDigitsShown;

ExposureCurve gammaCurve() {
    return *exposureCurve(testing::storedDicentricCurve(), std::nullopt);
}

// The linear neutron curve of the reference table. Its covariance is not
// published with it, and the table's limits fix only two combinations of its
// three values: for any var(C_n) from 0 to 1e-4, with cov(C_n, alpha_n) about
// -6.24e-6 - 0.28·var(C_n) and var(alpha_n) about 8.098e-3 + 0.077·var(C_n),
// every limit comes within 4.8e-5 of its four decimals (their rounding is
// 5e-5), and outside that valley some limit misses. var(C_n) = 1e-6 is taken
// here, with which no limit is 4.7e-5 off.
ExposureCurve neutronCurve() {
    CalibrationCurve curve;
    curve.model = Model::Linear;
    curve.coefficients = {1.6659305e-3, 0.77187898, 0};
    curve.covariance = Covariance{{{1e-6, -6.5181e-6, 0}, {-6.5181e-6, 8.09816e-3, 0}, {0, 0, 0}}};
    return *exposureCurve(curve, std::nullopt);
}

constexpr MixedField Field{1.78, 0};

void expectBounds(const Bounds &bounds, const char *lower, const char *value, const char *upper,
                  const std::string &what) {
    ASSERT_TRUE(bounds.value) << what;
    EXPECT_TRUE(agreesToDigitsShown(*bounds.value, value)) << what;
    if (lower) {
        ASSERT_TRUE(bounds.lower && bounds.upper) << what;
        EXPECT_TRUE(agreesToDigitsShown(*bounds.lower, lower)) << what << " lower";
        EXPECT_TRUE(agreesToDigitsShown(*bounds.upper, upper)) << what << " upper";
    }
}

// A criticality accident's published cases: R = 1.78, the neutron beam pure
// or with 10% photons; the case known only by its totals takes the Poisson
// standard error of the yield, the others (DI 0.889, 0.899, 1.43) the larger
// of the Poisson one and the cells' own.
TEST(MixedField, ReproducesTheReferenceTable) {
    struct Row {
        DosePoint counts;
        double photonFraction;
        std::array<const char *, 3> gamma, neutron, total; // lower, value, upper
    };
    const Row rows[] = {
        {pointFromDistribution(0, {9, 24, 8, 15, 6}),
         0,
         {"2.2500", "2.7868", "3.3235"},
         {"1.2641", "1.5656", "1.8671"},
         {"3.5141", "4.3524", "5.1906"}},
        {pointFromDistribution(0, {1, 11, 11, 7, 6, 3, 2}),
         0,
         {"3.0453", "3.7155", "4.3856"},
         {"1.7109", "2.0873", "2.4638"},
         {"4.7562", "5.8028", "6.8495"}},
        {pointFromDistribution(0, {9, 24, 8, 15, 6}),
         0.1,
         {"2.1027", "2.6318", "3.1610"},
         {"1.1813", "1.4786", "1.7758"},
         {"3.2839", "4.1104", "4.9369"}},
        {pointFromDistribution(0, {20, 15, 10, 8, 5, 2}),
         0,
         {"1.8567", "2.4363", "3.0159"},
         {"1.0431", "1.3687", "1.6943"},
         {"2.8997", "3.8050", "4.7103"}},
        {pointFromTotals(0, 60, 89),
         0,
         {nullptr, "2.4363", nullptr},
         {nullptr, "1.3687", nullptr},
         {"2.9996", "3.8050", "4.6104"}},
    };
    for (const Row &row : rows) {
        const std::string what = std::to_string(row.counts.cells) + " cells, " +
                                 std::to_string(row.counts.aberrations) + " dicentrics, P " +
                                 std::to_string(row.photonFraction);
        const MixedField field{Field.gammaToNeutron, row.photonFraction};
        const MixedFieldEstimate e =
            estimateMixedField(gammaCurve(), neutronCurve(), field, summarizeCase(row.counts));
        EXPECT_FALSE(e.note) << what << ": " << e.note.value_or("");
        expectBounds(e.gammaDose, row.gamma[0], row.gamma[1], row.gamma[2], what + " gamma");
        expectBounds(e.neutronDose, row.neutron[0], row.neutron[1], row.neutron[2],
                     what + " neutron");
        expectBounds(e.totalDose, row.total[0], row.total[1], row.total[2], what + " total");
        if (!row.gamma[0]) { // totals only: the limits are there all the same
            EXPECT_TRUE(e.gammaDose.lower && e.gammaDose.upper) << what;
            EXPECT_TRUE(e.neutronDose.lower && e.neutronDose.upper) << what;
        }
    }
}

// 1 dicentric in 2000 cells is below C = (C_g + C_n)/2 = 1.473e-3: every dose
// and its lower limit are 0 and no upper limit is made up; the yield keeps
// its own. No dicentric at all has no yield upper limit either.
TEST(MixedField, AtOrBelowTheBackgroundHasNoUpperLimits) {
    const Bounds zero{0.0, 0.0, std::nullopt};
    const MixedFieldEstimate below = estimateMixedField(gammaCurve(), neutronCurve(), Field,
                                                        summarizeCase(pointFromTotals(0, 2000, 1)));
    EXPECT_NEAR(below.background, (0.0012803190139270176 + 1.6659305e-3) / 2, 1e-18);
    EXPECT_TRUE(agreesToDigitsShown(below.background, "1.473e-3"));
    EXPECT_EQ(below.gammaDose, zero);
    EXPECT_EQ(below.neutronDose, zero);
    EXPECT_EQ(below.totalDose, zero);
    EXPECT_EQ(below.note, std::string(MixedFieldBackgroundNote));
    EXPECT_EQ(below.yield.value, 0.0005);
    EXPECT_EQ(below.yield.upper, 0.0005 + 1.96 * std::sqrt(1.0) / 2000);
    EXPECT_EQ(below.yield.lower, 0.0);

    const MixedFieldEstimate none = estimateMixedField(gammaCurve(), neutronCurve(), Field,
                                                       summarizeCase(pointFromTotals(0, 500, 0)));
    EXPECT_EQ(none.gammaDose, zero);
    EXPECT_EQ(none.totalDose, zero);
    EXPECT_EQ(none.yield, (Bounds{0.0, 0.0, std::nullopt}));
    ASSERT_TRUE(none.note);
    EXPECT_NE(none.note->find("no aberration was seen"), std::string::npos);
}

// A neutron curve without its covariance (typed, or stored without one): the
// doses are those of the curve with it, and their limits are absent rather
// than the far narrower ones of the gamma curve and the yield alone.
TEST(MixedField, NeutronCurveWithoutCovarianceHasNoLimits) {
    ExposureCurve bare = neutronCurve();
    bare.covariance = {};
    bare.fittedCount = 0;
    const CaseSummary summary = summarizeCase(pointFromDistribution(0, {9, 24, 8, 15, 6}));
    const MixedFieldEstimate with =
        estimateMixedField(gammaCurve(), neutronCurve(), Field, summary);
    const MixedFieldEstimate without = estimateMixedField(gammaCurve(), bare, Field, summary);
    EXPECT_EQ(without.note, std::string(MixedFieldNeutronCovarianceNote));
    EXPECT_EQ(without.yield, with.yield);
    for (const auto &[a, b] : {std::pair{without.gammaDose, with.gammaDose},
                               std::pair{without.neutronDose, with.neutronDose},
                               std::pair{without.totalDose, with.totalDose}}) {
        EXPECT_EQ(a, (Bounds{std::nullopt, b.value, std::nullopt}));
        EXPECT_TRUE(b.lower && b.upper);
    }
}

// A linear neutron curve measured with photons in its beam: the photons'
// beta has nothing to come out of, so beta_n' would be negative and is held
// at 0; alpha_n' keeps the gamma share out. A linear-quadratic neutron curve
// with enough beta keeps its own, and a beta smaller than the photons' is
// held as well.
TEST(MixedField, PureNeutronCoefficientsAreHeldAtZero) {
    const ExposureCurve gamma = gammaCurve();
    const PureNeutronCurve linear = pureNeutronCurve(gamma, neutronCurve(), {1.78, 0.1});
    EXPECT_DOUBLE_EQ(linear.alpha, (0.77187898 - 0.1 * 0.021038724328020023) / 0.9);
    EXPECT_FALSE(linear.alphaHeld);
    EXPECT_EQ(linear.beta, 0.0);
    EXPECT_TRUE(linear.betaHeld);

    const PureNeutronCurve pure = pureNeutronCurve(gamma, neutronCurve(), {1.78, 0});
    EXPECT_EQ(pure.alpha, 0.77187898);
    EXPECT_EQ(pure.beta, 0.0);
    EXPECT_FALSE(pure.alphaHeld || pure.betaHeld);

    ExposureCurve quadratic = neutronCurve();
    quadratic.beta = 0.05;
    const PureNeutronCurve kept = pureNeutronCurve(gamma, quadratic, {1.78, 0.2});
    EXPECT_DOUBLE_EQ(kept.beta, (0.05 - 0.04 * 0.063032534043601901) / 0.64);
    EXPECT_FALSE(kept.betaHeld);
    quadratic.beta = 0.002;
    EXPECT_TRUE(pureNeutronCurve(gamma, quadratic, {1.78, 0.2}).betaHeld);

    // A photon fraction larger than the beam's own alpha allows holds alpha.
    ExposureCurve weak = neutronCurve();
    weak.alpha = 0.001;
    const PureNeutronCurve held = pureNeutronCurve(gamma, weak, {1.78, 0.5});
    EXPECT_EQ(held.alpha, 0.0);
    EXPECT_TRUE(held.alphaHeld);
}

// The limits' variance is g'·V·g over both curves and the yield: each part
// checked against the gradient of the dose itself, by central differences of
// the gamma dose the estimate gives, for a pure beam, for photons with beta
// held, and for a linear-quadratic neutron curve with alpha held.
TEST(MixedField, VarianceIsTheDeltaMethodOfTheDoseItself) {
    const auto doseOf = [](const ExposureCurve &g, const ExposureCurve &n, const MixedField &f,
                           const CaseSummary &s) {
        return *estimateMixedField(g, n, f, s).gammaDose.value;
    };
    ExposureCurve quadratic = neutronCurve();
    quadratic.alpha = 0.01;
    quadratic.beta = 0.08;
    quadratic.covariance =
        Covariance{{{1e-6, -2e-6, 1e-6}, {-2e-6, 4e-5, -1e-5}, {1e-6, -1e-5, 3e-5}}};
    struct Row {
        ExposureCurve neutron;
        MixedField field;
    } const rows[] = {
        {neutronCurve(), {1.78, 0}}, {neutronCurve(), {1.78, 0.1}}, {quadratic, {0.5, 0.3}}};
    const CaseSummary summary = summarizeCase(pointFromDistribution(0, {20, 15, 10, 8, 5, 2}));
    for (const Row &row : rows) {
        const ExposureCurve gamma = gammaCurve();
        const MixedFieldEstimate e = estimateMixedField(gamma, row.neutron, row.field, summary);
        ASSERT_TRUE(e.gammaDose.upper);
        const double sd = (*e.gammaDose.upper - *e.gammaDose.value) / 1.96;

        // The seven derivatives, x = (C_g, alpha_g, beta_g, C_n, alpha_n, beta_n, y).
        std::array<double, 7> h{};
        for (int i = 0; i < 7; ++i) {
            ExposureCurve g = gamma;
            ExposureCurve n = row.neutron;
            CaseSummary s = summary;
            double *x = i == 6  ? &s.yield
                        : i < 3 ? (i == 0   ? &g.c
                                   : i == 1 ? &g.alpha
                                            : &g.beta)
                                : (i == 3   ? &n.c
                                   : i == 4 ? &n.alpha
                                            : &n.beta);
            const double step = std::max(std::fabs(*x), 1e-3) * 1e-6;
            const double x0 = *x;
            *x = x0 + step;
            const double up = doseOf(g, n, row.field, s);
            *x = x0 - step;
            const double down = doseOf(g, n, row.field, s);
            h[i] = (up - down) / (2 * step);
        }
        double variance = h[6] * h[6] * std::pow(yieldStandardError(summary), 2);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                variance += h[i] * gamma.covariance[i][j] * h[j];
                variance += h[3 + i] * row.neutron.covariance[i][j] * h[3 + j];
            }
        }
        EXPECT_NEAR(sd, std::sqrt(variance), 1e-6 * sd)
            << "R " << row.field.gammaToNeutron << ", P " << row.field.beamPhotonFraction;
        // Dn = Dg/R and the total (1 + 1/R)·Dg, their limits with them.
        const double r = 1 / row.field.gammaToNeutron;
        EXPECT_NEAR(*e.neutronDose.upper - *e.neutronDose.value, r * 1.96 * sd, 1e-12);
        EXPECT_NEAR(*e.totalDose.upper - *e.totalDose.value, (1 + r) * 1.96 * sd, 1e-12);
        EXPECT_DOUBLE_EQ(*e.totalDose.value, (1 + r) * *e.gammaDose.value);
    }
}

// What the callers check before they ask, with the reasons they show; an
// estimate asked all the same gives no doses and says why.
TEST(MixedField, RefusesAFieldItCannotAssess) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        MixedField field;
        bool usable;
    } rows[] = {{{1.78, 0}, true},     {{1e-3, 0.999}, true}, {{0, 0}, false},
                {{-1, 0}, false},      {{nan, 0}, false},     {{inf, 0}, false},
                {{1.78, -0.1}, false}, {{1.78, 1}, false},    {{1.78, 1.5}, false},
                {{1.78, nan}, false}};
    const CaseSummary summary = summarizeCase(pointFromTotals(0, 60, 89));
    for (const auto &row : rows) {
        const auto reason = unusableMixedFieldReason(row.field);
        EXPECT_EQ(!reason, row.usable)
            << row.field.gammaToNeutron << ", " << row.field.beamPhotonFraction;
        const MixedFieldEstimate e =
            estimateMixedField(gammaCurve(), neutronCurve(), row.field, summary);
        EXPECT_EQ(e.totalDose.value.has_value(), row.usable);
        if (reason) {
            EXPECT_EQ(e.note, reason);
            EXPECT_EQ(e.gammaDose, Bounds{});
        }
    }
    EXPECT_EQ(unusableMixedFieldReason({0, 0}),
              "the ratio of the gamma to the neutron dose must be a number above 0");
    EXPECT_EQ(unusableMixedFieldReason({1.78, 1}),
              "the photon fraction of the neutron beam must be a number from 0 up to, but not "
              "including, 1");

    CalibrationCurve typed;
    typed.coefficients = {0.001, 0.02, 0.06};
    const auto protracted = exposureCurve(typed, Protraction{3, 2});
    ASSERT_TRUE(protracted.has_value());
    const MixedFieldEstimate e = estimateMixedField(*protracted, neutronCurve(), Field, summary);
    EXPECT_EQ(e.note, std::string(MixedFieldProtractionNote));
    EXPECT_EQ(e.totalDose, Bounds{});
}

} // namespace
} // namespace karvela
