// SPDX-License-Identifier: GPL-3.0-or-later
// The Bayesian dose against posterior summaries computed independently (a
// brute-force Simpson rule on 2e6 points agrees with them to 1e-10), and its
// edges: a mode at 0 or at the prior's bound, a count of 0, the second maximum
// of an uncertain background at 0 Gy, and cases without a posterior.

#include "core/assessment/bayes_dose.h"

#include "../digits_shown.h"
#include "bayes_references.h"
#include "stored_curve.h"

#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace karvela {
namespace {

enum class CurveKind {
    Stored,
    StoredWithoutCovariance,
    StoredSixHours,
    Example3a,
    LinearSteep,
    LinearUncertain
};

ExposureCurve curveOf(CurveKind kind) {
    CalibrationCurve curve = testing::storedDicentricCurve();
    std::optional<Protraction> protraction;
    switch (kind) {
    case CurveKind::Stored:
        break;
    case CurveKind::StoredWithoutCovariance:
        curve.covariance.reset();
        break;
    case CurveKind::StoredSixHours:
        protraction = Protraction{6, 2};
        break;
    case CurveKind::Example3a:
        // A curve through the origin: C was not fitted.
        curve.coefficients = {0, 3.126e-3, 2.537e-2};
        curve.fitted = {false, true, true};
        curve.covariance =
            Covariance{{{0, 0, 0}, {0, 7.205e-6, -3.438e-6}, {0, -3.438e-6, 2.718e-6}}};
        break;
    case CurveKind::LinearSteep:
        // A steep likelihood for 2 aberrations a cell, its peak far above the
        // prior's upper bound.
        curve.model = Model::Linear;
        curve.coefficients = {0, 0.154385, 0};
        curve.fitted = {false, true, false};
        curve.covariance = Covariance{{{0, 0, 0}, {0, 1.33e-6, 0}, {0, 0, 0}}};
        break;
    case CurveKind::LinearUncertain:
        // alpha known to within half of itself: a posterior with a long tail.
        curve.model = Model::Linear;
        curve.coefficients = {0.0012803190139270176, 0.00919152, 0};
        curve.fitted = {true, true, false};
        curve.covariance = Covariance{{{1.1e-8, -4.97e-8, 0}, {-4.97e-8, 2e-5, 0}, {0, 0, 0}}};
        break;
    }
    const auto exposure = exposureCurve(curve, protraction);
    EXPECT_TRUE(exposure.has_value());
    return *exposure;
}

// A reference shown to a few digits: agreement to 1e-6 relative, or to the
// rounding of the digits shown where that is wider (0.347201 may be 0.3472015).
// A reference of 0 is exact: a bound of the prior, or a band beyond any mass.
::testing::AssertionResult agrees(double value, const char *reference) {
    double expected = 0;
    std::from_chars(reference, reference + std::strlen(reference), expected);
    if (expected == 0)
        return value == 0 ? ::testing::AssertionSuccess()
                          : ::testing::AssertionFailure() << value << " is not exactly 0";
    if (std::fabs(value - expected) <= 1e-6 * std::fabs(expected))
        return ::testing::AssertionSuccess();
    return testing::agreesToDigitsShown(value, reference);
}

struct Reference {
    const char *name;
    CurveKind curve;
    std::int64_t cells;
    std::int64_t aberrations;
    BayesPrior prior;
    std::vector<double> edges;
    const char *hpdLower;
    const char *mode;
    const char *hpdUpper;
    const char *mean;
    const char *sd;
    std::vector<const char *> bands; // none where the reference gives none
};

// The published rows, as the command line's tests take them too.
std::vector<Reference> publishedReferences() {
    std::vector<Reference> rows;
    for (const testing::BayesReference &p : testing::BayesReferences) {
        CurveKind curve = CurveKind::Stored;
        switch (p.curve) {
        case testing::BayesReferenceCurve::Stored:
            curve = p.hours > 0 ? CurveKind::StoredSixHours : CurveKind::Stored;
            break;
        case testing::BayesReferenceCurve::StoredWithoutCovariance:
            curve = CurveKind::StoredWithoutCovariance;
            break;
        case testing::BayesReferenceCurve::Example3a:
            curve = CurveKind::Example3a;
            break;
        }
        const auto prior = parseBayesPrior(p.prior);
        const auto edges = parseDoseBands(p.bands);
        EXPECT_TRUE(prior && edges) << p.name;
        rows.push_back({p.name, curve, p.cells, p.aberrations, *prior, *edges, p.values[0],
                        p.values[1], p.values[2], p.values[3], p.values[4], p.probabilities});
    }
    return rows;
}

const std::vector<Reference> References = publishedReferences();

void PrintTo(const Reference &r, std::ostream *os) {
    *os << r.name;
}

// Beyond the published rows: computed for these tests by 30-digit adaptive
// (tanh-sinh) quadrature of the same density, each interval checked to have
// equal densities at its ends (or a bound) and a mass of 0.95 to 1e-9.
const Reference Checked[] = {
    {"steep at the upper bound",
     CurveKind::LinearSteep,
     9953,
     21057,
     uniformPrior(0.5, 3.2),
     {0.5, 1, 2, 4},
     "3.1992433056",
     "3.2",
     "3.2",
     "3.19974739411",
     "0.000252575584758",
     {"0", "0", "0", "1", "0"}},
    // Its peak is so skewed that a search by the density's values alone
    // stops 4e-6 of the mode away.
    {"long tail, exponential prior",
     CurveKind::LinearUncertain,
     563853,
     721,
     gammaPrior(1, 0.1),
     {0.5, 1, 2, 4},
     "0",
     "0.00105510925937",
     "0.224954966318",
     "0.0527571406932",
     "0.156281713761",
     {"0.9837918849", "0.01183686298", "0.003531953481", "0.0007270818452", "0.0001122167977"}},
    {"gamma prior of shape near 1, no aberration",
     CurveKind::StoredWithoutCovariance,
     18,
     0,
     gammaPrior(1.15, 3),
     {0.5, 1, 2, 4},
     "2.19277029626e-9",
     "0.0431455803402",
     "0.703400924288",
     "0.261354300917",
     "0.222129978278",
     {"0.8626614932", "0.1276839453", "0.009645763639", "8.797933334e-6", "8.93423262e-15"}},
};

class BayesReference : public ::testing::TestWithParam<Reference> {};

TEST_P(BayesReference, SummaryAgreesWithTheIndependentComputation) {
    const Reference &r = GetParam();
    const auto e = estimateBayesDose(curveOf(r.curve), r.cells, r.aberrations, r.prior, r.edges);
    ASSERT_TRUE(e.has_value()) << e.error();
    ASSERT_TRUE(e->hpdLower && e->hpdUpper);
    EXPECT_TRUE(agrees(*e->hpdLower, r.hpdLower)) << "HPD lower";
    EXPECT_TRUE(agrees(e->mode, r.mode)) << "mode";
    EXPECT_TRUE(agrees(*e->hpdUpper, r.hpdUpper)) << "HPD upper";
    EXPECT_TRUE(agrees(e->mean, r.mean)) << "mean";
    EXPECT_TRUE(agrees(e->sd, r.sd)) << "sd";
    ASSERT_EQ(e->bands.size(), r.edges.size() + 1);
    double total = 0;
    for (std::size_t i = 0; i < e->bands.size(); ++i) {
        EXPECT_EQ(e->bands[i].lower, i == 0 ? 0.0 : r.edges[i - 1]);
        EXPECT_EQ(e->bands[i].upper, i < r.edges.size() ? std::optional(r.edges[i]) : std::nullopt);
        if (!r.bands.empty()) {
            EXPECT_TRUE(agrees(e->bands[i].probability, r.bands[i])) << "band " << i;
        }
        total += e->bands[i].probability;
    }
    EXPECT_NEAR(total, 1, 1e-12);
    EXPECT_EQ(e->curveUncertainty, r.curve != CurveKind::StoredWithoutCovariance);
    EXPECT_LE(*e->hpdLower, e->mode);
    EXPECT_GE(*e->hpdUpper, e->mode);
}

std::string rowName(const ::testing::TestParamInfo<Reference> &info) {
    std::string name;
    for (const char c : std::string(info.param.name))
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Published, BayesReference, ::testing::ValuesIn(References), rowName);
INSTANTIATE_TEST_SUITE_P(Quadrature, BayesReference, ::testing::ValuesIn(Checked), rowName);

// Example 1's negative-binomial likelihood has a local maximum at 0 Gy: the
// gamma tail of an uncertain background makes 100 dicentrics in 361 cells
// merely improbable there. A search started at 0 would stop on it.
TEST(BayesDose, ModeIsTheGlobalMaximumNotTheOneAtZero) {
    const ExposureCurve curve = curveOf(CurveKind::Stored);
    const auto at = [&](double d) { return bayesLogLikelihood(curve, 361, 100, d); };
    ASSERT_GT(at(0), at(1e-3));
    ASSERT_GT(at(1.9), at(0) + 20);
    const auto e = estimateBayesDose(curve, 361, 100);
    ASSERT_TRUE(e.has_value()) << e.error();
    EXPECT_NEAR(e->mode, 1.931054, 2e-6);
}

TEST(BayesDose, LikelihoodIsTheNegativeBinomialOrPoissonProbability) {
    // The probabilities themselves, each from its own formula: at 1.7 Gy the
    // size r is large, at 0 Gy (the background alone) it is below 8.
    const ExposureCurve nb = curveOf(CurveKind::Stored);
    const double n = 361;
    for (const double d : {0.0, 1.7}) {
        const double f = nb.yieldAt(d);
        const double s2 = nb.yieldVarianceAt(d);
        const double r = f * f / s2;
        const double p = r / (r + n * f);
        for (const std::int64_t x : {0, 1, 5, 17, 100, 400}) {
            const double expected = std::lgamma(r + x) - std::lgamma(r) - std::lgamma(x + 1.0) +
                                    r * std::log(p) + x * std::log1p(-p);
            EXPECT_NEAR(bayesLogLikelihood(nb, 361, x, d), expected, 1e-9 * std::fabs(expected))
                << x << " at " << d;
        }
    }
    const double d = 1.7;
    const ExposureCurve poisson = curveOf(CurveKind::StoredWithoutCovariance);
    const double mean = n * poisson.yieldAt(d);
    EXPECT_NEAR(bayesLogLikelihood(poisson, 361, 100, d),
                100 * std::log(mean) - mean - std::lgamma(101.0), 1e-10);
    // Through the origin at 0 Gy: certain for no aberration, impossible otherwise.
    const ExposureCurve origin = curveOf(CurveKind::Example3a);
    EXPECT_EQ(bayesLogLikelihood(origin, 1811, 0, 0), 0);
    EXPECT_EQ(bayesLogLikelihood(origin, 1811, 3, 0), -std::numeric_limits<double>::infinity());
}

TEST(BayesDose, NotesSayWhatTheNumbersRestOn) {
    const auto bounded =
        estimateBayesDose(curveOf(CurveKind::Stored), 264, 200, uniformPrior(1, 3));
    ASSERT_TRUE(bounded.has_value());
    ASSERT_EQ(bounded->notes.size(), 1u);
    EXPECT_NE(bounded->notes[0].find("upper bound"), std::string::npos) << bounded->notes[0];
    EXPECT_NE(bounded->method.find("negative-binomial"), std::string::npos);
    EXPECT_NE(bounded->method.find("uniform on [1, 3] Gy"), std::string::npos) << bounded->method;

    const auto poisson = estimateBayesDose(curveOf(CurveKind::StoredWithoutCovariance), 361, 100);
    ASSERT_TRUE(poisson.has_value());
    ASSERT_EQ(poisson->notes.size(), 1u);
    EXPECT_NE(poisson->notes[0].find("no covariance"), std::string::npos);
    EXPECT_NE(poisson->method.find("Poisson"), std::string::npos);

    const auto plain = estimateBayesDose(curveOf(CurveKind::Stored), 361, 100);
    ASSERT_TRUE(plain.has_value());
    EXPECT_TRUE(plain->notes.empty());
}

TEST(BayesDose, NoPosteriorGivesTheReason) {
    const ExposureCurve origin = curveOf(CurveKind::Example3a);
    struct Case {
        std::int64_t cells;
        std::int64_t aberrations;
        BayesPrior prior;
        std::vector<double> edges;
        const char *reason;
    };
    const Case cases[] = {
        {0, 0, uniformPrior(0, 10), {1, 2}, "at least one scored cell"},
        {100, -1, uniformPrior(0, 10), {1, 2}, "0 or more"},
        {100, 3, uniformPrior(2, 1), {1, 2}, "LOW (2) must be below its HIGH (1)"},
        {100, 3, gammaPrior(0.5, 1), {1, 2}, "SHAPE must be 1 or more"},
        {100, 3, uniformPrior(0, 10), {2, 1}, "must increase"},
        {100, 3, uniformPrior(0, 10), {}, "empty"},
    };
    for (const Case &c : cases) {
        const auto e = estimateBayesDose(origin, c.cells, c.aberrations, c.prior, c.edges);
        ASSERT_FALSE(e.has_value()) << c.reason;
        EXPECT_NE(e.error().find(c.reason), std::string::npos) << e.error();
    }
    // A pure quadratic through the origin has no yield a double can hold below
    // 1e-162 Gy: 3 aberrations cannot be seen at any dose such a prior allows.
    CalibrationCurve quadratic;
    quadratic.coefficients = {0, 0, 0.06};
    const auto e =
        estimateBayesDose(*exposureCurve(quadratic, std::nullopt), 100, 3, uniformPrior(0, 1e-170));
    ASSERT_FALSE(e.has_value());
    EXPECT_NE(e.error().find("likelihood of the count is 0 at every dose the prior allows"),
              std::string::npos)
        << e.error();
    EXPECT_TRUE(
        estimateBayesDose(*exposureCurve(quadratic, std::nullopt), 100, 0, uniformPrior(0, 1e-170))
            .has_value());
}

TEST(BayesPriorText, ReadsBothFormsAndTheBands) {
    EXPECT_EQ(*parseBayesPrior("uniform:0,10"), uniformPrior(0, 10));
    EXPECT_EQ(*parseBayesPrior("uniform:1.5,3e0"), uniformPrior(1.5, 3));
    EXPECT_EQ(*parseBayesPrior("gamma:4,2"), gammaPrior(4, 2));
    EXPECT_EQ(*parseBayesPrior(DefaultBayesPriorText), defaultBayesPrior());
    EXPECT_EQ(*parseDoseBands("0.5,1,2.5"), (std::vector<double>{0.5, 1, 2.5}));
    EXPECT_EQ(*parseDoseBands(DefaultDoseBandsText), defaultDoseBands());
    EXPECT_EQ(describePrior(gammaPrior(4, 2)), "gamma, shape 4, rate 2 per Gy");
}

TEST(BayesPriorText, EachMistakeIsNamed) {
    using Kind = BayesInputError::Kind;
    struct Case {
        const char *text;
        Kind kind;
        const char *said; // a piece of the message
    };
    const Case priors[] = {
        {"", Kind::Empty, "give uniform:LOW,HIGH or gamma:SHAPE,RATE"},
        {"normal:1,2", Kind::UnknownPrior, "unknown prior \"normal:1,2\""},
        {"uniform", Kind::UnknownPrior, "unknown prior"},
        {"Uniform:0,10", Kind::UnknownPrior, "unknown prior"},
        {"uniform:0", Kind::ValueCount, "needs two numbers"},
        {"gamma:1,2,3", Kind::ValueCount, "gamma:SHAPE,RATE"},
        {"uniform:0,ten", Kind::NotANumber, "HIGH \"ten\" is not a number"},
        {"uniform:,10", Kind::NotANumber, "LOW is empty"},
        {"uniform: 0,10", Kind::NotANumber, "not a number"},
        {"uniform:0,10x", Kind::NotANumber, "not a number"},
        {"uniform:0,1,5", Kind::ValueCount, "two numbers"},
        {"uniform:0,inf", Kind::NotFinite, "not a finite number"},
        {"gamma:nan,1", Kind::NotFinite, "not a finite number"},
        {"uniform:0,1e999", Kind::NotFinite, "out of range"},
        {"uniform:-1,10", Kind::LowNegative, "0 or more, not -1"},
        {"uniform:3,3", Kind::LowNotBelowHigh, "LOW (3) must be below its HIGH (3)"},
        {"gamma:0.5,2", Kind::ShapeBelowOne, "SHAPE must be 1 or more"},
        {"gamma:4,0", Kind::RateNotPositive, "RATE must be above 0, not 0"},
        {"gamma:4,-2", Kind::RateNotPositive, "not -2"},
    };
    for (const Case &c : priors) {
        const auto p = parseBayesPrior(c.text);
        ASSERT_FALSE(p.has_value()) << c.text;
        EXPECT_EQ(p.error().kind, c.kind) << c.text << ": " << p.error().message;
        EXPECT_NE(p.error().message.find(c.said), std::string::npos) << p.error().message;
    }
    const Case bands[] = {
        {"", Kind::Empty, "empty"},
        {"1,,2", Kind::NotANumber, "dose band edge 2 is empty"},
        {"1,2,", Kind::NotANumber, "dose band edge 3 is empty"},
        {"1;2", Kind::NotANumber, "\"1;2\" is not a number"},
        {"1,inf", Kind::NotFinite, "not a finite number"},
        {"0,1", Kind::BandNotPositive, "above 0 Gy"},
        {"-1,1", Kind::BandNotPositive, "not -1"},
        {"1,2,2", Kind::BandsNotIncreasing, "2 follows 2"},
        {"2,1", Kind::BandsNotIncreasing, "1 follows 2"},
    };
    for (const Case &c : bands) {
        const auto b = parseDoseBands(c.text);
        ASSERT_FALSE(b.has_value()) << c.text;
        EXPECT_EQ(b.error().kind, c.kind) << c.text << ": " << b.error().message;
        EXPECT_NE(b.error().message.find(c.said), std::string::npos) << b.error().message;
    }
}

} // namespace
} // namespace karvela
