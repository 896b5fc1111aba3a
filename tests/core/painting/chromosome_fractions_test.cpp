// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/painting/chromosome_fractions.h"

#include "core/text/decimal_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <ostream>
#include <stdexcept>
#include <string>

namespace karvela {
namespace {

// Checks the table of chromosome fractions for both sexes, the selection built from a set of
// marked chromosomes, and the texts shown for both. Chromosomes are numbered 1 to 24 but stored
// from index 0, and marks and allBut do that shift when they build the flags for
// selectSingleColour. Each selection row then checks Ck, Fp, K and the labels in turn. Rows give
// their texts with a point, and withComma derives the comma form from them.
std::string withComma(std::string text) {
    for (char &c : text) {
        if (c == '.') {
            c = ',';
        }
    }
    return text;
}

// An empty list leaves every flag false, and {1, 2, 4} sets indices 0, 1 and 3. The index is not
// checked, so numbers must stay within 1 to 24.
std::array<bool, 24> marks(std::initializer_list<int> chromosomes) {
    std::array<bool, 24> marked{};
    for (int k : chromosomes) {
        marked[static_cast<std::size_t>(k - 1)] = true;
    }
    return marked;
}

// Zero excludes nothing, so allBut(0) marks all 24, while allBut(24) clears only index 23, the Y.
std::array<bool, 24> allBut(int excluded) {
    std::array<bool, 24> marked{};
    marked.fill(true);
    if (excluded != 0) {
        marked[static_cast<std::size_t>(excluded - 1)] = false;
    }
    return marked;
}

// The table's own check: a mistyped digit anywhere moves one of these sums.
TEST(ChromosomeFractions, SumToOneWithinTheirRoundingByTableOrder) {
    long double female = 0;
    long double male = 0;
    for (const ChromosomeFraction &row : ChromosomeFractions) {
        female += row.female;
        male += row.male;
    }
    // The entries are rounded to six decimals, so the sums miss one slightly. One unit in the last
    // decimal of an entry shifts a sum by 1e-6, far more than the tolerance.
    EXPECT_NEAR(static_cast<double>(female), 1.000001, 1e-15);
    EXPECT_NEAR(static_cast<double>(male), 0.999998, 1e-15);
}

TEST(ChromosomeFractions, RejectsChromosomeOutsideOneTo24) {
    // 0 and 25 are the nearest numbers outside the range, one at each end.
    EXPECT_THROW(chromosomeFraction(0, true), std::out_of_range);
    EXPECT_THROW(chromosomeFraction(25, false), std::out_of_range);
}

// Expected fp is the exact decimal sum of the table values, K worked out from
// it to 25 digits in decimal arithmetic. K = 0 means undefined.
struct SelectionCase {
    const char *name;
    bool isMale;
    std::array<bool, 24> marked;
    // For male 1, 2 and 4 this is 0.083135 + 0.081690 + 0.064313 = 0.229138.
    long double fp;
    long double K;
    // Not always six decimals of fp: 0.999998 and 1.000001 both read "1".
    const char *fpText; // in the '.' notation
    const char *kText;
};

void PrintTo(const SelectionCase &c, std::ostream *os) {
    *os << c.name;
}

// clang-format off
const SelectionCase kSelectionCases[] = {
    {"male_nothing_marked", true, marks({}), 0.0L, 0.0L, "0", "0"},
    {"female_nothing_marked", false, marks({}), 0.0L, 0.0L, "0", "0"},
    // A female has no Y: its mark adds nothing, so K stays undefined.
    {"female_y_alone_adds_nothing", false, marks({24}), 0.0L, 0.0L, "0", "0"},
    {"female_all_23_one_millionth_above_one", false, allBut(24), 1.000001L, 0.0L, "1", "0"},
    {"male_all_24_just_above_limit", true, allBut(0), 0.999998L, 0.0L, "1", "0"},
    {"male_all_but_y", true, allBut(24),
     0.990285L, 50.6226163395938243117253L, "0.990285", "50.622616"},
    {"male_1_2_4", true, marks({1, 2, 4}),
     0.229138L, 2.75723534642887966603526L, "0.229138", "2.757235"},
    {"female_1_2_4", false, marks({1, 2, 4}),
     0.225456L, 2.789622706499191271148105L, "0.225456", "2.789623"},
    {"male_1_alone", true, marks({1}),
     0.083135L, 6.389373809901315426089344L, "0.083135", "6.389374"},
};
// clang-format on

class SingleColourSelectionTest : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(SingleColourSelectionTest, FpKAndTheirLabels) {
    const SelectionCase &c = GetParam();
    const SingleColourSelection s = selectSingleColour(c.marked, c.isMale);

