// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/decimal_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace karvela {
namespace {

// Checks the conversion between numbers and decimal text in both directions: writing with a point
// or a comma, and reading typed fields back. Most groups pair a row struct with a parameterized
// fixture whose body compares one row, and the instantiations supply the rows, so a new case is
// usually just a new row. The writing tests build on one another, because the padded texts keep
// the rounding and the fifteen-digit limit seen in the FormatData rows. The reading tests use an
// empty optional for refused text, which keeps it apart from a valid zero. The last tests, on
// notations and field texts, use plain TEST bodies.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// GoogleTest puts this name into the full test name in place of a running index. Names must
// therefore be unique within one instantiation and use only characters GoogleTest accepts there,
// so no blanks or points. The row type has to be named explicitly, as in rowName<FormatRow>, and
// needs a member called name.
template <typename Row> std::string rowName(const testing::TestParamInfo<Row> &info) {
    return info.param.name;
}

// FormatData -----------------------------------------------------------------

struct FormatRow {
    std::string name;
    double x;
    // The largest number of decimals, not a fixed width: 1.5 with 6 is written "1.5" and 2.0 is
    // written "2".
    int decimals;
    char separator;
    std::string expected;
};

// The empty fixture only ties the row type to a suite name; every instantiation under that name
// runs through the same test body.
class FormatDataTest : public testing::TestWithParam<FormatRow> {};

// The comparison is on exact text, so a stray trailing zero, a lost minus or a lower-case e in the
// exponent fails the row.
TEST_P(FormatDataTest, WritesRoundedValue) {
    const auto &row = GetParam();
    EXPECT_EQ(FormatData(row.x, row.decimals, row.separator), row.expected);
}

// The value is scaled by a power of ten, rounded to a whole number with halves going to the even
// neighbour, and scaled back. For 0.12345678 at six decimals that is 123456.78, then 123457, then
// "0.123457". For -0.0000004 it is -0.4, which rounds to zero and must lose its minus. Several
// rows depend on the last bits of the scaled value, so another way of computing the power of ten
// can change their results.
INSTANTIATE_TEST_SUITE_P(
    Rounding, FormatDataTest,
    testing::Values(FormatRow{"OneAndAHalf", 1.5, 6, '.', "1.5"},
                    FormatRow{"OneAndAHalfComma", 1.5, 6, ',', "1,5"},
                    FormatRow{"NoTrailingZeros", 2.0, 6, '.', "2"},
                    FormatRow{"RoundsAtSixDecimals", 0.12345678, 6, '.', "0.123457"},
                    FormatRow{"NegativeRoundingToZeroHasNoMinus", -0.0000004, 6, '.', "0"},
                    FormatRow{"NegativeZero", -0.0, 6, '.', "0"},
                    // With no decimals the power of ten is exactly 1 and these halves are
                    // exact: they must go to the even neighbour.
                    FormatRow{"HalfGoesToEvenZero", 0.5, 0, '.', "0"},
                    FormatRow{"TwoAndAHalfGoesDown", 2.5, 0, '.', "2"},
                    FormatRow{"ThreeAndAHalfGoesUp", 3.5, 0, '.', "4"},
                    FormatRow{"NegativeHalfGoesToEven", -2.5, 0, '.', "-2"},
                    // 0.25 and 0.75 are exact binary values and 10 is exact: true halves.
                    FormatRow{"QuarterAtOneDecimalGoesDown", 0.25, 1, '.', "0.2"},
                    FormatRow{"ThreeQuartersAtOneDecimalGoesUp", 0.75, 1, '.', "0.8"},
                    // 0.35 is stored as 0.34999999999999997...: below the half.
                    FormatRow{"StoredValueBelowHalf", 0.35, 1, '.', "0.3"},
                    // 0.125 and 0.1875 are exact halves at two and three decimals, but
                    // exp(2 ln 10) in extended precision lies a hair above 100 and
                    // exp(3 ln 10) a hair below 1000: the scaled values are 12.5 + 9e-19
                    // and 187.5 - 3e-17, which are no longer halves.
                    FormatRow{"PowerOfTenAboveHundredTipsHalfUp", 0.125, 2, '.', "0.13"},
                    FormatRow{"PowerOfTenBelowThousandTipsHalfDown", 0.1875, 3, '.', "0.187"}),
    rowName<FormatRow>);

// After rounding, at most fifteen significant digits are written. 1234567890.123456 has ten digits
// before the point, which leaves five behind it although six were asked for. Exponent form begins
// below 0.00001 and at 1e15, and is written with a capital E, no plus sign and no padding zeros,
// as in "1E15".
INSTANTIATE_TEST_SUITE_P(
    GeneralFormat, FormatDataTest,
    testing::Values(FormatRow{"SmallestFixedExponent", 0.00001, 10, '.', "0.00001"},
                    FormatRow{"ExponentFormBelowFiveZeros", 0.000001, 6, '.', "1E-6"},
                    FormatRow{"ExponentFormWithFraction", 0.0000015, 7, ',', "1,5E-6"},
                    FormatRow{"LargestFixed", 999999999999999.0, 0, '.', "999999999999999"},
                    FormatRow{"ExponentFormFromFifteenIntegerDigitsOn", 1e15, 0, '.', "1E15"},
                    FormatRow{"LargeExponentWithFraction", 1.5e18, 0, ',', "1,5E18"},
                    FormatRow{"FifteenSignificantDigits", 1234567890.123456, 6, '.',
                              "1234567890.12346"},
                    FormatRow{"FifteenDigitsRoundUpToOne", 0.99999999999999994, 17, '.', "1"}),
    rowName<FormatRow>);

// Values the rounding cannot hold: written without UB and readable.
INSTANTIATE_TEST_SUITE_P(
    OutOfRange, FormatDataTest,
    testing::Values(
        FormatRow{"NaN", kNaN, 6, '.', "NaN"}, FormatRow{"Infinity", kInf, 6, '.', "Inf"},
        FormatRow{"NegativeInfinity", -kInf, 6, ',', "-Inf"},
        FormatRow{"ScaledBeyond64Bits", 1e13, 6, '.', "10000000000000"},
        FormatRow{"ScaledBeyond64BitsUnrounded", 9300000000000.1234, 6, ',', "9300000000000,12"},
        FormatRow{"HugeNegative", -1.5e20, 6, '.', "-1.5E20"},
        // 2^63 is one past the largest int64, -2^63 is the smallest.
        FormatRow{"TwoToThe63", 9223372036854775808.0, 0, '.', "9.22337203685478E18"},
        FormatRow{"MinusTwoToThe63", -9223372036854775808.0, 0, '.', "-9.22337203685478E18"},
        FormatRow{"PowerOfTenOverflows", 1.25, 5000, '.', "1.25"},
        FormatRow{"ZeroTimesOverflowingPower", 0.0, 5000, '.', "0"},
        FormatRow{"NegativeZeroTimesOverflowingPower", -0.0, 5000, '.', "0"}),
    rowName<FormatRow>);

// ResultText and PlotNumberText ------------------------------------------------

struct PatternRow {
    // These rows serve both ResultText and PlotNumberText. There is no field for decimals because
    // each function fixes its own number, six or four.
    std::string name;
    double x;
    char separator;
    std::string expected;
};

// A fixture of its own, although PlotNumberTextTest has the same row type: a body runs for all
// rows of its suite, so sharing one would send six-decimal rows through the four-decimal function.
class ResultTextTest : public testing::TestWithParam<PatternRow> {};

TEST_P(ResultTextTest, WritesSixDecimals) {
    const auto &row = GetParam();
    EXPECT_EQ(ResultText(row.x, row.separator), row.expected);
}

// Unlike FormatData, the decimals are filled up to exactly six. Digits beyond the fifteenth are
// zeros, not further digits of the value: 98765432109.87654 has eleven digits before the point,
// keeps four behind it and gets two zeros, "98765432109.876500". The minus depends on the rounded
// result: -0.0000007 scales to -0.7 and becomes "-0,000001", while -0.0000004 scales to -0.4 and
// becomes plain zero.
INSTANTIATE_TEST_SUITE_P(
    Values, ResultTextTest,
    testing::Values(
        PatternRow{"OneAndAHalf", 1.5, '.', "1.500000"},
        PatternRow{"OneAndAHalfComma", 1.5, ',', "1,500000"},
        PatternRow{"Zero", 0.0, '.', "0.000000"}, PatternRow{"Fraction", 0.2, ',', "0,200000"},
        PatternRow{"NegativeRoundingToZeroHasNoMinus", -0.0000004, '.', "0.000000"},
        PatternRow{"MinusOneMillionth", -0.000001, '.', "-0.000001"},
        PatternRow{"NegativeRoundingToMinusOneMillionth", -0.0000007, ',', "-0,000001"},
        // FormatData writes "1E-6" for this one; it must read back.
        PatternRow{"OneMillionthThroughExponentForm", 0.000001, '.', "0.000001"},
        PatternRow{"JustBelowInteger", 2.9999996, '.', "3.000000"},
        PatternRow{"JustAboveInteger", 7.0000004, ',', "7,000000"},
        PatternRow{"NegativeJustAboveInteger", -4.9999997, '.', "-5.000000"},
        PatternRow{"FifteenDigitsPadded", 1234567890.123456, '.', "1234567890.123460"},
        PatternRow{"FifteenDigitsPaddedComma", 1234567890.123456, ',', "1234567890,123460"},
        PatternRow{"ElevenIntegerDigitsPadded", 98765432109.87654, '.', "98765432109.876500"}),
    rowName<PatternRow>);

// Decimal halves are not exact in binary: the stored value decides, and the
// power of ten, exp(6 ln 10) = 999999.99999999999966 in extended precision,
// moves the scaled value by less than the distance to the half in all of the
// first four rows.
INSTANTIATE_TEST_SUITE_P(
    Halves, ResultTextTest,
    testing::Values(
        // stored as -4.99999999999999977e-7: scaled -0.49999999999999998
        PatternRow{"MinusHalfMillionthRoundsToZero", -0.0000005, '.', "0.000000"},
        // stored as -1.50000000000000004e-6: scaled beyond -1.5
        PatternRow{"MinusOneAndAHalfMillionthsRoundsAway", -0.0000015, '.', "-0.000002"},
        // stored above the half: up, although the even neighbour would be 2
        PatternRow{"TwoAndAHalfMillionthsStoredAbove", 0.0000025, '.', "0.000003"},
        // stored as 0.12345649999999999680: down, although the decimal half
        // would round up
        PatternRow{"DecimalHalfStoredBelow", 0.1234565, '.', "0.123456"},
        // 3/128 = 0.0234375 is an exact binary half at six decimals; the
        // power of ten just below 10^6 puts it 7e-15 under the half, so it
        // goes down, away from the even neighbour 23438.
        PatternRow{"ExactHalfTippedByPowerOfTen", 3.0 / 128.0, '.', "0.023437"}),
    rowName<PatternRow>);

// 1e13 times 10^6 is 1e19, above the int64 limit of about 9.22e18, yet the text must still end in
// six decimals. Exponent forms are written out in full: -1.5E20 becomes 15 followed by 19 zeros,
// then the separator and the decimals. NaN and the infinities stay words and get no padding.
INSTANTIATE_TEST_SUITE_P(
    OutOfRange, ResultTextTest,
    testing::Values(PatternRow{"NaN", kNaN, '.', "NaN"}, PatternRow{"Infinity", kInf, ',', "Inf"},
                    PatternRow{"NegativeInfinity", -kInf, '.', "-Inf"},
                    PatternRow{"ScaledBeyond64Bits", 1e13, '.', "10000000000000.000000"},
                    PatternRow{"HugeNegative", -1.5e20, ',', "-150000000000000000000,000000"},
                    // FormatData writes "9.22337203685478E18": the digits it
                    // leaves out are zeros, not the binary value 9223372036854779904.
                    PatternRow{"TwoToThe63", 9223372036854775808.0, '.',
                               "9223372036854780000.000000"}),
    rowName<PatternRow>);

class PlotNumberTextTest : public testing::TestWithParam<PatternRow> {};

// Same rules as for ResultText, but with four decimals.
TEST_P(PlotNumberTextTest, WritesFourDecimals) {
    const auto &row = GetParam();
    EXPECT_EQ(PlotNumberText(row.x, row.separator), row.expected);
}

// 12.34567 scales to 123456.7 and is written "12.3457"; -0.00004 scales to -0.4 and loses its
// minus. In the fifteen-digit row twelve digits stand before the point, so three decimals are
// left, .346, and one zero fills the fourth place.
INSTANTIATE_TEST_SUITE_P(
    Values, PlotNumberTextTest,
    testing::Values(PatternRow{"Fraction", 0.2, '.', "0.2000"},
                    PatternRow{"FractionComma", 0.2, ',', "0,2000"},
                    PatternRow{"RoundsAtFourDecimals", 12.34567, '.', "12.3457"},
                    PatternRow{"NegativeRoundingToZeroHasNoMinus", -0.00004, '.', "0.0000"},
                    PatternRow{"NegativeKeepsMinus", -1.23456, ',', "-1,2346"},
                    // stored as 1.4999999999999999e-4: below the half
                    PatternRow{"DecimalHalfStoredBelow", 0.00015, '.', "0.0001"},
                    PatternRow{"FifteenDigitsPadded", 123456789012.345678, '.',
                               "123456789012.3460"},
                    PatternRow{"NaN", kNaN, '.', "NaN"}),
    rowName<PatternRow>);

// decimalFieldValue -------------------------------------------------------------

struct FieldRow {
    std::string name;
    std::string text;
    // The two notations are not symmetric: with '.' a comma is read as a point too, while any
    // other character selects comma notation, where a point is refused.
    char separator;
    // Empty means the text was refused. It must not be confused with 0.0, which is a proper
    // reading, for example of "1e-400".
    std::optional<double> expected;
};

class DecimalFieldValueTest : public testing::TestWithParam<FieldRow> {};

// Two optionals are equal when both are empty or both hold equal values. There is no tolerance, so
// the text has to give the very double that the literal in the row stands for.
TEST_P(DecimalFieldValueTest, ReadsText) {
    const auto &row = GetParam();
    EXPECT_EQ(decimalFieldValue(row.text, row.separator), row.expected);
}

// Blanks and tabs may surround the number but not split it, and digits on one side of the
// separator are enough. A second separator is refused even if it is the other mark, so "1,2.3" is
// never taken for grouped thousands. Values too small for a double become 0, values too large are
// refused: 123456789e301 is about 1.23e309, past the double limit of about 1.8e308, although its
// exponent alone would fit. Words and hexadecimal forms that strtod would accept are refused as
// well.
INSTANTIATE_TEST_SUITE_P(
    PointNotation, DecimalFieldValueTest,
    testing::Values(
        FieldRow{"Point", "0.04925", '.', 0.04925},
        FieldRow{"CommaReadAsPoint", "0,04925", '.', 0.04925}, FieldRow{"Integer", "2", '.', 2.0},
        FieldRow{"BlanksAround", " \t1.5 \t", '.', 1.5}, FieldRow{"Minus", "-2.5", '.', -2.5},
        FieldRow{"Plus", "+3", '.', 3.0}, FieldRow{"NothingBehindSeparator", "5.", '.', 5.0},
        FieldRow{"NothingInFrontOfSeparator", ".5", '.', 0.5},
        FieldRow{"Exponent", "1e3", '.', 1000.0},
        FieldRow{"NegativeExponent", "1.5E-2", '.', 0.015},
        FieldRow{"CommaWithExponent", "2,5e+1", '.', 25.0},
        FieldRow{"UnderflowIsZero", "1e-400", '.', 0.0}, FieldRow{"Empty", "", '.', std::nullopt},
        FieldRow{"OnlyBlanks", "  ", '.', std::nullopt},
        FieldRow{"LoneSeparator", ".", '.', std::nullopt},
        FieldRow{"LoneComma", ",", '.', std::nullopt}, FieldRow{"LoneSign", "-", '.', std::nullopt},
        FieldRow{"TwoSeparators", "1.2.3", '.', std::nullopt},
        FieldRow{"CommaAndPoint", "1,2.3", '.', std::nullopt},
        FieldRow{"BlankInside", "1 5", '.', std::nullopt},
        FieldRow{"TrailingLetter", "1.5x", '.', std::nullopt},
        FieldRow{"ExponentWithoutDigits", "1e", '.', std::nullopt},
        FieldRow{"ExponentWithoutMantissa", "e5", '.', std::nullopt},
        FieldRow{"DoubleSign", "--1", '.', std::nullopt},
        FieldRow{"Infinity", "inf", '.', std::nullopt},
        FieldRow{"NotANumber", "nan", '.', std::nullopt},
        FieldRow{"Hexadecimal", "0x1p3", '.', std::nullopt},
        FieldRow{"Overflow", "1e400", '.', std::nullopt},
        FieldRow{"NegativeOverflow", "-1e400", '.', std::nullopt},
        FieldRow{"OverflowFromLongMantissa", "123456789e301", '.', std::nullopt}),
    rowName<FieldRow>);

// A point makes the text unreadable here, even at the end as in "1.", instead of being skipped or
// ending the number early; "1.5" must become neither 15 nor 1. The row with ';' shows that the
// separator argument is not itself looked for in the text: the comma is still the mark.
INSTANTIATE_TEST_SUITE_P(
    CommaNotation, DecimalFieldValueTest,
    testing::Values(FieldRow{"Comma", "0,04925", ',', 0.04925},
                    FieldRow{"Integer", "100", ',', 100.0},
                    FieldRow{"BlanksAround", " 1,5\t", ',', 1.5},
                    FieldRow{"Minus", "-0,5", ',', -0.5}, FieldRow{"Exponent", "1,5e2", ',', 150.0},
                    FieldRow{"AnyOtherSeparatorMeansComma", "1,5", ';', 1.5},
                    FieldRow{"PointIsUnreadable", "1.5", ',', std::nullopt},
                    FieldRow{"TrailingPointIsUnreadable", "1.", ',', std::nullopt},
                    FieldRow{"CommaAndPoint", "1,2.3", ',', std::nullopt},
                    FieldRow{"TwoCommas", "1,2,3", ',', std::nullopt},
                    FieldRow{"Empty", "", ',', std::nullopt},
                    FieldRow{"LoneSeparator", ",", ',', std::nullopt}),
    rowName<FieldRow>);

// countFieldValue ----------------------------------------------------------------

struct CountRow {
    std::string name;
    std::string text;
    // The result is a signed 32-bit number, and text outside that range gives an empty optional
    // rather than a wrapped or clamped value.
    std::optional<std::int32_t> expected;
};

class CountFieldValueTest : public testing::TestWithParam<CountRow> {};

TEST_P(CountFieldValueTest, ReadsText) {
    const auto &row = GetParam();
    EXPECT_EQ(countFieldValue(row.text), row.expected);
}

// Blanks are accepted in front but not behind, which is stricter than decimalFieldValue. Both ends
// of the range are readable and the next number beyond each is refused. Negative numbers are read
// as they stand, so a caller that needs a count of zero or more has to check that itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, CountFieldValueTest,
    testing::Values(
        CountRow{"Digits", "20", 20}, CountRow{"Zero", "0", 0}, CountRow{"LeadingZeros", "007", 7},
        CountRow{"LeadingBlanks", " \t7", 7}, CountRow{"Plus", "+7", 7},
        CountRow{"Minus", "-7", -7}, CountRow{"Largest", "2147483647", 2147483647},
        CountRow{"Smallest", "-2147483648", std::numeric_limits<std::int32_t>::min()},
        CountRow{"OnePastLargest", "2147483648", std::nullopt},
        CountRow{"OnePastSmallest", "-2147483649", std::nullopt},
        CountRow{"BeyondSixtyFourBits", "99999999999999999999999", std::nullopt},
        CountRow{"Empty", "", std::nullopt}, CountRow{"OnlyBlanks", "  ", std::nullopt},
        CountRow{"LoneSign", "+", std::nullopt}, CountRow{"TrailingBlank", "7 ", std::nullopt},
        CountRow{"BlankAfterSign", "- 7", std::nullopt}, CountRow{"Decimal", "1.5", std::nullopt},
        CountRow{"DecimalComma", "1,5", std::nullopt}, CountRow{"Letter", "a", std::nullopt},
        CountRow{"Hexadecimal", "0x10", std::nullopt}),
    rowName<CountRow>);

