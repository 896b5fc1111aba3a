// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/entry/key_filter.h"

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

// Whole key presses with their modifiers: a chord that types its character is
// filtered like the plain key; one that types nothing is the field's business.
struct PressCase {
    const char *name;
    Kind kind;
    std::u32string_view text;
    std::size_t caret;
    std::u32string_view keyText;
    KeyTextKind textKind;
    KeyModifiers modifiers;
    Notation notation;
    KeyDecision expected;
};

void PrintTo(const PressCase &c, std::ostream *os) {
    *os << c.name;
}

constexpr auto Printable = KeyTextKind::Printable;
constexpr auto Format = KeyTextKind::Format;
constexpr auto NoText = KeyTextKind::None;
constexpr KeyModifiers None{};
constexpr KeyModifiers Shift{.shift = true};
constexpr KeyModifiers Ctrl{.control = true};
constexpr KeyModifiers CtrlShift{.shift = true, .control = true};
constexpr KeyModifiers Alt{.alt = true};
constexpr KeyModifiers AltShift{.shift = true, .alt = true};
constexpr KeyModifiers Meta{.meta = true};
constexpr KeyModifiers CtrlAlt{.control = true, .alt = true};
constexpr KeyModifiers CtrlMeta{.control = true, .meta = true};
constexpr KeyModifiers Keypad{.keypad = true};
constexpr KeyModifiers CtrlKeypad{.control = true, .keypad = true};
constexpr KeyModifiers CtrlGroupSwitch{.control = true, .groupSwitch = true};

// clang-format off
const PressCase kPressCases[] = {
    // Alt and Meta chords type their character, so they meet the plain key's rule.
    {"alt_third_digit_behind_point", Kind::Time, U"1.23", 4, U"7", Printable, Alt, Point, kSwallow},
    {"meta_third_digit_behind_comma", Kind::Time, U"1,23", 4, U"7", Printable, Meta, Comma, kSwallow},
    {"alt_digit_where_the_plain_one_passes", Kind::Time, U"1.2", 3, U"3", Printable, Alt, Point, kPass},
    {"alt_second_point", Kind::Coefficient, U"1.2", 3, U".", Printable, Alt, Point, kSwallow},
    {"alt_second_comma", Kind::Coefficient, U"1,2", 3, U",", Printable, Alt, Comma, kSwallow},
    {"alt_point_becomes_comma", Kind::Time, U"1", 1, U".", Printable, Alt, Comma, kComma},
    {"alt_letter_in_count_field", Kind::Count, U"20", 2, U"q", Printable, Alt, Point, kSwallow},
    {"alt_shift_letter_in_coefficient_field", Kind::Coefficient, U"1", 1, U"Q", Printable, AltShift, Point, kSwallow},
    {"meta_letter_in_time_field", Kind::Time, U"1", 1, U"a", Printable, Meta, Comma, kSwallow},
    {"alt_space_in_count_field", Kind::Count, U"20", 2, U" ", Printable, Alt, Point, kSwallow},
    {"alt_minus_reaches_the_validation", Kind::Coefficient, U"1", 1, U"-", Printable, Alt, Point, kPass},
    {"alt_minus_in_time_field", Kind::Time, U"1", 1, U"-", Printable, Alt, Point, kSwallow},
    {"alt_point_first", Kind::Coefficient, U"5", 0, U".", Printable, Alt, Comma, kSwallow},
    {"meta_ninth_behind_point", Kind::Coefficient, U"0.12345678", 10, U"9", Printable, Meta, Point, kSwallow},
    // Ctrl with Alt is AltGr on some keyboards, and types.
    {"ctrl_alt_second_point", Kind::Time, U"1.2", 3, U".", Printable, CtrlAlt, Point, kSwallow},
    {"ctrl_alt_letter", Kind::Count, U"1", 1, U"z", Printable, CtrlAlt, Point, kSwallow},
    {"ctrl_meta_third_digit", Kind::Time, U"1.23", 4, U"4", Printable, CtrlMeta, Point, kSwallow},
    // Shift types: some keyboards need it for the digits.
    {"shift_third_digit_behind_point", Kind::Time, U"1.23", 4, U"7", Printable, Shift, Point, kSwallow},
    // Keypad keys type their character, with Ctrl held too.
    {"keypad_third_digit_behind_point", Kind::Time, U"1.23", 4, U"7", Printable, Keypad, Point, kSwallow},
    {"keypad_digit_in_count_field", Kind::Count, U"20", 2, U"7", Printable, Keypad, Comma, kPass},
    {"keypad_point_becomes_comma", Kind::Coefficient, U"0", 1, U".", Printable, Keypad, Comma, kComma},
    {"ctrl_keypad_third_digit", Kind::Time, U"1.23", 4, U"7", Printable, CtrlKeypad, Point, kSwallow},
    {"ctrl_group_switch_letter", Kind::Count, U"20", 2, U"x", Printable, CtrlGroupSwitch, Point, kSwallow},

    // Ctrl and Ctrl+Shift chords are shortcuts: select all, copy, paste, undo, redo.
    {"ctrl_a", Kind::Count, U"20", 2, U"a", Printable, Ctrl, Point, kPass},
    {"ctrl_v_with_control_text", Kind::Coefficient, U"0.5", 3, U"\x16", NoText, Ctrl, Point, kPass},
    {"ctrl_shift_z", Kind::Time, U"1.23", 4, U"Z", Printable, CtrlShift, Comma, kPass},
    {"ctrl_digit_behind_the_bound", Kind::Time, U"1.23", 4, U"7", Printable, Ctrl, Point, kPass},
    {"ctrl_second_point", Kind::Coefficient, U"1.2", 3, U".", Printable, Ctrl, Point, kPass},

    // Editing, focus and caret keys carry no printable text and go to the field.
    {"backspace", Kind::Coefficient, U".12345678", 9, U"\b", NoText, None, Point, kPass},
    {"alt_backspace", Kind::Count, U"20", 2, U"\b", NoText, Alt, Point, kPass},
    {"delete", Kind::Time, U"1.5", 0, U"\x7f", NoText, None, Comma, kPass},
    {"tab", Kind::Coefficient, U"0.5", 3, U"\t", NoText, None, Point, kPass},
    {"alt_tab", Kind::Coefficient, U"0.5", 3, U"\t", NoText, Alt, Point, kPass},
    {"return", Kind::Count, U"20", 2, U"\r", NoText, None, Point, kPass},
    {"escape", Kind::Time, U"2", 1, U"\x1b", NoText, None, Point, kPass},
    {"arrow_without_text", Kind::Time, U"1.23", 4, U"", NoText, Alt, Point, kPass},
    {"unassigned_character", Kind::Count, U"20", 2, U"\u0378", NoText, None, Point, kPass},

    // Format marks are typed whatever is held, and are no digits.
    {"zero_width_non_joiner", Kind::Count, U"20", 2, U"\u200c", Format, None, Point, kSwallow},
    {"ctrl_shift_zero_width_non_joiner", Kind::Count, U"20", 2, U"\u200c", Format, CtrlShift, Point, kSwallow},
    // A character beyond the basic plane, and several characters at once.
    {"astral_character", Kind::Time, U"1", 1, U"\U0001F600", Printable, None, Point, kSwallow},
    {"two_digits_at_once", Kind::Count, U"20", 2, U"12", Printable, None, Point, kSwallow},
    {"alt_two_digits_at_once", Kind::Count, U"20", 2, U"12", Printable, Alt, Point, kSwallow},
    {"ctrl_two_characters", Kind::Count, U"20", 2, U"12", Printable, Ctrl, Point, kPass},
};
// clang-format on

