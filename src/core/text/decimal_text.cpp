// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/decimal_text.h"

#include "core/text/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

// Every conversion here goes through <charconv>: once a QApplication exists the
// C library follows the user's locale, and its number routines would put in a
// separator of their own choosing.

namespace karvela {

namespace {

// ln 10 rounded to the 80-bit extended format. The power of ten is taken as
// exp(n ln 10) rather than from a table, so it carries the tiny error of the
// extended exponential; that error decides the exact halves (0.125 at two
// decimals gives 0.13), and the results must not drift from it.
constexpr long double kLn10 = 2.30258509299404568404L;

constexpr int kSignificantDigits = 15;

long double powerOfTen(int n) {
    return std::exp(static_cast<long double>(n) * kLn10);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A nonzero value rounded to 15 significant digits (on its exact binary value,
// ties to even): digits d0 d1 ... standing for d0.d1... times ten to exponent.
// Of the long double the pages compute in, which is why number_text.h, whose
// functions take a double, does not give them.
struct SignificantDigits {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

SignificantDigits significantDigits(long double v) {
    std::array<char, 64> buf{};
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v,
                                   std::chars_format::scientific, kSignificantDigits - 1);
    std::string_view sci(buf.data(), static_cast<std::size_t>(end - buf.data()));

    SignificantDigits result;
    if (sci.front() == '-') {
        result.negative = true;
        sci.remove_prefix(1);
    }
    const auto ePos = sci.find('e');
    result.digits.assign(1, sci[0]);
    if (ePos > 2) {
        result.digits.append(sci.substr(2, ePos - 2));
    }
    std::string_view exponentText = sci.substr(ePos + 1);
    if (exponentText.front() == '+') {
        exponentText.remove_prefix(1);
    }
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(),
                    result.exponent);
    return result;
}

// Lays the digits out without exponent, with at least minDecimals digits
// behind the separator (zeros where the digits run out).
void appendFixed(std::string &out, const SignificantDigits &v, std::size_t minDecimals,
                 char separator) {
    std::string integer;
    std::string fraction;
    if (v.exponent < 0) {
        integer = "0";
        fraction.assign(static_cast<std::size_t>(-v.exponent - 1), '0');
        fraction += v.digits;
    } else {
        const auto integerDigits = static_cast<std::size_t>(v.exponent) + 1;
        if (v.digits.size() <= integerDigits) {
            integer = v.digits;
            integer.append(integerDigits - v.digits.size(), '0');
        } else {
            integer.assign(v.digits, 0, integerDigits);
            fraction.assign(v.digits, integerDigits);
        }
    }
    if (fraction.size() < minDecimals) {
        fraction.append(minDecimals - fraction.size(), '0');
    }
    out += integer;
    if (!fraction.empty()) {
        out += separator;
        out += fraction;
    }
}

// At most 15 significant digits without trailing zeros, in the classic general
// float format: fixed notation while the decimal exponent of the rounded value
// lies in -5..14 (0.00001 up to 999999999999999), otherwise one digit, the
// fraction if any, "E" and the exponent without '+' or leading zeros ("1E-6",
// "-1.5E20").
std::string generalText(long double v, char separator) {
    if (v == 0) {
        return "0"; // also for -0
    }
    auto rounded = significantDigits(v);
    while (rounded.digits.size() > 1 && rounded.digits.back() == '0') {
        rounded.digits.pop_back();
    }
    std::string out = rounded.negative ? "-" : "";
    if (rounded.exponent < -5 || rounded.exponent > 14) {
        out += rounded.digits[0];
        if (rounded.digits.size() > 1) {
            out += separator;
            out.append(rounded.digits, 1);
        }
        out += 'E';
        out += integerText(rounded.exponent);
    } else {
        appendFixed(out, rounded, 0, separator);
    }
    return out;
}

std::string nonFiniteText(double x) {
    if (std::isnan(x)) {
        return "NaN";
    }
    return x < 0 ? "-Inf" : "Inf";
}

// Reads [blanks][sign]digits[separator digits][(e|E)[sign]digits][blanks],
// with at least one digit in front of the exponent. Nothing else is accepted,
// in particular no '.' when the separator is something else, no "inf" or "nan"
// and no second separator.
std::optional<double> readNumber(std::string_view text, char separator) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }

    std::string normal; // the same number with '.' as separator, for from_chars
    std::size_t i = 0;
    const auto n = text.size();
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        if (negative) {
            normal += '-';
        }
        ++i;
    }

    std::string mantissa; // its digits, without the separator
    std::size_t integerDigits = std::string::npos;
    for (; i < n; ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            mantissa += c;
            normal += c;
        } else if (c == separator && integerDigits == std::string::npos) {
            integerDigits = mantissa.size();
            normal += '.';
        } else {
            break;
        }
    }
    if (mantissa.empty()) {
        return std::nullopt;
    }
    if (integerDigits == std::string::npos) {
        integerDigits = mantissa.size();
    }

    long exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        normal += 'e';
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            if (negativeExponent) {
                normal += '-';
            }
            ++i;
        }
        int exponentDigits = 0;
        for (; i < n && isDigit(text[i]); ++i) {
            ++exponentDigits;
            normal += text[i];
            if (exponent < 1'000'000) {
                exponent = exponent * 10 + (text[i] - '0');
            }
        }
        if (exponentDigits == 0) {
            return std::nullopt;
        }
        if (negativeExponent) {
            exponent = -exponent;
        }
    }
    if (i != n) {
        return std::nullopt;
    }

    double value = 0.0;
    const auto [end, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // from_chars says the same for too large and too small; the decimal
        // exponent of the leading significant digit tells them apart, as the
        // two limits lie more than six hundred powers of ten apart.
        const auto lead = mantissa.find_first_not_of('0');
        const long magnitude =
            static_cast<long>(integerDigits) - static_cast<long>(lead) - 1 + exponent;
        if (lead != std::string::npos && magnitude >= 0) {
            return std::nullopt;
        }
        return negative ? -0.0 : 0.0; // too small: zero as far as a double can tell
    }
    if (ec != std::errc() || end != normal.data() + normal.size()) {
        return std::nullopt;
    }
    return value;
}

