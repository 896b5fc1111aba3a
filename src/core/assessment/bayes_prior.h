// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a Bayesian dose estimate assumes before the counts are seen, and the
// dose bands whose probabilities it reports: as data, and read from the short
// texts the command line and the window take ("uniform:0,10", "gamma:4,2",
// "1,2"). A mistake in a text is an error value that says what is wrong; the
// command line exits with it, the window shows it beside the field.

#include "core/common/expected.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace karvela {

// The prior density of the dose D in Gy, up to its constant:
//   Uniform  1 on [low, high], 0 elsewhere (0 <= low < high);
//   Gamma    D^(shape - 1)·e^(-rate·D) on D >= 0 (shape >= 1, so that the
//            density stays finite at 0; rate > 0).
struct BayesPrior {
    enum class Kind { Uniform, Gamma };
    Kind kind = Kind::Uniform;
    double low = 0;   // Uniform only
    double high = 10; // Uniform only
    double shape = 1; // Gamma only
    double rate = 1;  // Gamma only

    bool operator==(const BayesPrior &) const = default;
};

inline constexpr std::string_view DefaultBayesPriorText = "uniform:0,10";
// The band edges in Gy: the bands [0, 1), [1, 2) and [2, inf).
inline constexpr std::string_view DefaultDoseBandsText = "1,2";

BayesPrior uniformPrior(double low, double high);
BayesPrior gammaPrior(double shape, double rate);
BayesPrior defaultBayesPrior();         // uniform on [0, 10] Gy
std::vector<double> defaultDoseBands(); // 1, 2

// The prior in the words a result states it with: "uniform on [0, 10] Gy",
// "gamma, shape 4, rate 2 per Gy".
std::string describePrior(const BayesPrior &prior);

// What is wrong with a prior's or a band list's text. The message names the
// text at fault and what is expected instead, in words a user can act on.
struct BayesInputError {
    enum class Kind {
        Empty,           // nothing given
        UnknownPrior,    // not "uniform:" or "gamma:"
        ValueCount,      // not two numbers after the prior's name
        NotANumber,      // a value that is not a decimal number (or is empty)
        NotFinite,       // inf, nan or out of a double's range
        LowNegative,     // uniform LOW < 0
        LowNotBelowHigh, // uniform LOW >= HIGH
        ShapeBelowOne,   // gamma SHAPE < 1
        RateNotPositive, // gamma RATE <= 0
        BandNotPositive, // a band edge <= 0
        BandsNotIncreasing,
    };
    Kind kind;
    std::string message;

    bool operator==(const BayesInputError &) const = default;
};

// "uniform:LOW,HIGH" or "gamma:SHAPE,RATE", numbers with '.' as the decimal
// point and an optional exponent, no spaces. Into a valid prior, or what is
// wrong with the text.
Expected<BayesPrior, BayesInputError> parseBayesPrior(std::string_view text);

// "B1,B2,...": one or more positive band edges in Gy, strictly increasing.
// Into those edges, or what is wrong with the text.
Expected<std::vector<double>, BayesInputError> parseDoseBands(std::string_view text);

// Why a prior or band edges made by hand are not valid (the rules the
// readers apply), or nothing when they are. estimateBayesDose asks it too.
std::optional<BayesInputError> invalidPrior(const BayesPrior &prior);
std::optional<BayesInputError> invalidDoseBands(const std::vector<double> &edges);

} // namespace karvela
