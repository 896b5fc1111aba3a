// SPDX-License-Identifier: GPL-3.0-or-later
//
// A typing session in one parameter field. The input gives the field, the
// notation, a start text and then pairs of (caret, key); every key goes
// through the field's filter and, when it changed the text, through the
// validation, which resets the field to its default on a warning, as the
// window does.
//
// Byte 0: filter kind (value % 3), notation (value / 3 % 2), which field of
// that kind (value / 6 % 4). Byte 1: start text length (% 16), followed by the
// start text, one byte a character from "0123456789.,-" (bytes from 0xF0 on
// are taken as Latin-1 characters). Then (caret, key) pairs: the caret byte
// as it stands, possibly past the end of the text; a key byte below 0xF0 is
// that Latin-1 character, from 0xF0 on one of the awkward characters below.
// Each key is also tried as a whole key press under every combination of
// held modifiers.

#include "core/entry/field_validation.h"
#include "core/entry/key_filter.h"
#include "core/text/decimal_text.h"
#include "property.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace {

using karvela::FieldFamily;
using karvela::KeyDecision;
using karvela::KeyFilterKind;
using karvela::KeyModifiers;
using karvela::KeyTextKind;
using karvela::Notation;
using karvela::Parameter;
using karvela::fuzz::escaped;
using karvela::fuzz::require;

using Action = KeyDecision::Action;

constexpr std::array<char32_t, 16> kAwkwardKeys = {
    U'\b',     U'\u066B', U'\u2024', U'\uFF0C', U'\uFF0E', U'\uFE52', U'\u00A0',  U'\u2212',
    U'\uFF10', U'\u0660', 0x10FFFF,  0x110000,  0xD800,    0xDFFF,    0x7FFFFFFF, 0xFFFFFFFF,
};

constexpr std::string_view kStartAlphabet = "0123456789.,-";

bool isDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

bool isSeparatorKey(char32_t c) {
    return c == U'.' || c == U',';
}

struct Field {
    KeyFilterKind kind;
    FieldFamily family;
    std::size_t maxLength;
    std::size_t charsBehindSeparator;
    std::array<Parameter, 4> parameters;
};

Field fieldFor(KeyFilterKind kind) {
    switch (kind) {
    case KeyFilterKind::Count:
        return {
            kind,
            FieldFamily::Count,
            6,
            0,
            {Parameter::Aberrations, Parameter::Cells, Parameter::Aberrations, Parameter::Cells}};
    case KeyFilterKind::Coefficient:
        return {kind,
                FieldFamily::Decimal,
                10,
                karvela::kCoefficientCharsBehindSeparator,
                {Parameter::Beta, Parameter::Alpha, Parameter::BackgroundFish,
                 Parameter::BackgroundDic}};
    case KeyFilterKind::Time:
        break;
    }
    return {KeyFilterKind::Time,
            FieldFamily::Decimal,
            6,
            karvela::kTimeCharsBehindSeparator,
            {Parameter::Time, Parameter::Time0, Parameter::Time, Parameter::Time0}};
}

std::u32string widen(std::string_view bytes) {
    return std::u32string(bytes.begin(), bytes.end());
}

