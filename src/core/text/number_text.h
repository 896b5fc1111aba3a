// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Numbers as text through <charconv>, never through the C locale: the fewest
// digits that read back to the same double, with a decimal point, as the
// files and the command line write them; and fixed decimals or significant
// digits in the user's notation, as the windows, the charts and the reports
// show them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace karvela {

std::string shortestText(double value);
std::string integerText(std::int64_t value);

// The one way the output files write a number: shortestText, or nothing for
// infinity or NaN, which no reader takes for a number (JSON has no word for
// them); the writer puts null or an empty field.
std::optional<std::string> finiteNumberText(double value);

// x rounded to exactly `decimals` decimals (on its exact binary value, ties to
// even): "1,9313"; "0,0000" for a tiny negative value rather than "-0,0000".
// Not finite: "NaN", "Inf", "-Inf".
std::string fixedText(double x, int decimals, char separator);

// x to `digits` significant digits without trailing zeros, in fixed notation
// while the exponent lies in -4..digits-1 (0,000123 up), else as "2,22222E-7".
std::string significantText(double x, int digits, char separator);

// A sentence of the program's own (a note, a warning) with its numbers in the
// user's notation: a point between two digits becomes the separator.
std::string numbersInNotation(std::string_view text, char separator);

} // namespace karvela
