// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The check a parameter field runs on its text after every change the user
// makes, whether typed, deleted, pasted or dropped.

#include "core/text/decimal_text.h"

#include <string>
#include <string_view>
#include <vector>

namespace karvela {

enum class FieldFamily {
    Count,   // aberrations and cells: digits only
    Decimal, // alpha, beta, A, t, t0: digits and one separator of the notation
};

// The warnings the field shows for text, in order, as UTF-8. The field's text
// is put back to its default after each of them, so a non-empty list means
// the field ends on its default text; an empty list leaves the text alone.
//
// The walk never stops early: every character not allowed has its own
// warning, and once a second separator has been seen the "entered many times"
// warning comes again at every following character. In the comma notation a
// '.' counts as a separator as well as being refused. Neither the size nor the
// sign of the value is judged here, and an empty text passes.
std::vector<std::string> validationMessages(FieldFamily family, std::u32string_view text,
                                            Notation notation);

} // namespace karvela
