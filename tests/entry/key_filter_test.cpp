// SPDX-License-Identifier: GPL-3.0-or-later
#include "entry/key_filter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace karvela {

// Readable failures: "Replace(',')" rather than a dump of bytes.
void PrintTo(const KeyDecision &decision, std::ostream *os) {
    switch (decision.action) {
    case KeyDecision::Action::Pass:
        *os << "Pass";
        return;
    case KeyDecision::Action::Swallow:
        *os << "Swallow";
        return;
    case KeyDecision::Action::Replace:
        *os << "Replace(U+" << std::hex << static_cast<unsigned>(decision.replacement) << ")";
        return;
    }
}

namespace {

using Kind = KeyFilterKind;
constexpr auto Point = Notation::Point;
constexpr auto Comma = Notation::Comma;
constexpr auto kPass = KeyDecision::pass();
constexpr auto kSwallow = KeyDecision::swallow();
constexpr auto kComma = KeyDecision::replaceWith(U',');

struct KeyCase {
    const char *name;
    Kind kind;
    std::u32string_view text;
    std::size_t caret;
    char32_t key;
    Notation notation;
    KeyDecision expected;
};

void PrintTo(const KeyCase &c, std::ostream *os) {
    *os << c.name;
}

// clang-format off
const KeyCase kKeyCases[] = {
    // Backspace passes even where every other key would be swallowed.
    {"backspace_in_full_coefficient_field", Kind::Coefficient, U".12345678", 9, U'\b', Point, kPass},
    {"backspace_in_full_time_field", Kind::Time, U"1.55", 4, U'\b', Comma, kPass},
    {"backspace_in_empty_count_field", Kind::Count, U"", 0, U'\b', Point, kPass},

    // Other control characters never reach the text.
    {"tab_in_coefficient_field", Kind::Coefficient, U"0.5", 3, U'\t', Point, kSwallow},
    {"escape_in_time_field", Kind::Time, U"2", 1, U'\x1b', Point, kSwallow},
    {"carriage_return_in_count_field", Kind::Count, U"20", 2, U'\r', Point, kSwallow},
    {"delete_char_in_coefficient_field", Kind::Coefficient, U"0", 1, U'\x7f', Comma, kSwallow},

    // Count fields: digits only, with no limit of their own.
    {"digit_in_count_field", Kind::Count, U"12345", 5, U'6', Point, kPass},
    {"digit_in_front_of_count_text", Kind::Count, U"20", 0, U'1', Comma, kPass},
    {"minus_in_count_field", Kind::Count, U"20", 0, U'-', Point, kSwallow},
    {"point_in_count_field", Kind::Count, U"20", 2, U'.', Point, kSwallow},
    {"comma_in_count_field", Kind::Count, U"20", 2, U',', Comma, kSwallow},
    {"letter_in_count_field", Kind::Count, U"20", 2, U'a', Point, kSwallow},
    {"arabic_indic_digit_in_count_field", Kind::Count, U"20", 2, U'\u0663', Point, kSwallow},

    // '-' is only let through in the coefficient fields; the validation refuses it later.
    {"minus_in_coefficient_field", Kind::Coefficient, U"0.04925", 0, U'-', Point, kPass},
    {"minus_in_empty_coefficient_field", Kind::Coefficient, U"", 0, U'-', Comma, kPass},
    {"minus_in_time_field", Kind::Time, U"2", 0, U'-', Point, kSwallow},
    {"minus_in_empty_time_field", Kind::Time, U"", 0, U'-', Comma, kSwallow},

    // Letters and look-alikes in the decimal fields.
    {"exponent_letter_in_coefficient_field", Kind::Coefficient, U"1", 1, U'e', Point, kSwallow},
    {"letter_in_time_field", Kind::Time, U"1", 1, U'h', Comma, kSwallow},
    {"blank_in_coefficient_field", Kind::Coefficient, U"1", 1, U' ', Point, kSwallow},
    {"fullwidth_point_in_time_field", Kind::Time, U"1", 1, U'\uff0e', Point, kSwallow},

    // Limit behind the separator: t and t0 hold one character there, one more can be typed.
    {"time_second_digit_behind_point", Kind::Time, U"1.5", 3, U'7', Point, kPass},
    {"time_third_digit_behind_point", Kind::Time, U"1.57", 4, U'3', Point, kSwallow},
    {"time_digit_right_after_point", Kind::Time, U"1.57", 2, U'3', Point, kSwallow},
    {"time_digit_just_before_point", Kind::Time, U"1.57", 1, U'3', Point, kPass},
    {"time_digit_at_start_not_limited", Kind::Time, U"1.57", 0, U'9', Point, kPass},
    {"time_third_digit_behind_comma", Kind::Time, U"1,57", 4, U'3', Comma, kSwallow},
    {"time_digit_in_front_of_comma", Kind::Time, U"31,57", 1, U'3', Comma, kPass},
    // Only the notation's own separator starts the limit.
    {"time_comma_no_limit_in_point_notation", Kind::Time, U"1,57", 4, U'3', Point, kPass},
    {"time_point_no_limit_in_comma_notation", Kind::Time, U"1.57", 4, U'3', Comma, kPass},
    // A separator that is the first character counts from position 1.
    {"time_pasted_point_first", Kind::Time, U".57", 3, U'3', Point, kSwallow},
    {"time_pasted_point_first_one_digit", Kind::Time, U".5", 2, U'3', Point, kPass},

    // Coefficients: seven characters may stand behind the separator for another to be typed.
    {"coefficient_seventh_behind_point", Kind::Coefficient, U"0.123456", 8, U'7', Point, kPass},
    {"coefficient_eighth_behind_point", Kind::Coefficient, U"0.1234567", 9, U'8', Point, kPass},
    {"coefficient_ninth_behind_point", Kind::Coefficient, U"0.12345678", 10, U'9', Point, kSwallow},
    {"coefficient_pasted_point_first_full", Kind::Coefficient, U".12345678", 9, U'9', Point, kSwallow},
    {"coefficient_pasted_point_first_minus", Kind::Coefficient, U".12345678", 9, U'-', Point, kSwallow},
    {"coefficient_pasted_point_first_digit_in_front", Kind::Coefficient, U".12345678", 0, U'0', Point, kPass},
    {"coefficient_pasted_comma_first_full", Kind::Coefficient, U",12345678", 5, U'0', Comma, kSwallow},
    {"coefficient_pasted_comma_first_seven", Kind::Coefficient, U",1234567", 8, U'8', Comma, kPass},

    // Separator keys: never first, never into an empty field, never a second one.
    {"point_into_empty_coefficient_field", Kind::Coefficient, U"", 0, U'.', Point, kSwallow},
    {"comma_into_empty_coefficient_field", Kind::Coefficient, U"", 0, U',', Comma, kSwallow},
    {"point_into_empty_time_field", Kind::Time, U"", 0, U'.', Comma, kSwallow},
    {"point_at_start_of_coefficient", Kind::Coefficient, U"5", 0, U'.', Point, kSwallow},
    {"comma_at_start_of_time", Kind::Time, U"5", 0, U',', Comma, kSwallow},
    {"second_point", Kind::Coefficient, U"0.5", 3, U'.', Point, kSwallow},
    {"comma_after_point", Kind::Coefficient, U"0.5", 3, U',', Point, kSwallow},
    {"second_comma", Kind::Time, U"0,5", 1, U',', Comma, kSwallow},
    {"point_after_comma_in_comma_notation", Kind::Coefficient, U"0,5", 3, U'.', Comma, kSwallow},

    // Where a separator is accepted: the point notation keeps the key as typed,
    // the comma notation always writes ','.
    {"point_after_zero_point_notation", Kind::Coefficient, U"0", 1, U'.', Point, kPass},
    {"comma_after_zero_point_notation", Kind::Coefficient, U"0", 1, U',', Point, kPass},
    {"point_after_zero_comma_notation", Kind::Coefficient, U"0", 1, U'.', Comma, kComma},
    {"comma_after_zero_comma_notation", Kind::Coefficient, U"0", 1, U',', Comma, kComma},
    {"point_in_middle_of_time_comma_notation", Kind::Time, U"12", 1, U'.', Comma, kComma},
    {"point_in_middle_of_time_point_notation", Kind::Time, U"12", 1, U'.', Point, kPass},
    // A stray character of the other notation does not block the separator.
    {"point_after_stray_comma_point_notation", Kind::Coefficient, U"0,5", 3, U'.', Point, kPass},
    {"comma_after_stray_point_comma_notation", Kind::Time, U"0.5", 3, U',', Comma, kComma},
};
// clang-format on

class KeyFilterDecision : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyFilterDecision, Decides) {
    const KeyCase &c = GetParam();
    EXPECT_EQ(decideKey(c.kind, c.text, c.caret, c.key, c.notation), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Entry, KeyFilterDecision, testing::ValuesIn(kKeyCases),
                         [](const testing::TestParamInfo<KeyCase> &info) {
                             return std::string(info.param.name);
                         });

// Typing digits one after another at the end of a text: how many characters
// end up behind the separator before the filter stops taking them.
struct TypingCase {
    const char *name;
    Kind kind;
    std::u32string start;
    Notation notation;
    std::size_t charsBehindSeparator;
};

const TypingCase kTypingCases[] = {
    {"time_after_point", Kind::Time, U"0.", Point, 2},
    {"time_after_comma", Kind::Time, U"10,", Comma, 2},
    {"coefficient_after_leading_point", Kind::Coefficient, U".", Point, 8},
    {"coefficient_after_leading_comma", Kind::Coefficient, U",", Comma, 8},
};

void PrintTo(const TypingCase &c, std::ostream *os) {
    *os << c.name;
}

class TypingBehindSeparator : public testing::TestWithParam<TypingCase> {};

TEST_P(TypingBehindSeparator, StopsOneCharacterPastTheBound) {
    const TypingCase &c = GetParam();
    std::u32string text = c.start;
    // Far more keys than any bound, so a filter that never swallows fails
    // instead of looping.
    for (int typed = 0; typed < 40; ++typed) {
        const KeyDecision decision = decideKey(c.kind, text, text.size(), U'5', c.notation);
        if (decision == kSwallow) {
            break;
        }
        ASSERT_EQ(decision, kPass);
        text += U'5';
    }
    EXPECT_EQ(text.size() - c.start.size(), c.charsBehindSeparator);
}

INSTANTIATE_TEST_SUITE_P(Entry, TypingBehindSeparator, testing::ValuesIn(kTypingCases),
                         [](const testing::TestParamInfo<TypingCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace karvela
