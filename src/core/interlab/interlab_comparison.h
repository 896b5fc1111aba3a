// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An interlaboratory comparison: one dose per laboratory, the assigned value
// x* and the robust sd s* from them (or x* a reference dose the samples were
// given), and each laboratory's z-score against them. Without a reference, x*
// carries the standard uncertainty u = 1.25 s*/sqrt(p) of a robust mean,
// which the z-scores take in: z = (x - x*)/sqrt(s*^2 + u^2).

#include "core/common/expected.h"
#include "core/interlab/robust_estimates.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace karvela {

enum class InterlabAlgorithm {
    A,       // ISO 13528 Algorithm A
    QHampel, // the Q method's sd, Hampel's mean
};

// "a", "q-hampel": the command line's names.
std::string_view nameOf(InterlabAlgorithm algorithm);
std::optional<InterlabAlgorithm> interlabAlgorithmNamed(std::string_view name);
// "Algorithm A", "Q method and Hampel estimator": as the window and the report say it.
std::string_view titleOf(InterlabAlgorithm algorithm);

struct InterlabComparison {
    InterlabAlgorithm algorithm = InterlabAlgorithm::A;
    std::optional<double> referenceDose;
    double robustMean = 0; // the algorithm's x*, also when a reference is assigned
    double assigned = 0;   // x*: the robust mean or the reference dose
    double robustSd = 0;   // s*
    double uAssigned = 0;  // u of x*; 0 for a reference dose
    std::vector<double> z; // in the order of the results

    // How the estimates came about, for the notes.
    int iterations = 0;       // Algorithm A
    int winsorised = 0;       // Algorithm A
    bool converged = true;    // Algorithm A
    int roots = 0;            // Hampel
    bool medianTaken = false; // Hampel: no single nearest root
};

// The Q method and Hampel's equation weigh every pair of results: 5000
// laboratories take 12.5 million differences (100 MB) and a second or so, far
// beyond any proficiency test, and a mistaken file of a million rows would
// take the machine's memory.
inline constexpr std::size_t MostLaboratories = 5000;

// At least 2 and at most MostLaboratories finite results; the reason, in words, when there is no
// comparison.
Expected<InterlabComparison, std::string>
compareLaboratories(std::span<const double> doses, InterlabAlgorithm algorithm,
                    std::optional<double> referenceDose = std::nullopt);

// The reading of a z-score by ISO 13528: satisfactory up to 2, questionable
// up to 3, unsatisfactory beyond.
enum class ZScoreVerdict { Satisfactory, Questionable, Unsatisfactory };
ZScoreVerdict verdictOf(double z);
std::string_view nameOf(ZScoreVerdict verdict);

} // namespace karvela
