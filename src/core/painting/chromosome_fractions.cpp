// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/painting/chromosome_fractions.h"

#include "core/text/decimal_text.h"
#include "core/text/number_text.h"

namespace karvela {

// clang-format off
const std::array<ChromosomeFraction, 24> ChromosomeFractions = {{
    {0.081799, 0.083135}, // 1
    {0.080377, 0.081690}, // 2
    {0.066002, 0.067080}, // 3
    {0.063280, 0.064313}, // 4
    {0.059834, 0.060811}, // 5
    {0.056540, 0.057463}, // 6
    {0.052544, 0.053402}, // 7
    {0.048393, 0.049183}, // 8
    {0.046407, 0.047165}, // 9
    {0.044787, 0.045518}, // 10
    {0.044482, 0.045208}, // 11
    {0.043786, 0.044501}, // 12
    {0.037763, 0.038379}, // 13
    {0.035191, 0.035765}, // 14
    {0.033196, 0.033738}, // 15
    {0.029387, 0.029867}, // 16
    {0.026062, 0.026487}, // 17
    {0.025182, 0.025594}, // 18
    {0.021111, 0.021456}, // 19
    {0.020656, 0.020993}, // 20
    {0.015531, 0.015785}, // 21
    {0.016440, 0.016708}, // 22
    {0.051251, 0.026044}, // X
    {0.0,      0.009713}, // Y
}};
// clang-format on

namespace {

bool kIsDefined(double fp) {
    return fp != 0 && fp < FpLimit;
}

// The labels of these chromosomes keep their trailing zeros; the others are
// written in the shortest form, which with the table's values also gives six
// decimals, except for the female Y, which reads "0".
bool hasFixedPattern(int k) {
    return k == 2 || k == 3 || k == 4 || k == 6 || k == 22;
}

} // namespace

double chromosomeFraction(int k, bool isMale) {
    const ChromosomeFraction &row = ChromosomeFractions.at(static_cast<std::size_t>(k - 1));
    return isMale ? row.male : row.female;
}

SingleColourSelection selectSingleColour(const std::array<bool, 24> &marked, bool isMale) {
    SingleColourSelection s{};
    long double sum = 0;
    for (int k = 1; k <= 24; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        s.Ck[i] = marked[i] ? chromosomeFraction(k, isMale) : 0.0;
        sum += s.Ck[i];
    }
    s.Fp = static_cast<double>(sum);
    if (kIsDefined(s.Fp)) {
        const long double c = isMale ? KFactorMale : KFactorFemale;
        const long double fp = s.Fp;
        s.K = static_cast<double>(1 / ((fp * c) * (1 - fp)));
    } else {
        s.K = 0;
    }
    return s;
}

std::string fractionLabelText(int k, bool isMale, char separator) {
    const double value = chromosomeFraction(k, isMale);
    // Six decimals on the exact binary value, or the shortest text of at most
    // 15 significant digits; the table's values all lie where that form writes
    // no exponent.
    return hasFixedPattern(k) ? fixedText(value, 6, separator) : gFormatText(value, 15, separator);
}

std::string fpLabelText(const SingleColourSelection &s, char separator) {
    if (kIsDefined(s.Fp)) {
        return ResultText(s.Fp, separator);
    }
    return s.Fp > FpLimit ? "1" : "0";
}

std::string kLabelText(const SingleColourSelection &s, char separator) {
    if (kIsDefined(s.Fp)) {
        return ResultText(s.K, separator);
    }
    return "0";
}

} // namespace karvela
