// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/entry/field_validation.h"
#include "core/entry/key_filter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace karvela {
namespace {

using Family = FieldFamily;
using Messages = std::vector<std::string>;
// Short names for the two notations keep each row of the tables below narrow. The same row order
// would otherwise need the qualified enumerator every time.
constexpr auto Point = Notation::Point;
constexpr auto Comma = Notation::Comma;

// Expected once for the second separator and again for each character after it: "1.." gives one
// message, "1.2.3" gives two, for the second point and the 3.
const std::string kPointMany = ".- this symbol is entered many times";
// Comma notation counts both '.' and ',' but names the comma whichever of them was entered, so
// "1.2.3" expects this text twice, next to the two refusals of the points.
const std::string kCommaMany = ",- this symbol is entered many times";

// One field text and the complete list of messages it must raise. The order of the list matters,
// and an empty list means that the text is accepted.
struct ValidationCase {
    const char *name;
    Family family;
    // One element is one code point, so U"1\U0001F600" has two characters and can raise only one
    // message for the second. The view refers to a string literal, which outlives the tests.
    std::u32string_view text;
    Notation notation;
    Messages expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the type. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const ValidationCase &c, std::ostream *os) {
    *os << c.name;
}

// clang-format off
const ValidationCase kValidationCases[] = {
    // Empty and ordinary texts raise nothing.
    {"empty_count", Family::Count, U"", Point, {}},
    {"empty_decimal_point", Family::Decimal, U"", Point, {}},
    {"empty_decimal_comma", Family::Decimal, U"", Comma, {}},
    {"count_digits", Family::Count, U"100", Comma, {}},
    {"default_beta_point", Family::Decimal, U"0.04925", Point, {}},
    {"default_beta_comma", Family::Decimal, U"0,04925", Comma, {}},
    {"trailing_separator_point", Family::Decimal, U"2.", Point, {}},
    {"leading_separator_comma", Family::Decimal, U",5", Comma, {}},

    // Count fields: every character that is not a digit, one message each,
    // whatever the notation.
    {"count_letter", Family::Count, U"2a", Point, {"a- an inadmissible symbol"}},
    {"count_two_letters", Family::Count, U"x1y", Point,
     {"x- an inadmissible symbol", "y- an inadmissible symbol"}},
    {"count_minus", Family::Count, U"-5", Point, {"-- an inadmissible symbol"}},
    {"count_point", Family::Count, U"1.5", Point, {".- an inadmissible symbol"}},
    {"count_comma", Family::Count, U"1,5", Comma, {",- an inadmissible symbol"}},
    {"count_two_points_no_separator_count", Family::Count, U"1.2.3", Point,
     {".- an inadmissible symbol", ".- an inadmissible symbol"}},
    {"count_blank", Family::Count, U" 7", Point, {" - an inadmissible symbol"}},
    {"count_accented_letter", Family::Count, U"\u00e9", Point, {"\xC3\xA9- an inadmissible symbol"}},

    // Decimal fields, point notation.
    {"minus_point", Family::Decimal, U"-0.5", Point, {"-- an inadmissible symbol"}},
    {"comma_point", Family::Decimal, U"0,", Point, {",- an inadmissible symbol"}},
    {"letter_point", Family::Decimal, U"1e5", Point, {"e- an inadmissible symbol"}},
    {"blank_point", Family::Decimal, U"2 ", Point, {" - an inadmissible symbol"}},
    {"two_points_then_digit", Family::Decimal, U"1.2.3", Point, {kPointMany, kPointMany}},
    {"two_points_at_end", Family::Decimal, U"1..", Point, {kPointMany}},
    {"three_points", Family::Decimal, U"...", Point, {kPointMany, kPointMany}},
    // Both checks run on the same character, inadmissible first.
    {"letter_after_second_point", Family::Decimal, U"1.2.x", Point,
     {kPointMany, "x- an inadmissible symbol", kPointMany}},
    // A comma is refused but not counted in this notation.
    {"point_and_comma_point", Family::Decimal, U"1.2,3", Point, {",- an inadmissible symbol"}},

    // Decimal fields, comma notation: both '.' and ',' count as separators.
    {"minus_comma", Family::Decimal, U"-1", Comma, {"-- an inadmissible symbol"}},
    {"point_comma", Family::Decimal, U"0.5", Comma, {".- an inadmissible symbol"}},
    {"two_commas_then_digit", Family::Decimal, U"1,2,3", Comma, {kCommaMany, kCommaMany}},
    {"point_after_comma", Family::Decimal, U"1,5.", Comma,
     {".- an inadmissible symbol", kCommaMany}},
    {"comma_after_point", Family::Decimal, U"0.5,", Comma,
     {".- an inadmissible symbol", kCommaMany}},
    {"two_points_comma", Family::Decimal, U"1.2.3", Comma,
     {".- an inadmissible symbol", ".- an inadmissible symbol", kCommaMany, kCommaMany}},

    // A character beyond 7-bit ASCII is one character, echoed as UTF-8.
    {"accented_letter_decimal", Family::Decimal, U"\u00e9", Comma, {"\xC3\xA9- an inadmissible symbol"}},
    {"astral_character_decimal", Family::Decimal, U"1\U0001F600", Point,
     {"\xF0\x9F\x98\x80- an inadmissible symbol"}},
};
// clang-format on

class FieldValidation : public testing::TestWithParam<ValidationCase> {};

TEST_P(FieldValidation, ReportsInOrder) {
    const ValidationCase &c = GetParam();
    // Comparing whole vectors makes a missing, surplus or reordered message fail, as well as a
    // wrong wording.
    EXPECT_EQ(validationMessages(c.family, c.text, c.notation), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Entry, FieldValidation, testing::ValuesIn(kValidationCases),
                         [](const testing::TestParamInfo<ValidationCase> &info) {
                             // The name becomes part of the test's name, so names in the table
                             // must be unique and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// The two layers together, as a user at the keyboard meets them: a key the
// filter lets through may still be refused once it stands in the text.
struct TypedKeyCase {
    const char *name;
    // The filter and the validation classify fields separately, so a row has to pair them
    // sensibly: Coefficient and Time go with Decimal, Count with Count.
    KeyFilterKind kind;
    Family family;
    std::u32string_view text;
    // Index in the text before which the key lands, from 0 to the length of the text; a larger one
    // would make the insert in afterKey throw.
    std::size_t caret;
    char32_t key;
    Notation notation;
    // Equals the starting text when the filter swallows the key, as for '-' typed into "2" in a
    // Time field.
    std::u32string_view textAfterKey;
    // Messages for the text as it stands after the key, not for the key itself: a swallowed letter
    // leaves "20", which raises none.
    Messages expected;
};

void PrintTo(const TypedKeyCase &c, std::ostream *os) {
    *os << c.name;
}

// clang-format off
const TypedKeyCase kTypedKeyCases[] = {
    {"minus_into_alpha", KeyFilterKind::Coefficient, Family::Decimal, U"0.01645", 0, U'-', Point,
     U"-0.01645", {"-- an inadmissible symbol"}},
    {"comma_after_zero_point_notation", KeyFilterKind::Coefficient, Family::Decimal, U"0", 1, U',',
     Point, U"0,", {",- an inadmissible symbol"}},
    {"point_after_zero_comma_notation", KeyFilterKind::Coefficient, Family::Decimal, U"0", 1, U'.',
     Comma, U"0,", {}},
    {"minus_into_t0", KeyFilterKind::Time, Family::Decimal, U"2", 0, U'-', Point, U"2", {}},
    {"letter_into_count", KeyFilterKind::Count, Family::Count, U"20", 2, U'a', Comma, U"20", {}},
};
// clang-format on

std::u32string afterKey(std::u32string text, std::size_t caret, char32_t key,
                        KeyDecision decision) {
    // Applies the filter's decision to a copy of the text, as an entry field would. There is no
    // default branch, so a compiler can warn when an action is added but not handled here.
    switch (decision.action) {
    case KeyDecision::Action::Pass:
        text.insert(caret, 1, key);
        break;
    case KeyDecision::Action::Replace:
        // The replacement is read only for this action. A '.' typed after "0" in comma notation
        // comes out as "0,".
        text.insert(caret, 1, decision.replacement);
        break;
    case KeyDecision::Action::Swallow:
        break;
    }
    return text;
}

class TypedKeyThenValidation : public testing::TestWithParam<TypedKeyCase> {};

// Runs the filter first and the validation on its result. A ',' after "0" in point notation passes
// the filter, stands in the text as "0," and is then reported as inadmissible.
TEST_P(TypedKeyThenValidation, ReachesTextAndReports) {
    const TypedKeyCase &c = GetParam();
    // The filter sees the text and caret as they were before the key.
    const KeyDecision decision = decideKey(c.kind, c.text, c.caret, c.key, c.notation);
    const std::u32string text = afterKey(std::u32string(c.text), c.caret, c.key, decision);
    // Compared as a plain condition, so a failure shows the case but neither string. It does not
    // end the test, and the messages are still checked.
    EXPECT_TRUE(text == c.textAfterKey);
    // Validates the text the filter really produced, not the expected one, so the two layers are
    // tested as a chain.
    EXPECT_EQ(validationMessages(c.family, text, c.notation), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Entry, TypedKeyThenValidation, testing::ValuesIn(kTypedKeyCases),
                         [](const testing::TestParamInfo<TypedKeyCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace karvela
