// SPDX-License-Identifier: GPL-3.0-or-later
//
// Any bytes as the text of a decimal field (in both notations) and of a count
// field. A conversion either fails or gives a number that survives the way
// back through the label texts.

#include "core/text/decimal_text.h"
#include "property.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace {

using karvela::fuzz::escaped;
using karvela::fuzz::require;

// The largest magnitude whose 15-digit text still reads as a double: above it
// the rounding goes past the largest double, and the text is out of range.
constexpr double kLargestReadable = 1.79769313486231e308;

// Without a precision, to_chars writes the shortest text that reads back to the same double, so a
// failure message identifies the value exactly.
std::string number(double v) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, end);
}

std::string number(std::optional<double> v) {
    return v ? number(*v) : std::string("(none)");
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Empty text is not digits: callers rely on a true result meaning at least one digit.
bool allDigits(std::string_view text) {
    for (const char c : text) {
        if (!isDigit(c)) {
            return false;
        }
    }
    return !text.empty();
}

// [-]digits, the separator, exactly `decimals` digits, and nothing else.
bool hasPatternShape(std::string_view text, char separator, std::size_t decimals) {
    if (!text.empty() && text.front() == '-') {
        text.remove_prefix(1);
    }
    // Position 0 is refused as well, so ".5" and "-.5" lack the shape. With four decimals
    // "-0.5000" has it: the sign is gone, the separator is at 1, and 6 - 1 - 1 leaves 4.
    const auto at = text.find(separator);
    if (at == std::string_view::npos || at == 0) {
        return false;
    }
    return allDigits(text.substr(0, at)) && text.size() - at - 1 == decimals &&
           allDigits(text.substr(at + 1));
}

// Looks only for a nonzero digit after the minus: "-0.0000" is a negative zero, "-0.0001" is not.
// Other characters are not examined, so the caller checks the pattern first.
bool isNegativeZero(std::string_view text) {
    if (text.empty() || text.front() != '-') {
        return false;
    }
    return text.find_first_of("123456789") == std::string_view::npos;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// The value of a text of the plain form [sign]digits[separator digits], read
// straight by from_chars, or nothing for any other text. In the '.' notation a
// ',' stands for the point. An out-of-range text gives no value (too large) or
// a zero (too small).
std::optional<std::optional<double>> plainDecimal(std::string_view text, char separator) {
    text = trimmed(text);
    std::string normal;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        // A plus is dropped rather than copied, because from_chars accepts only a minus.
        if (text.front() == '-') {
            normal += '-';
        }
        text.remove_prefix(1);
    }
    bool digit = false;
    bool point = false;
    for (const char c : text) {
        if (isDigit(c)) {
            digit = true;
            normal += c;
        } else if (!point && (c == separator || (separator == '.' && c == ','))) {
            // A second separator no longer matches the branch above and ends in the refusal below,
            // as "1.2.3" does.
            point = true;
            normal += '.';
        } else {
            return std::nullopt;
        }
    }
    // A sign or separator alone is no number. The outer optional is empty for text that is not
    // plain; an empty inner one means plain but too large.
    if (!digit) {
        return std::nullopt;
    }
    double v = 0;
    const auto [end, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), v);
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves v untouched when out of range, so the text itself must tell which end
        // was passed. A 1 with 400 zeros has no point and is too large. "0." with 400 zeros and a
        // 1 has its point at 1 and its first nonzero digit at 402, so it counts as zero.
        const auto lead = normal.find_first_of("123456789");
        const auto dot = normal.find('.');
        const bool large = dot == std::string::npos || lead < dot;
        return large ? std::optional<double>() : std::optional<double>(0.0);
    }
    return std::optional<double>(v);
}

