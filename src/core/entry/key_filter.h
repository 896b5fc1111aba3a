// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The decision a parameter field takes on a typed key, before the key reaches
// the text. Pastes, drops and input-method commits never come through here;
// the validation of the changed text catches those (field_validation.h).

#include "core/text/decimal_text.h"

#include <cstddef>
#include <string_view>

namespace karvela {

// The three filters shared by the 21 parameter fields.
enum class KeyFilterKind {
    Count,       // Edit1KeyPress: aberrations and cells; backspace and digits only
    Coefficient, // Edit3KeyPress: alpha, beta, A; digits, '-', one separator
    Time,        // Edit6KeyPress: t, t0; digits, one separator
};

// How many characters may already stand behind the separator for a digit to
// be typed there; one more than this can be reached by typing.
inline constexpr std::size_t kCoefficientCharsBehindSeparator = 7;
inline constexpr std::size_t kTimeCharsBehindSeparator = 1;

inline constexpr char32_t kBackspace = U'\b';

struct KeyDecision {
    enum class Action { Pass, Swallow, Replace };

    Action action = Action::Pass;
    // The character to insert in place of the key; meaningful for Replace only.
    char32_t replacement = 0;

    static constexpr KeyDecision pass() { return {Action::Pass, 0}; }
    static constexpr KeyDecision swallow() { return {Action::Swallow, 0}; }
    static constexpr KeyDecision replaceWith(char32_t c) { return {Action::Replace, c}; }

    friend constexpr bool operator==(const KeyDecision &, const KeyDecision &) = default;
};

// text: the field's text before the key, one element per character.
// caret: the number of characters in front of the insertion point.
// key: the typed character; backspace is U+0008, and every other control
// character is swallowed.
// A swallowed key must leave the text and the caret as they were; a replaced
// key is inserted as the replacement character instead.
KeyDecision decideKey(KeyFilterKind kind, std::u32string_view text, std::size_t caret, char32_t key,
                      Notation notation);

// How a line edit treats the first character of a key's text. The window
// tells it with the toolkit's own character tables, so that the decision below
// agrees with the field character for character.
enum class KeyTextKind {
    None,      // no text, or a character the field never types: control
               // characters (backspace, tab, return, delete), unassigned ones
    Printable, // typed unless Ctrl, or Ctrl with Shift, is all that is held
    Format,    // an invisible formatting mark (zero-width joiner and the
               // like): typed whatever is held, since some keyboards need
               // Ctrl+Shift to enter one
};

// The modifiers held with a key. Keypad and group switch count: a keypad key
// with Ctrl held is typed, an ordinary key with Ctrl held is not.
struct KeyModifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool meta = false;
    bool keypad = false;
    bool groupSwitch = false;
};

struct KeyPress {
    std::u32string_view text; // the characters the key would type
    KeyTextKind kind = KeyTextKind::None;
    KeyModifiers modifiers;
};

// Whether the field would insert the key's text. Alt, Meta and Ctrl with Alt
// (AltGr on some keyboards) chords type their text like the plain key; Ctrl
// and Ctrl+Shift chords are shortcuts.
bool typesText(const KeyPress &press);

// The filter on a whole key press. A key that types nothing (shortcuts,
// editing and focus keys) passes to the field untouched; one that types a
// character is decided on that character like the plain key, whatever is
// held; several characters at once (an input method) are swallowed.
KeyDecision decideKeyPress(KeyFilterKind kind, std::u32string_view text, std::size_t caret,
                           const KeyPress &press, Notation notation);

} // namespace karvela
