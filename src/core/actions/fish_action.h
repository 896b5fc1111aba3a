// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// "Calculate" and "Plotting..." of the two FISH pages. Both run the same
// steps on their own fields and state: the frequency seen by FISH, its
// genome-equivalent K·f and the dose read off the curve with the background in
// effect. Only the "Cell" warning differs between them.

#include "core/actions/page_action.h"
#include "core/dose/yield_limits.h"

#include <cstdint>
#include <vector>

namespace karvela {

enum class FishPage { SingleColour, Multicolour };

// What the painting refresh that opens both actions leaves for them.
struct PaintingInEffect {
    // fp, or on the multicolour page the colour-group term; must lie in
    // (0, 0.99999].
    double paintedFraction = 0;
    double factor = 0;     // K
    double background = 0; // the background in effect, A
    // The entered background is chosen; its text is PageFields::background.
    bool enteredBackground = false;
};

// What a FISH page keeps of its last calculation.
struct FishState {
    std::int32_t aberrations = 0;
    std::int32_t cells = 0;
    double beta = 0;
    double alpha = 0;
    double time = 0; // t and t0 of the last protracted calculation
    double time0 = 0;
    double g = 0;       // protraction factor; 1 for acute exposure
    Triple frequency{}; // f_FISH
    Triple genome{};    // F_Genome
    Triple dose{};
};

struct FishCalculation {
    std::vector<ActionStep> steps;
    Outcome outcome = Outcome::Stopped;
    FishState state; // the page state afterwards
};

// With the entered background chosen but no number in its field, the refresh
// has already warned; the action then stops silently rather than compute with
// a background the user no longer sees. A refusal zeroes every frequency,
// genome frequency and dose with all nine labels, so that no limit of an
// earlier calculation stays beside the zeroed result.
FishCalculation decideFishCalculate(FishPage page, const PageFields &fields,
                                    const PaintingInEffect &painting, const FishState &before,
                                    char separator);

// The checks of "Plotting..." on the refreshed painting: it draws the stored
// results, and nothing while all three doses are 0.
PlottingDecision decideFishPlotting(FishPage page, const PageFields &fields, double paintedFraction,
                                    const Triple &storedDoses);

} // namespace karvela
