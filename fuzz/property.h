// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the harnesses share: a failed property aborts, so libFuzzer keeps the
// input as a crash and prints the stack; the message says which property broke
// and on what, since the raw input alone rarely tells.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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

// The processor time of one call of f, in seconds: time spent waiting for a
// core on a busy machine is not counted.
template <typename F> double secondsOf(F &&f) {
    const std::clock_t start = std::clock();
    f();
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

// What f() gives, and the processor time it took.
template <typename F> auto timed(F &&f, double &seconds) {
    const std::clock_t start = std::clock();
    auto result = f();
    seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    return result;
}

// The least a CSV reader does with a text: each field between a separator
// (',' or ';') or a line end copied out. Its time on the same bytes is the
// yardstick of requireLinearCost().
inline std::size_t plainSplit(std::string_view text) {
    std::size_t sum = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ',' || text[i] == ';' || text[i] == '\n') {
            const std::string field(text.substr(start, i - start));
            sum += field.size() + 1;
            start = i + 1;
        }
    }
    return sum;
}

// Reading a text costs in proportion to its length, however its lines are
// made: read() takes at most a generous multiple of a plain split of the same
// bytes, plus some milliseconds for the clock. A reader that counts each
// field's column from the start of its line, or looks up each column among
// all the others, takes seconds on a line of a few hundred kilobytes of
// separators and fails this by orders of magnitude. seconds is the time the
// harness measured for its own read; before a narrow failure both are
// measured again, the read's best time set against the split's longest, since
// caches and page faults can stretch any single run.
template <typename Read>
void requireLinearCost(std::string_view text, double seconds, Read &&read, const char *property) {
    constexpr double Factor = 50;
    constexpr double Slack = 0.02;
    volatile std::size_t sink = 0;
    const auto yardstick = [&] { return secondsOf([&] { sink = sink + plainSplit(text); }); };
    const double plain = yardstick();
    if (seconds <= Factor * plain + Slack)
        return;
    double best = seconds;
    double longestPlain = plain;
    // Ten times over is no clock's noise; a slow read is not run again.
    for (int i = 0; i < 3 && best <= 10 * (Factor * longestPlain + Slack); ++i) {
        best = std::min(best, secondsOf(read));
        longestPlain = std::max(longestPlain, yardstick());
    }
    require(best <= Factor * longestPlain + Slack, property, [&] {
        return decimal(static_cast<long long>(text.size())) + " bytes read in " +
               decimal(static_cast<long long>(best * 1e6)) + " us, a plain split of them takes " +
               decimal(static_cast<long long>(longestPlain * 1e6)) + " us";
    });
}

} // namespace karvela::fuzz
