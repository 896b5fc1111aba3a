// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/pages/multi_page.h"

#include "core/entry/field_validation.h"
#include "core/entry/key_filter.h"
#include "core/painting/chromosome_fractions.h"
#include "core/painting/colour_groups.h"
#include "gui/entry/entry_fields.h"
#include "gui/pages/fish_actions.h"
#include "gui/pages/fish_background.h"
#include "gui/platform/notation.h"
#include "gui/plot/page_plot.h"
#include "gui/results/result_menu.h"
#include "gui/widgets/color_button.h"
#include "gui/widgets/controls.h"
#include "gui/widgets/formula_picture.h"
#include "gui/widgets/plot_picture.h"
#include "gui/widgets/result_label.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace karvela;

TMultiPage::TMultiPage(ResultMenu &menu, QWidget *parent)
    : Page(parent), m_menu(menu), m_entry(new FieldKeyFilters(this)) {
    build();
    // The texts stored with the page; the decimal fields get theirs at start-up.
    Edit1multi->setText(QStringLiteral("20"));
    Edit2multi->setText(QStringLiteral("100"));
    EditT0multi->setToolTip(QStringLiteral("t0 (time) It should not be equal zero"));
    connectHandlers();
}

void TMultiPage::connectHandlers() {
    const struct {
        QLineEdit *field;
        KeyFilterKind filter;
        void (TMultiPage::*onChange)();
    } fields[] = {
        {Edit1multi, KeyFilterKind::Count, &TMultiPage::Edit1multiChange},
        {Edit2multi, KeyFilterKind::Count, &TMultiPage::Edit2multiChange},
        {Edit3multi, KeyFilterKind::Coefficient, &TMultiPage::Edit3multiChange},
        {Edit4multi, KeyFilterKind::Coefficient, &TMultiPage::Edit4multiChange},
        {Edit5multi, KeyFilterKind::Coefficient, &TMultiPage::Edit5multiChange},
        {Edit6multi, KeyFilterKind::Time, &TMultiPage::Edit6multiChange},
        {EditT0multi, KeyFilterKind::Time, &TMultiPage::EditT0multiChange},
    };
    for (const auto &f : fields) {
        m_entry->watch(f.field, f.filter);
        connect(f.field, &QLineEdit::textChanged, this, f.onChange);
    }

    // The sex follows the button chosen, by mouse or keyboard; one choice runs
    // its handler once, so a warning it raises is shown once.
    connect(RadioButton1multi, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            RadioButton1multiChange();
    });
    connect(RadioButton2multi, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            RadioButton2multiChange();
    });
    connect(CheckBoxAmulti, &QCheckBox::toggled, this, &TMultiPage::CheckBoxAmultiChange);
    connect(ComboBoxAgeMulti, &QComboBox::currentIndexChanged, this,
            &TMultiPage::ComboBoxAgeMultiChange);

    connect(Button1multi, &QPushButton::clicked, this, &TMultiPage::Button1multiClick);
    connect(Button2multi, &QPushButton::clicked, this, &TMultiPage::Button2multiClick);
    connect(ImagePlotMulti, &PlotPicture::resized, this, &TMultiPage::ImagePlotMultiResize);

    const struct {
        ResultLabel *label;
        void (TMultiPage::*onPopup)();
    } labels[] = {
        {LabelKValuemulti, &TMultiPage::LabelKValuemultiContextPopup},
        {LabelCRTValueMulti, &TMultiPage::LabelCRTValueMultiContextPopup},
        {LabelFfLowermulti, &TMultiPage::LabelFfLowermultiContextPopup},
        {LabelFf2multi, &TMultiPage::LabelFf2multiContextPopup},
        {LabelFfUppermulti, &TMultiPage::LabelFfUppermultiContextPopup},
        {LabelFgLmulti, &TMultiPage::LabelFgLmultiContextPopup},
        {LabelFg2multi, &TMultiPage::LabelFg2multiContextPopup},
        {LabelFgUmulti, &TMultiPage::LabelFgUmultiContextPopup},
        {LabelDL2multi, &TMultiPage::LabelDL2multiContextPopup},
        {LabelD2multi, &TMultiPage::LabelD2multiContextPopup},
        {LabelDU2multi, &TMultiPage::LabelDU2multiContextPopup},
    };
    for (const auto &entry : labels)
        m_menu.attach(entry.label, [this, onPopup = entry.onPopup] { (this->*onPopup)(); });
}

