// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/actions/dicentric_action.h"
#include "core/assessment/whole_body.h"
#include "core/dose/dose_curve.h"

#include "core/statistics/boost_roots.h"

#include <boost/math/distributions/chi_squared.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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

TEST(WholeBody, ZeroCountGivesZeroDoseAndOnlyTheExactMethodsAnUpperLimit) {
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
        expectAllFinite(e);
        EXPECT_EQ(e.dose.value, 0.0);
        EXPECT_EQ(e.dose.lower, 0.0);
        EXPECT_EQ(e.yield.value, 0.0);
        EXPECT_EQ(e.yield.lower, 0.0);
        if (method == Method::Normal || method == Method::Delta) {
            // sqrt(0)/N has no width: an upper limit of 0 would claim no dose.
            EXPECT_FALSE(e.yield.upper);
            EXPECT_FALSE(e.dose.upper);
            EXPECT_EQ(e.note, std::string(NoAberrationNote));
        } else {
            EXPECT_FALSE(e.note);
            ASSERT_TRUE(e.dose.upper);
            EXPECT_GT(*e.dose.upper, 0.0);
        }
    }
    // Garwood's upper limit of 0 is -ln(0.025), above the background.
    const DoseEstimate exact = estimate(curve, none, Method::ExactPoisson);
    EXPECT_NEAR(*exact.yield.upper, -std::log(0.025) / 500, 1e-12);
}

// At or below the background the delta method reads 0 for the dose and its
// lower limit and has no upper limit, while the yield keeps its own limits.
TEST(WholeBody, DeltaHasNoUpperDoseAtOrBelowTheBackground) {
    const Covariance v{{{1e-7, 0, 0}, {0, 2e-5, -1e-5}, {0, -1e-5, 1.6e-5}}};
    const ExposureCurve curve = curveFor(typedCurve(0.00128, 0.021, 0.063, v));
    const struct {
        const char *name;
        DosePoint counts;
        GenomeScale scale;
        std::optional<double> yieldUpper;
    } rows[] = {
        // 1 in 1000: y = 0.001 < C, upper yield 0.001 + 1.96·0.001.
        {"one in 1000", pointFromTotals(0, 1000, 1), {}, 0.00296},
        {"3 in 10000", pointFromTotals(0, 10000, 3), {}, (3 + 1.96 * std::sqrt(3.0)) / 10000},
        // (40 - 39.5)·2/1000 = 0.001, below C; sd = 2·sqrt(40)/1000.
        {"translocations less their background",
         pointFromTotals(0, 1000, 40),
         {2, 39.5},
         0.001 + 1.96 * 2 * std::sqrt(40.0) / 1000},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const DoseEstimate e = estimate(curve, row.counts, Method::Delta, row.scale);
        EXPECT_EQ(e.dose, (Bounds{0.0, 0.0, std::nullopt}));
        EXPECT_EQ(e.note, std::string(AtBackgroundNote));
        ASSERT_TRUE(e.yield.upper);
        EXPECT_NEAR(*e.yield.upper, *row.yieldUpper, 1e-15);
        EXPECT_EQ(e.yield.lower, 0.0);
        // The exact limits have the upper dose the delta method leaves out.
        EXPECT_TRUE(estimate(curve, row.counts, Method::ExactPoisson, row.scale).dose.upper);
    }
    // 1 in 1000: the exact upper yield 5.5716/1000 reads 0.1430 Gy (Garwood's
    // limit and the root of 0.00128 + 0.021·D + 0.063·D² by hand).
    const DoseEstimate exact = estimate(curve, pointFromTotals(0, 1000, 1), Method::ExactPoisson);
    EXPECT_NEAR(*exact.dose.upper, 0.14300, 5e-5);
}

