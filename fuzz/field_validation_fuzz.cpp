// SPDX-License-Identifier: GPL-3.0-or-later
//
// The validation walk of a parameter field on any text. The first byte picks
// the notation, the field and how the remaining bytes become characters: one
// byte each (Latin-1), or three bytes each, which reaches every code point,
// lone surrogates and values past the Unicode range as well.
//
// Whatever the text, the field must end on a text that the same walk accepts
// without a message, and a text the walk accepts must be one the page's
// Calculate can convert.

#include "core/entry/field_validation.h"
#include "core/text/decimal_text.h"
#include "property.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using karvela::FieldFamily;
using karvela::Notation;
using karvela::Parameter;
using karvela::fuzz::escaped;
using karvela::fuzz::require;

struct Field {
    Parameter parameter;
    FieldFamily family;
    std::size_t maxLength;
};

constexpr std::array<Field, 8> kFields = {{
    {Parameter::Beta, FieldFamily::Decimal, 10},
    {Parameter::Alpha, FieldFamily::Decimal, 10},
    {Parameter::BackgroundFish, FieldFamily::Decimal, 10},
    {Parameter::BackgroundDic, FieldFamily::Decimal, 10},
    {Parameter::Time, FieldFamily::Decimal, 6},
    {Parameter::Time0, FieldFamily::Decimal, 6},
    {Parameter::Aberrations, FieldFamily::Count, 6},
    {Parameter::Cells, FieldFamily::Count, 6},
}};

constexpr std::string_view kInadmissible = "- an inadmissible symbol";

bool isDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

// Length of the well-formed UTF-8 sequence at the front of bytes, 0 if there
// is none (overlong forms, surrogates and values past U+10FFFF included).
std::size_t utf8SequenceLength(std::string_view bytes) {
    if (bytes.empty()) {
        return 0;
    }
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    std::size_t length = 0;
    char32_t c = 0;
    if (b0 < 0x80) {
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        c = b0 & 0x07;
    } else {
        return 0;
    }
    if (bytes.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if ((b & 0xC0) != 0x80) {
            return 0;
        }
        c = (c << 6) | (b & 0x3F);
    }
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return 0;
    }
    return length;
}

std::string narrow(std::u32string_view text) {
    std::string out;
    for (const char32_t c : text) {
        out += static_cast<char>(c);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::uint8_t selector = data[0];
    const Notation notation = (selector & 1) != 0 ? Notation::Comma : Notation::Point;
    const Field field = kFields[(selector >> 1) & 7];
    const bool wide = (selector & 0x10) != 0;

    std::u32string text;
    if (wide) {
        for (std::size_t i = 1; i + 2 < size; i += 3) {
            text += static_cast<char32_t>(data[i] | (data[i + 1] << 8) | (data[i + 2] << 16));
        }
    } else {
        for (std::size_t i = 1; i < size; ++i) {
            text += static_cast<char32_t>(data[i]);
        }
    }

    const char32_t separator = notation == Notation::Point ? U'.' : U',';
    const std::string manyTimes = notation == Notation::Point
                                      ? ".- this symbol is entered many times"
                                      : ",- this symbol is entered many times";
    const auto messages = validationMessages(field.family, text, notation);
    const auto context = [&] {
        std::string out =
            "text " + escaped(text) + (notation == Notation::Point ? " '.'" : " ','") +
            " notation, field " + karvela::fuzz::decimal(static_cast<int>(field.parameter)) + ", " +
            karvela::fuzz::decimal(static_cast<long long>(messages.size())) + " messages:";
        for (const auto &m : messages) {
            out += " " + escaped(m);
        }
        return out;
    };

    require(validationMessages(field.family, text, notation) == messages,
            "the walk is deterministic", context);

    // What the walk should say, counted from the text: one warning per
    // character that is not allowed, and one at every character from the
    // second separator on (a '.' counts in both notations).
    std::size_t refused = 0;
    std::size_t repeated = 0;
    std::size_t separators = 0;
    for (const char32_t c : text) {
        const bool allowed = isDigit(c) || (field.family == FieldFamily::Decimal && c == separator);
        refused += allowed ? 0 : 1;
        if (field.family == FieldFamily::Decimal &&
            (c == U'.' || (notation == Notation::Comma && c == U','))) {
            ++separators;
        }
        repeated += separators > 1 ? 1 : 0;
    }

    std::size_t inadmissible = 0;
    std::size_t many = 0;
    for (const auto &message : messages) {
        if (message == manyTimes) {
            ++many;
            continue;
        }
        const bool shaped = message.size() > kInadmissible.size() &&
                            message.compare(message.size() - kInadmissible.size(),
                                            kInadmissible.size(), kInadmissible) == 0;
        require(shaped, "every message is one of the two warnings", context);
        const std::string_view symbol(message.data(), message.size() - kInadmissible.size());
        require(utf8SequenceLength(symbol) == symbol.size(),
                "the refused symbol is shown as one well-formed UTF-8 character", context);
        ++inadmissible;
    }
    require(inadmissible == refused, "one warning per character not allowed", context);
    require(many == repeated, "a second separator is reported at every following character",
            context);

    // The field resets to its default after a warning; that text must pass.
    const std::u32string defaultText = [&] {
        const std::string d = karvela::defaultText(field.parameter, notation);
        return std::u32string(d.begin(), d.end());
    }();
    const std::u32string final = messages.empty() ? text : defaultText;
    require(validationMessages(field.family, final, notation).empty(),
            "the field ends on a text the walk accepts", context);

    // A text the field can hold and the walk accepts is one Calculate reads.
    if (final.size() > field.maxLength) {
        return 0;
    }
    const std::string finalBytes = narrow(final);
    if (field.family == FieldFamily::Count) {
        if (!final.empty()) {
            const auto value = karvela::countFieldValue(finalBytes);
            require(value && *value >= 0, "an accepted count converts to a count", context);
        }
    } else {
        bool hasDigit = false;
        for (const char32_t c : final) {
            hasDigit = hasDigit || isDigit(c);
        }
        if (hasDigit) {
            const auto value =
                karvela::decimalFieldValue(finalBytes, karvela::separatorOf(notation));
            require(value && *value >= 0, "an accepted decimal text converts to a number", context);
        }
    }
    return 0;
}
