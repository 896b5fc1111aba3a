// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Numbers as text through <charconv>, never through the C locale (once a
// QApplication exists the C library follows the user's locale): the fewest
// digits that read back to the same double, as the files and the command line
// write them; and fixed decimals or significant digits in the user's
// notation, as the windows, the charts and the reports show them. Every number
// the program writes comes from here, but for the few forms that are rules of
// their own (the pages' decimal text in decimal_text.h, the .kvc file's
// fixed-width reals in kvc_format.cpp).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace karvela {

// The fewest digits that read back to the same double, in the shorter of
// fixed and scientific notation: "0.1", "1e-07", "1e+22", "-0"; "inf", "-inf",
// "nan" for what is not finite (see finiteNumberText).
std::string shortestText(double value, char separator = '.');
std::string integerText(std::int64_t value);

// The one way the output files write a number: shortestText, or nothing for
// infinity or NaN, which no reader takes for a number (JSON has no word for
// them); the writer puts null or an empty field.
std::optional<std::string> finiteNumberText(double value);

// x rounded to exactly `decimals` decimals (on its exact binary value, ties to
// even): "1,9313"; "0,0000" for a tiny negative value rather than "-0,0000".
// Not finite: "NaN", "Inf", "-Inf".
std::string fixedText(double x, int decimals, char separator);

// C's "%.*g" in the C locale: x rounded to `digits` significant digits (ties
// to even), trailing zeros dropped, scientific from 1e-5 and from
// 10^digits on ("1e-05", "1.23457e+06"), "-0" kept; "inf", "-inf", "nan".
std::string gFormatText(double x, int digits, char separator = '.');

// x to `digits` significant digits without trailing zeros, in fixed notation
// while the exponent lies in -4..digits-1 (0,000123 up), else as "2,22222E-7".
std::string significantText(double x, int digits, char separator);

// A sentence of the program's own (a note, a warning) with its numbers in the
// user's notation: a point between two digits becomes the separator.
std::string numbersInNotation(std::string_view text, char separator);

} // namespace karvela
