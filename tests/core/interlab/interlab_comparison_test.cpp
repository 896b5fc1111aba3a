// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/interlab/interlab_comparison.h"
#include "core/interlab/robust_estimates.h"

#include "../digits_shown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace karvela {
namespace {

using karvela::testing::agreesToDigitsShown;

// Thirteen laboratories' doses: two of them (L12, L13) far out and one (L07)
// in the descending part of Hampel's psi.
const std::vector<double> Thirteen = {2.41, 2.52, 2.48, 2.60, 2.55, 2.39, 3.05,
                                      2.50, 2.47, 2.63, 2.44, 3.60, 2.10};
const std::vector<double> Two = {2.5892299773, 2.6109700086};

enum class Value { Assigned, Sd, U, Z };

struct Reference {
    const char *name;
    const std::vector<double> *doses;
    InterlabAlgorithm algorithm;
    std::optional<double> referenceDose;
    Value value;
    std::size_t lab; // for Z
    const char *expected;
};

class InterlabReference : public ::testing::TestWithParam<Reference> {};

TEST_P(InterlabReference, AgreesToEveryDigitShown) {
    const Reference &r = GetParam();
    const auto c = compareLaboratories(*r.doses, r.algorithm, r.referenceDose);
    ASSERT_TRUE(c) << c.error();
    const double value = r.value == Value::Assigned ? c->assigned
                         : r.value == Value::Sd     ? c->robustSd
                         : r.value == Value::U      ? c->uAssigned
                                                    : c->z.at(r.lab);
    EXPECT_TRUE(agreesToDigitsShown(value, r.expected));
}

constexpr auto A = InterlabAlgorithm::A;
constexpr auto Q = InterlabAlgorithm::QHampel;

INSTANTIATE_TEST_SUITE_P(
    Iso13528, InterlabReference,
    ::testing::Values(Reference{"A_Assigned", &Thirteen, A, {}, Value::Assigned, 0, "2.52189269"},
                      Reference{"A_Sd", &Thirteen, A, {}, Value::Sd, 0, "0.15261795"},
                      Reference{"A_U", &Thirteen, A, {}, Value::U, 0, "0.05291075"},
                      Reference{"A_ZOfL12", &Thirteen, A, {}, Value::Z, 11, "6.6744"},
                      Reference{"A_ZOfL13", &Thirteen, A, {}, Value::Z, 12, "-2.6119"},
                      Reference{"Q_Assigned", &Thirteen, Q, {}, Value::Assigned, 0, "2.49272802"},
                      Reference{"Q_Sd", &Thirteen, Q, {}, Value::Sd, 0, "0.16485073"},
                      Reference{"Q_U", &Thirteen, Q, {}, Value::U, 0, "0.05715171"},
                      Reference{"Q_ZOfL12", &Thirteen, Q, {}, Value::Z, 11, "6.3462"},
                      Reference{"Q_ZOfL07", &Thirteen, Q, {}, Value::Z, 6, "3.1940"},
                      Reference{"A_ReferenceZOfL12", &Thirteen, A, 2.5, Value::Z, 11, "7.2075"},
                      Reference{"Q_ReferenceZOfL12", &Thirteen, Q, 2.5, Value::Z, 11, "6.6727"},
                      Reference{"A_ReferenceAssigned", &Thirteen, A, 2.5, Value::Assigned, 0,
                                "2.5"},
                      Reference{"A_ReferenceU", &Thirteen, A, 2.5, Value::U, 0, "0"},
                      Reference{"A_TwoSd", &Two, A, 2.56, Value::Sd, 0, "0.017432442"},
                      Reference{"A_TwoReferenceZ1", &Two, A, 2.56, Value::Z, 0, "1.6768"},
                      Reference{"A_TwoReferenceZ2", &Two, A, 2.56, Value::Z, 1, "2.9239"},
                      Reference{"Q_TwoSd", &Two, Q, 2.56, Value::Sd, 0, "0.024122135"},
                      Reference{"Q_TwoReferenceZ1", &Two, Q, 2.56, Value::Z, 0, "1.2117"},
                      Reference{"Q_TwoReferenceZ2", &Two, Q, 2.56, Value::Z, 1, "2.1130"},
                      Reference{"A_TwoZ1", &Two, A, {}, Value::Z, 0, "-0.4672"},
                      Reference{"A_TwoZ2", &Two, A, {}, Value::Z, 1, "0.4672"},
                      Reference{"Q_TwoZ1", &Two, Q, {}, Value::Z, 0, "-0.3376"},
                      Reference{"Q_TwoZ2", &Two, Q, {}, Value::Z, 1, "0.3376"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(InterlabComparison, AlgorithmAWinsorisesTheOutliersUntilItStandsStill) {
    const auto a = algorithmA(Thirteen);
    ASSERT_TRUE(a) << a.error();
    EXPECT_TRUE(a->converged);
    EXPECT_EQ(a->winsorised, 3);
    // Linear convergence to 1e-14 s*: about a hundred steps, far from the cap.
    EXPECT_GT(a->iterations, 80);
    EXPECT_LT(a->iterations, 130);
}

// Two laboratories: z is -+0.4672 (A) or -+0.3376 (Q/Hampel) whatever their
// doses, as both s* are proportional to their difference.
TEST(InterlabComparison, TwoLaboratoriesScoreTheSameWhateverTheirDoses) {
    for (const std::vector<double> &doses :
         {std::vector<double>{0.1, 0.2}, std::vector<double>{3.0, 1.0},
          std::vector<double>{5e3, 5e3 + 1e-6}}) {
        for (const auto &[algorithm, expected] : {std::pair{A, "0.4672"}, std::pair{Q, "0.3376"}}) {
            const auto c = compareLaboratories(doses, algorithm);
            ASSERT_TRUE(c) << c.error();
            const bool ascending = doses[0] < doses[1];
            EXPECT_TRUE(agreesToDigitsShown(ascending ? c->z[1] : c->z[0], expected));
            EXPECT_NEAR(c->z[0], -c->z[1], 1e-12);
        }
    }
}

// Two-decimal doses whose differences are equal but for the last bits of
// their binary value make one step of H1; counted apart s* is 0.177527.
TEST(InterlabComparison, NearlyEqualDifferencesAreOneStep) {
    const auto s = qMethodSd(Thirteen);
    ASSERT_TRUE(s) << s.error();
    ASSERT_NE(2.44 - 2.41, 2.47 - 2.44);
    EXPECT_TRUE(agreesToDigitsShown(*s, "0.16485073"));
    // The same doses in another order, and shifted so that other differences
    // round apart, give the same s*.
    std::vector<double> shifted = Thirteen;
    std::reverse(shifted.begin(), shifted.end());
    for (double &d : shifted)
        d += 100.0;
    EXPECT_NEAR(*qMethodSd(shifted), *s, 1e-9);
}

TEST(InterlabComparison, UndefinedScaleIsAnErrorInWords) {
    struct Case {
        std::vector<double> doses;
        InterlabAlgorithm algorithm;
        const char *reason;
    };
    for (const Case &c : {
             Case{{1.0, 1.0, 1.0, 2.0, 3.0}, A, "more than half of the results equal their median"},
             Case{{2.0, 2.0}, A, "more than half of the results equal their median"},
             Case{{2.0, 2.0, 2.0}, Q, "all results are equal"},
             Case{{0.0, 0.0, 0.0}, Q, "all results are equal"},
             Case{{2.0}, A, "at least 2 laboratories; there is 1"},
             Case{{}, Q, "at least 2 laboratories; there are 0"},
         }) {
        for (const std::optional<double> reference :
             {std::optional<double>{}, std::optional{2.0}}) {
            const auto result = compareLaboratories(c.doses, c.algorithm, reference);
            ASSERT_FALSE(result);
            EXPECT_NE(result.error().find(c.reason), std::string::npos) << result.error();
        }
    }
}

// More than half equal: Algorithm A has no start, the Q method counts the
// ties into H1(0) and still has an s*.
TEST(InterlabComparison, TiedResultsLeaveTheQMethodAnSd) {
    const std::vector<double> doses = {1.0, 1.0, 1.0, 2.0, 3.0};
    const auto q = compareLaboratories(doses, Q);
    ASSERT_TRUE(q) << q.error();
    EXPECT_GT(q->robustSd, 0);
    EXPECT_TRUE(std::isfinite(q->z[4]));
}

// Hampel's equation for symmetric data has its root at the centre; for two
// clusters far apart it has one near each and none between.
TEST(InterlabComparison, HampelTakesTheRootNearestTheMedian) {
    const std::vector<double> symmetric = {1.0, 2.0, 3.0, 4.0, 5.0};
    const auto centre = hampelMean(symmetric, 1.0);
    EXPECT_FALSE(centre.medianTaken);
    EXPECT_NEAR(centre.mean, 3.0, 1e-12);

    // The median 10 is a result of the upper cluster: its root wins.
    const std::vector<double> clusters = {0.0, 0.1, 10.0, 10.1, 10.2};
    const auto upper = hampelMean(clusters, 0.1);
    EXPECT_FALSE(upper.medianTaken);
    EXPECT_NEAR(upper.mean, 10.1, 1e-9);

    // Two equal clusters: roots the same distance either side of the median.
    const std::vector<double> even = {0.0, 0.1, 10.0, 10.1};
    const auto tie = hampelMean(even, 0.1);
    EXPECT_TRUE(tie.medianTaken);
    EXPECT_DOUBLE_EQ(tie.mean, 5.05);
    EXPECT_GE(tie.roots, 2);
}

TEST(InterlabComparison, VerdictsAtTheBands) {
    const std::pair<double, ZScoreVerdict> table[] = {
        {0.0, ZScoreVerdict::Satisfactory},    {-2.0, ZScoreVerdict::Satisfactory},
        {2.0001, ZScoreVerdict::Questionable}, {-2.9999, ZScoreVerdict::Questionable},
        {3.0, ZScoreVerdict::Unsatisfactory},  {-6.6, ZScoreVerdict::Unsatisfactory}};
    for (const auto &[z, verdict] : table)
        EXPECT_EQ(verdictOf(z), verdict) << z;
}

TEST(InterlabComparison, AlgorithmNames) {
    EXPECT_EQ(interlabAlgorithmNamed("a"), A);
    EXPECT_EQ(interlabAlgorithmNamed("q-hampel"), Q);
    EXPECT_EQ(interlabAlgorithmNamed("A"), std::nullopt);
    EXPECT_EQ(interlabAlgorithmNamed("hampel"), std::nullopt);
    EXPECT_EQ(nameOf(Q), "q-hampel");
}

} // namespace
} // namespace karvela
