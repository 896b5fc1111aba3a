// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the numbers of a comparison are, in words, and the notes that say
// where an assumption behind them fails: the window and the report both
// write them from here, so the two say the same.

#include "core/interlab/interlab_comparison.h"

#include <optional>
#include <string>
#include <vector>

namespace karvela {

// "robust mean of the doses by Algorithm A (ISO 13528)", "the reference dose
// given to the samples", ...
std::string assignedInWords(const InterlabComparison &c);
std::string robustSdInWords(const InterlabComparison &c);
std::string uncertaintyInWords(const InterlabComparison &c, char separator);
// "z = (x - x*)/sqrt(s*^2 + u^2)" or, with a reference dose, "z = (x - x*)/s*".
std::string zScoreInWords(const InterlabComparison &c);

// The note of an estimate that could not be had as its algorithm defines it:
// Algorithm A stopped before it stood still, or Hampel's equation without a
// single root nearest the median, whose x* is then the median. Nothing when
// the estimates are what they say.
std::optional<std::string> fallbackNote(const InterlabComparison &c);

// The notes of a comparison of p laboratories, numbers with the separator.
std::vector<std::string> comparisonNotes(const InterlabComparison &c, std::size_t labs,
                                         char separator);

} // namespace karvela
