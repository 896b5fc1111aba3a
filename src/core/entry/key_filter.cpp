// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/entry/key_filter.h"

namespace karvela {

namespace {

constexpr char32_t notationSeparator(Notation notation) {
    return notation == Notation::Point ? U'.' : U',';
}

constexpr bool isDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

// The limit counts every character behind the first separator, not only
// digits, and only applies while the caret stands behind that separator:
// the integer part of a value is never limited here.
KeyDecision digitOrMinus(std::u32string_view text, std::size_t caret, Notation notation,
                         std::size_t charsBehindSeparator) {
    const auto found = text.find(notationSeparator(notation));
    if (found == std::u32string_view::npos) {
        return KeyDecision::pass();
    }
    const std::size_t position = found + 1; // counted from 1
    const bool tooManyBehind = text.size() - position > charsBehindSeparator;
    const bool caretBehind = caret >= position;
    return tooManyBehind && caretBehind ? KeyDecision::swallow() : KeyDecision::pass();
}

// Only the notation's own separator blocks a second one. In the point
// notation a ',' is let through as typed, so the validation can tell the user
// it is not the separator; in the comma notation either key yields ','.
KeyDecision separator(std::u32string_view text, std::size_t caret, Notation notation) {
    const bool holdsSeparator = text.find(notationSeparator(notation)) != std::u32string_view::npos;
    if (holdsSeparator || caret == 0 || text.empty()) {
        return KeyDecision::swallow();
    }
    return notation == Notation::Point ? KeyDecision::pass() : KeyDecision::replaceWith(U',');
}

} // namespace

KeyDecision decideKey(KeyFilterKind kind, std::u32string_view text, std::size_t caret, char32_t key,
                      Notation notation) {
    if (key == kBackspace) {
        return KeyDecision::pass();
    }
    switch (kind) {
    case KeyFilterKind::Count:
        return isDigit(key) ? KeyDecision::pass() : KeyDecision::swallow();
    case KeyFilterKind::Coefficient:
        if (isDigit(key) || key == U'-') {
            return digitOrMinus(text, caret, notation, kCoefficientCharsBehindSeparator);
        }
        break;
    case KeyFilterKind::Time:
        if (isDigit(key)) {
            return digitOrMinus(text, caret, notation, kTimeCharsBehindSeparator);
        }
        break;
    }
    if (key == U'.' || key == U',') {
        return separator(text, caret, notation);
    }
    return KeyDecision::swallow();
}

bool typesText(const KeyPress &press) {
    if (press.text.empty()) {
        return false;
    }
    if (press.kind == KeyTextKind::Format) {
        return true;
    }
    const KeyModifiers &m = press.modifiers;
    const bool shortcut = m.control && !m.alt && !m.meta && !m.keypad && !m.groupSwitch;
    return !shortcut && press.kind == KeyTextKind::Printable;
}

KeyDecision decideKeyPress(KeyFilterKind kind, std::u32string_view text, std::size_t caret,
                           const KeyPress &press, Notation notation) {
    if (!typesText(press)) {
        return KeyDecision::pass();
    }
    if (press.text.size() != 1) {
        return KeyDecision::swallow();
    }
    return decideKey(kind, text, caret, press.text.front(), notation);
}

} // namespace karvela
