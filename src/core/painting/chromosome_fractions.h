// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The genomic fraction each chromosome carries, by sex, and what a
// single-colour painting of some of them makes of it: the painted fraction fp
// and the factor K that turns a translocation frequency seen in the painted
// part into a whole-genome one. Chromosomes are numbered k = 1..24, 23 being X
// and 24 being Y.

#include <array>
#include <string>

namespace karvela {

struct ChromosomeFraction {
    double female;
    double male;
};

// Indexed by k - 1. The female X covers both X chromosomes; a female has no Y.
extern const std::array<ChromosomeFraction, 24> ChromosomeFractions;

// The table value of chromosome k (1..24) for the sex; throws std::out_of_range
// for any other k.
double chromosomeFraction(int k, bool isMale);

inline constexpr long double KFactorMale = 2.0533L;
inline constexpr long double KFactorFemale = 2.0528L;
// K is left undefined from this fp on: painting (nearly) the whole genome
// leaves nothing to convert.
inline constexpr long double FpLimit = 0.99999L;

struct SingleColourSelection {
    std::array<double, 24> Ck; // table value of a marked chromosome, 0 otherwise
    double Fp;                 // sum of Ck in table order
    double K;                  // 0 while undefined (fp zero or not below FpLimit)
};

// marked[k - 1] tells whether chromosome k is painted.
SingleColourSelection selectSingleColour(const std::array<bool, 24> &marked, bool isMale);

// The text of chromosome k's value label: its table value for the sex, marked
// or not, with the given decimal separator.
std::string fractionLabelText(int k, bool isMale, char separator);

// The texts of the fp and K labels. While K is undefined they read "0", the fp
// label "1" when fp lies above 0.99999.
std::string fpLabelText(const SingleColourSelection &s, char separator);
std::string kLabelText(const SingleColourSelection &s, char separator);

} // namespace karvela
