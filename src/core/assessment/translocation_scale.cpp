// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/assessment/translocation_scale.h"

#include "core/calibration/dose_point.h"
#include "core/painting/age_background.h"
#include "core/painting/chromosome_fractions.h"
#include "core/painting/colour_groups.h"

#include <array>
#include <charconv>
#include <limits>
#include <vector>

namespace karvela {

namespace {

// Turns typed text and personal factors into the two numbers of a translocation scale: the genome
// factor K and the painted background count. A painting is split into colour groups and then into
// names, each chromosome is marked with its group, and the marks go to the single-colour or the
// multicolour calculation. A K from a painting and one from a typed fraction must both stay within
// the same ceiling, so later yields remain finite. The background count divides by such a K, so K
// has to be settled first. Refusals come back as text for the user, not as exceptions.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    // There is at least one part, even for empty text, and empty parts are kept: "1,2/" gives
    // "1,2" and "". Callers rely on this to refuse a stray separator.
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(trimmed(text.substr(0, at)));
        // This return must come before the prefix is removed, since at + 1 would wrap to 0 for
        // npos and the loop would never end.
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + 1);
    }
}

std::optional<int> chromosomeNamed(std::string_view name) {
    if (name == "x" || name == "X")
        return 23;
    if (name == "y" || name == "Y")
        return 24;
    int k = 0;
    const auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), k);
    // The number must use up the whole name, so "4a" is refused although from_chars reads the 4.
    // An empty name fails through ec, and 23 or 24 is refused because the sex chromosomes are
    // accepted by letter only.
    if (ec != std::errc() || ptr != name.data() + name.size() || k < 1 || k > 22)
        return std::nullopt;
    return k;
}

} // namespace

Expected<double, std::string> paintingK(std::string_view text, Sex sex) {
    const bool male = sex == Sex::Male;
    std::array<int, 24> group{}; // 0: not painted, else the group from 1
    const std::vector<std::string_view> groups = split(text, '/');
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // Empty text ends here too, as one empty group. An empty name inside a group, as in
        // "1,,2", gets past this test and is refused by chromosomeNamed.
        if (groups[g].empty())
            return std::string("the painting \"") + std::string(text) + "\" has an empty group";
        for (const std::string_view name : split(groups[g], ',')) {
            const auto k = chromosomeNamed(name);
            if (!k)
                return "\"" + std::string(name) +
                       "\" is no chromosome: paint 1 to 22, x and y, as in 1,2,4/3,5,6";
            // The marks are shared by all groups, so this finds a repeat within a group and one
            // across groups, as the second 2 in "1,2/2,3".
            if (group[*k - 1] != 0)
                return "chromosome " + std::string(name) + " is painted twice";
            if (*k == 24 && !male)
                return std::string("a woman has no chromosome y to paint");
            // For "1,2,4/3,5,6" chromosomes 1, 2 and 4 get a 1 and chromosomes 3, 5 and 6 a 2.
            group[*k - 1] = static_cast<int>(g) + 1;
        }
    }
    double k = 0;
    if (groups.size() == 1) {
        std::array<bool, 24> marked{};
        for (std::size_t i = 0; i < 24; ++i)
            marked[i] = group[i] != 0;
        k = selectSingleColour(marked, male).K;
    } else {
        ChromosomeColours colours{};
        std::array<double, 24> fractions{};
        for (std::size_t i = 0; i < 24; ++i) {
            // Any colour but the counterstain's tells the groups apart.
            colours[i] = group[i] == 0 ? Counterstain : static_cast<Rgb>(0x100 * group[i]);
            fractions[i] = chromosomeFraction(static_cast<int>(i) + 1, male);
        }
        k = computeColourGroups(colours, fractions, male, male ? KFactorMale : KFactorFemale)
                .KMulti;
    }
    // Written as a negated range so that a NaN, for which every comparison is false, is refused
    // together with 0, negatives and infinity.
    if (!(k > 0 && k <= largestGenomeFactor()))
        return "the painting \"" + std::string(text) +
               "\" covers too much of the genome for a conversion factor";
    return k;
}

double largestGenomeFactor() {
    return std::numeric_limits<double>::max() / static_cast<double>(MaxCount);
}

Expected<double, std::string> genomeFactorOf(double fg) {
    // The negated form refuses a NaN as well. An fg of 0.25 gives K = 4, and the whole genome
    // gives 1.
    if (!(fg > 0 && fg <= 1))
        return std::string("fg is not a fraction of the genome above 0 and up to 1");
    const double k = 1 / fg;
    if (!(k <= largestGenomeFactor()))
        return std::string("fg is too small: its genome factor 1/fg would make the yields too "
                           "large to compute");
    return k;
}

std::optional<Ethnicity> ethnicityNamed(std::string_view name) {
    if (name == "white")
        return Ethnicity::White;
    if (name == "asian")
        return Ethnicity::Asian;
    if (name == "black")
        return Ethnicity::Black;
    if (name == "other")
        return Ethnicity::Other;
    return std::nullopt;
}

std::optional<Region> regionNamed(std::string_view name) {
    if (name == "north-america")
        return Region::NorthAmerica;
    if (name == "western-europe")
        return Region::WesternEurope;
    if (name == "central-eastern-europe")
        return Region::CentralEasternEurope;
    if (name == "asia")
        return Region::Asia;
    return std::nullopt;
}

double sigurdsonBackgroundCount(std::int64_t cells, double k, const BackgroundFactors &factors) {
    // The product is kept in long double and narrowed once at the end. A male non-smoker, White
    // and from North America, is the reference: each of his factors is 1, so only the age counts.
    // For an Asian woman who smokes the factors give 0.92·1.19·1.23, about 1.347.
    long double factor = ageBackground(factors.age);
    factor *= factors.sex == Sex::Female ? 0.92L : 1.0L;
    factor *= factors.smoker ? 1.19L : 1.0L;
    switch (factors.ethnicity) {
    case Ethnicity::Asian:
        factor *= 1.23L;
        break;
    case Ethnicity::Black:
        factor *= 0.84L;
        break;
    case Ethnicity::Other:
        factor *= 1.06L;
        break;
    case Ethnicity::White:
        break;
    }
    switch (factors.region) {
    case Region::WesternEurope:
        factor *= 0.99L;
        break;
    case Region::CentralEasternEurope:
        factor *= 1.75L;
        break;
    case Region::Asia:
        factor *= 0.86L;
        break;
    case Region::NorthAmerica:
        break;
    }
    // Dividing by K is multiplying by fg, so the result is a painted count that can be subtracted
    // from a scored one. With 1000 cells and K = 2 it is 500 times the factor.
    return static_cast<double>(static_cast<long double>(cells) / k * factor);
}

} // namespace karvela
