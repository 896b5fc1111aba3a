// SPDX-License-Identifier: GPL-3.0-or-later
// "Calculate" and "Plotting..." of the dicentric page.
#include "gui/window/tform1.h"

#include "core/actions/dicentric_action.h"
#include "gui/actions/page_controls.h"

#include <QPushButton>

using namespace karvela;

namespace {

// Runs the two buttons of the dicentric page as a round trip: the form's fields and stored numbers
// are gathered into plain values, a decision function works out the steps, and applySteps carries
// them out. Calculate then copies the returned state back into the form, while Plotting passes in
// the stored dose and draws if the decision says so.
PageControls dicentricControls(const TForm1 &f) {
    // Both lists are positional. The three null slots are where the FISH pages put their second
    // label triple, so the dose labels keep the last three places.
    return {{f.Edit1dic, f.Edit2dic, f.Edit3dic, f.Edit4dic, f.Edit5dic, f.Edit6dic, f.EditT0dic},
            {f.LabelFgDic, f.LabelFgLDic, f.LabelFgUDic, nullptr, nullptr, nullptr, f.LabelD2dic,
             f.LabelDL2dic, f.LabelDU2dic}};
}

DicentricState dicentricState(const TForm1 &f) {
    return {f.AberrationsDic,
            f.CellsDic,
            f.BetaDic,
            f.AlphaDic,
            f.ADic,
            f.TimeDic,
            f.Time0Dic,
            f.GDic,
            {f.FDic, f.FLowerDic, f.FUpperDic},
            {f.DoseDic, f.DoseLowerDic, f.DoseUpperDic}};
}

void keep(TForm1 &f, const DicentricState &s) {
    f.AberrationsDic = s.aberrations;
    f.CellsDic = s.cells;
    f.BetaDic = s.beta;
    f.AlphaDic = s.alpha;
    f.ADic = s.background;
    f.TimeDic = s.time;
    f.Time0Dic = s.time0;
    f.GDic = s.g;
    f.FDic = s.yield.value;
    f.FLowerDic = s.yield.lower;
    f.FUpperDic = s.yield.upper;
    f.DoseDic = s.dose.value;
    f.DoseLowerDic = s.dose.lower;
    f.DoseUpperDic = s.dose.upper;
}

} // namespace

void TForm1::connectDicentricActions() {
    connect(Button1dic, &QPushButton::clicked, this, &TForm1::Button1dicClick);
    connect(Button2dic, &QPushButton::clicked, this, &TForm1::Button2dicClick);
}

void TForm1::Button1dicClick() {
    PlotRequestedDic = false;
    const PageControls controls = dicentricControls(*this);
    const DicentricCalculation decision =
        decideDicentricCalculate(readFields(controls), dicentricState(*this), decimalSeparator());
    applySteps(this, controls, decision.steps);
    // The decision worked on a copy made by dicentricState, so its new state has to be copied back
    // here.
    keep(*this, decision.state);
}

void TForm1::Button2dicClick() {
    PlotRequestedDic = true;
    const PageControls controls = dicentricControls(*this);
    const PlottingDecision decision =
        decideDicentricPlotting(readFields(controls), {DoseDic, DoseLowerDic, DoseUpperDic});
    applySteps(this, controls, decision.steps);
    if (decision.draw)
        PlotDic();
}
