// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/pages/dicentric_page.h"

#include "core/actions/dicentric_action.h"
#include "core/entry/field_validation.h"
#include "core/entry/key_filter.h"
#include "gui/entry/entry_fields.h"
#include "gui/pages/page_controls.h"
#include "gui/platform/notation.h"
#include "gui/plot/page_plot.h"
#include "gui/results/result_menu.h"
#include "gui/widgets/plot_picture.h"
#include "gui/widgets/result_label.h"

#include <QLineEdit>
#include <QPushButton>

using namespace karvela;

namespace {

using State = TDicentricPage::State;

PageControls controlsOf(const TDicentricPage &p) {
    return {{p.Edit1dic, p.Edit2dic, p.Edit3dic, p.Edit4dic, p.Edit5dic, p.Edit6dic, p.EditT0dic},
            {p.LabelFgDic, p.LabelFgLDic, p.LabelFgUDic, nullptr, nullptr, nullptr, p.LabelD2dic,
             p.LabelDL2dic, p.LabelDU2dic}};
}

DicentricState decisionState(const State &s) {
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

TDicentricPage::TDicentricPage(ResultMenu &menu, QWidget *parent)
    : Page(parent), m_menu(menu), m_entry(new FieldKeyFilters(this)) {
    build();
    // The texts stored with the page; the decimal fields get theirs at start-up.
    Edit1dic->setText(QStringLiteral("20"));
    Edit2dic->setText(QStringLiteral("100"));
    EditT0dic->setToolTip(QStringLiteral("t0 (time) It should not be equal zero"));
    connectHandlers();
}

void TDicentricPage::connectHandlers() {
    const struct {
        QLineEdit *field;
        KeyFilterKind filter;
        void (TDicentricPage::*onChange)();
    } fields[] = {
        {Edit1dic, KeyFilterKind::Count, &TDicentricPage::Edit1dicChange},
        {Edit2dic, KeyFilterKind::Count, &TDicentricPage::Edit2dicChange},
        {Edit3dic, KeyFilterKind::Coefficient, &TDicentricPage::Edit3dicChange},
        {Edit4dic, KeyFilterKind::Coefficient, &TDicentricPage::Edit4dicChange},
        {Edit5dic, KeyFilterKind::Coefficient, &TDicentricPage::Edit5dicChange},
        {Edit6dic, KeyFilterKind::Time, &TDicentricPage::Edit6dicChange},
        {EditT0dic, KeyFilterKind::Time, &TDicentricPage::EditT0dicChange},
    };
    for (const auto &f : fields) {
        m_entry->watch(f.field, f.filter);
        connect(f.field, &QLineEdit::textChanged, this, f.onChange);
    }
    connect(Button1dic, &QPushButton::clicked, this, &TDicentricPage::Button1dicClick);
    connect(Button2dic, &QPushButton::clicked, this, &TDicentricPage::Button2dicClick);
    connect(ImagePlotDic, &PlotPicture::resized, this, &TDicentricPage::ImagePlotDicResize);

    const struct {
        ResultLabel *label;
        void (TDicentricPage::*onPopup)();
    } labels[] = {
        {LabelFgUDic, &TDicentricPage::LabelFgUDicContextPopup},
        {LabelFgDic, &TDicentricPage::LabelFgDicContextPopup},
        {LabelFgLDic, &TDicentricPage::LabelFgLDicContextPopup},
        {LabelDU2dic, &TDicentricPage::LabelDU2dicContextPopup},
        {LabelD2dic, &TDicentricPage::LabelD2dicContextPopup},
        {LabelDL2dic, &TDicentricPage::LabelDL2dicContextPopup},
    };
    for (const auto &entry : labels)
        m_menu.attach(entry.label, [this, onPopup = entry.onPopup] { (this->*onPopup)(); });
}

void TDicentricPage::fillDefaultTexts() {
    const Notation notation = notationFor(decimalSeparator());
    const auto fill = [notation](QLineEdit *edit, Parameter parameter) {
        edit->setText(QString::fromStdString(defaultText(parameter, notation)));
    };
    fill(Edit3dic, Parameter::Beta);
    fill(Edit4dic, Parameter::Alpha);
    fill(Edit5dic, Parameter::BackgroundDic);
    fill(Edit6dic, Parameter::Time);
    fill(EditT0dic, Parameter::Time0);
}

void TDicentricPage::prepare() {
    state.PlotRequestedDic = false;
}

QList<ResultLabel *> TDicentricPage::resultLabels() const {
    return {LabelFgUDic, LabelFgDic, LabelFgLDic, LabelDU2dic, LabelD2dic, LabelDL2dic};
}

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
    state.PlotRequestedDic = false;
    const PageControls controls = controlsOf(*this);
    const DicentricCalculation decision =
        decideDicentricCalculate(readFields(controls), decisionState(state), decimalSeparator());
    applySteps(window(), controls, decision.steps);
    keep(state, decision.state);
}

void TDicentricPage::Button2dicClick() {
    state.PlotRequestedDic = true;
    const PageControls controls = controlsOf(*this);
    const PlottingDecision decision = decideDicentricPlotting(
        readFields(controls), {state.DoseDic, state.DoseLowerDic, state.DoseUpperDic});
    applySteps(window(), controls, decision.steps);
    if (decision.draw)
        PlotDic();
}

void TDicentricPage::PlotDic() {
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
    clearPlot(ImagePlotDic);
    if (state.DoseDic != 0 && state.FDic != 0 && state.PlotRequestedDic)
        PlotDic();
}

void TDicentricPage::LabelFgUDicContextPopup() {
    m_menu.remember(LabelFgUDic);
}
void TDicentricPage::LabelFgDicContextPopup() {
    m_menu.remember(LabelFgDic);
}
void TDicentricPage::LabelFgLDicContextPopup() {
    m_menu.remember(LabelFgLDic);
}
void TDicentricPage::LabelDU2dicContextPopup() {
    m_menu.remember(LabelDU2dic);
}
void TDicentricPage::LabelD2dicContextPopup() {
    m_menu.remember(LabelD2dic);
}
void TDicentricPage::LabelDL2dicContextPopup() {
    m_menu.remember(LabelDL2dic);
}
