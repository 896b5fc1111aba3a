// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The numbers of the Case Assessment window, written as its reports write
// them: fixed decimals in the notation in effect, never "-0.0000".

#include <QString>

#include <optional>

namespace karvela {

QString resultText(double x, int decimals, char separator);
// An absent value is an en dash.
QString resultText(const std::optional<double> &x, int decimals, char separator);

inline constexpr int DoseDecimals = 4;  // doses and yields
inline constexpr int IndexDecimals = 3; // DI and u

} // namespace karvela