void TMultiPage::fillDefaultTexts() {
    const Notation notation = notationFor(decimalSeparator());
    const auto fill = [notation](QLineEdit *edit, Parameter parameter) {
        edit->setText(QString::fromStdString(defaultText(parameter, notation)));
    };
    fill(Edit3multi, Parameter::Beta);
    fill(Edit4multi, Parameter::Alpha);
    fill(Edit5multi, Parameter::BackgroundFish);
    fill(Edit6multi, Parameter::Time);
    fill(EditT0multi, Parameter::Time0);
}

void TMultiPage::prepare() {
    state.IsMaleMulti = true;
    state.PlotRequestedMulti = false;
    RadioButton1multi->setChecked(true);
    RadioButton2multi->setChecked(false);
    CheckBoxAmulti->setChecked(false);
    ImageKmaleMulti->show();
    ImageKfemaleMulti->hide();
    CreateComponentsMulti();
    CromosomesCheckValueMulti();
    CheckingBoxAMulti();
}

QList<ResultLabel *> TMultiPage::resultLabels() const {
    return {LabelKValuemulti,  LabelCRTValueMulti, LabelFfLowermulti, LabelFf2multi,
            LabelFfUppermulti, LabelFgLmulti,      LabelFg2multi,     LabelFgUmulti,
            LabelDL2multi,     LabelD2multi,       LabelDU2multi};
}

void TMultiPage::Edit1multiChange() {
    validateCount(window(), Edit1multi, Parameter::Aberrations);
}
void TMultiPage::Edit2multiChange() {
    validateCount(window(), Edit2multi, Parameter::Cells);
}
void TMultiPage::Edit3multiChange() {
    validateDecimal(window(), Edit3multi, Parameter::Beta);
}
void TMultiPage::Edit4multiChange() {
    validateDecimal(window(), Edit4multi, Parameter::Alpha);
}
void TMultiPage::Edit5multiChange() {
    validateDecimal(window(), Edit5multi, Parameter::BackgroundFish);
}
void TMultiPage::Edit6multiChange() {
    validateDecimal(window(), Edit6multi, Parameter::Time);
}
void TMultiPage::EditT0multiChange() {
    validateDecimal(window(), EditT0multi, Parameter::Time0);
}

void TMultiPage::CheckSexMulti() {
    const bool male = state.IsMaleMulti;
    for (int k = 1; k <= 24; ++k) {
        const double value = chromosomeFraction(k, male);
        if (k == 24) {
            ColorButtons[23]->setEnabled(male);
            ChromosomeLabels[23]->setEnabled(male);
            FractionLabels[23]->setEnabled(male);
        }
        QLabel *fraction = FractionLabels[k - 1];
        setTextColour(fraction, ColorButtons[k - 1]->ButtonColor());
        fraction->setText(localResultText(value));
        fraction->resize(fraction->sizeHint());
    }
}

void TMultiPage::CromosomesCheckValueMulti() {
    CheckSexMulti();
    CheckingBoxAMulti();
    const bool male = state.IsMaleMulti;
    ChromosomeColours colours{};
    std::array<double, 24> fractions{};
    for (int k = 1; k <= 24; ++k) {
        colours[k - 1] = ColorButtons[k - 1]->ButtonColor().rgb() & 0xFFFFFFu;
        fractions[k - 1] = chromosomeFraction(k, male);
    }
    const ColourGroups groups =
        computeColourGroups(colours, fractions, male, male ? KFactorMale : KFactorFemale);
    state.CountOfColours = groups.CountOfColours;
    state.DMulti = groups.DMulti;
    state.KMulti = groups.KMulti;
    ColourCountLabel->setText(QString::fromStdString(colourCountText(state.CountOfColours)));
    ColourCountLabel->resize(ColourCountLabel->sizeHint());
    LabelKValuemulti->setText(QString::fromStdString(multiKText(groups, decimalSeparator())));
}

void TMultiPage::ColorButtonCLick() {
    CromosomesCheckValueMulti();
}

void TMultiPage::RadioButton1multiChange() {
    state.IsMaleMulti = true;
    ImageKmaleMulti->show();
    ImageKfemaleMulti->hide();
    CromosomesCheckValueMulti();
    CheckingBoxAMulti();
}

