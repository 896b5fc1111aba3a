// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The warnings of the Calculate and Plotting actions, word for word as users
// know them (some end in a blank).
namespace karvela::messages {

inline constexpr char ParametersMissing[] = "Sorry, It is not entered one or more parametres.";
// The dicentric and M-FISH pages end this one with a blank, the FISH page does not.
inline constexpr char CellsZero[] = "Sorry, \"Cell\" it can not be equal to zero. ";
inline constexpr char CellsZeroFish[] = "Sorry, \"Cell\" it can not be equal to zero.";
inline constexpr char BetaZero[] = "Sorry, \"Beta\" it can not be equal to zero. ";
inline constexpr char Time0Zero[] = "Sorry, \"t0\" it can not be equal to zero.";
inline constexpr char NoChromosome[] = "Sorry, Any chromosome is noted.";
inline constexpr char AllChromosomes[] = "Sorry, All chromosomes cannot be noted.";

} // namespace karvela::messages
