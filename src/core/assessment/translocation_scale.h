// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What turns a painted translocation count into a genome-equivalent one: the
// factor K the FISH pages compute from the painted chromosomes and the sex,
// and the background count expected without exposure (Sigurdson et al.).

#include "core/common/expected.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace karvela {

enum class Sex { Female, Male };

// The painted chromosomes as typed: numbers 1 to 22 and x or y, separated by
// commas, with colour groups separated by '/': "1,2,4" or "1,2,4/3,5,6". One
// group gives the single-colour page's K, several the multicolour page's.
// Refused: an empty group, an unknown chromosome, one painted twice, a y for a
// woman, and a painting for which the pages leave K undefined.
Expected<double, std::string> paintingK(std::string_view groups, Sex sex);

// The largest genome factor K = 1/fg: with it the yield of the most
// aberrations a case may hold in a single cell is still a finite double, so
// no yield, limit or dose of a translocation case starts out infinite.
double largestGenomeFactor();

// K = 1/fg for a typed fraction of the genome fg, or why there is none: fg not
// above 0 and up to 1, or so small that K would pass largestGenomeFactor().
Expected<double, std::string> genomeFactorOf(double fg);

enum class Ethnicity { White, Asian, Black, Other };
enum class Region { NorthAmerica, WesternEurope, CentralEasternEurope, Asia };

// "white", "asian", "black", "other"; "north-america", "western-europe",
// "central-eastern-europe", "asia".
std::optional<Ethnicity> ethnicityNamed(std::string_view name);
std::optional<Region> regionNamed(std::string_view name);

struct BackgroundFactors {
    int age = 0; // years
    Sex sex = Sex::Male;
    bool smoker = false;
    Ethnicity ethnicity = Ethnicity::White;
    Region region = Region::NorthAmerica;
};

// Xc = N·fg·A(age)·sex·smoking·ethnicity·region, A(age) as the pages use it.
double sigurdsonBackgroundCount(std::int64_t cells, double k, const BackgroundFactors &factors);

} // namespace karvela
