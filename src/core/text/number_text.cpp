// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/number_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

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

// 24 characters are enough: the longest value, the 64-bit minimum, takes 20 with its sign.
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

// Looks only for 1 to 9, so a sign and a point do not count: "-0.0000" is all zeros.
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
    // With a sign and a point, the widest double leaves room for 89 decimals; a result that does
    // not fit gives an empty text.
    const auto [end, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed, decimals);
    std::string text(buf.data(), ec == std::errc() ? end : buf.data());
    // The test runs on the rounded text, since x itself may be nonzero: -0.00001 at four decimals
    // becomes "0.0000".
    if (text.size() > 1 && text.front() == '-' && allZeros(text))
        text.erase(0, 1);
    putSeparator(text, separator);
    return text;
}

namespace {

constexpr std::array<std::uint64_t, 20> PowersOfTen = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t p = 1;
    for (std::uint64_t &power : powers) {
        power = p;
        p *= 10;
    }
    return powers;
}();

__extension__ using Wide = unsigned __int128;

// %g of x > 0 in exact integer arithmetic, for the x most texts hold: from
// 10^-5 to below 10^digits, with at most 15 digits. x = m·2^-s exactly, so
// x·10^k = m·10^k / 2^s, whose whole part and rest fit 128 bits; the rest
// against half of 2^s rounds the digits half to even, as printf does. The
// library's route, for every x, reads the digits off its tables of powers
// and costs several times as much. Nothing when x is out of that range.
std::optional<std::string> gFormatExactly(double x, int digits) {
    if (digits < 1 || digits > 15 || !(x >= 1e-5) || !(x < 1e15))
        return std::nullopt;
    const auto bits = std::bit_cast<std::uint64_t>(x);
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int s = 1075 - static_cast<int>(bits >> 52); // from 1 in this range
    // 10^exponent <= x < 10^(exponent + 1): about the binary exponent·log10(2),
    // then as the whole part of x·10^k, k = digits - 1 - exponent, says.
    int exponent = ((52 - s) * 78913) >> 18;
    const std::uint64_t top = PowersOfTen[static_cast<std::size_t>(digits)];
    Wide scaled = 0;
    for (int attempt = 0;; ++attempt) {
        const int k = digits - 1 - exponent;
        if (attempt == 3 || k < 0 || k >= static_cast<int>(PowersOfTen.size()))
            return std::nullopt;
        scaled = static_cast<Wide>(m) * PowersOfTen[static_cast<std::size_t>(k)];
        const Wide whole = scaled >> s;
        if (whole >= top)
            ++exponent;
        else if (whole < top / 10)
            --exponent;
        else
            break;
    }
    std::uint64_t q = static_cast<std::uint64_t>(scaled >> s);
    if (q >= top)
        return std::nullopt;
    const Wide rest = scaled & ((Wide{1} << s) - 1);
    const Wide half = Wide{1} << (s - 1);
    if (rest > half || (rest == half && (q & 1) != 0))
        ++q;
    if (q == top) {
        q /= 10;
        ++exponent;
    }
    char kept[16];
    int count = digits;
    for (int i = count - 1; i >= 0; --i, q /= 10)
        kept[i] = static_cast<char>('0' + q % 10);
    while (count > 1 && kept[count - 1] == '0')
        --count;

    std::string text;
    if (exponent < -4 || exponent >= digits) {
        text += kept[0];
        if (count > 1) {
            text += '.';
            text.append(kept + 1, static_cast<std::size_t>(count - 1));
        }
        const int magnitude = exponent < 0 ? -exponent : exponent; // below 15 here
        text += exponent < 0 ? "e-" : "e+";
        text += static_cast<char>('0' + magnitude / 10);
        text += static_cast<char>('0' + magnitude % 10);
    } else if (exponent < 0) {
        text += "0.";
        text.append(static_cast<std::size_t>(-exponent - 1), '0');
        text.append(kept, static_cast<std::size_t>(count));
    } else {
        const auto whole = static_cast<std::size_t>(exponent) + 1;
        const auto all = static_cast<std::size_t>(count);
        if (all <= whole) {
            text.append(kept, all);
            text.append(whole - all, '0');
        } else {
            text.append(kept, whole);
            text += '.';
            text.append(kept + whole, all - whole);
        }
    }
    return text;
}

} // namespace

std::string gFormatText(double x, int digits, char separator) {
    if (std::optional<std::string> text = gFormatExactly(std::fabs(x), digits)) {
        if (std::signbit(x))
            text->insert(text->begin(), '-');
        putSeparator(*text, separator);
        return *std::move(text);
    }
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
    // Also catches -0, which would otherwise keep its sign.
    if (x == 0)
        return "0";
    std::array<char, 64> buf{};
    // One digit stands before the point, hence digits - 1. The exponent is read after rounding:
    // 999999.6 at six digits becomes 1.00000e+06 and ends as "1E6".
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), x,
                                         std::chars_format::scientific, digits - 1);
    const std::string scientific(buf.data(), ec == std::errc() ? end : buf.data());
    const auto e = scientific.find('e');
    int exponent = 0;
    // from_chars accepts a minus but no plus, so a plus is skipped.
    std::from_chars(scientific.data() + e + (scientific[e + 1] == '+' ? 2 : 1),
                    scientific.data() + scientific.size(), exponent);
    const bool negative = scientific.front() == '-';
    std::string mantissa = scientific.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
    std::string significant;
    for (const char c : mantissa) {
        if (c != '.')
            significant += c;
    }
    // At least one digit stays, as the code below reads significant[0].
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
        // For 0.000123 the exponent is -4, so three zeros go before "123".
        out += "0";
        out += separator;
        out += std::string(static_cast<std::size_t>(-exponent - 1), '0') + significant;
    } else {
        // The number of digits before the separator: 1200 at six digits keeps "12" and is padded
        // to four, while 12.5 splits into "12" and "5".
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
    // The bounds guarantee a neighbour on both sides. Only a point between two digits changes, so
    // with a comma "1.5 Gy." becomes "1,5 Gy."
    for (std::size_t i = 1; i + 1 < out.size(); ++i)
        if (out[i] == '.' && digit(out[i - 1]) && digit(out[i + 1]))
            out[i] = separator;
    return out;
}

} // namespace karvela
