// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/config/kvc_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

namespace karvela {

// Checks the text form of the five KvcValues in both directions: kvcReal and writeKvc produce it,
// parseKvc reads it back or returns nothing. The first line of a file carries no value; after it
// come aberrations, cells, beta, alpha and a, one to a line. Tables cover single reals and whole
// files, then two tests cut files at each length and send values through write, parse and write
// again. This printer shows reals through kvcReal, so a failure message has the digits a file
// would have.
void PrintTo(const KvcValues &v, std::ostream *os) {
    *os << '{' << v.aberrations << ", " << v.cells << ", " << kvcReal(v.beta) << ", "
        << kvcReal(v.alpha) << ", " << kvcReal(v.a) << '}';
}

namespace {

// The file opens with an empty line, the counts are written bare, and each real that is not
// negative has a blank where the minus would stand.
TEST(KvcWrite, DefaultFishParametersGiveTheReferenceBytes) {
    EXPECT_EQ(writeKvc({20, 100, 0.04925, 0.01645, 0.0}),
              "\n20\n100\n 4.92500000000000E-002\n 1.64500000000000E-002\n"
              " 0.00000000000000E+000\n");
}

// Negative counts are written as they are, down to the smallest 32-bit integer, and negative zero
// loses its sign.
TEST(KvcWrite, NegativeAndExtremeValues) {
    EXPECT_EQ(writeKvc({-7, std::numeric_limits<std::int32_t>::min(), -0.000476, 1e300, -0.0}),
              "\n-7\n-2147483648\n-4.76000000000000E-004\n 1.00000000000000E+300\n"
              " 0.00000000000000E+000\n");
}

struct RealCase {
    const char *name;
    double value;
    const char *text;
};

void PrintTo(const RealCase &c, std::ostream *os) {
    *os << c.name;
}

const double Infinity = std::numeric_limits<double>::infinity();

// The layout is a sign or blank, one digit, the point, 14 decimals, E, the exponent's sign and
// three exponent digits: 1 + 1 + 1 + 14 + 1 + 1 + 3 = 22 characters. That keeps 15 significant
// digits, and rounding may carry: 9.99...e-3 becomes 1.0E-002. Values that are not finite are
// padded on the left to the same width.
const RealCase kRealCases[] = {
    {"beta_default", 0.04925, " 4.92500000000000E-002"},
    {"alpha_default", 0.01645, " 1.64500000000000E-002"},
    {"zero", 0.0, " 0.00000000000000E+000"},
    {"negative_zero_has_no_minus", -0.0, " 0.00000000000000E+000"},
    {"one", 1.0, " 1.00000000000000E+000"},
    {"negative", -0.000476, "-4.76000000000000E-004"},
    {"large", 123456789.0, " 1.23456789000000E+008"},
    {"three_digit_positive_exponent", 1e300, " 1.00000000000000E+300"},
    // Rounding up would write a number beyond every double, which no load
    // could read: the largest magnitudes are written just below it.
    {"largest_double", std::numeric_limits<double>::max(), " 1.79769313486231E+308"},
    {"negative_largest_double", -std::numeric_limits<double>::max(), "-1.79769313486231E+308"},
    {"three_digit_negative_exponent", -2.5e-123, "-2.50000000000000E-123"},
    {"smallest_subnormal", std::numeric_limits<double>::denorm_min(), " 4.94065645841247E-324"},
    {"rounded_to_15_digits", 0.12345678901234567, " 1.23456789012346E-001"},
    {"rounding_carries_into_exponent", 9.9999999999999999e-3, " 1.00000000000000E-002"},
    {"positive_infinity", Infinity, "                  +Inf"},
    {"negative_infinity", -Infinity, "                  -Inf"},
    {"not_a_number", std::numeric_limits<double>::quiet_NaN(), "                   Nan"},
};

class KvcRealTest : public ::testing::TestWithParam<RealCase> {};

TEST_P(KvcRealTest, IsTwentyTwoCharactersInTheFixedLayout) {
    const RealCase &c = GetParam();
    const std::string text = kvcReal(c.value);
    EXPECT_EQ(text, c.text);
    // The text already equals the table's, so this guards the table: a row typed with a blank too
    // many or too few fails here.
    EXPECT_EQ(text.size(), 22u);
}

INSTANTIATE_TEST_SUITE_P(Values, KvcRealTest, ::testing::ValuesIn(kRealCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct ParseCase {
    const char *name;
    const char *file;
    // Empty when the file must be refused.
    std::optional<KvcValues> values;
};

void PrintTo(const ParseCase &c, std::ostream *os) {
    *os << c.name;
}

// In the order aberrations, cells, beta, alpha, a, which is also the order of the lines in a file.
const KvcValues Defaults{20, 100, 0.04925, 0.01645, 0.0};
const std::optional<KvcValues> Refused;

// Counts must be whole decimal numbers within 32 bits. Reals may be plain decimals with a point,
// or the scientific form with exactly the written layout: capital E, 14 decimals, three exponent
// digits. Blanks and empty lines before a value are skipped, and so is text after it once a blank
// or tab has ended it. A last plain decimal needs something after it, since a bare "0" could be
// the start of "0.000476"; a blank or carriage return is enough.
const ParseCase kParseCases[] = {
    {"written_form",
     "\n20\n100\n 4.92500000000000E-002\n 1.64500000000000E-002\n 0.00000000000000E+000\n",
     Defaults},
    {"text_on_the_first_line",
     "Karvela FISH parameters 1 2 3\n20\n100\n 4.92500000000000E-002\n"
     " 1.64500000000000E-002\n 0.00000000000000E+000\n",
     Defaults},
    {"plain_decimals", "\n20\n100\n0.04925\n0.01645\n0.000476\n",
     KvcValues{20, 100, 0.04925, 0.01645, 0.000476}},
    {"crlf_line_ends",
     "\r\n20\r\n100\r\n 4.92500000000000E-002\r\n 1.64500000000000E-002\r\n"
     " 0.00000000000000E+000\r\n",
     Defaults},
    {"written_form_without_final_line_feed",
     "\n20\n100\n 4.92500000000000E-002\n 1.64500000000000E-002\n 0.00000000000000E+000", Defaults},
    {"negative_written_form_without_final_line_feed",
     "\n20\n100\n0.04925\n0.01645\n-4.76000000000000E-004",
     KvcValues{20, 100, 0.04925, 0.01645, -0.000476}},
    {"cut_between_carriage_return_and_line_feed", "\r\n20\r\n100\r\n0.04925\r\n0.01645\r\n0\r",
     Defaults},
    {"plain_decimal_ended_by_a_blank_at_the_end", "\n20\n100\n0.04925\n0.01645\n0 ", Defaults},
    {"text_after_each_value_is_ignored",
     "\n20 translocations\n100\tcells 7\n0.04925 beta\n0.01645 x\n0 y z\n", Defaults},
    {"blanks_tabs_and_empty_lines_before_a_value", "\n\n \t20\n100\n\n\n0.04925\n0.01645\n0\n",
     Defaults},
    {"negative_values_and_integer_limits",
     "\n-2147483648\n2147483647\n-4.76000000000000E-004\n-1.5\n-0.0\n",
     KvcValues{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
               -0.000476, -1.5, 0.0}},
    {"three_digit_exponents",
     "\n1\n2\n 1.00000000000000E+300\n-2.50000000000000E-123\n 4.94065645841247E-324\n",
     KvcValues{1, 2, 1e300, -2.5e-123, 4.94065645841247e-324}},
    {"other_spellings_of_numbers", "\n+20\n0100\n.04925\n1\n+.5\n",
     KvcValues{20, 100, 0.04925, 1.0, 0.5}},

    {"empty_file", "", Refused},
    {"only_the_first_line", "\n", Refused},
    {"first_line_without_line_feed", "20 100 0.04925 0.01645 0", Refused},
    {"a_word_on_line_4", "\n20\n100\nbeta\n0.01645\n0\n", Refused},
    {"ends_before_line_6", "\n20\n100\n0.04925\n0.01645\n", Refused},
    {"ends_after_line_2", "\n20", Refused},
    {"count_above_int32", "\n2147483648\n100\n0.04925\n0.01645\n0\n", Refused},
    {"cells_below_int32", "\n20\n-2147483649\n0.04925\n0.01645\n0\n", Refused},
    {"decimal_count", "\n20.0\n100\n0.04925\n0.01645\n0\n", Refused},
    {"count_with_trailing_letters", "\n20abc\n100\n0.04925\n0.01645\n0\n", Refused},
    {"hexadecimal_count", "\n0x14\n100\n0.04925\n0.01645\n0\n", Refused},
    {"decimal_comma", "\n20\n100\n0,04925\n0.01645\n0\n", Refused},
    {"real_out_of_range", "\n20\n100\n1e999\n0.01645\n0\n", Refused},
    {"infinity", "\n20\n100\n0.04925\n                  +Inf\n0\n", Refused},
    {"not_a_number", "\n20\n100\n0.04925\n0.01645\nnan\n", Refused},
    {"lone_sign", "\n20\n100\n0.04925\n0.01645\n-\n", Refused},

    // Cut off inside the last value: the written 0.555 loses its end.
    {"cut_inside_the_exponent",
     "\n20\n100\n 4.92500000000000E-002\n 1.64500000000000E-002\n 5.55000000000000E-00", Refused},
    {"cut_after_the_exponent_sign",
     "\n20\n100\n 4.92500000000000E-002\n 1.64500000000000E-002\n 5.55000000000000E-", Refused},
    {"cut_inside_the_mantissa", "\n20\n100\n 4.92500000000000E-002\n 1.64500000000000E-002\n 5.55",
     Refused},
    {"cut_plain_decimal", "\n20\n100\n0.04925\n0.01645\n0", Refused},
    {"cut_count", "\n20\n1", Refused},
    // Cut, then given a line end again (as an editor does on saving): the
    // exponent still lacks a digit the save command always writes.
    {"cut_exponent_ended_again",
     "\n20\n100\n 4.92500000000000E-002\n 1.64500000000000E-002\n 5.55000000000000E-00\n", Refused},
    {"scientific_form_with_short_exponent", "\n20\n100\n4.925E-2\n0.01645\n0\n", Refused},
    {"scientific_form_with_short_mantissa", "\n20\n100\n4.925E-002\n0.01645\n0\n", Refused},
    {"lower_case_scientific_form", "\n20\n100\n0.04925\n1e-3\n0\n", Refused},
};

class KvcParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(KvcParseTest, ReadsAllValuesOrNone) {
    const ParseCase &c = GetParam();
    // Compares the whole optional, so a file that should be refused also fails if it yields just
    // some of its values.
    EXPECT_EQ(parseKvc(c.file), c.values);
}

INSTANTIATE_TEST_SUITE_P(Files, KvcParseTest, ::testing::ValuesIn(kParseCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A cut can fall anywhere: every file shorter than the whole is refused, but
// for the written form losing only its final line feed, which leaves every
// value whole. A typed plain decimal without its line end may have lost
// digits, so that one is refused too.
TEST(KvcParse, EveryCutOfAFileIsRefused) {
    // 0.555 is chosen because its shortened forms still look like numbers: "5.55000000000000E-00"
    // would read as 5.55, and "0.55" as 0.55.
    const KvcValues values{20, 100, 0.04925, 0.01645, 0.555};
    const std::string written = writeKvc(values);
    const std::string typed = "\n20\n100\n0.04925\n0.01645\n0.555\n";
    // Both files must parse when whole, or the refusals below would prove nothing about the cuts.
    ASSERT_EQ(parseKvc(written), values);
    ASSERT_EQ(parseKvc(typed), values);
    // Stops two characters short of the whole, because the length that loses just the final line
    // feed is accepted and is checked on its own below.
    for (std::size_t length = 0; length + 1 < written.size(); ++length)
        EXPECT_EQ(parseKvc(written.substr(0, length)), std::nullopt) << written.substr(0, length);
    EXPECT_EQ(parseKvc(written.substr(0, written.size() - 1)), values);
    // Runs one length further than the loop above: for a typed decimal, losing the line feed is
    // itself a reason to refuse.
    for (std::size_t length = 0; length < typed.size(); ++length)
        EXPECT_EQ(parseKvc(typed.substr(0, length)), std::nullopt) << typed.substr(0, length);
}

// Values with at most 15 significant digits come back exactly; any other value
// comes back as its 15-digit rounding, which a second save writes unchanged.
TEST(KvcRoundTrip, WriteThenParse) {
    const struct {
        KvcValues values;
        // True when the parsed values must equal the originals. The smallest subnormal counts as
        // exact, since its 15 written digits are still nearest to that same double.
        bool exact;
    } table[] = {
        {Defaults, true},
        {{0, 0, 0.0, 0.0, 0.0}, true},
        {{-3, 999999, -0.04925, 123456.789012345, 4.76e-4}, true},
        {{std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min(),
          1e-300, -9.87654321e250, std::numeric_limits<double>::denorm_min()},
         true},
        {{7, 11, 0.1 + 0.2, 1.0 / 3.0, std::acos(-1.0)}, false},
        {{1, 1, std::numeric_limits<double>::max(), 0.0, -std::numeric_limits<double>::max()},
         false},
    };
    for (const auto &row : table) {
        const std::string file = writeKvc(row.values);
        const std::optional<KvcValues> back = parseKvc(file);
        ASSERT_TRUE(back.has_value()) << file;
        if (row.exact) {
            EXPECT_EQ(*back, row.values) << file;
        } else {
            EXPECT_EQ(back->aberrations, row.values.aberrations);
            EXPECT_EQ(back->cells, row.values.cells);
            // Guards the table: a row that comes back unchanged belongs under exact and would not
            // test rounding here.
            EXPECT_NE(*back, row.values) << "the row should need rounding";
            // Rounding to 14 decimals moves the mantissa by at most 5e-15, and the mantissa is at
            // least 1, so the relative error stays within 5e-15. The largest double is cut instead
            // of rounded, from 1.79769313486231570 to 1.79769313486231, a relative change of about
            // 3.2e-15. For a zero the tolerance is zero, so it must come back as zero.
            EXPECT_NEAR(back->beta, row.values.beta, 5e-15 * std::fabs(row.values.beta));
            EXPECT_NEAR(back->alpha, row.values.alpha, 5e-15 * std::fabs(row.values.alpha));
            EXPECT_NEAR(back->a, row.values.a, 5e-15 * std::fabs(row.values.a));
        }
        // Saving what was loaded gives the same bytes, so values do not drift over repeated saves,
        // whether or not the first save rounded them.
        EXPECT_EQ(writeKvc(*back), file);
    }
}

} // namespace
} // namespace karvela
