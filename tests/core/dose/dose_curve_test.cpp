// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/dose/dose_curve.h"
#include "core/dose/yield_limits.h"
#include "core/text/decimal_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace karvela {
namespace {

constexpr double kAlphaDic = 0.01645;
constexpr double kBetaDic = 0.04925;
constexpr double kADic = 0.000476;

// ---------------------------------------------------------------------------
// Protraction factor

// Short Taylor series of G, written out independently of the code under test.
// The first term left out, x^5/2520, is below 4e-19 for x <= 1e-3.
long double shortSeries(long double x) {
    return 1.0L - x / 3.0L + x * x / 12.0L - x * x * x / 60.0L + x * x * x * x / 360.0L;
}

TEST(ProtractionFactor, SmallRatiosFollowTheSeries) {
    // Ratios down to the smallest the six-character time fields allow. The
    // unguarded formula is already wrong in the 7th digit at 1e-6.
    for (const double x : {1e-300, 1e-12, 1e-10, 3e-10, 1e-8, 1e-6, 1e-4, 1e-3}) {
        SCOPED_TRACE(testing::Message() << "x = " << x);
        const long double expected = shortSeries(x);
        const double g = ProtractionFactor(x, 1.0);
        EXPECT_NEAR(g, static_cast<double>(expected), 2.3e-16 * static_cast<double>(expected));
        EXPECT_LE(g, 1.0);
    }
    EXPECT_EQ(ProtractionFactor(1e-300, 1.0), 1.0);
}

struct FactorCase {
    const char *name;
    double t;
    double t0;
    long double expected; // worked out to 20 digits from 2·((x - 1) + e^-x)/x²
};

void PrintTo(const FactorCase &c, std::ostream *os) {
    *os << c.name;
}

// clang-format off
const FactorCase kFactorCases[] = {
    {"pasted_ratio_near_1e_minus_10", 0.0001, 999999.0, 0.99999999996666663333L},
    {"tenth", 0.1, 1.0, 0.96748360719191463109L},
    {"quarter", 0.25, 1.0, 0.92162505828495578385L},
    {"half_hour_over_two_hours", 1.0, 2.0, 0.85224527770106738883L},
    {"t_equal_to_t0_is_two_over_e", 3.0, 3.0, 0.73575888234288464319L},
    {"day_over_two_hours", 24.0, 2.0, 0.15277786311406046289L},
    {"pasted_ratio_near_1e10", 999999.0, 0.0001, 2.0000019998019996020e-10L},
};
// clang-format on

class ProtractionFactorTest : public ::testing::TestWithParam<FactorCase> {};

TEST_P(ProtractionFactorTest, MatchesClosedFormWithinOneUlp) {
    const FactorCase &c = GetParam();
    const double expected = static_cast<double>(c.expected);
    EXPECT_NEAR(ProtractionFactor(c.t, c.t0), expected, 1.2e-16 * expected);
}

INSTANTIATE_TEST_SUITE_P(Ratios, ProtractionFactorTest, ::testing::ValuesIn(kFactorCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ProtractionFactor, EqualTimesGiveExactlyTheNearestDoubleToTwoOverE) {
    // 2/e = 0.735758882342884643191...; the double below is the nearer of its two neighbours.
    constexpr double kTwoOverE = 0.73575888234288466805;
    EXPECT_EQ(ProtractionFactor(2.0, 2.0), kTwoOverE);
    EXPECT_EQ(ProtractionFactor(7.5, 7.5), kTwoOverE);
}

// The evaluation changes method at one ratio; G must keep falling across it,
// double by double, and on a coarse sweep over the whole range of ratios.
TEST(ProtractionFactor, DecreasesMonotonically) {
    for (const double centre : {0.25, 0.5, 1e-3}) {
        double x = centre;
        for (int i = 0; i < 20000; ++i) {
            x = std::nextafter(x, 0.0);
        }
        double previous = ProtractionFactor(x, 1.0);
        for (int i = 0; i < 40000; ++i) {
            x = std::nextafter(x, 1.0);
            const double g = ProtractionFactor(x, 1.0);
            ASSERT_LE(g, previous) << "x = " << x << " near " << centre;
            previous = g;
        }
    }
    double previous = 1.0;
    for (double x = 1e-11; x < 1e11; x *= 1.01) {
        const double g = ProtractionFactor(x, 1.0);
        ASSERT_LE(g, previous) << "x = " << x;
        ASSERT_GT(g, 0.0) << "x = " << x;
        previous = g;
    }
}

// Far beyond any exposure the pages allow: G = 2·r·(1 - r), r = t0/t, also
// when t/t0 is beyond the double range, and without a step where the
// evaluation changes form.
TEST(ProtractionFactor, HugeRatiosFollowTheAsymptote) {
    EXPECT_DOUBLE_EQ(ProtractionFactor(1e30, 1.0), 2e-30);
    EXPECT_DOUBLE_EQ(ProtractionFactor(1e25, 2.0), 4e-25);
    // t/t0 = 1e309: G = 2e-309, a denormal (4.9e-324 apart).
    EXPECT_NEAR(ProtractionFactor(1e300, 1e-9), 2e-309, 1e-322);
    const double from = 0x1p64;
    const double below = ProtractionFactor(std::nextafter(from, 0.0), 1.0);
    const double at = ProtractionFactor(from, 1.0);
    EXPECT_LE(at, below);
    EXPECT_NEAR(at, 2 / from, 1e-15 * (2 / from));
}

// ---------------------------------------------------------------------------
// Dose from the curve

// The positive root by the other form of the quadratic formula,
// D = 2·(F - A) / (alpha + sqrt(alpha² + 4·beta·G·(F - A))), which does not
// cancel; 0 for a yield at or below the background.
double rootByOtherForm(double alpha, double beta, double A, double G, double F) {
    const long double excess = static_cast<long double>(F) - A;
    if (excess <= 0) {
        return 0.0;
    }
    const long double a = alpha;
    return static_cast<double>(2.0L * excess / (a + std::sqrt(a * a + 4.0L * beta * G * excess)));
}

struct DoseCase {
    const char *name;
    double G;
    long double dose; // roots worked out to 20 digits for the 20-in-100 yields
    long double lower;
    long double upper;
};

TEST(DoseTriple, DicentricDefaultsAcuteAndProtracted) {
    // clang-format off
    const DoseCase cases[] = {
        {"acute", 1.0, 1.8526828765925736218L, 1.3493608175386512714L, 2.2535141510744361301L},
        {"t_1_t0_2", ProtractionFactor(1.0, 2.0),
         1.9931089460683508757L, 1.4483290205389179543L, 2.4270838581893699610L},
        {"t_equal_t0", ProtractionFactor(2.0, 2.0),
         2.1305023861833949946L, 1.5446756360117162810L, 2.5973223079248206998L},
        {"t_24_t0_2", ProtractionFactor(24.0, 2.0),
         4.1711113346072805986L, 2.9147120478910616509L, 5.1807581549862792541L},
    };
    // clang-format on
    const Triple F = YieldLimits(20, 100);
    for (const DoseCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Triple D = DoseTriple(kAlphaDic, kBetaDic, kADic, c.G, F.value, F.lower, F.upper);
        EXPECT_NEAR(D.value, static_cast<double>(c.dose), 1e-14);
        EXPECT_NEAR(D.lower, static_cast<double>(c.lower), 1e-14);
        EXPECT_NEAR(D.upper, static_cast<double>(c.upper), 1e-14);
    }
}

struct ZeroDoseCase {
    const char *name;
    double alpha;
    double beta;
    double A;
    double G;
    double F;
};

// Each row reaches a dose of 0 by a different branch of the solution.
TEST(DoseFromYield, YieldAtOrBelowBackgroundGivesPositiveZero) {
    // clang-format off
    const ZeroDoseCase cases[] = {
        {"yield_equal_to_background", kAlphaDic, kBetaDic, kADic, 1.0, kADic},
        {"negative_discriminant", kAlphaDic, kBetaDic, 0.02, 1.0, 0.01},
        {"positive_discriminant_negative_root", kAlphaDic, kBetaDic, 0.02, 1.0, 0.019},
        // 0.5² - 4·0.25·0.25·1 is exactly 0 and the double root is -1.
        {"zero_discriminant_negative_root", 0.5, 0.25, 0.5, 1.0, 0.25},
        // Zero discriminant with alpha = 0: the root is -0 / (2·beta·G).
        {"zero_discriminant_no_linear_term", 0.0, 0.05, 0.1, 1.0, 0.1},
        {"zero_yield_protracted", kAlphaDic, kBetaDic, kADic, 0.15, 0.0},
    };
    // clang-format on
    for (const ZeroDoseCase &c : cases) {
        SCOPED_TRACE(c.name);
        const double d = DoseFromYield(c.alpha, c.beta, c.A, c.G, c.F);
        EXPECT_EQ(d, 0.0);
        EXPECT_FALSE(std::signbit(d));
    }
}

TEST(DoseFromYield, PureQuadraticCurveGivesExactRoot) {
    EXPECT_EQ(DoseFromYield(0.0, 0.05, 0.0, 1.0, 0.2), 2.0);
    EXPECT_EQ(DoseFromYield(0.0, 0.25, 0.0, 1.0, 1.0), 2.0);
    EXPECT_EQ(DoseFromYield(0.0, 1.0, 0.0, 0.25, 1.0), 2.0);
}

// Across the background and up to large yields the dose agrees with the root
// taken the other way, is positive exactly above the background and never falls.
// The tolerance is the rounding of the discriminant to a double, magnified by
// the cancellation in -alpha + sqrt(delta) when the linear term dominates.
TEST(DoseFromYield, FollowsTheCurveAcrossTheBackground) {
    struct Curve {
        const char *name;
        double alpha;
        double beta;
        double A;
        double G;
    };
    const Curve curves[] = {
        {"dicentric_acute", kAlphaDic, kBetaDic, kADic, 1.0},
        {"dicentric_day_long", kAlphaDic, kBetaDic, kADic, ProtractionFactor(24.0, 2.0)},
        {"no_linear_term", 0.0, 0.05, 0.02, 1.0},
        {"large_linear_term", 5.0, 0.001, 0.0, 1.0},
        {"tiny_factor", 0.1, 0.06, 0.003, ProtractionFactor(999999.0, 0.0001)},
    };
    constexpr double kEps = std::numeric_limits<double>::epsilon();
    for (const Curve &curve : curves) {
        SCOPED_TRACE(curve.name);
        double previous = 0.0;
        for (double F = curve.A - 0.01; F < 50.0; F += (F < curve.A + 0.01) ? 1e-4 : 0.05) {
            const double d = DoseFromYield(curve.alpha, curve.beta, curve.A, curve.G, F);
            const double expected = rootByOtherForm(curve.alpha, curve.beta, curve.A, curve.G, F);
            const double quadratic = 2.0 * curve.beta * curve.G;
            const double tolerance =
                4.0 * kEps * expected + kEps * (curve.alpha + quadratic * expected) / quadratic;
            ASSERT_NEAR(d, expected, tolerance) << "F = " << F;
            ASSERT_EQ(d > 0.0, F > curve.A) << "F = " << F;
            ASSERT_GE(d, previous) << "F = " << F;
            previous = d;
        }
    }
}

// Right at the background the rounding of the discriminant must neither invent
// a dose nor lose one. The square root of the rounded alpha² lands above alpha
// for 0.01645 and below it for 0.016, so both ways of going wrong are covered.
TEST(DoseFromYield, SignFollowsTheYieldOneUlpAroundTheBackground) {
    for (const double alpha : {kAlphaDic, 0.016}) {
        for (const double A : {kADic, 0.02, 0.2, 1.0 / 3.0}) {
            SCOPED_TRACE(testing::Message() << "alpha = " << alpha << ", A = " << A);
            double below = A;
            double above = A;
            for (int i = 0; i < 5; ++i) {
                below = std::nextafter(below, 0.0);
                above = std::nextafter(above, 1.0);
                EXPECT_EQ(DoseFromYield(alpha, kBetaDic, A, 1.0, below), 0.0);
                EXPECT_GT(DoseFromYield(alpha, kBetaDic, A, 1.0, above), 0.0);
                EXPECT_GT(DoseFromYield(alpha, kBetaDic, A, 1e-10, above), 0.0);
            }
            EXPECT_EQ(DoseFromYield(alpha, kBetaDic, A, 1.0, A), 0.0);
        }
    }
}

// The positive root of beta·G·D² + alpha·D - (F - A) = 0 found by Newton's
// method in extended precision, without either closed form. Both
// sqrt((F - A)/(beta·G)) and (F - A)/alpha lie above the root, and the
// smaller of them within a factor 2 of it; from above, the steps fall
// monotonically onto the root, and the first that no longer falls ends it.
// Its error is a few units of the 64-bit significand, far below a double's.
long double newtonRoot(double alpha, double beta, double A, double G, double F) {
    const long double excess = static_cast<long double>(F) - A;
    const long double a = alpha;
    const long double q = static_cast<long double>(beta) * G;
    long double d = std::sqrt(excess / q);
    if (a > 0) {
        d = std::min(d, excess / a);
    }
    for (int i = 0; i < 100; ++i) {
        const long double next = d - ((q * d + a) * d - excess) / (2.0L * q * d + a);
        if (!(next < d)) {
            break;
        }
        d = next;
    }
    return d;
}

// How many doubles lie between the dose and the reference.
double ulpsFrom(double dose, long double reference) {
    const double nearest = static_cast<double>(reference);
    const double ulp = std::nextafter(nearest, std::numeric_limits<double>::infinity()) - nearest;
    return static_cast<double>(std::fabs(dose - reference) / ulp);
}

// The linear term may outweigh the quadratic one by any factor the fields let
// through: -alpha + sqrt(delta) then cancels and has to be avoided. For
// alpha/beta from a millionth to 1e20, and yields from one step above the
// background to a million above it, the dose agrees with the extended-precision
// root to within two doubles (A - F, the discriminant and the dose are each
// stored as a double on the way).
TEST(DoseFromYield, MatchesAnExtendedPrecisionRootAtEveryRatio) {
    std::vector<double> ratios{0.0};
    for (int k = 0; k <= 52; ++k) {
        ratios.push_back(1e-6 * std::pow(10.0, k / 2.0));
    }
    for (const double beta : {kBetaDic, 1e-8, 1.0}) {
        for (const double ratio : ratios) {
            const double alpha = ratio * beta;
            for (const double G : {1.0, ProtractionFactor(24.0, 2.0)}) {
                for (const double A : {0.0, kADic}) {
                    // One step above a background of 0 is the smallest
                    // subnormal, where a double holds no relative precision.
                    std::vector<double> yields;
                    if (A > 0) {
                        yields.push_back(std::nextafter(A, 1.0));
                    }
                    for (const double excess : {1e-12, 1e-9, 1e-6, 1e-3, 0.2, 1.0, 100.0, 1e6}) {
                        yields.push_back(A + excess);
                    }
                    for (const double F : yields) {
                        const double d = DoseFromYield(alpha, beta, A, G, F);
                        const long double reference = newtonRoot(alpha, beta, A, G, F);
                        ASSERT_LE(ulpsFrom(d, reference), 2.0)
                            << "alpha " << alpha << " beta " << beta << " G " << G << " A " << A
                            << " F " << F << ": " << d << " against "
                            << static_cast<double>(reference);
                    }
                }
            }
        }
    }
}

// Two cases from the dicentric page (A and G at their defaults, F = n/N) where
// the textbook root kept only its first digit or none: 5.122274 Gy for
// 0.000100, and 0.001001 for 0.001000. The doses were worked out to 21 digits.
TEST(DoseFromYield, LinearTermFarAboveTheQuadraticOne) {
    struct Row {
        const char *name;
        std::int32_t n;
        std::int32_t N;
        double alpha;
        double beta;
        long double dose;
        const char *shown;
    };
    // clang-format off
    const Row rows[] = {
        {"n_999999_in_1_cell", 999999, 1, 9999999999.0, 0.00000001,
         9.99998999623999899962e-5L, "0.000100"},
        {"n_1_in_1_cell", 1, 1, 1000.0, 0.00000001, 9.99523999999990009494e-4L, "0.001000"},
    };
    // clang-format on
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const double d =
            DoseFromYield(row.alpha, row.beta, kADic, 1.0, YieldLimits(row.n, row.N).value);
        EXPECT_LE(ulpsFrom(d, row.dose), 1.0) << d;
        EXPECT_EQ(ResultText(d, '.'), row.shown);
    }
}

TEST(DoseTriple, LimitsBracketTheDoseForEveryCount) {
    for (const double G : {1.0, ProtractionFactor(1.0, 2.0), ProtractionFactor(24.0, 2.0)}) {
        double previous = 0.0;
        for (std::int32_t n = 1; n <= 300; ++n) {
            SCOPED_TRACE(testing::Message() << "n = " << n << ", G = " << G);
            const Triple F = YieldLimits(n, 100);
            const Triple D = DoseTriple(kAlphaDic, kBetaDic, kADic, G, F.value, F.lower, F.upper);
            EXPECT_LE(D.lower, D.value);
            EXPECT_LT(D.value, D.upper);
            EXPECT_GE(D.value, previous);
            EXPECT_EQ(D.value, DoseFromYield(kAlphaDic, kBetaDic, kADic, G, F.value));
            EXPECT_EQ(D.lower, DoseFromYield(kAlphaDic, kBetaDic, kADic, G, F.lower));
            EXPECT_EQ(D.upper, DoseFromYield(kAlphaDic, kBetaDic, kADic, G, F.upper));
            previous = D.value;
        }
    }
}

// Far outside what the fields let through, every admitted combination
// (alpha >= 0, beta > 0, 0 < G <= 1, finite A and F) still gives a finite dose.
TEST(DoseFromYield, ExtremeInputsStayFinite) {
    constexpr double kMax = std::numeric_limits<double>::max();
    constexpr double kTiny = std::numeric_limits<double>::denorm_min();
    const std::vector<double> alphas{0.0, kTiny, 1e-300, 1.0, 1e300, kMax};
    const std::vector<double> betas{kTiny, 1e-300, 1.0, 1e300, kMax};
    const std::vector<double> factors{kTiny, 1e-300, 0.5, 1.0};
    const std::vector<double> yields{-kMax, -1.0, 0.0, kTiny, 1.0, kMax};
    for (const double alpha : alphas) {
        for (const double beta : betas) {
            for (const double G : factors) {
                for (const double A : yields) {
                    for (const double F : yields) {
                        const double d = DoseFromYield(alpha, beta, A, G, F);
                        ASSERT_TRUE(std::isfinite(d) && d >= 0.0)
                            << "alpha " << alpha << " beta " << beta << " G " << G << " A " << A
                            << " F " << F << " gave " << d;
                    }
                }
            }
        }
    }
}

TEST(DoseFromYield, OverflowingIntermediatesKeepTheRoot) {
    constexpr double kMax = std::numeric_limits<double>::max();
    // The discriminant 4e310 is beyond the double range; the root sqrt(F/beta) is not.
    EXPECT_NEAR(DoseFromYield(0.0, 1e10, 0.0, 1.0, 1e300), 1e145, 1e131);
    // A - F is beyond the double range: sqrt(2e308).
    EXPECT_NEAR(DoseFromYield(0.0, 1.0, -1e308, 1.0, 1e308), 1.4142135623730950488e154, 1e140);
    // The root itself, sqrt(1e308 / (1e-300·1e-300)), cannot be a double.
    EXPECT_EQ(DoseFromYield(0.0, 1e-300, 0.0, 1e-300, 1e308), kMax);
}

} // namespace
} // namespace karvela
