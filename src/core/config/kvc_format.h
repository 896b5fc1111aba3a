// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The .kvc parameter file of the FISH page: six lines, the first one empty,
// then the two counts as plain integers and three reals in a fixed-width
// scientific form that never depends on the user's locale.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace karvela {

struct KvcValues {
    std::int32_t aberrations;
    std::int32_t cells;
    double beta;
    double alpha;
    double a;
    bool operator==(const KvcValues &) const = default;
};

// The whole file, each of its six lines ended by a line feed.
std::string writeKvc(const KvcValues &values);

// A real as 22 characters: a sign position (blank or '-'), one digit, '.',
// fourteen digits, 'E', the exponent's sign and three exponent digits; the
// mantissa holds the value rounded to 15 significant digits. Infinities and
// NaN, which no calculation should leave behind, are written right-aligned in
// the same width ("+Inf", "-Inf", "Nan") and are refused when read back.
std::string kvcReal(double value);

// All five values, or nothing when any of them is missing or malformed, so a
// bad file never half-replaces the values in use. Line 1 is skipped whatever
// it holds; each value is the next word (blanks, tabs and line ends before it
// are skipped) and the rest of its line is ignored. Line ends may be LF or
// CR LF. A real is a plain decimal (0.04925, 0, -1.5) or the 22-character
// form above; a scientific form of any other shape is refused. A file cut
// short is refused too: a value with nothing after it, not even a line end,
// is taken only in the 22-character form, whose width shows it is whole.
std::optional<KvcValues> parseKvc(std::string_view file);

} // namespace karvela