    for (int k = 1; k <= 24; ++k) {
        SCOPED_TRACE(testing::Message() << "chromosome " << k);
        const auto i = static_cast<std::size_t>(k - 1);
        // Compared exactly, because a marked chromosome must carry its table value unchanged and
        // an unmarked one a plain zero.
        EXPECT_EQ(s.Ck[i], c.marked[i] ? chromosomeFraction(k, c.isMale) : 0.0);
    }
    EXPECT_NEAR(s.Fp, static_cast<double>(c.fp), 1e-15);
    // The zeros in the rows are exact literals, so == picks the undefined case reliably. K must
    // then be exactly 0, even where fp is just above one and 1 - fp is negative.
    if (c.K == 0) {
        EXPECT_EQ(s.K, 0.0);
    } else {
        // fp carries a rounding error of its own, which 1 - fp magnifies as fp
        // nears one.
        EXPECT_NEAR(s.K, static_cast<double>(c.K), 1e-13 * static_cast<double>(c.K));
    }

    EXPECT_EQ(fpLabelText(s, '.'), c.fpText);
    EXPECT_EQ(kLabelText(s, '.'), c.kText);
    // Texts without a point, such as "0" and "1", must come out the same with either separator.
    EXPECT_EQ(fpLabelText(s, ','), withComma(c.fpText));
    EXPECT_EQ(kLabelText(s, ','), withComma(c.kText));
}

INSTANTIATE_TEST_SUITE_P(Marks, SingleColourSelectionTest, ::testing::ValuesIn(kSelectionCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct LabelCase {
    const char *name;
    int k;
    bool isMale;
    char separator;
    const char *text;
};

// The sex changes more than X and Y: chromosome 1 reads 0.083135 for a male and 0.081799 for a
// female.
TEST(FractionLabelText, ShowsTheTableValueOfTheSex) {
    // clang-format off
    const LabelCase cases[] = {
        {"male_1", 1, true, '.', "0.083135"},
        {"female_1", 1, false, '.', "0.081799"},
        {"male_1_comma", 1, true, ',', "0,083135"},
        {"female_x_both_copies", 23, false, '.', "0.051251"},
        {"female_y_none", 24, false, '.', "0"},
        {"female_y_none_comma", 24, false, ',', "0"},
        {"male_x", 23, true, '.', "0.026044"},
        {"male_y", 24, true, '.', "0.009713"},
        // Trailing zeros that only the fixed six-decimal labels keep.
        {"male_2_trailing_zero", 2, true, '.', "0.081690"},
        {"male_3_trailing_zero", 3, true, '.', "0.067080"},
        {"female_4_trailing_zero", 4, false, '.', "0.063280"},
        {"female_6_trailing_zero", 6, false, ',', "0,056540"},
        {"female_22_trailing_zero", 22, false, '.', "0.016440"},
    };
    // clang-format on
    for (const LabelCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fractionLabelText(c.k, c.isMale, c.separator), c.text);
    }
}

TEST(FractionLabelText, EveryLabelButTheFemaleYReadsSixDecimalsOfItsValue) {
    for (const bool isMale : {true, false}) {
        for (int k = 1; k <= 24; ++k) {
            SCOPED_TRACE(testing::Message() << (isMale ? "male " : "female ") << k);
            // The female Y reads just "0", which would fail the length check below.
            if (k == 24 && !isMale) {
                continue;
            }
            for (const char separator : {'.', ','}) {
                const std::string text = fractionLabelText(k, isMale, separator);
                // Eight characters are the leading zero, the separator and six decimals.
                ASSERT_EQ(text.size(), 8u) << text;
                // The braces build a string of two characters; with parentheses, '0' would be
                // taken as a repeat count. The outer parentheses keep the macro from splitting its
                // argument at the comma.
                EXPECT_EQ(text.substr(0, 2), (std::string{'0', separator}));
                // Reading the label back must give the very same double, so a label that lost or
                // changed a digit of the table value fails here.
                EXPECT_EQ(decimalFieldValue(text, separator), chromosomeFraction(k, isMale));
            }
        }
    }
}

} // namespace
} // namespace karvela
