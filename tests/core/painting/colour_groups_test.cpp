// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/painting/colour_groups.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace karvela {
namespace {

// C_k of chromosomes 1 to 22, X, Y, as the painting table holds them; kept
// here so that these tests stand on their own.
constexpr std::array<double, 24> kMale = {
    0.083135, 0.081690, 0.067080, 0.064313, 0.060811, 0.057463, 0.053402, 0.049183,
    0.047165, 0.045518, 0.045208, 0.044501, 0.038379, 0.035765, 0.033738, 0.029867,
    0.026487, 0.025594, 0.021456, 0.020993, 0.015785, 0.016708, 0.026044, 0.009713};
constexpr std::array<double, 24> kFemale = {
    0.081799, 0.080377, 0.066002, 0.063280, 0.059834, 0.056540, 0.052544, 0.048393,
    0.046407, 0.044787, 0.044482, 0.043786, 0.037763, 0.035191, 0.033196, 0.029387,
    0.026062, 0.025182, 0.021111, 0.020656, 0.015531, 0.016440, 0.051251, 0.0};
constexpr long double kMaleFactor = 2.0533L;
constexpr long double kFemaleFactor = 2.0528L;

constexpr Rgb Green = PaintGreen;
constexpr Rgb Red = PaintRed;

ChromosomeColours allIn(Rgb colour) {
    ChromosomeColours colours;
    colours.fill(colour);
    return colours;
}

// base with the chromosomes listed (by number, 1 to 24) recoloured.
ChromosomeColours with(ChromosomeColours base, std::initializer_list<std::pair<int, Rgb>> paints) {
    for (const auto &[k, colour] : paints)
        base[static_cast<std::size_t>(k - 1)] = colour;
    return base;
}

// Chromosomes from..to (by number) each in a colour of its own, none of them
// blue; the others keep the colour of base.
ChromosomeColours ownColours(ChromosomeColours base, int from, int to) {
    for (int k = from; k <= to; ++k)
        base[static_cast<std::size_t>(k - 1)] = 0x100000 + static_cast<Rgb>(k);
    return base;
}

// Expected values were worked out in exact rational arithmetic from the
// decimal fractions and the decimal factors (Python, fractions.Fraction) and
// are given to 20 digits; the K text is that K rounded to six decimals (none
// lies near a tie).
struct GroupCase {
    const char *name;
    ChromosomeColours colours;
    bool isMale;
    int count;
    std::vector<long double> fpi;
    long double dMulti;
    long double kMulti;
    const char *kText; // in the point notation
};

void PrintTo(const GroupCase &c, std::ostream *os) {
    *os << c.name;
}

const ChromosomeColours kBlue = allIn(Counterstain);

// clang-format off
const GroupCase kGroupCases[] = {
    // 1, 2, 4 green and 3, 5, 6 red.
    {"start_up_male", initialColours(), true, 2, {0.229138L, 0.185354L},
     0.285160026788L, 1.7078862654140161458L, "1.707886"},
    {"start_up_female", initialColours(), false, 2, {0.225456L, 0.182376L},
     0.282622823232L, 1.7236382794099940600L, "1.723638"},
    {"all_blue", kBlue, true, 0, {}, 0.0L, 0.0L, "0"},
    {"all_blue_female", kBlue, false, 0, {}, 0.0L, 0.0L, "0"},
    // Without the counterstain a single colour counts as none.
    {"all_24_in_one_colour", allIn(Green), true, 0, {}, 0.0L, 0.0L, "0"},
    // A woman's Y is left out, so 1..23 in one colour is no counterstain either.
    {"female_all_green_y_blue", with(allIn(Green), {{24, Counterstain}}), false, 0, {},
     0.0L, 0.0L, "0"},
    // One colour gives the single-colour K: 1 / (c * fp * (1 - fp)).
    {"chromosome_1_alone", with(kBlue, {{1, Green}}), true, 1, {0.083135L},
     0.076223571775L, 6.3893738099013154261L, "6.389374"},
    {"chromosomes_1_2_4_one_colour", with(kBlue, {{1, Red}, {2, Red}, {4, Red}}), true, 1,
     {0.229138L}, 0.176633776956L, 2.7572353464288796660L, "2.757235"},
    {"y_joins_green_male", with(initialColours(), {{24, Green}}), true, 2,
     {0.238851L, 0.185354L}, 0.288527106229L, 1.6879554214562299410L, "1.687955"},
    {"chromosomes_1_to_6_six_colours", ownColours(kBlue, 1, 6), true, 6,
     {0.083135L, 0.081690L, 0.067080L, 0.064313L, 0.060811L, 0.057463L},
     0.313979917576L, 1.5511211575448385614L, "1.551121"},
    // A blue one step off the counterstain is a paint of its own.
    {"nearly_blue_is_a_colour", with(initialColours(), {{7, 0x0000FE}}), true, 3,
     {0.229138L, 0.185354L, 0.053402L}, 0.3135755514L, 1.5531213802286185569L, "1.553121"},
    {"autosomes_own_colours_x_y_blue", ownColours(kBlue, 1, 22), true, 22,
     {0.083135L, 0.081690L, 0.067080L, 0.064313L, 0.060811L, 0.057463L, 0.053402L,
      0.049183L, 0.047165L, 0.045518L, 0.045208L, 0.044501L, 0.038379L, 0.035765L,
      0.033738L, 0.029867L, 0.026487L, 0.025594L, 0.021456L, 0.020993L, 0.016708L,
      0.015785L},
     0.474170550775L, 1.0271006759072555185L, "1.027101"},
    // No counterstain: one colour too few is counted and Y, the smallest, is dropped.
    {"every_male_chromosome_own_colour", ownColours(kBlue, 1, 24), true, 23,
     {0.083135L, 0.081690L, 0.067080L, 0.064313L, 0.060811L, 0.057463L, 0.053402L,
      0.049183L, 0.047165L, 0.045518L, 0.045208L, 0.044501L, 0.038379L, 0.035765L,
      0.033738L, 0.029867L, 0.026487L, 0.026044L, 0.025594L, 0.021456L, 0.020993L,
      0.016708L, 0.015785L},
     0.474423568235L, 1.0265529071588580710L, "1.026553"},
    // The same for a woman: the smallest is 21, not 22, and her X sits among
    // the large ones.
    {"every_female_chromosome_own_colour", ownColours(kBlue, 1, 24), false, 22,
     {0.081799L, 0.080377L, 0.066002L, 0.063280L, 0.059834L, 0.056540L, 0.052544L,
      0.051251L, 0.048393L, 0.046407L, 0.044787L, 0.044482L, 0.043786L, 0.037763L,
      0.035191L, 0.033196L, 0.029387L, 0.026062L, 0.025182L, 0.021111L, 0.020656L,
      0.016440L},
     0.474299506213L, 1.0270715241664897324L, "1.027072"},
    // Two colours and no counterstain: only the larger group is used.
    {"two_colours_no_counterstain",
     with(allIn(Green), {{13, Red}, {14, Red}, {15, Red}, {16, Red}, {17, Red}, {18, Red},
                         {19, Red}, {20, Red}, {21, Red}, {22, Red}, {23, Red}, {24, Red}}),
     true, 1, {0.699469L}, 0.210212118039L, 2.3168069364391383542L, "2.316807"},
    // 1 + 21 and 7 + 10 both sum to 0.098920, to the last bit: still two
    // groups, one fraction each.
    {"equal_group_sums_are_two_groups",
     with(kBlue, {{1, Green}, {21, Green}, {7, Red}, {10, Red}}), true, 2,
     {0.09892L, 0.09892L}, 0.1684845008L, 2.8905975973091889414L, "2.890598"},
    {"equal_group_sums_beside_a_third",
     with(kBlue, {{1, Green}, {21, Green}, {7, Red}, {10, Red}, {2, 0x777777}}), true, 3,
     {0.09892L, 0.09892L, 0.08169L}, 0.2273396951L, 2.1422606948693762106L, "2.142261"},
};
// clang-format on

class ColourGroupsTest : public ::testing::TestWithParam<GroupCase> {};

TEST_P(ColourGroupsTest, CountFractionsDenominatorAndK) {
    const GroupCase &c = GetParam();
    const ColourGroups r = computeColourGroups(c.colours, c.isMale ? kMale : kFemale, c.isMale,
                                               c.isMale ? kMaleFactor : kFemaleFactor);
    EXPECT_EQ(r.CountOfColours, c.count);
    ASSERT_EQ(r.fpi.size(), c.fpi.size());
    for (std::size_t i = 0; i < c.fpi.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "fp" << i + 1);
        if (c.fpi[i] == 0)
            EXPECT_EQ(r.fpi[i], 0.0);
        else
            EXPECT_NEAR(r.fpi[i], static_cast<double>(c.fpi[i]), 4e-16);
    }
    if (c.dMulti == 0) {
        EXPECT_EQ(r.DMulti, 0.0);
        EXPECT_EQ(r.KMulti, 0.0);
    } else {
        EXPECT_NEAR(r.DMulti, static_cast<double>(c.dMulti), 1e-15);
        EXPECT_NEAR(r.KMulti, static_cast<double>(c.kMulti), 1e-14 * static_cast<double>(c.kMulti));
    }
    EXPECT_EQ(multiKText(r, '.'), c.kText);
    std::string comma = c.kText;
    for (char &ch : comma)
        ch = ch == '.' ? ',' : ch;
    EXPECT_EQ(multiKText(r, ','), comma);
}