// The fixed pattern "0.000..." with the given number of decimals. Where the
// 15 significant digits of the value end before the last decimal (from about
// 10^9 on with six decimals) the missing decimals are zeros, not the binary
// residue of the double; the value came from a text of 15 digits, and that is
// all it carries. Below that the binary value is rounded to the decimals, which
// leaves a value read from such a text unchanged. That value is zero or at
// least one unit of the last decimal, so no "-0.000000" can come out.
std::string patternText(double v, int decimals, char separator) {
    const auto wanted = static_cast<std::size_t>(decimals);
    std::string out;
    if (v == 0) {
        out = "0";
        out += separator;
        out.append(wanted, '0');
        return out;
    }
    const auto rounded = significantDigits(v);
    if (kSignificantDigits - 1 - rounded.exponent <= decimals) {
        out = rounded.negative ? "-" : "";
        appendFixed(out, rounded, wanted, separator);
        return out;
    }
    return fixedText(v, decimals, separator);
}

std::string roundedText(double x, int decimals, char separator) {
    if (!std::isfinite(x)) {
        return nonFiniteText(x);
    }
    const auto v = readNumber(FormatData(x, decimals, separator), separator);
    // FormatData always writes a number this reader takes back.
    return patternText(v.value_or(x), decimals, separator);
}

} // namespace

Notation notationFor(char separator) {
    return separator == '.' ? Notation::Point : Notation::Comma;
}

char separatorOf(Notation notation) {
    return notation == Notation::Point ? '.' : ',';
}

std::string FormatData(double x, int n, char separator) {
    if (!std::isfinite(x)) {
        return nonFiniteText(x);
    }
    const long double scaled = powerOfTen(n) * static_cast<long double>(x);
    // llrint has no defined result outside the 64-bit range; such a value (or
    // a power of ten that over- or underflowed) is written as it stands.
    constexpr long double kTwoTo63 = 9223372036854775808.0L;
    const long double whole = std::rint(scaled);
    if (!(whole >= -kTwoTo63 && whole < kTwoTo63)) {
        return generalText(x, separator);
    }
    const std::int64_t r = std::llrint(scaled);
    const long double y = static_cast<long double>(r) / powerOfTen(n);
    if (!std::isfinite(y)) {
        return generalText(x, separator);
    }
    return generalText(y, separator);
}

std::string ResultText(double x, char separator) {
    return roundedText(x, 6, separator);
}

std::string PlotNumberText(double x, char separator) {
    return roundedText(x, 4, separator);
}

std::optional<double> decimalFieldValue(std::string_view text, char separator) {
    if (notationFor(separator) == Notation::Point) {
        std::string normal(text);
        for (char &c : normal) {
            if (c == ',') {
                c = '.';
            }
        }
        return readNumber(normal, '.');
    }
    return readNumber(text, ',');
}

std::optional<std::int32_t> countFieldValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::string_view digits = text.substr(i);
    if (digits.empty()) {
        return std::nullopt;
    }
    for (char c : digits) {
        if (!isDigit(c)) {
            return std::nullopt;
        }
    }
    std::uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (ec != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    if (magnitude > kMax + (negative ? 1 : 0)) {
        return std::nullopt;
    }
    const auto value = static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::string defaultText(Parameter parameter, Notation notation) {
    const bool point = notation == Notation::Point;
    switch (parameter) {
    case Parameter::Beta:
        return point ? "0.04925" : "0,04925";
    case Parameter::Alpha:
        return point ? "0.01645" : "0,01645";
    case Parameter::BackgroundFish:
        return "0";
    case Parameter::BackgroundDic:
        return point ? "0.000476" : "0,000476";
    case Parameter::Time:
        return "";
    case Parameter::Time0:
        return "2";
    case Parameter::Aberrations:
        return "20";
    case Parameter::Cells:
        return "100";
    }
    return "";
}

std::optional<std::string> fieldTextFor(double value, std::size_t maxLength, char separator) {
    if (!std::isfinite(value))
        return std::nullopt;
    for (int decimals = 10; decimals >= 0; --decimals) {
        // fixedText writes no "-0.000": a tiny negative value comes out as "0".
        std::string text = fixedText(value, decimals, '.');
        if (decimals > 0) {
            text.erase(text.find_last_not_of('0') + 1);
            if (text.back() == '.')
                text.pop_back();
        }
        if (text.size() <= maxLength) {
            if (const auto point = text.find('.'); point != std::string::npos)
                text[point] = separator;
            return text;
        }
    }
    return std::nullopt;
}

} // namespace karvela
