// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/pages/dicentric_page.h"

#include "core/actions/dicentric_action.h"
#include "core/entry/field_validation.h"
#include "core/entry/key_filter.h"
#include "gui/entry/entry_fields.h"
#include "gui/pages/page_controls.h"
#include "gui/platform/notation.h"
#include "gui/plot/page_plot.h"
#include "gui/widgets/plot_picture.h"
#include "gui/widgets/result_label.h"

#include <QLineEdit>
#include <QPushButton>

using namespace karvela;

namespace {

using State = TDicentricPage::State;

// Runs the dicentric page: it validates edits, calculates yield and dose with their limits, and
// plots them. A click on Calculate passes the field texts and the stored state to a decision
// function, applies the steps it returns to the controls and stores the new state. Plotting draws
// from that state, not from the fields, so it shows the last stored values even after an edit. The
// flag PlotRequestedDic links the two buttons with the resize handler, which redraws only a plot
// that was asked for since the last Calculate.
PageControls controlsOf(const TDicentricPage &p) {
    // Position gives each control its meaning. Fields go by number, so beta comes before alpha;
    // results go central, lower, upper. The null entries are results for which this page has no
    // label.
    return {{p.Edit1dic, p.Edit2dic, p.Edit3dic, p.Edit4dic, p.Edit5dic, p.Edit6dic, p.EditT0dic},
            {p.LabelFgDic, p.LabelFgLDic, p.LabelFgUDic, nullptr, nullptr, nullptr, p.LabelD2dic,
             p.LabelDL2dic, p.LabelDU2dic}};
}

DicentricState decisionState(const State &s) {
    // Mirror of keep: a value added to the state has to be entered in both, or it would be lost
    // between one calculation and the next. The order here is that of DicentricState, with beta
    // before alpha.
    return {s.AberrationsDic,
            s.CellsDic,
            s.BetaDic,
            s.AlphaDic,
            s.ADic,
            s.TimeDic,
            s.Time0Dic,
            s.GDic,
            {s.FDic, s.FLowerDic, s.FUpperDic},
            {s.DoseDic, s.DoseLowerDic, s.DoseUpperDic}};
}

void keep(State &s, const DicentricState &d) {
    s.AberrationsDic = d.aberrations;
    s.CellsDic = d.cells;
    s.BetaDic = d.beta;
    s.AlphaDic = d.alpha;
    s.ADic = d.background;
    s.TimeDic = d.time;
    s.Time0Dic = d.time0;
    s.GDic = d.g;
    s.FDic = d.yield.value;
    s.FLowerDic = d.yield.lower;
    s.FUpperDic = d.yield.upper;
    s.DoseDic = d.dose.value;
    s.DoseLowerDic = d.dose.lower;
    s.DoseUpperDic = d.dose.upper;
}

} // namespace

TDicentricPage::TDicentricPage(ResultMenu &menu, QWidget *parent) : AnalysisPage(menu, parent) {
    // The order matters: the fields have to exist before they get texts, and the stored counts are
    // written before the handlers are connected, so they cause no validation. The decimal defaults
    // from fillDefaultTexts come later and do pass through the handlers.
    build();
    setStoredTexts(Edit1dic, Edit2dic, EditT0dic);
    connectHandlers();
}

void TDicentricPage::connectHandlers() {
    watchField(Edit1dic, KeyFilterKind::Count, [this] { Edit1dicChange(); });
    watchField(Edit2dic, KeyFilterKind::Count, [this] { Edit2dicChange(); });
    watchField(Edit3dic, KeyFilterKind::Coefficient, [this] { Edit3dicChange(); });
    watchField(Edit4dic, KeyFilterKind::Coefficient, [this] { Edit4dicChange(); });
    watchField(Edit5dic, KeyFilterKind::Coefficient, [this] { Edit5dicChange(); });
    watchField(Edit6dic, KeyFilterKind::Time, [this] { Edit6dicChange(); });
    watchField(EditT0dic, KeyFilterKind::Time, [this] { EditT0dicChange(); });
    connect(Button1dic, &QPushButton::clicked, this, &TDicentricPage::Button1dicClick);
    connect(Button2dic, &QPushButton::clicked, this, &TDicentricPage::Button2dicClick);
    connect(ImagePlotDic, &PlotPicture::resized, this, &TDicentricPage::ImagePlotDicResize);

    // The same labels as in resultLabels; a label added there needs an entry here to get the menu.
    attachToMenu(LabelFgUDic, [this] { LabelFgUDicContextPopup(); });
    attachToMenu(LabelFgDic, [this] { LabelFgDicContextPopup(); });
    attachToMenu(LabelFgLDic, [this] { LabelFgLDicContextPopup(); });
    attachToMenu(LabelDU2dic, [this] { LabelDU2dicContextPopup(); });
    attachToMenu(LabelD2dic, [this] { LabelD2dicContextPopup(); });
    attachToMenu(LabelDL2dic, [this] { LabelDL2dicContextPopup(); });
}