// Follows one value through FormatData, back to a number, and through the matching label. Only 6
// and 4 fit as decimals, since 6 selects ResultText and anything else PlotNumberText.
void checkRounding(std::string_view text, double value, char separator, int decimals) {
    const char other = separator == '.' ? ',' : '.';
    const std::string shown = karvela::FormatData(value, decimals, separator);
    const auto context = [&] {
        return "text " + escaped(text) + " separator '" + separator + "' value " + number(value) +
               " decimals " + karvela::fuzz::decimal(decimals) + " FormatData " + escaped(shown);
    };
    require(shown.find(other) == std::string::npos, "FormatData uses only its own separator",
            context);

    // Failing to read back is accepted only above the limit, where rounding can carry the text
    // past the largest double. With no number to compare the label against, the check stops there.
    const auto back = karvela::decimalFieldValue(shown, separator);
    if (!back) {
        require(std::fabs(value) > kLargestReadable, "FormatData text reads back", context);
        return;
    }
    // Texts are compared, not doubles: the first rounding may change the value, but a second must
    // change nothing.
    const std::string again = karvela::FormatData(*back, decimals, separator);
    require(again == shown, "FormatData rounding is idempotent",
            [&] { return context() + " read back " + number(*back) + " gives " + escaped(again); });

    const std::string label = decimals == 6 ? karvela::ResultText(value, separator)
                                            : karvela::PlotNumberText(value, separator);
    const auto labelContext = [&] { return context() + " label " + escaped(label); };
    require(label.find(other) == std::string::npos, "label uses only its own separator",
            labelContext);
    require(hasPatternShape(label, separator, static_cast<std::size_t>(decimals)),
            "label has the fixed-decimals pattern", labelContext);
    require(!isNegativeZero(label), "label never shows a negative zero", labelContext);
    // back holds a value here, so a label that does not convert fails too. A back of -0.0 still
    // equals a label reading 0.
    const auto labelValue = karvela::decimalFieldValue(label, separator);
    require(labelValue == back, "label shows the FormatData value",
            [&] { return labelContext() + " reads " + number(labelValue); });
}

void checkDecimal(std::string_view text, char separator) {
    const auto value = karvela::decimalFieldValue(text, separator);
    const auto context = [&] {
        return "text " + escaped(text) + " separator '" + separator + "' value " + number(value);
    };

    // The padded text must give the same result even when that is a failure, since the optionals
    // are compared whole.
    std::string padded = " ";
    padded += text;
    padded += '\t';
    require(karvela::decimalFieldValue(padded, separator) == value,
            "blanks around the number change nothing", context);
    if (text.find('.') != std::string_view::npos && text.find(',') != std::string_view::npos) {
        require(!value, "a text with both '.' and ',' fails", context);
    }
    // Whole numbers of up to 15 digits lie below 2^53, so a double holds them exactly.
    if (allDigits(text) && text.size() <= 15) {
        require(value.has_value(), "up to 15 plain digits always convert", context);
    }
    // Text outside the plain form, such as "1e5", is not judged here. For plain text the inner
    // optional is compared, so a number too large must fail to convert.
    if (const auto plain = plainDecimal(text, separator)) {
        require(value == *plain, "a plain decimal reads as its value", context);
    }
    if (!value) {
        return;
    }
    require(std::isfinite(*value), "a conversion gives a finite number", context);
    checkRounding(text, *value, separator, 6);
    checkRounding(text, *value, separator, 4);
}

void checkCount(std::string_view text) {
    const auto value = karvela::countFieldValue(text);
    const auto context = [&] {
        return "count text " + escaped(text) + " value " +
               (value ? karvela::fuzz::decimal(*value) : std::string("(none)"));
    };
    // Nine digits reach at most 999999999, which fits in 32 bits; a tenth could overflow expected.
    if (allDigits(text) && text.size() <= 9) {
        std::int32_t expected = 0;
        for (const char c : text) {
            expected = expected * 10 + (c - '0');
        }
        require(value == expected, "up to nine plain digits convert to their value", context);
        require(karvela::decimalFieldValue(text, '.') == static_cast<double>(expected) &&
                    karvela::decimalFieldValue(text, ',') == static_cast<double>(expected),
                "plain digits read the same as a decimal", context);
    }
    if (!value) {
        return;
    }
    char buffer[16];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, *value);
    const std::string_view written(buffer, static_cast<std::size_t>(end - buffer));
    require(karvela::countFieldValue(written) == value, "a count's decimal text reads back equal",
            [&] { return context() + " written " + escaped(written); });

    // The same digits as the text, once its sign and leading zeros are dropped.
    std::string_view digits = text;
    // Only leading blanks are removed. A trailing one would stay in digits and make the final
    // comparison fail.
    while (!digits.empty() && (digits.front() == ' ' || digits.front() == '\t')) {
        digits.remove_prefix(1);
    }
    // The sign is noted before it is stripped, because the expected text needs it again.
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        digits.remove_prefix(1);
    }
    // The last digit is kept, so "000" becomes "0" and not an empty text.
    while (digits.size() > 1 && digits.front() == '0') {
        digits.remove_prefix(1);
    }
    // Zero loses its minus: "-0" expects "0", while "-007" expects "-7" and "+12" expects "12".
    std::string expected = negative && digits != "0" ? "-" : "";
    expected += digits;
    require(written == expected, "a count is the number its text says",
            [&] { return context() + " written " + escaped(written); });
}

} // namespace

// The bytes have no terminator, so the view takes its length from size. The three checks share no
// state, and each sees the whole input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    checkDecimal(text, '.');
    checkDecimal(text, ',');
    checkCount(text);
    return 0;
}
