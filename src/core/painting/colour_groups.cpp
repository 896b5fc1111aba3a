// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/painting/colour_groups.h"

#include "core/text/decimal_text.h"
#include "core/text/number_text.h"

#include <algorithm>
#include <functional>

namespace karvela {

ChromosomeColours initialColours() {
    ChromosomeColours colours;
    colours.fill(Counterstain);
    for (const int k : {1, 2, 4})
        colours[k - 1] = PaintGreen;
    for (const int k : {3, 5, 6})
        colours[k - 1] = PaintRed;
    return colours;
}

ColourGroups computeColourGroups(const ChromosomeColours &colours,
                                 const std::array<double, 24> &fractions, bool isMale,
                                 long double kFactor) {
    const int n = isMale ? 24 : 23;
    const auto first = colours.begin();
    ColourGroups result;

    // A colour is counted at its last occurrence, and the last chromosome is
    // never looked at on its own: one less than the number of distinct colours.
    for (int k = 0; k < n - 1; ++k) {
        if (std::find(first + k + 1, first + n, colours[k]) == first + n)
            ++result.CountOfColours;
    }

    // Every member of a group carries the sum of its whole group.
    std::array<double, 24> groupSum{};
    for (int k = 0; k < n; ++k) {
        if (colours[k] == Counterstain)
            continue;
        double sum = 0;
        for (int j = 0; j < n; ++j) {
            if (colours[j] == colours[k])
                sum = static_cast<double>(static_cast<long double>(sum) + fractions[j]);
        }
        groupSum[k] = sum;
    }

    // One fraction per painting colour. Two colours whose groups happen to
    // carry exactly the same sum are still two groups.
    std::vector<double> &fpi = result.fpi;
    std::vector<Rgb> seen;
    for (int k = 0; k < n; ++k) {
        if (groupSum[k] == 0 || std::find(seen.begin(), seen.end(), colours[k]) != seen.end())
            continue;
        seen.push_back(colours[k]);
        fpi.push_back(groupSum[k]);
    }
    std::sort(fpi.begin(), fpi.end(), std::greater<>());
    fpi.resize(static_cast<std::size_t>(result.CountOfColours), 0.0);

    double sumA = 0;
    for (const double f : fpi)
        sumA = static_cast<double>(sumA + (1.0L - f) * f);
    double sumB = 0;
    for (std::size_t i = 0; i < fpi.size(); ++i) {
        for (std::size_t j = i + 1; j < fpi.size(); ++j)
            sumB = static_cast<double>(sumB + static_cast<long double>(fpi[i]) * fpi[j]);
    }
    result.DMulti = static_cast<double>(static_cast<long double>(sumA) - sumB);

    if (result.DMulti != 0)
        result.KMulti = static_cast<double>(1.0L / (result.DMulti * kFactor));
    return result;
}

std::string colourCountText(std::int32_t count) {
    return integerText(count);
}

std::string multiKText(const ColourGroups &groups, char separator) {
    if (groups.DMulti == 0)
        return "0";
    return ResultText(groups.KMulti, separator);
}

} // namespace karvela
