// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/painting/age_background.h"

#include "core/text/decimal_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace karvela {
namespace {

// Compares ageBackground with reference values at chosen ages, then checks how ResultText rounds
// and punctuates the same numbers, and finally that ageListItems offers the ages 1 to 100 in
// order. InitialAge ties the parts together: its background must read 0.002386, the value of the
// row for age 18.
struct AgeCase {
    int age;
    long double background; // to 25 digits in 40-digit decimal arithmetic
    const char *text;       // its result label in the '.' notation
};

TEST(AgeBackground, MatchesTheFormulaAndReadsSixDecimals) {
    // clang-format off
    const AgeCase cases[] = {
        {1, 0.0004554804764254294997675133L, "0.000455"},
        {18, 0.002386017536767688454773156L, "0.002386"},
        {32, 0.004537495186000760357018027L, "0.004537"},
        {33, 0.004713969930481310835962641L, "0.004714"},
        {34, 0.004893736962898154821376799L, "0.004894"},
        {50, 0.008260922525021503114499889L, "0.008261"},
        {100, 0.02722930713455047365243655L, "0.027229"},
    };
    // clang-format on
    for (const AgeCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "age " << c.age);
        const double background = ageBackground(c.age);
        // One or two units in the last place of a double.
        EXPECT_NEAR(background, static_cast<double>(c.background),
                    4e-16 * static_cast<double>(c.background));
        // The text is made from the computed double, not from the reference, so rounding is tested
        // on real output: age 33 gives 0.00471396..., which must round up to 0.004714.
        EXPECT_EQ(ResultText(background, '.'), c.text);
    }
}

TEST(AgeBackground, InitialAgeReadsWithEitherSeparator) {
    EXPECT_EQ(ResultText(ageBackground(InitialAge), '.'), "0.002386");
    EXPECT_EQ(ResultText(ageBackground(InitialAge), ','), "0,002386");
}

TEST(AgeListItems, OffersEveryAgeFrom1To100WithTheInitialAgeEighteenth) {
    const std::vector<int> ages = ageListItems();
    ASSERT_EQ(ages.size(), 100u);
    for (std::size_t i = 0; i < ages.size(); ++i) {
        EXPECT_EQ(ages[i], static_cast<int>(i) + 1);
    }
    // The offset counts from zero, so 17 means age 18. Were the age absent, find would return the
    // end and the offset would be 100.
    EXPECT_EQ(std::find(ages.begin(), ages.end(), InitialAge) - ages.begin(), 17);
}

} // namespace
} // namespace karvela