// defaultText and notations --------------------------------------------------------

struct DefaultRow {
    std::string name;
    Parameter parameter;
    // Both spellings are written out rather than derived from each other, so a mistake in the
    // conversion between notations cannot hide in the expected text.
    std::string point;
    std::string comma;
};

// Two test bodies use this fixture, so each row runs twice: once for the exact texts and once for
// reading them back.
class DefaultTextTest : public testing::TestWithParam<DefaultRow> {};

TEST_P(DefaultTextTest, GivesTextOfNotation) {
    const auto &row = GetParam();
    EXPECT_EQ(defaultText(row.parameter, Notation::Point), row.point);
    EXPECT_EQ(defaultText(row.parameter, Notation::Comma), row.comma);
}

// Ties defaultText to decimalFieldValue: "0.04925" read with '.' and "0,04925" read with ',' must
// give the same double. The two readings are compared only with each other; the exact texts are
// pinned by the test above.
TEST_P(DefaultTextTest, ReadsAsTheSameNumberInBothNotations) {
    const auto &row = GetParam();
    EXPECT_EQ(decimalFieldValue(defaultText(row.parameter, Notation::Point), '.'),
              decimalFieldValue(defaultText(row.parameter, Notation::Comma), ','));
}

// These texts are pinned literally, so changing a default means changing its row too. Whole
// numbers such as "20" have no separator and look the same in both notations.
INSTANTIATE_TEST_SUITE_P(
    Parameters, DefaultTextTest,
    testing::Values(DefaultRow{"Beta", Parameter::Beta, "0.04925", "0,04925"},
                    DefaultRow{"Alpha", Parameter::Alpha, "0.01645", "0,01645"},
                    DefaultRow{"BackgroundFish", Parameter::BackgroundFish, "0", "0"},
                    DefaultRow{"BackgroundDic", Parameter::BackgroundDic, "0.000476", "0,000476"},
                    DefaultRow{"Time", Parameter::Time, "", ""},
                    DefaultRow{"Time0", Parameter::Time0, "2", "2"},
                    DefaultRow{"Aberrations", Parameter::Aberrations, "20", "20"},
                    DefaultRow{"Cells", Parameter::Cells, "100", "100"}),
    rowName<DefaultRow>);

