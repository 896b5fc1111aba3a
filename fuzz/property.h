// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the harnesses share: a failed property aborts, so libFuzzer keeps the
// input as a crash and prints the stack; the message says which property broke
// and on what, since the raw input alone rarely tells.

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace karvela::fuzz {

// Anything outside printable ASCII as \xHH (bytes) or \U........ (characters),
// so a failure report can be pasted into a test as it stands.
inline void appendHex(std::string &out, unsigned value, int width) {
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value, 16);
    out.append(static_cast<std::size_t>(width - (end - digits)), '0');
    out.append(digits, end);
}

// Integers through <charconv>, like every number in the program.
inline std::string decimal(long long value) {
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, end);
}

inline std::string escaped(std::string_view bytes) {
    std::string out = "\"";
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f && c != '\\' && c != '"') {
            out += c;
        } else {
            out += "\\x";
            appendHex(out, u, 2);
        }
    }
    return out + '"';
}

inline std::string escaped(std::u32string_view text) {
    std::string out = "U\"";
    for (const char32_t c : text) {
        if (c >= 0x20 && c < 0x7f && c != U'\\' && c != U'"') {
            out += static_cast<char>(c);
        } else {
            out += "\\U";
            appendHex(out, static_cast<unsigned>(c), 8);
        }
    }
    return out + '"';
}

// detail is a callable giving the text of the report; it only runs on failure,
// which keeps the executions per second up.
template <typename Detail> void require(bool holds, const char *property, Detail &&detail) {
    if (!holds) {
        const std::string text = detail();
        std::fputs("\nPROPERTY FAILED: ", stderr);
        std::fputs(property, stderr);
        std::fputs("\n  ", stderr);
        std::fputs(text.c_str(), stderr);
        std::fputs("\n", stderr);
        std::abort();
    }
}

} // namespace karvela::fuzz
