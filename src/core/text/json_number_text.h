// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The text of a double in the JSON that `karvela-cli estimate` writes, byte
// for byte what nlohmann-json's own to_chars writes: the digits of its Grisu2
// (Loitsch 2010, which does not always give the shortest or the closest
// digits, so no other shortest algorithm would do), "0.0" for zero, "-0.0",
// the fixed form from 1e-4 up to below 1e15 with ".0" after a whole number,
// and "1.5e-07" or "1e+300" beyond. Written straight into the output, and
// twice as fast as the library's, which counts for 40 numbers a case.

#include <cstddef>

namespace karvela {

// What writeJsonNumber may touch past out: its longest text is 24
// characters, and it copies in fixed blocks that run past the text's end.
inline constexpr std::size_t JsonNumberRoom = 48;

// Writes the text of a finite value at out, which has room for JsonNumberRoom
// characters; returns the end of the text.
char *writeJsonNumber(char *out, double value);

} // namespace karvela