// Any character other than '.' falls back to comma notation, so the way back is not always the
// identity: an apostrophe gives Notation::Comma, whose separator is ','.
TEST(DecimalNotationTest, OnlyPointSelectsPointNotation) {
    EXPECT_EQ(notationFor('.'), Notation::Point);
    EXPECT_EQ(notationFor(','), Notation::Comma);
    EXPECT_EQ(notationFor('\''), Notation::Comma);
    EXPECT_EQ(separatorOf(Notation::Point), '.');
    EXPECT_EQ(separatorOf(Notation::Comma), ',');
}

// Coefficients handed to a page's field: rounded to what ten characters hold,
// in the page's notation, never in exponent form.
TEST(FieldTextForTest, RoundsToWhatTheFieldHolds) {
    const struct {
        double value;
        // The limit counts every character, including the minus and the separator. "0.06084762"
        // fills ten with eight decimals, while "-0.0123457" has room for only seven. With a limit
        // of 6, 123456.789 has no space left for decimals and is rounded to "123457".
        std::size_t maxLength;
        const char *point;
        const char *comma;
    } rows[] = {
        {0.04925, 10, "0.04925", "0,04925"},
        {0.0608476213, 10, "0.06084762", "0,06084762"},
        {1.2346e-5, 10, "0.00001235", "0,00001235"},
        {3e-12, 10, "0", "0"},
        {-3e-12, 10, "0", "0"},
        {-0.0123456789, 10, "-0.0123457", "-0,0123457"},
        {2.0, 10, "2", "2"},
        {123456.789, 6, "123457", "123457"},
        {9999999999.4, 10, "9999999999", "9999999999"},
    };
    // Both notations must round alike, since the separator takes one character in either. The
    // value is streamed into the message because a plain loop has no row names to show which entry
    // failed.
    for (const auto &row : rows) {
        EXPECT_EQ(fieldTextFor(row.value, row.maxLength, '.'), row.point) << row.value;
        EXPECT_EQ(fieldTextFor(row.value, row.maxLength, ','), row.comma) << row.value;
    }
}

// 12345678901 needs eleven characters before any decimals, and cutting a digit would change its
// size, so the result is empty. NaN and infinity are refused too, unlike in FormatData, which
// writes them as words. A tiny value is no such case: 3e-12 simply rounds to "0".
TEST(FieldTextForTest, RefusesWhatNoFieldCanHold) {
    EXPECT_EQ(fieldTextFor(12345678901.0, 10, '.'), std::nullopt);
    EXPECT_EQ(fieldTextFor(std::numeric_limits<double>::quiet_NaN(), 10, '.'), std::nullopt);
    EXPECT_EQ(fieldTextFor(std::numeric_limits<double>::infinity(), 10, '.'), std::nullopt);
}

} // namespace
} // namespace karvela
