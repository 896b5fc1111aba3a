// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/number_text.h"

#include <array>
#include <charconv>
#include <cmath>

namespace karvela {

namespace {

void putSeparator(std::string &text, char separator) {
    if (separator == '.')
        return;
    for (char &c : text) {
        if (c == '.')
            c = separator;
    }
}

} // namespace

std::string shortestText(double value, char separator) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    putSeparator(text, separator);
    return text;
}

std::optional<std::string> finiteNumberText(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    return shortestText(value);
}

std::string integerText(std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

namespace {

std::string nonFinite(double x) {
    if (std::isnan(x))
        return "NaN";
    return x < 0 ? "-Inf" : "Inf";
}

bool allZeros(const std::string &text) {
    for (const char c : text) {
        if (c >= '1' && c <= '9')
            return false;
    }
    return true;
}

} // namespace

std::string fixedText(double x, int decimals, char separator) {
    if (!std::isfinite(x))
        return nonFinite(x);
    // The widest double in fixed notation has 309 digits before the point.
    std::array<char, 400> buf{};
    const auto [end, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed, decimals);
    std::string text(buf.data(), ec == std::errc() ? end : buf.data());
    if (text.size() > 1 && text.front() == '-' && allZeros(text))
        text.erase(0, 1);
    putSeparator(text, separator);
    return text;
}

std::string gFormatText(double x, int digits, char separator) {
    // Fixed notation only below 10^digits, so at most `digits` digits.
    std::array<char, 400> buf{};
    const auto [end, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::general, digits);
    std::string text(buf.data(), ec == std::errc() ? end : buf.data());
    putSeparator(text, separator);
    return text;
}

std::string significantText(double x, int digits, char separator) {
    if (!std::isfinite(x))
        return nonFinite(x);
    if (x == 0)
        return "0";
    std::array<char, 64> buf{};
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), x,
                                         std::chars_format::scientific, digits - 1);
    const std::string scientific(buf.data(), ec == std::errc() ? end : buf.data());
    const auto e = scientific.find('e');
    int exponent = 0;
    std::from_chars(scientific.data() + e + (scientific[e + 1] == '+' ? 2 : 1),
                    scientific.data() + scientific.size(), exponent);
    const bool negative = scientific.front() == '-';
    std::string mantissa = scientific.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
    std::string significant;
    for (const char c : mantissa) {
        if (c != '.')
            significant += c;
    }
    while (significant.size() > 1 && significant.back() == '0')
        significant.pop_back();

    std::string out = negative ? "-" : "";
    if (exponent < -4 || exponent >= digits) {
        out += significant[0];
        if (significant.size() > 1)
            out += separator + significant.substr(1);
        out += 'E';
        std::array<char, 8> e10{};
        const auto [eEnd, eEc] = std::to_chars(e10.data(), e10.data() + e10.size(), exponent);
        out.append(e10.data(), eEc == std::errc() ? eEnd : e10.data());
    } else if (exponent < 0) {
        out += "0";
        out += separator;
        out += std::string(static_cast<std::size_t>(-exponent - 1), '0') + significant;
    } else {
        const auto whole = static_cast<std::size_t>(exponent) + 1;
        if (significant.size() <= whole) {
            out += significant + std::string(whole - significant.size(), '0');
        } else {
            out += significant.substr(0, whole);
            out += separator;
            out += significant.substr(whole);
        }
    }
    return out;
}

std::string numbersInNotation(std::string_view text, char separator) {
    std::string out(text);
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t i = 1; i + 1 < out.size(); ++i)
        if (out[i] == '.' && digit(out[i - 1]) && digit(out[i + 1]))
            out[i] = separator;
    return out;
}

} // namespace karvela
