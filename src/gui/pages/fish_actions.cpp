// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/pages/fish_actions.h"

#include "gui/platform/notation.h"

#include <QCheckBox>

namespace karvela {

namespace {

// Carries out both buttons of a FISH page around decisions made elsewhere. The view lends
// references into the page's state; stateOf copies them into a plain value, the decision returns
// steps and a new state, and keep writes that state back. Plotting reads the dose but stores no
// new figures.
Triple read(const std::array<double *, 3> &values) {
    return {*values[0], *values[1], *values[2]};
}

// Must use the same order as read: value, lower, upper.
void write(const std::array<double *, 3> &values, const Triple &t) {
    *values[0] = t.value;
    *values[1] = t.lower;
    *values[2] = t.upper;
}

FishState stateOf(const FishPageView &p) {
    return {p.aberrations, p.cells,           p.beta,         p.alpha,     p.time, p.time0,
            p.g,           read(p.frequency), read(p.genome), read(p.dose)};
}

// The view is const, yet its reference members still write through to the page.
void keep(const FishPageView &p, const FishState &s) {
    p.aberrations = s.aberrations;
    p.cells = s.cells;
    p.beta = s.beta;
    p.alpha = s.alpha;
    p.time = s.time;
    p.time0 = s.time0;
    p.g = s.g;
    write(p.frequency, s.frequency);
    write(p.genome, s.genome);
    write(p.dose, s.dose);
}

} // namespace

Outcome calculateFish(QWidget *window, const FishPageView &p) {
    p.plotRequested = false;
    p.refreshPainting();
    // Built after the refresh, which may change the fraction, factor and background it copies.
    const PaintingInEffect painting{p.paintedFraction, p.factor, p.background,
                                    p.enteredBackground->isChecked()};
    const FishCalculation decision = decideFishCalculate(p.page, readFields(p.controls), painting,
                                                         stateOf(p), decimalSeparator());
    applySteps(window, p.controls, decision.steps);
    // Stored whatever the outcome, so the decision must return a complete state even when nothing
    // was computed.
    keep(p, decision.state);
    return decision.outcome;
}

void plotFish(QWidget *window, const FishPageView &p) {
    p.plotRequested = true;
    p.refreshPainting();
    const PlottingDecision decision =
        decideFishPlotting(p.page, readFields(p.controls), p.paintedFraction, read(p.dose));
    applySteps(window, p.controls, decision.steps);
    if (decision.draw)
        p.plot();
}

} // namespace karvela
