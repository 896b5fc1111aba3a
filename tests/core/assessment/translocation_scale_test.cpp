// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/assessment/translocation_scale.h"
#include "core/assessment/whole_body.h"
#include "core/painting/age_background.h"
#include "core/painting/chromosome_fractions.h"
#include "core/painting/colour_groups.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace karvela {
namespace {

// Checks the steps that turn a painting into a yield for the whole genome. A painting text or a
// given fg becomes the factor K = 1/fg, age and personal factors give the background count, and
// summarizeCase and estimateWholeBody apply both to the counts. The expected values come from the
// painting pages' own functions, from products written out here, or from Garwood's limits, and
// refusals are matched by a part of their message.
TEST(PaintingK, IsThePagesK) {
    std::array<bool, 24> marked{};
    // The arrays run from 0, so chromosomes 1, 2 and 4 are marked at 0, 1 and 3; X and Y sit at 22
    // and 23.
    marked[0] = marked[1] = marked[3] = true;
    for (const Sex sex : {Sex::Male, Sex::Female}) {
        const bool male = sex == Sex::Male;
        EXPECT_EQ(*paintingK("1,2,4", sex), selectSingleColour(marked, male).K);
        EXPECT_EQ(*paintingK(" 4 , 1,2 ", sex), selectSingleColour(marked, male).K);
        // The multicolour page opens with 1, 2, 4 in one colour and 3, 5, 6 in another.
        std::array<double, 24> fractions{};
        for (int k = 1; k <= 24; ++k)
            fractions[k - 1] = chromosomeFraction(k, male);
        const ColourGroups groups = computeColourGroups(initialColours(), fractions, male,
                                                        male ? KFactorMale : KFactorFemale);
        // The comparison is exact, so paintingK has to arrive at the very double that the page's
        // calculation gives.
        EXPECT_EQ(*paintingK("1,2,4/3,5,6", sex), groups.KMulti);
    }
    std::array<bool, 24> sexChromosomes{};
    sexChromosomes[22] = sexChromosomes[23] = true;
    EXPECT_EQ(*paintingK("x,Y", Sex::Male), selectSingleColour(sexChromosomes, true).K);
}

TEST(PaintingK, RefusesWhatIsNoPainting) {
    // X has index 22 in the arrays, yet the text "23" is refused: the sex chromosomes are named by
    // letter. Y is a chromosome for a male and an error for a female.
    const struct {
        const char *text;
        Sex sex;
        const char *says;
    } rows[] = {
        {"", Sex::Male, "empty group"},
        {"1,2/", Sex::Male, "empty group"},
        {"1,,2", Sex::Male, "\"\" is no chromosome"},
        {"23", Sex::Male, "\"23\" is no chromosome"},
        {"1,z", Sex::Male, "\"z\" is no"},
        {"1,2/2", Sex::Male, "painted twice"},
        {"y", Sex::Female, "no chromosome y"},
        {"+1", Sex::Male, "is no chromosome"},
    };
    for (const auto &row : rows) {
        const auto k = paintingK(row.text, row.sex);
        ASSERT_FALSE(k.has_value()) << row.text;
        EXPECT_NE(k.error().find(row.says), std::string::npos) << k.error();
    }
    // Builds "1,2,...,22,x,y", all 24 chromosomes in one group, which leaves none unpainted.
    std::string all = "1";
    for (int k = 2; k <= 22; ++k)
        all += "," + std::to_string(k);
    all += ",x,y";
    EXPECT_FALSE(paintingK(all, Sex::Male).has_value());
}

TEST(GenomeFactor, IsOneOverFgWhileEveryYieldStaysFinite) {
    EXPECT_EQ(*genomeFactorOf(0.4), 2.5);
    EXPECT_EQ(*genomeFactorOf(1), 1.0);
    const struct {
        double fg;
        const char *says;
    } refused[] = {
        {4.9e-324, "too small"}, // 1/fg is infinite
        {1e-300, "too small"},   // finite, but 2^53 aberrations in a cell are not
        {0, "above 0 and up to 1"},   {-0.1, "above 0 and up to 1"},
        {1.5, "above 0 and up to 1"}, {std::nan(""), "above 0 and up to 1"},
    };
    for (const auto &row : refused) {
        const auto k = genomeFactorOf(row.fg);
        ASSERT_FALSE(k.has_value()) << row.fg;
        EXPECT_NE(k.error().find(row.says), std::string::npos) << k.error();
    }
    // The smallest fg taken: the most aberrations a case may hold, all in one
    // cell, still give a finite yield.
    const double fg =
        std::nextafter(static_cast<double>(MaxCount) / std::numeric_limits<double>::max(), 1.0);
    // fg is about 5e-293 here, one step above 2^53 divided by the largest double, so 2^53·K stays
    // just inside the double range. The bound of 1e307 below shows that the yield really comes
    // near the top.
    const auto k = genomeFactorOf(fg);
    ASSERT_TRUE(k.has_value()) << k.error();
    const CaseSummary s = summarizeCase(pointFromTotals(0, 1, MaxCount), {*k, 0});
    EXPECT_TRUE(std::isfinite(s.yield));
    EXPECT_GT(s.yield, 1e307);
}

TEST(SigurdsonBackground, MultipliesTheFactors) {
    // With K = 1 and this choice of person and region the other factors are all 1, which leaves
    // the cells times the background for the age.
    EXPECT_NEAR(sigurdsonBackgroundCount(
                    1000, 1, {40, Sex::Male, false, Ethnicity::White, Region::NorthAmerica}),
                1000 * ageBackground(40), 1e-12);
    // fg = 1/K = 0.25, a female asian smoker in central Europe.
    EXPECT_NEAR(
        sigurdsonBackgroundCount(
            1000, 4, {60, Sex::Female, true, Ethnicity::Asian, Region::CentralEasternEurope}),
        250 * ageBackground(60) * 0.92 * 1.19 * 1.23 * 1.75, 1e-12);
}

TEST(TranslocationYield, CountsScaleByOneOverFg) {
    CalibrationCurve typed;
    typed.coefficients = {0.001, 0.02, 0.06};
    typed.covariance = Covariance{}; // Merkle's yield limits come with a covariance only
    const ExposureCurve curve = *exposureCurve(typed, std::nullopt);
    const DosePoint counts = pointFromTotals(0, 1000, 40);
    // K is 2.5 and the background count is 4, so the yield is (40 - 4)·2.5/1000 = 0.09.
    const GenomeScale scale{2.5, 4};
    const CaseSummary summary = summarizeCase(counts, scale);
    EXPECT_NEAR(summary.yield, (40 - 4) * 2.5 / 1000, 1e-15);
    const DoseEstimate delta = estimateWholeBody(curve, counts, summary, scale, Method::Delta);
    // The width comes from the 40 counted, not from the 36 left after the background:
    // 1.96·sqrt(40)/1000·2.5 = 0.0310.
    EXPECT_NEAR(*delta.yield.upper - summary.yield, 1.96 * std::sqrt(40.0) / 1000 * 2.5, 1e-15);
    const DoseEstimate merkle = estimateWholeBody(curve, counts, summary, scale, Method::Merkle83);
    const CountLimits g = garwoodLimits(40, 0.17);
    ASSERT_TRUE(merkle.yield.lower && merkle.yield.upper) << merkle.note.value_or("");
    // Garwood's limits are taken on the raw count of 40; the background comes off each limit
    // afterwards, and K scales the difference. Scaling the count before taking the limits would
    // give a different interval.
    EXPECT_NEAR(*merkle.yield.lower, (g.lower - 4) * 2.5 / 1000, 1e-15);
    EXPECT_NEAR(*merkle.yield.upper, (g.upper - 4) * 2.5 / 1000, 1e-15);
}

} // namespace
} // namespace karvela
