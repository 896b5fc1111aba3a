// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/actions/fish_action.h"

#include "core/dose/dose_curve.h"
#include "core/messages/messages.h"
#include "core/text/decimal_text.h"

#include <tuple>

namespace karvela {

namespace {

// Decides Calculate and Plotting for the FISH pages, returning steps for the page and a new state.
// It follows the pattern of count check, curve, then refusal or results, but puts a genome yield
// between the measured frequency and the dose. The painting supplies the painted fraction for the
// count check, the factor for the genome yield and the background for the dose; the page itself
// only selects the message for zero cells.
const char *cellsZeroMessage(FishPage page) {
    return page == FishPage::SingleColour ? messages::CellsZeroFish : messages::CellsZero;
}

} // namespace

FishCalculation decideFishCalculate(FishPage page, const PageFields &fields,
                                    const PaintingInEffect &painting, const FishState &before,
                                    char separator) {
    FishCalculation result{{}, Outcome::Stopped, before};
    std::vector<ActionStep> &steps = result.steps;
    FishState &state = result.state;

    // A typed background that is not a number stops the action before any step is added, with the
    // state unchanged. The value read here is only tested; the dose uses painting.background.
    if (painting.enteredBackground && !decimalFieldValue(fields.background, separator))
        return result;
    CountCheck check = checkCounts(fields, painting.paintedFraction, cellsZeroMessage(page),
                                   ResultText(0, separator));
    steps = std::move(check.steps);
    // Keeps the stored doses in line with the check even when the action stops at the next line.
    if (check.dosesZeroed)
        state.dose = {0, 0, 0};
    if (!check.counts)
        return result;
    const auto curve = readCurveFields(fields, false, separator, steps);
    if (!curve)
        return result;

    // Counts and curve are stored only once both have been read, so a stop before this point
    // leaves the earlier ones in the state.
    std::tie(state.aberrations, state.cells) = *check.counts;
    state.beta = curve->beta;
    state.alpha = curve->alpha;
    if (curve->protracted) {
        state.time = curve->time;
        state.time0 = curve->time0;
    }
    // A refusal clears all nine labels and all three stored triples, limits included. The counts
    // and coefficients just stored stay.
    if (refuses(*curve, steps)) {
        result.outcome = Outcome::Refused;
        for (const PageLabel label :
             {PageLabel::Frequency, PageLabel::FrequencyLower, PageLabel::FrequencyUpper,
              PageLabel::Genome, PageLabel::GenomeLower, PageLabel::GenomeUpper, PageLabel::Dose,
              PageLabel::DoseLower, PageLabel::DoseUpper})
            steps.push_back(setLabel(label, "0"));
        state.frequency = {0, 0, 0};
        state.genome = {0, 0, 0};
        state.dose = {0, 0, 0};
        return result;
    }

    result.outcome = Outcome::Computed;
    state.frequency = YieldLimits(state.aberrations, state.cells);
    showTriple(steps, PageLabel::Frequency, PageLabel::FrequencyLower, PageLabel::FrequencyUpper,
               state.frequency, separator);
    // The value and both limits are converted with the same factor, and the dose below is computed
    // from these genome yields, not from the measured frequency.
    state.genome = GenomeLimits(painting.factor, state.frequency.value, state.frequency.lower,
                                state.frequency.upper);
    showTriple(steps, PageLabel::Genome, PageLabel::GenomeLower, PageLabel::GenomeUpper,
               state.genome, separator);
    state.g = curve->protracted ? ProtractionFactor(state.time, state.time0) : 1.0;
    state.dose = DoseTriple(state.alpha, state.beta, painting.background, state.g,
                            state.genome.value, state.genome.lower, state.genome.upper);
    showTriple(steps, PageLabel::Dose, PageLabel::DoseLower, PageLabel::DoseUpper, state.dose,
               separator);
    return result;
}

PlottingDecision decideFishPlotting(FishPage page, const PageFields &fields, double paintedFraction,
                                    const Triple &storedDoses) {
    CountCheck check = checkCounts(fields, paintedFraction, cellsZeroMessage(page), std::nullopt);
    // One dose other than 0 is enough: stored doses of 0, 0 and an upper limit of 0.3 are still
    // drawn if the counts pass.
    const bool anyDose = storedDoses.lower != 0 || storedDoses.upper != 0 || storedDoses.value != 0;
    return {std::move(check.steps), check.counts && anyDose};
}

} // namespace karvela
