// SPDX-License-Identifier: GPL-3.0-or-later
// "Calculate" and "Plotting..." of the two FISH pages. Both refresh their
// painting first (its own warnings come before the action's), then hand the
// fields, the painting in effect and the page state to the same decision.
#include "gui/window/tform1.h"

#include "core/actions/fish_action.h"
#include "gui/actions/page_controls.h"

#include <QCheckBox>
#include <QPushButton>

#include <functional>

using namespace karvela;

namespace {

// What one FISH page's actions read and write.
struct FishPageView {
    FishPage page;
    PageControls controls;
    QCheckBox *enteredBackground;
    // Brings the painting values up to date; both actions call it before they read
    // paintedFraction.
    std::function<void()> refreshPainting;
    std::function<void()> plot;
    // From here on the members refer to the form's own variables, so a write through a view lands
    // in the form, even when the view itself is const. A view must not outlive its form.
    bool &plotRequested;
    // A reference, because the view is built before refreshPainting runs; a copied fraction,
    // factor or background would still be the one from before the refresh.
    const double &paintedFraction; // fp, or the colour-group term on the multicolour page
    const double &factor;          // K
    const double &background;      // A in effect
    std::int32_t &aberrations;
    std::int32_t &cells;
    double &beta;
    double &alpha;
    double &time;
    double &time0;
    double &g;
    // Each of the three arrays points to value, lower and upper in that order, which read and
    // write rely on.
    std::array<double *, 3> frequency;
    std::array<double *, 3> genome;
    std::array<double *, 3> dose;
};

// Takes a snapshot: later changes to the form's numbers do not reach the returned Triple.
Triple read(const std::array<double *, 3> &values) {
    return {*values[0], *values[1], *values[2]};
}

void write(const std::array<double *, 3> &values, const Triple &t) {
    *values[0] = t.value;
    *values[1] = t.lower;
    *values[2] = t.upper;
}

// The values go in by position, so this order has to match the members of FishState; two exchanged
// doubles would still compile.
FishState stateOf(const FishPageView &p) {
    return {p.aberrations, p.cells,           p.beta,         p.alpha,     p.time, p.time0,
            p.g,           read(p.frequency), read(p.genome), read(p.dose)};
}

// Copies a decision's state into the form through the view. The fraction, factor and background
// are not written back, since the view holds them read-only.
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

void calculate(TForm1 &form, const FishPageView &p) {
    p.plotRequested = false;
    // Has to run before the painting is gathered on the next line, which copies the numbers as
    // they then stand.
    p.refreshPainting();
    const PaintingInEffect painting{p.paintedFraction, p.factor, p.background,
                                    p.enteredBackground->isChecked()};
    const FishCalculation decision = decideFishCalculate(p.page, readFields(p.controls), painting,
                                                         stateOf(p), form.decimalSeparator());
    applySteps(&form, p.controls, decision.steps);
    // stateOf handed over copies, so without this call the form would keep its numbers from before
    // the calculation.
    keep(p, decision.state);
}

void checkAndPlot(TForm1 &form, const FishPageView &p) {
    p.plotRequested = true;
    p.refreshPainting();
    // Works from the doses already stored in the form; nothing is calculated anew here, and no
    // state is kept afterwards.
    const PlottingDecision decision =
        decideFishPlotting(p.page, readFields(p.controls), p.paintedFraction, read(p.dose));
    applySteps(&form, p.controls, decision.steps);
    if (decision.draw)
        p.plot();
}

FishPageView fishPage(TForm1 &f) {
    return {FishPage::SingleColour,
            {{f.Edit1, f.Edit2, f.Edit3, f.Edit4, f.Edit5, f.Edit6, f.EditT0},
             {f.LabelFf2, f.LabelFfLower, f.LabelFfUpper, f.LabelFg2, f.LabelFgL, f.LabelFgU,
              f.LabelD2, f.LabelDL2, f.LabelDU2}},
            f.CheckBoxA,
            [&f] {
                // The opposite order to multiPage: chromosomes first, then the background.
                // Swapping the calls would also swap the order of any warnings they show.
                f.CromosomesCheckValue();
                f.CheckingBoxA();
            },
            [&f] { f.Plot(); },
            f.PlotRequested,
            f.Fp,
            f.K,
            f.A,
            f.Aberrations,
            f.Cells,
            f.Beta,
            f.Alpha,
            f.Time,
            f.Time0,
            f.G,
            {&f.FFish, &f.FFishLower, &f.FFishUpper},
            {&f.FGenome, &f.FGenomeLower, &f.FGenomeUpper},
            {&f.Dose, &f.DoseLower, &f.DoseUpper}};
}

// Fills the same view as fishPage from the multicolour page's own controls and variables, with
// DMulti in the place of the painted fraction, so calculate and checkAndPlot need no branch for
// the page.
FishPageView multiPage(TForm1 &f) {
    return {FishPage::Multicolour,
            {{f.Edit1multi, f.Edit2multi, f.Edit3multi, f.Edit4multi, f.Edit5multi, f.Edit6multi,
              f.EditT0multi},
             {f.LabelFf2multi, f.LabelFfLowermulti, f.LabelFfUppermulti, f.LabelFg2multi,
              f.LabelFgLmulti, f.LabelFgUmulti, f.LabelD2multi, f.LabelDL2multi, f.LabelDU2multi}},
            f.CheckBoxAmulti,
            // The background first here, then the colour groups.
            [&f] {
                f.CheckingBoxAMulti();
                f.CromosomesCheckValueMulti();
            },
            [&f] { f.PlotMulti(); },
            f.PlotRequestedMulti,
            f.DMulti,
            f.KMulti,
            f.AMulti,
            f.AberrationsMulti,
            f.CellsMulti,
            f.BetaMulti,
            f.AlphaMulti,
            f.TimeMulti,
            f.Time0Multi,
            f.GMulti,
            {&f.FFishMulti, &f.FFishLowerMulti, &f.FFishUpperMulti},
            {&f.FGenomeMulti, &f.FGenomeLowerMulti, &f.FGenomeUpperMulti},
            {&f.DoseMulti, &f.DoseLowerMulti, &f.DoseUpperMulti}};
}

} // namespace

// Meant to run once, when the buttons exist: a second call would connect each button again, and
// one click would then run its action twice.
void TForm1::connectFishActions() {
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button1multi, &QPushButton::clicked, this, &TForm1::Button1multiClick);
    connect(Button2multi, &QPushButton::clicked, this, &TForm1::Button2multiClick);
}

void TForm1::Button1Click() {
    // The view is a temporary built for this click; it lives until calculate returns, which is as
    // long as its references are needed.
    calculate(*this, fishPage(*this));
}

void TForm1::Button2Click() {
    checkAndPlot(*this, fishPage(*this));
}

void TForm1::Button1multiClick() {
    calculate(*this, multiPage(*this));
}

void TForm1::Button2multiClick() {
    checkAndPlot(*this, multiPage(*this));
}
