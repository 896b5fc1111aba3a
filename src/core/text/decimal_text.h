// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Numbers as the user types and reads them. Two notations exist: the '.'
// notation when the decimal separator in effect is '.', the ',' notation for
// any other separator. Nothing here asks a locale: the caller passes the
// separator in effect as a plain char ('.' or ',').

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace karvela {

enum class Notation { Point, Comma };

// '.' selects the point notation; every other character the comma notation.
Notation notationFor(char separator);
char separatorOf(Notation notation);

// Rounds x to n decimals (ties to even, in long double) and writes the rounded
// value in the general format: at most 15 significant digits, no trailing
// zeros, exponent form for very small or very large magnitudes, the separator
// of the notation. A value that is not finite reads "NaN", "Inf" or "-Inf"; a
// value whose scaled magnitude does not fit a signed 64-bit integer is written
// with its 15 significant digits, unrounded.
std::string FormatData(double x, int n, char separator);

// The text of a numeric result label: FormatData(x, 6) read back and written
// with exactly six decimals ("0.000000" pattern), no "-0.000000". Decimals the
// 15 significant digits do not reach (from 10^9 on) are zeros. Not-finite
// values read "NaN", "Inf" or "-Inf".
std::string ResultText(double x, char separator);

// The same chain with four decimals, for the numbers drawn on the plots.
std::string PlotNumberText(double x, char separator);

// A decimal parameter field's text as a number. In the point notation every
// ',' is first read as '.'; in the comma notation the text is taken as it is
// and a '.' in it makes it unreadable. Blanks around the number are ignored.
// Empty or unreadable text gives no value.
std::optional<double> decimalFieldValue(std::string_view text, char separator);

// A number as a decimal parameter field would hold it when typed: fixed
// notation with the separator given, rounded to as many decimals as fit in
// maxLength characters (ten at most), trailing zeros dropped. Nothing when the
// value is not finite or its whole part alone does not fit.
std::optional<std::string> fieldTextFor(double value, std::size_t maxLength, char separator);

// A count field's text as a signed 32-bit decimal integer; no value when the
// text is empty, unreadable or out of range.
std::optional<std::int32_t> countFieldValue(std::string_view text);

// The parameters that have default texts.
enum class Parameter {
    Beta,           // quadratic coefficient, all pages
    Alpha,          // linear coefficient, all pages
    BackgroundFish, // A on the FISH and M-FISH pages
    BackgroundDic,  // A on the dicentric page
    Time,           // t, hours
    Time0,          // t0, hours
    Aberrations,    // dicentrics or translocations counted
    Cells,          // cells scored
};

// The default text of a parameter field in the given notation; it is also the
// text a rejected entry is reset to.
std::string defaultText(Parameter parameter, Notation notation);

} // namespace karvela