const char *actionName(Action action) {
    switch (action) {
    case Action::Pass:
        return "Pass";
    case Action::Swallow:
        return "Swallow";
    case Action::Replace:
        return "Replace";
    }
    return "(not an action)";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const auto kind = static_cast<KeyFilterKind>(data[0] % 3);
    const Notation notation = (data[0] / 3) % 2 != 0 ? Notation::Comma : Notation::Point;
    const Field field = fieldFor(kind);
    const Parameter parameter = field.parameters[(data[0] / 6) % 4];
    const char32_t separator = notation == Notation::Point ? U'.' : U',';
    const std::u32string defaultText = widen(karvela::defaultText(parameter, notation));

    // Whatever the bytes, deciding must not fail, not even for a caret far
    // past the text.
    {
        const std::u32string raw(data, data + size);
        for (const std::size_t caret : {std::size_t{0}, static_cast<std::size_t>(data[1]),
                                        std::numeric_limits<std::size_t>::max()}) {
            const KeyDecision d = karvela::decideKey(kind, raw, caret, raw[1], notation);
            require(d.action == Action::Pass || d.action == Action::Swallow ||
                        (d.action == Action::Replace && d.replacement == U','),
                    "a decision on any text is Pass, Swallow or Replace(',')",
                    [&] { return "raw text " + escaped(raw); });
        }
    }

    std::size_t pos = 2;
    const std::size_t startLength = std::min<std::size_t>(data[1] % 16, size - pos);
    std::u32string text;
    for (std::size_t i = 0; i < startLength; ++i) {
        const std::uint8_t b = data[pos++];
        text += b >= 0xF0 ? static_cast<char32_t>(b)
                          : static_cast<char32_t>(kStartAlphabet[b % kStartAlphabet.size()]);
    }
    // The field holds at most its length, and only what the walk accepts.
    text.resize(std::min(text.size(), field.maxLength));
    if (!karvela::validationMessages(field.family, text, notation).empty()) {
        text = defaultText;
    }

    for (; pos + 1 < size; pos += 2) {
        const std::size_t farCaret = data[pos];
        const std::uint8_t keyByte = data[pos + 1];
        const char32_t key =
            keyByte < 0xF0 ? static_cast<char32_t>(keyByte) : kAwkwardKeys[keyByte - 0xF0];
        const std::size_t caret = std::min(farCaret, text.size());

        const KeyDecision decision = karvela::decideKey(kind, text, caret, key, notation);
        const auto context = [&] {
            std::string out = "text " + escaped(text) + " caret " +
                              karvela::fuzz::decimal(static_cast<long long>(caret)) + " key " +
                              escaped(std::u32string_view(&key, 1)) + " kind " +
                              karvela::fuzz::decimal(static_cast<int>(kind)) +
                              (notation == Notation::Point ? " '.'" : " ','") +
                              " notation: " + actionName(decision.action);
            if (decision.action == Action::Replace) {
                out += " by " + escaped(std::u32string_view(&decision.replacement, 1));
            }
            return out;
        };

        // A caret past the end of the text acts as one at its end.
        for (const std::size_t beyond :
             {farCaret, text.size() + 1, std::numeric_limits<std::size_t>::max()}) {
            if (beyond < text.size()) {
                continue;
            }
            const KeyDecision atEnd = karvela::decideKey(kind, text, text.size(), key, notation);
            require(karvela::decideKey(kind, text, beyond, key, notation) == atEnd,
                    "a caret past the text decides like one at its end", context);
        }

        // The same key as a whole key press, with every combination of held
        // keys and every way the field may class its character.
        const std::u32string_view keyText(&key, 1);
        for (unsigned bits = 0; bits < 64; ++bits) {
            const KeyModifiers m{(bits & 1) != 0, (bits & 2) != 0,  (bits & 4) != 0,
                                 (bits & 8) != 0, (bits & 16) != 0, (bits & 32) != 0};
            const bool ctrlShortcut = m.control && !m.alt && !m.meta && !m.keypad && !m.groupSwitch;
            for (const KeyTextKind textKind :
                 {KeyTextKind::None, KeyTextKind::Printable, KeyTextKind::Format}) {
                const KeyDecision chord =
                    karvela::decideKeyPress(kind, text, caret, {keyText, textKind, m}, notation);
                const auto chordContext = [&] {
                    return context() + " held " + karvela::fuzz::decimal(bits) + " class " +
                           karvela::fuzz::decimal(static_cast<int>(textKind)) + ": " +
                           actionName(chord.action);
                };
                if (textKind == KeyTextKind::None) {
                    require(chord.action == Action::Pass,
                            "a key whose text the field never types is left to the field",
                            chordContext);
                } else if (textKind == KeyTextKind::Printable && ctrlShortcut) {
                    require(chord.action == Action::Pass,
                            "a Ctrl or Ctrl+Shift shortcut is left to the field", chordContext);
                } else {
                    require(chord == decision, "a chord that types decides like the plain key",
                            chordContext);
                }
                require(karvela::decideKeyPress(kind, text, caret, {{}, textKind, m}, notation) ==
                            KeyDecision::pass(),
                        "a key without text is left to the field", chordContext);
            }
        }

        // The rules of the three filters.
        require(decision.action == Action::Pass || decision.action == Action::Swallow ||
                    decision.action == Action::Replace,
                "a decision is Pass, Swallow or Replace", context);
        if (decision.action == Action::Replace) {
            require(notation == Notation::Comma && kind != KeyFilterKind::Count &&
                        isSeparatorKey(key) && decision.replacement == U',',
                    "only a separator key in the ',' notation is replaced, and by ','", context);
        }
        if (key == karvela::kBackspace) {
            require(decision.action == Action::Pass, "backspace always passes", context);
        } else if (kind == KeyFilterKind::Count) {
            require(decision.action == (isDigit(key) ? Action::Pass : Action::Swallow),
                    "a count field takes digits and nothing else", context);
        } else if (isDigit(key) || (key == U'-' && kind == KeyFilterKind::Coefficient)) {
            const std::size_t p = text.find(separator) + 1; // 0: no separator
            const bool overBound =
                p > 0 && text.size() - p > field.charsBehindSeparator && caret >= p;
            require(decision.action == (overBound ? Action::Swallow : Action::Pass),
                    "a digit is refused exactly behind a separator with too many characters "
                    "after it",
                    context);
        } else if (isSeparatorKey(key)) {
            const bool free = text.find(separator) == std::u32string::npos && caret > 0;
            require((decision.action != Action::Swallow) == free,
                    "a separator key is taken exactly when the text has none and the caret is "
                    "not at the start",
                    context);
        } else {
            require(decision.action == Action::Swallow, "any other key is swallowed", context);
        }

        // What the field does with the decision.
        if (decision.action == Action::Swallow) {
            continue;
        }
        if (key == karvela::kBackspace) {
            if (caret > 0) {
                text.erase(caret - 1, 1);
                require(karvela::validationMessages(field.family, text, notation).empty(),
                        "deleting a character leaves an accepted text", context);
            }
            continue;
        }
        if (text.size() >= field.maxLength) {
            continue; // the field is full and takes nothing more
        }
        const char32_t typed = decision.action == Action::Replace ? decision.replacement : key;
        std::u32string after = text;
        after.insert(caret, 1, typed);

        const auto afterContext = [&] { return context() + " gives " + escaped(after); };
        require(std::count(after.begin(), after.end(), separator) <= 1,
                "typing never makes a second separator", afterContext);
        if (isSeparatorKey(typed)) {
            require(caret > 0, "a typed separator is never the first character", afterContext);
        }
        const std::size_t p = after.find(separator) + 1;
        if (p > 0 && caret >= p && kind != KeyFilterKind::Count) {
            require(after.size() - p <= field.charsBehindSeparator + 1,
                    "typing behind the separator stays within the bound", afterContext);
        }

        // The field's validation: only the characters the filter lets through
        // on purpose for the validation to name are refused there.
        const bool warned = !karvela::validationMessages(field.family, after, notation).empty();
        const bool meantForWarning =
            typed == U'-' || (notation == Notation::Point && typed == U',');
        require(warned == meantForWarning,
                "the validation refuses exactly the '-' and, in the '.' notation, the ','",
                afterContext);
        text = warned ? defaultText : after;
    }
    return 0;
}
