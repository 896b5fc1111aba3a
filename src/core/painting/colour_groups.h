// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Multicolour painting: chromosomes that share a paint colour form one group,
// every group contributes its painted fraction fpi, and the conversion factor
// K = 1 / (c * (sum fpi*(1 - fpi) - sum_{i<j} fpi*fpj)) follows from all of
// them. The window keeps the colours in its buttons and passes them in here.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace karvela {

// A 24-bit colour as 0xRRGGBB.
using Rgb = std::uint32_t;

// The counterstain: a chromosome in exactly this blue is not painted.
inline constexpr Rgb Counterstain = 0x0000FF;
inline constexpr Rgb PaintGreen = 0x008000;
inline constexpr Rgb PaintRed = 0xFF0000;

// Index k - 1 holds chromosome k: 1 to 22, then X and Y.
using ChromosomeColours = std::array<Rgb, 24>;

// The page opens with 1, 2 and 4 in green, 3, 5 and 6 in red, all others blue.
ChromosomeColours initialColours();

struct ColourGroups {
    // Distinct colours among the chromosomes that take part, less one: with
    // the counterstain among them, the number of painting colours.
    std::int32_t CountOfColours = 0;
    // CountOfColours fractions, largest first; zeros fill the places that
    // fewer distinct group sums leave empty.
    std::vector<double> fpi;
    // sum fpi*(1 - fpi) - sum_{i<j} fpi*fpj; 0 exactly when no fraction is used.
    double DMulti = 0;
    // 1 / (DMulti * c), or 0 when DMulti is 0.
    double KMulti = 0;
};

// colours: the colour of every chromosome's button. fractions: C_k of the sex
// in effect. A woman's Y takes part in nothing, whatever its colour. kFactor:
// c of the sex in effect (2.0533 male, 2.0528 female).
ColourGroups computeColourGroups(const ChromosomeColours &colours,
                                 const std::array<double, 24> &fractions, bool isMale,
                                 long double kFactor);

// The "Count of Colours:" value: the count as a plain decimal integer.
std::string colourCountText(std::int32_t count);

// The K value label: "0" while K is undefined, else the six-decimal result
// text in the notation of the separator.
std::string multiKText(const ColourGroups &groups, char separator);

} // namespace karvela
