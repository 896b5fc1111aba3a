// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/assessment/result_text.h"

#include <charconv>
#include <cmath>

namespace karvela {

QString fixedText(double x, int decimals, char separator) {
    if (!std::isfinite(x))
        return std::isnan(x) ? QStringLiteral("NaN")
               : x > 0       ? QStringLiteral("Inf")
                             : QStringLiteral("-Inf");
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, decimals);
    std::string text(buffer, result.ptr);
    // A negative value that rounds to zero is zero.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    if (separator != '.') {
        if (const auto dot = text.find('.'); dot != std::string::npos)
            text[dot] = separator;
    }
    return QString::fromStdString(text);
}

QString fixedText(const std::optional<double> &x, int decimals, char separator) {
    return x ? fixedText(*x, decimals, separator) : QStringLiteral("\u2013");
}

} // namespace karvela
