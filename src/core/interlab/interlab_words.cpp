// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/interlab/interlab_words.h"

#include "core/text/number_text.h"

#include <cmath>

namespace karvela {

namespace {

constexpr int Digits = 6;

// ISO 13528 takes u(x*) as negligible below 0.3 s*; with u = 1.25 s*/sqrt(p)
// that needs 18 laboratories or more.
constexpr long double NegligibleShare = 0.3L;

} // namespace

std::string assignedInWords(const InterlabComparison &c) {
    if (c.referenceDose)
        return "x*, the reference dose given to the samples";
    return c.algorithm == InterlabAlgorithm::A
               ? "x*, robust mean of the doses by Algorithm A (ISO 13528)"
               : "x*, Hampel's robust mean of the doses, with s* of the Q method (ISO 13528)";
}

std::string robustSdInWords(const InterlabComparison &c) {
    return c.algorithm == InterlabAlgorithm::A
               ? "s*, robust standard deviation of the doses by Algorithm A"
               : "s*, robust standard deviation of the doses by the Q method";
}

std::string uncertaintyInWords(const InterlabComparison &c, char separator) {
    if (c.referenceDose)
        return "u(x*), standard uncertainty of x*: 0 for a reference dose";
    return numbersInNotation(
        "u(x*) = 1.25 s*/\u221ap, standard uncertainty of x* for p laboratories", separator);
}

std::string zScoreInWords(const InterlabComparison &c) {
    if (c.referenceDose)
        return "z = (x \u2212 x*)/s*";
    return "z = (x \u2212 x*)/\u221a(s*\u00b2 + u(x*)\u00b2)";
}

std::optional<std::string> fallbackNote(const InterlabComparison &c) {
    if (c.algorithm == InterlabAlgorithm::A && !c.converged)
        return "Algorithm A stopped after " + integerText(c.iterations) +
               " iterations without standing still; x* and s* are its last values.";
    if (c.algorithm == InterlabAlgorithm::QHampel && c.medianTaken)
        return std::string(c.roots == 0
                               ? "Hampel's equation has no root among the doses: the robust mean "
                                 "is their median."
                               : "Hampel's equation has two roots equally near the median of the "
                                 "doses: the robust mean is the median.");
    return std::nullopt;
}

std::vector<std::string> comparisonNotes(const InterlabComparison &c, std::size_t labs,
                                         char separator) {
    std::vector<std::string> notes;
    if (auto note = fallbackNote(c))
        notes.push_back(std::move(*note));
    else if (c.algorithm == InterlabAlgorithm::A)
        notes.push_back("Algorithm A stood still after " + integerText(c.iterations) +
                        " iterations, with " + integerText(c.winsorised) +
                        (c.winsorised == 1 ? " dose" : " doses") +
                        " pulled in to x* \u00b1 1.5 s*.");
    if (c.referenceDose) {
        notes.push_back("The laboratories' own robust mean is " +
                        significantText(c.robustMean, Digits, separator) +
                        " Gy; the z-scores are taken against the reference dose.");
    } else if (static_cast<long double>(c.uAssigned) >
               NegligibleShare * static_cast<long double>(c.robustSd)) {
        notes.push_back("With " + integerText(static_cast<std::int64_t>(labs)) +
                        " laboratories u(x*) is more than 0.3 s*: the uncertainty of the "
                        "assigned value is not negligible, and the z-scores take it in.");
    }
    for (std::string &note : notes)
        note = numbersInNotation(note, separator);
    return notes;
}

} // namespace karvela