void TDicentricPage::fillDefaultTexts() {
    fillDefaults({{Edit3dic, Parameter::Beta},
                  {Edit4dic, Parameter::Alpha},
                  {Edit5dic, Parameter::BackgroundDic},
                  {Edit6dic, Parameter::Time},
                  {EditT0dic, Parameter::Time0}});
}

void TDicentricPage::prepare() {
    // Until Plotting is clicked, a resize then only clears the surface.
    state.PlotRequestedDic = false;
}

QList<ResultLabel *> TDicentricPage::resultLabels() const {
    return {LabelFgUDic, LabelFgDic, LabelFgLDic, LabelDU2dic, LabelD2dic, LabelDL2dic};
}

// window() is looked up at each change, because the page's top-level window differs once the page
// has been moved into another parent.
void TDicentricPage::Edit1dicChange() {
    validateCount(window(), Edit1dic, Parameter::Aberrations);
}
void TDicentricPage::Edit2dicChange() {
    validateCount(window(), Edit2dic, Parameter::Cells);
}
void TDicentricPage::Edit3dicChange() {
    validateDecimal(window(), Edit3dic, Parameter::Beta);
}
void TDicentricPage::Edit4dicChange() {
    validateDecimal(window(), Edit4dic, Parameter::Alpha);
}
void TDicentricPage::Edit5dicChange() {
    validateDecimal(window(), Edit5dic, Parameter::BackgroundDic);
}
void TDicentricPage::Edit6dicChange() {
    validateDecimal(window(), Edit6dic, Parameter::Time);
}
void TDicentricPage::EditT0dicChange() {
    validateDecimal(window(), EditT0dic, Parameter::Time0);
}

void TDicentricPage::Button1dicClick() {
    // The plot on the surface belongs to the previous results; with the flag down, a resize clears
    // it instead of redrawing it with new numbers.
    state.PlotRequestedDic = false;
    const PageControls controls = controlsOf(*this);
    const DicentricCalculation decision =
        decideDicentricCalculate(readFields(controls), decisionState(state), decimalSeparator());
    // The steps run while the state still holds the former values; the new state is stored
    // afterwards, whatever the outcome.
    applySteps(window(), controls, decision.steps);
    keep(state, decision.state);
    // Comes after the steps, so the inputs are recorded as the page shows them then. Without a
    // computed result the record of the earlier inputs stays.
    if (decision.outcome == Outcome::Computed)
        noteResults();
}

void TDicentricPage::Button2dicClick() {
    // Stays set even if the decision below is not to draw, so the resize handler has to test the
    // numbers as well.
    state.PlotRequestedDic = true;
    const PageControls controls = controlsOf(*this);
    const PlottingDecision decision = decideDicentricPlotting(
        readFields(controls), {state.DoseDic, state.DoseLowerDic, state.DoseUpperDic});
    applySteps(window(), controls, decision.steps);
    if (decision.draw)
        PlotDic();
}

void TDicentricPage::PlotDic() {
    // Limits go in as lower, central, upper and alpha before beta, unlike the order used in
    // decisionState. Mixing the two up would exchange a central value with its limit.
    drawPlot(ImagePlotDic, dicentricPlotPage(),
             {state.AlphaDic,
              state.BetaDic,
              {state.DoseLowerDic, state.DoseDic, state.DoseUpperDic},
              {state.FLowerDic, state.FDic, state.FUpperDic}});
}

void TDicentricPage::TextOutAngleDic(int X, int Y, int Angle, int Size, const QString &Text) {
    textOutAngle(ImagePlotDic, X, Y, Angle, Size, Text);
}

void TDicentricPage::ImagePlotDicResize() {
    // Cleared first, so nothing drawn for the old size remains when the redraw is skipped. With a
    // dose of 1.5, a yield of 0.2 and the flag set the plot returns; if one of the numbers is 0
    // the surface stays empty.
    clearPlot(ImagePlotDic);
    if (state.DoseDic != 0 && state.FDic != 0 && state.PlotRequestedDic)
        PlotDic();
}

// Runs before the shared menu opens, so that the menu knows which label it was opened on. The
// other popup handlers do the same for theirs.
void TDicentricPage::LabelFgUDicContextPopup() {
    rememberForCopy(LabelFgUDic);
}
void TDicentricPage::LabelFgDicContextPopup() {
    rememberForCopy(LabelFgDic);
}
void TDicentricPage::LabelFgLDicContextPopup() {
    rememberForCopy(LabelFgLDic);
}
void TDicentricPage::LabelDU2dicContextPopup() {
    rememberForCopy(LabelDU2dic);
}
void TDicentricPage::LabelD2dicContextPopup() {
    rememberForCopy(LabelD2dic);
}
void TDicentricPage::LabelDL2dicContextPopup() {
    rememberForCopy(LabelDL2dic);
}
