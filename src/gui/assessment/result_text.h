// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The numbers of the Case Assessment window as the user reads them: a fixed
// number of decimals in the notation in effect, rounded by <charconv> so that
// a result reads the same on every desktop.

#include <QString>

#include <optional>

namespace karvela {

// x with exactly `decimals` decimals and the separator given; never "-0.0000".
QString fixedText(double x, int decimals, char separator);
// The same, or a dash for a value that is not defined.
QString fixedText(const std::optional<double> &x, int decimals, char separator);

inline constexpr int DoseDecimals = 4;  // doses and yields
inline constexpr int IndexDecimals = 3; // DI and u

} // namespace karvela