INSTANTIATE_TEST_SUITE_P(Assignments, ColourGroupsTest, ::testing::ValuesIn(kGroupCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A woman's Y row takes no part, whatever its colour and even if a fraction
// were supplied for it: the result is that of the Y in counterstain.
TEST(ColourGroups, FemaleYColourChangesNothing) {
    std::array<double, 24> fractions = kFemale;
    fractions[23] = 0.05;
    const ColourGroups reference =
        computeColourGroups(initialColours(), kFemale, false, kFemaleFactor);
    for (const Rgb y : {Counterstain, Green, Red, Rgb{0x123456}}) {
        SCOPED_TRACE(testing::Message() << "Y colour " << y);
        const ColourGroups r =
            computeColourGroups(with(initialColours(), {{24, y}}), fractions, false, kFemaleFactor);
        EXPECT_EQ(r.CountOfColours, reference.CountOfColours);
        EXPECT_EQ(r.fpi, reference.fpi);
        EXPECT_EQ(r.DMulti, reference.DMulti);
        EXPECT_EQ(r.KMulti, reference.KMulti);
    }
}

TEST(ColourGroups, StartUpColours) {
    const ChromosomeColours colours = initialColours();
    for (int k = 1; k <= 24; ++k) {
        SCOPED_TRACE(testing::Message() << "chromosome " << k);
        const Rgb expected = (k == 1 || k == 2 || k == 4)   ? Rgb{0x008000}
                             : (k == 3 || k == 5 || k == 6) ? Rgb{0xFF0000}
                                                            : Rgb{0x0000FF};
        EXPECT_EQ(colours[static_cast<std::size_t>(k - 1)], expected);
    }
}

TEST(ColourGroups, CountText) {
    EXPECT_EQ(colourCountText(0), "0");
    EXPECT_EQ(colourCountText(2), "2");
    EXPECT_EQ(colourCountText(23), "23");
}

} // namespace
} // namespace karvela
