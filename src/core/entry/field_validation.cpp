// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/entry/field_validation.h"

#include "core/messages/messages.h"

namespace karvela {

namespace {

constexpr bool isDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

// Whatever the user managed to put into the field is echoed back in the
// warning, so a character that is not a valid code point still has to be
// shown as something.
void appendUtf8(std::string &out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        c = 0xFFFD;
    }
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string inadmissible(char32_t c) {
    std::string message;
    appendUtf8(message, c);
    message += messages::InadmissibleSymbol;
    return message;
}

std::string enteredManyTimes(Notation notation) {
    return (notation == Notation::Point ? "." : ",") + std::string(messages::EnteredManyTimes);
}

std::vector<std::string> countMessages(std::u32string_view text) {
    std::vector<std::string> messages;
    for (const char32_t c : text) {
        if (!isDigit(c)) {
            messages.push_back(inadmissible(c));
        }
    }
    return messages;
}

std::vector<std::string> decimalMessages(std::u32string_view text, Notation notation) {
    const char32_t allowedSeparator = notation == Notation::Point ? U'.' : U',';
    std::vector<std::string> messages;
    int separators = 0;
    for (const char32_t c : text) {
        // A '.' counts in both notations, so in the comma notation "1,5." is
        // refused twice: once for the '.', once for the second separator.
        if (c == U'.' || (notation == Notation::Comma && c == U',')) {
            ++separators;
        }
        if (c != allowedSeparator && !isDigit(c)) {
            messages.push_back(inadmissible(c));
        }
        if (separators > 1) {
            messages.push_back(enteredManyTimes(notation));
        }
    }
    return messages;
}

} // namespace

std::vector<std::string> validationMessages(FieldFamily family, std::u32string_view text,
                                            Notation notation) {
    switch (family) {
    case FieldFamily::Count:
        return countMessages(text);
    case FieldFamily::Decimal:
        return decimalMessages(text, notation);
    }
    return {};
}

} // namespace karvela