// The normal method reads each of its yield limits off the curve, so a
// positive upper yield above C gives a positive upper dose even when the
// yield itself is below C.
TEST(NormalMethod, ReadsEachYieldLimitOffTheCurve) {
    const ExposureCurve curve = curveFor(typedCurve(0.00128, 0.021, 0.063));
    const DoseEstimate e = estimate(curve, pointFromTotals(0, 1000, 1), Method::Normal);
    EXPECT_FALSE(e.note);
    EXPECT_EQ(e.yield.lower, 0.0);
    EXPECT_EQ(e.yield.value, 0.001);
    ASSERT_TRUE(e.yield.upper && e.dose.upper);
    EXPECT_NEAR(*e.yield.upper, 0.00296, 1e-18);
    // 0.00128 + 0.021·D + 0.063·D² = 0.00296 at D = 1/15 exactly.
    EXPECT_NEAR(*e.dose.upper, 1.0 / 15, 1e-15);
    EXPECT_EQ(e.dose.value, 0.0);
    EXPECT_EQ(e.dose.lower, 0.0);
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

// Garwood's limits are the chi-squared quantiles halved, whether taken through
// the distribution or the inverse gamma directly; a count Boost refuses is
// refused either way.
TEST(GarwoodLimits, AreTheHalvedChiSquaredQuantiles) {
    namespace bm = boost::math;
    const auto quantiles = [](double count, double a) -> std::optional<CountLimits> {
        try {
            const double lower =
                count > 0 ? bm::quantile(bm::chi_squared_distribution<double>(2 * count), a / 2) / 2
                          : 0.0;
            return CountLimits{lower,
                               bm::quantile(bm::complement(
                                   bm::chi_squared_distribution<double>(2 * count + 2), a / 2)) /
                                   2};
        } catch (const std::exception &) {
            return std::nullopt;
        }
    };
    const auto direct = [](double count, double a) -> std::optional<CountLimits> {
        try {
            return garwoodLimits(count, a);
        } catch (const std::exception &) {
            return std::nullopt;
        }
    };
    for (const double count : {0.0, 1.0, 2.0, 7.0, 100.0, 2047.0, 1e5, 1e6, 3e12}) {
        for (const double a : {0.05, 1 - 0.83, 1 - 0.95}) {
            SCOPED_TRACE(std::to_string(count) + " at " + std::to_string(a));
            const std::optional<CountLimits> expected = quantiles(count, a);
            const std::optional<CountLimits> g = direct(count, a);
            ASSERT_EQ(g.has_value(), expected.has_value());
            if (g) {
                EXPECT_EQ(g->lower, expected->lower);
                EXPECT_EQ(g->upper, expected->upper);
            }
        }
    }
}

// The limits a method reads off a kept count are the ones computed afresh, at
// the level each method asks for (merkle-95's 1 - 0.95 is not exact-poisson's
// 0.05), on both sides of the counts kept, the second time as the first.
TEST(GarwoodLimits, KeptOnesAreThoseComputedAfresh) {
    const ExposureCurve curve = curveFor(typedCurve(
        0.001, 0.02, 0.06,
        Covariance{{{2.2e-7, -1e-6, 5e-7}, {-1e-6, 2.6e-5, -1.8e-5}, {5e-7, -1.8e-5, 1.6e-5}}}));
    const struct {
        Method method;
        double a;
    } levels[] = {
        {Method::ExactPoisson, 0.05}, {Method::Merkle83, 1 - 0.83}, {Method::Merkle95, 1 - 0.95}};
    constexpr std::int64_t Cells = 5000;
    for (const std::int64_t count : {0, 1, 3, 250, 2047, 2048, 4000}) {
        const CountLimits fresh95 = garwoodLimits(static_cast<double>(count), 0.05);
        const CountLimits fresh83 = garwoodLimits(static_cast<double>(count), 1 - 0.83);
        for (int pass = 0; pass < 2; ++pass) {
            for (const auto &level : levels) {
                SCOPED_TRACE(std::to_string(count) + " by " + std::string(nameOf(level.method)) +
                             ", pass " + std::to_string(pass));
                const CountLimits g = garwoodLimits(static_cast<double>(count), level.a);
                const DoseEstimate e =
                    estimate(curve, pointFromTotals(0, Cells, count), level.method);
                const auto yield = [](double limit) {
                    return static_cast<double>(static_cast<long double>(limit) / Cells);
                };
                EXPECT_EQ(e.yield.lower, yield(g.lower));
                EXPECT_EQ(e.yield.upper, yield(g.upper));
            }
        }
        // The levels differ, so a slip from one to another shows.
        EXPECT_NE(fresh95.upper, fresh83.upper);
    }
}

// Cases assessed on several threads at once fill the kept limits together and
// each reads what a single thread would (run under the thread sanitizer, this
// also shows a race on them).
TEST(GarwoodLimits, ThreadsFillingTheKeptOnesAgree) {
    const ExposureCurve curve = curveFor(typedCurve(0.001, 0.02, 0.06));
    constexpr std::int64_t First = 1500;
    constexpr std::int64_t Counts = 200;
    std::vector<std::vector<std::optional<double>>> uppers(4);
    std::vector<std::thread> threads;
    for (auto &mine : uppers)
        threads.emplace_back([&curve, &mine] {
            for (std::int64_t count = First; count < First + Counts; ++count)
                mine.push_back(
                    estimate(curve, pointFromTotals(0, 5000, count), Method::ExactPoisson)
                        .yield.upper);
        });
    for (std::thread &t : threads)
        t.join();
    for (std::int64_t i = 0; i < Counts; ++i) {
        const CountLimits g = garwoodLimits(static_cast<double>(First + i), 0.05);
        for (const auto &mine : uppers)
            ASSERT_EQ(mine[static_cast<std::size_t>(i)],
                      static_cast<double>(static_cast<long double>(g.upper) / 5000));
    }
}

// A variance that is not a positive number leaves the delta limits out with
// the reason, and one that only a double cannot hold still gives limits:
// never an interval of no width.
TEST(WholeBody, DeltaLimitsNeverCollapseOnADegenerateVariance) {
    const DosePoint counts = pointFromTotals(0, 1000, 100); // y = 0.1, sd_y = 0.01

    // Denormal coefficients: dD/dalpha and dD/dbeta pass the double range, but
    // without a covariance only Var(y) counts: sd_D = sd_y/Q with
    // Q = sqrt(alpha² + 4·beta·(y - C)), alpha² being 1e-640.
    const double tiny = 1e-320;
    const DoseEstimate small =
        estimate(curveFor(typedCurve(0.001, tiny, tiny)), counts, Method::Delta);
    ASSERT_TRUE(small.dose.lower && small.dose.value && small.dose.upper)
        << small.note.value_or("");
    const long double q =
        std::sqrt(4.0L * tiny * (static_cast<long double>(0.1) - static_cast<long double>(0.001)));
    const double sd = static_cast<double>(0.01L / q);
    EXPECT_NEAR(*small.dose.upper - *small.dose.value, 1.96 * sd, 1e-12 * sd);
    EXPECT_NEAR(*small.dose.value - *small.dose.lower, 1.96 * sd, 1e-12 * sd);
    EXPECT_FALSE(small.note);

    // A covariance that is no covariance (alpha and beta correlated beyond 1)
    // makes h'·V·h negative, and the curve's band too.
    const ExposureCurve indefinite = curveFor(
        typedCurve(0.001, 0.02, 0.06, Covariance{{{0, 0, 0}, {0, 1e-4, -1}, {0, -1, 1e-4}}}));
    for (const auto &[method, note] :
         {std::pair{Method::Delta, DoseVarianceNote}, std::pair{Method::Merkle83, NegativeBandNote},
          std::pair{Method::Merkle95, NegativeBandNote}}) {
        SCOPED_TRACE(std::string(nameOf(method)));
        const DoseEstimate e = estimate(indefinite, counts, method);
        EXPECT_EQ(e.dose, (Bounds{std::nullopt, indefinite.doseAt(0.1), std::nullopt}));
        EXPECT_EQ(e.note, std::string(note));
        ASSERT_TRUE(e.yield.lower && e.yield.upper);
        EXPECT_LT(*e.yield.lower, *e.yield.upper);
    }
}

// At t = 1e25 h G is 4e-25, so beta·G·D² is below 1e-23 of the yield and the
// curve is C + alpha·D to far beyond double precision; its variance is that
// of a linear curve, (Var C + Var y + 2·D·Cov(C, alpha) + D²·Var alpha)/alpha².
// Written as a difference of near-equal terms, dD/dalpha came out as 0 there.
TEST(WholeBody, DeltaKeepsTheAlphaTermOfTheLongestExposures) {
    const Covariance v{{{1e-7, 2e-7, 0}, {2e-7, 2e-5, -1e-5}, {0, -1e-5, 1.6e-5}}};
    const ExposureCurve curve = curveFor(typedCurve(0.001, 0.02, 0.06, v), Protraction{1e25, 2});
    const DoseEstimate e = estimate(curve, pointFromTotals(0, 500, 150), Method::Delta);
    ASSERT_TRUE(e.dose.lower && e.dose.value && e.dose.upper) << e.note.value_or("");
    const double d = (0.3 - 0.001) / 0.02;
    const double varY = 150.0 / (500.0 * 500.0);
    const double sd = std::sqrt(1e-7 + varY + 2 * d * 2e-7 + d * d * 2e-5) / 0.02;
    EXPECT_NEAR(*e.dose.value, d, 1e-12);
    EXPECT_NEAR(*e.dose.upper, d + 1.96 * sd, 1e-10);
    EXPECT_NEAR(*e.dose.lower, d - 1.96 * sd, 1e-10);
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

// The largest counts either give finite numbers or are refused as a whole,
// with the reason. On C = 0, beta = 1e-300 the dose is sqrt(y/beta) to far
// beyond these tolerances (alpha² + 4·beta·y is all 4·beta·y): 2^26.5·1e150
// for y = 2^53, 1e150 for y = 1, 2^-26.5·1e150 for y = 2^-53 (mpmath). The
// last one's discriminant, 4.4e-316, is a denormal when stored as a double
// the way the pages store it, which costs it digits after the 8th.
TEST(WholeBody, ExtremeCountsAreComputedOrRefusedWithTheReason) {
    // A covariance of zeros: Merkle's methods have limits, from a band of no width.
    const ExposureCurve curve = curveFor(typedCurve(0, 1e-300, 1e-300, Covariance{}));
    const std::int64_t most = MaxCount;
    const DosePoint oneCell = pointFromTotals(0, 1, most);
    const DosePoint oneAberration = pointFromTotals(0, most, 1);
    const DosePoint both = pointFromTotals(0, most, most);
    const char *normalRefuses = "the normal method takes at most 2147483647 cells";
    const char *beyond = "the counts or the curve are beyond what this method can compute";
    const struct {
        const DosePoint *counts;
        Method method;
        double dose;         // the dose when computed, 0 when refused
        const char *refusal; // the note when refused
    } rows[] = {
        {&oneCell, Method::Normal, 0, normalRefuses},
        {&oneCell, Method::ExactPoisson, 0, beyond},
        {&oneCell, Method::Merkle83, 0, beyond},
        {&oneCell, Method::Merkle95, 0, beyond},
        {&oneCell, Method::Delta, 9.49062656242515529e157, nullptr},
        {&oneAberration, Method::Normal, 0, normalRefuses},
        {&oneAberration, Method::ExactPoisson, 1.05367121277235079e142, nullptr},
        {&oneAberration, Method::Merkle83, 1.05367121277235079e142, nullptr},
        {&oneAberration, Method::Merkle95, 1.05367121277235079e142, nullptr},
        {&oneAberration, Method::Delta, 1.05367121277235079e142, nullptr},
        {&both, Method::Normal, 0, normalRefuses},
        {&both, Method::ExactPoisson, 0, beyond},
        {&both, Method::Merkle83, 0, beyond},
        {&both, Method::Merkle95, 0, beyond},
        {&both, Method::Delta, 1e150, nullptr},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::to_string(row.counts->aberrations) + " in " +
                     std::to_string(row.counts->cells) + " by " + std::string(nameOf(row.method)));
        const DoseEstimate e = estimate(curve, *row.counts, row.method);
        if (row.refusal) {
            ASSERT_TRUE(e.note);
            EXPECT_NE(e.note->find(row.refusal), std::string::npos) << *e.note;
            EXPECT_EQ(e.yield, Bounds{});
            EXPECT_EQ(e.dose, Bounds{});
            continue;
        }
        EXPECT_FALSE(e.note) << *e.note;
        ASSERT_TRUE(e.dose.lower && e.dose.value && e.dose.upper);
        expectAllFinite(e);
        EXPECT_NEAR(*e.dose.value, row.dose, 1e-8 * row.dose);
        EXPECT_LT(*e.dose.lower, *e.dose.value);
        EXPECT_LT(*e.dose.value, *e.dose.upper);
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