class KeyPressDecision : public testing::TestWithParam<PressCase> {};

TEST_P(KeyPressDecision, Decides) {
    const PressCase &c = GetParam();
    const KeyPress press{c.keyText, c.textKind, c.modifiers};
    EXPECT_EQ(decideKeyPress(c.kind, c.text, c.caret, press, c.notation), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Entry, KeyPressDecision, testing::ValuesIn(kPressCases),
                         [](const testing::TestParamInfo<PressCase> &info) {
                             return std::string(info.param.name);
                         });

// Every row of the character table, typed with every combination of held
// keys that still types: each chord must decide what the row says the plain
// key decides, and a Ctrl or Ctrl+Shift chord must leave the key to the field.
TEST(KeyPressDecision, EveryChordThatTypesDecidesLikeThePlainKey) {
    for (const KeyCase &c : kKeyCases) {
        if (c.key < U' ' || c.key == U'\x7f') {
            continue; // control characters never type; the rows above cover them
        }
        const std::u32string keyText(1, c.key);
        for (unsigned bits = 0; bits < 64; ++bits) {
            const KeyModifiers m{(bits & 1) != 0, (bits & 2) != 0,  (bits & 4) != 0,
                                 (bits & 8) != 0, (bits & 16) != 0, (bits & 32) != 0};
            const bool shortcut = m.control && (bits & ~3u) == 0;
            const KeyDecision decision =
                decideKeyPress(c.kind, c.text, c.caret, {keyText, Printable, m}, c.notation);
            EXPECT_EQ(decision, shortcut ? kPass : c.expected) << c.name << " modifiers " << bits;
        }
    }
}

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