void TMultiPage::RadioButton2multiChange() {
    state.IsMaleMulti = false;
    ImageKfemaleMulti->show();
    ImageKmaleMulti->hide();
    CromosomesCheckValueMulti();
    CheckingBoxAMulti();
}

void TMultiPage::CheckingBoxAMulti() {
    chooseBackground(window(),
                     {CheckBoxAmulti, ComboBoxAgeMulti, Edit5multi, LabelCRTValueMulti, Image9multi,
                      ImageAageMulti, Image1multi, ImageYageMulti, Image5multi, ImageYTageMulti,
                      ImageFAageMulti, state.AgeMulti, state.AAgeMulti, state.AMulti});
}

void TMultiPage::CheckBoxAmultiChange() {
    CheckingBoxAMulti();
}
void TMultiPage::ComboBoxAgeMultiChange() {
    CheckingBoxAMulti();
}

FishPageView TMultiPage::view() {
    State &s = state;
    return {FishPage::Multicolour,
            {{Edit1multi, Edit2multi, Edit3multi, Edit4multi, Edit5multi, Edit6multi, EditT0multi},
             {LabelFf2multi, LabelFfLowermulti, LabelFfUppermulti, LabelFg2multi, LabelFgLmulti,
              LabelFgUmulti, LabelD2multi, LabelDL2multi, LabelDU2multi}},
            CheckBoxAmulti,
            // The background first here, then the colour groups.
            [this] {
                CheckingBoxAMulti();
                CromosomesCheckValueMulti();
            },
            [this] { PlotMulti(); },
            s.PlotRequestedMulti,
            s.DMulti,
            s.KMulti,
            s.AMulti,
            s.AberrationsMulti,
            s.CellsMulti,
            s.BetaMulti,
            s.AlphaMulti,
            s.TimeMulti,
            s.Time0Multi,
            s.GMulti,
            {&s.FFishMulti, &s.FFishLowerMulti, &s.FFishUpperMulti},
            {&s.FGenomeMulti, &s.FGenomeLowerMulti, &s.FGenomeUpperMulti},
            {&s.DoseMulti, &s.DoseLowerMulti, &s.DoseUpperMulti}};
}

void TMultiPage::Button1multiClick() {
    calculateFish(window(), view());
}

void TMultiPage::Button2multiClick() {
    plotFish(window(), view());
}

void TMultiPage::PlotMulti() {
    const State &s = state;
    drawPlot(ImagePlotMulti, fishPlotPage(),
             {s.AlphaMulti,
              s.BetaMulti,
              {s.DoseLowerMulti, s.DoseMulti, s.DoseUpperMulti},
              {s.FGenomeLowerMulti, s.FGenomeMulti, s.FGenomeUpperMulti}});
}

void TMultiPage::TextOutAngleMulti(int X, int Y, int Angle, int Size, const QString &Text) {
    textOutAngle(ImagePlotMulti, X, Y, Angle, Size, Text);
}

void TMultiPage::ImagePlotMultiResize() {
    clearPlot(ImagePlotMulti);
    const State &s = state;
    if (s.DoseMulti != 0 && s.DMulti != 0 && s.FFishMulti != 0 && s.PlotRequestedMulti)
        PlotMulti();
}

void TMultiPage::LabelKValuemultiContextPopup() {
    m_menu.remember(LabelKValuemulti);
}
void TMultiPage::LabelCRTValueMultiContextPopup() {
    m_menu.remember(LabelCRTValueMulti);
}
void TMultiPage::LabelFfLowermultiContextPopup() {
    m_menu.remember(LabelFfLowermulti);
}
void TMultiPage::LabelFf2multiContextPopup() {
    m_menu.remember(LabelFf2multi);
}
void TMultiPage::LabelFfUppermultiContextPopup() {
    m_menu.remember(LabelFfUppermulti);
}
void TMultiPage::LabelFgLmultiContextPopup() {
    m_menu.remember(LabelFgLmulti);
}
void TMultiPage::LabelFg2multiContextPopup() {
    m_menu.remember(LabelFg2multi);
}
void TMultiPage::LabelFgUmultiContextPopup() {
    m_menu.remember(LabelFgUmulti);
}
void TMultiPage::LabelDL2multiContextPopup() {
    m_menu.remember(LabelDL2multi);
}
void TMultiPage::LabelD2multiContextPopup() {
    m_menu.remember(LabelD2multi);
}
void TMultiPage::LabelDU2multiContextPopup() {
    m_menu.remember(LabelDU2multi);
}
