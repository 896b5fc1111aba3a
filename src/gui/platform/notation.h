// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The decimal notation of the desktop's locale, as the window writes numbers.

#include <QString>

namespace karvela {

// '.' or ',': any separator other than '.' selects the comma notation.
char decimalSeparator();
// x rounded to n decimals, in the notation in effect.
QString localFormatData(double x, int n);
// The text of a numeric result label: six decimals, notation in effect.
QString localResultText(double x);

} // namespace karvela
