// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/actions/dicentric_action.h"

#include "core/dose/dose_curve.h"
#include "core/messages/messages.h"
#include "core/text/decimal_text.h"

#include <tuple>

namespace karvela {

// Decides what the dicentric page does, as a list of steps for the page and a new state, without
// touching the page itself. Calculate works on a copy of the earlier state: it checks the counts,
// reads the curve, stores both, and then either refuses or goes from yield to protraction factor
// to doses. Plotting only repeats the count check and looks at the stored doses.
DicentricCalculation decideDicentricCalculate(const PageFields &fields,
                                              const DicentricState &before, char separator) {
    DicentricCalculation result{{}, Outcome::Stopped, before};
    std::vector<ActionStep> &steps = result.steps;
    DicentricState &state = result.state;

    CountCheck check =
        checkCounts(fields, std::nullopt, messages::CellsZero, ResultText(0, separator));
    steps = std::move(check.steps);
    // Comes before the early return, because the doses can be zeroed even when no counts come
    // back.
    if (check.dosesZeroed)
        state.dose = {0, 0, 0};
    if (!check.counts)
        return result;
    const auto curve = readCurveFields(fields, true, separator, steps);
    if (!curve)
        return result;

    std::tie(state.aberrations, state.cells) = *check.counts;
    state.beta = curve->beta;
    state.alpha = curve->alpha;
    state.background = curve->background;
    // An acute calculation leaves the times of the last protracted one in place.
    if (curve->protracted) {
        state.time = curve->time;
        state.time0 = curve->time0;
    }
    if (refuses(*curve, steps)) {
        result.outcome = Outcome::Refused;
        state.yield.value = 0;
        state.dose = {0, 0, 0};
        for (const PageLabel label : {PageLabel::Dose, PageLabel::DoseLower, PageLabel::DoseUpper})
            steps.push_back(setLabel(label, "0"));
        return result;
    }

    result.outcome = Outcome::Computed;
    state.yield = YieldLimits(state.aberrations, state.cells);
    showTriple(steps, PageLabel::Frequency, PageLabel::FrequencyLower, PageLabel::FrequencyUpper,
               state.yield, separator);
    // Uses the times stored just above; an acute exposure takes the factor 1.
    state.g = curve->protracted ? ProtractionFactor(state.time, state.time0) : 1.0;
    state.dose = DoseTriple(state.alpha, state.beta, state.background, state.g, state.yield.value,
                            state.yield.lower, state.yield.upper);
    showTriple(steps, PageLabel::Dose, PageLabel::DoseLower, PageLabel::DoseUpper, state.dose,
               separator);
    return result;
}

PlottingDecision decideDicentricPlotting(const PageFields &fields, const Triple &storedDoses) {
    // Without a text for zeroed doses, unlike Calculate, which passes a formatted 0.
    CountCheck check = checkCounts(fields, std::nullopt, messages::CellsZero, std::nullopt);
    const bool anyDose = storedDoses.lower != 0 || storedDoses.upper != 0 || storedDoses.value != 0;
    return {std::move(check.steps), check.counts && anyDose};
}

} // namespace karvela
