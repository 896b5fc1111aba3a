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

// Handles the events of the multicolour page and keeps its state up to date. A change of colour or
// sex goes through CromosomesCheckValueMulti(), which groups the chromosomes by colour and stores
// the count, DMulti and KMulti; a change of age or of the background check box goes through
// CheckingBoxAMulti(). The two buttons pass view(), a bundle of controls, callbacks and places in
// the state, to calculateFish() and plotFish(). The order of set-up matters: build() before
// connectHandlers(), and prepare() must create the colour rows before anything reads ColorButtons.
TMultiPage::TMultiPage(ResultMenu &menu, QWidget *parent) : AnalysisPage(menu, parent) {
    build();
    setStoredTexts(Edit1multi, Edit2multi, EditT0multi);
    connectHandlers();
}

// To be called once, since a second call would connect every signal again and run each handler
// twice. The colour buttons are missing here because they are created and connected later, in
// CreateComponentsMulti().
void TMultiPage::connectHandlers() {
    watchField(Edit1multi, KeyFilterKind::Count, [this] { Edit1multiChange(); });
    watchField(Edit2multi, KeyFilterKind::Count, [this] { Edit2multiChange(); });
    watchField(Edit3multi, KeyFilterKind::Coefficient, [this] { Edit3multiChange(); });
    watchField(Edit4multi, KeyFilterKind::Coefficient, [this] { Edit4multiChange(); });
    watchField(Edit5multi, KeyFilterKind::Coefficient, [this] { Edit5multiChange(); });
    watchField(Edit6multi, KeyFilterKind::Time, [this] { Edit6multiChange(); });
    watchField(EditT0multi, KeyFilterKind::Time, [this] { EditT0multiChange(); });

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

    // The eleven labels attached here are the same as those in resultLabels(); a new result has to
    // be added to both.
    attachToMenu(LabelKValuemulti, [this] { LabelKValuemultiContextPopup(); });
    attachToMenu(LabelCRTValueMulti, [this] { LabelCRTValueMultiContextPopup(); });
    attachToMenu(LabelFfLowermulti, [this] { LabelFfLowermultiContextPopup(); });
    attachToMenu(LabelFf2multi, [this] { LabelFf2multiContextPopup(); });
    attachToMenu(LabelFfUppermulti, [this] { LabelFfUppermultiContextPopup(); });
    attachToMenu(LabelFgLmulti, [this] { LabelFgLmultiContextPopup(); });
    attachToMenu(LabelFg2multi, [this] { LabelFg2multiContextPopup(); });
    attachToMenu(LabelFgUmulti, [this] { LabelFgUmultiContextPopup(); });
    attachToMenu(LabelDL2multi, [this] { LabelDL2multiContextPopup(); });
    attachToMenu(LabelD2multi, [this] { LabelD2multiContextPopup(); });
    attachToMenu(LabelDU2multi, [this] { LabelDU2multiContextPopup(); });
}

// The two counts, Edit1multi and Edit2multi, get no default here: they belong to the sample and
// not to the curve or the exposure.
void TMultiPage::fillDefaultTexts() {
    fillDefaults({{Edit3multi, Parameter::Beta},
                  {Edit4multi, Parameter::Alpha},
                  {Edit5multi, Parameter::BackgroundFish},
                  {Edit6multi, Parameter::Time},
                  {EditT0multi, Parameter::Time0}});
}

void TMultiPage::prepare() {
    state.IsMaleMulti = true;
    state.PlotRequestedMulti = false;
    // On a page fresh from build() Male is already checked, so this changes nothing and emits no
    // toggled. That matters, as the handler would read the colour rows before they exist.
    RadioButton1multi->setChecked(true);
    RadioButton2multi->setChecked(false);
    CheckBoxAmulti->setChecked(false);
    ImageKmaleMulti->show();
    ImageKfemaleMulti->hide();
    // The two recomputes below need the rows: they read the button colours and write into the row
    // labels.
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
// Mind the numbering: field 3 is beta and field 4 is alpha. These handlers only validate; they
// leave the state and the shown results as they are.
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

// Refreshes the row labels for the sex in the state. It changes no colour group, so
// CromosomesCheckValueMulti() calls it and then does the grouping.
void TMultiPage::CheckSexMulti() {
    const bool male = state.IsMaleMulti;
    for (int k = 1; k <= 24; ++k) {
        const double value = chromosomeFraction(k, male);
        // Row 24, the Y chromosome, is the only one that depends on the sex this way: for a female
        // its button and labels are greyed out but keep their place and colour.
        if (k == 24) {
            ColorButtons[23]->setEnabled(male);
            ChromosomeLabels[23]->setEnabled(male);
            FractionLabels[23]->setEnabled(male);
        }
        QLabel *fraction = FractionLabels[k - 1];
        setTextColour(fraction, ColorButtons[k - 1]->ButtonColor());
        fraction->setText(localResultText(value));
        // Resized after the text is set, as the new text may be wider than the old one and would
        // be cut off.
        fraction->resize(fraction->sizeHint());
    }
}

// Rebuilds everything from the buttons and the sex flag instead of tracking what changed, so it
// can be called after any event once the rows exist.
void TMultiPage::CromosomesCheckValueMulti() {
    CheckSexMulti();
    CheckingBoxAMulti();
    const bool male = state.IsMaleMulti;
    ChromosomeColours colours{};
    std::array<double, 24> fractions{};
    for (int k = 1; k <= 24; ++k) {
        // QColor::rgb() sets the top byte to FF; the mask removes it and leaves the plain colour.
        // Pure red, for example, goes from FFFF0000 to 00FF0000.
        colours[k - 1] = ColorButtons[k - 1]->ButtonColor().rgb() & 0xFFFFFFu;
        fractions[k - 1] = chromosomeFraction(k, male);
    }
    const ColourGroups groups =
        computeColourGroups(colours, fractions, male, male ? KFactorMale : KFactorFemale);
    // The calculation takes these three from the state through view(), not from the labels, so
    // they must be stored before the next calculation.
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
    // Set before the recompute, which reads the sex from the state and not from the buttons.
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

// Runs after a change of the check box, the age, a colour or the sex. Typing in Edit5multi does
// not lead here; the refresh callback in view() brings a new background in.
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

// The values are matched to FishPageView by position, so keep the order. Result labels and result
// pointers run central, lower, upper. The pointers lead into this page's state, so the view must
// not outlive the page.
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
    // With any other outcome noteResults() is skipped, so results are noted only after a completed
    // calculation.
    if (calculateFish(window(), view()) == Outcome::Computed)
        noteResults();
}

void TMultiPage::Button2multiClick() {
    plotFish(window(), view());
}

// Draws from the state and not from the fields, so text edited since then does not show in the
// plot. The triples here run lower, central, upper, unlike those in view().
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
    // Cleared first in every case, since the old drawing was made for the old size.
    clearPlot(ImagePlotMulti);
    const State &s = state;
    // Redraws only if a plot was asked for and there are results to draw. Zero counts as no
    // result, so a dose of 0 leaves the picture empty.
    if (s.DoseMulti != 0 && s.DMulti != 0 && s.FFishMulti != 0 && s.PlotRequestedMulti)
        PlotMulti();
}

// Each of these handlers names its own label, which tells the copy command which value the menu
// was opened on.
void TMultiPage::LabelKValuemultiContextPopup() {
    rememberForCopy(LabelKValuemulti);
}
void TMultiPage::LabelCRTValueMultiContextPopup() {
    rememberForCopy(LabelCRTValueMulti);
}
void TMultiPage::LabelFfLowermultiContextPopup() {
    rememberForCopy(LabelFfLowermulti);
}
void TMultiPage::LabelFf2multiContextPopup() {
    rememberForCopy(LabelFf2multi);
}
void TMultiPage::LabelFfUppermultiContextPopup() {
    rememberForCopy(LabelFfUppermulti);
}
void TMultiPage::LabelFgLmultiContextPopup() {
    rememberForCopy(LabelFgLmulti);
}
void TMultiPage::LabelFg2multiContextPopup() {
    rememberForCopy(LabelFg2multi);
}
void TMultiPage::LabelFgUmultiContextPopup() {
    rememberForCopy(LabelFgUmulti);
}
// The last three belong to the lower, central and upper dose, in that order.
void TMultiPage::LabelDL2multiContextPopup() {
    rememberForCopy(LabelDL2multi);
}
void TMultiPage::LabelD2multiContextPopup() {
    rememberForCopy(LabelD2multi);
}
void TMultiPage::LabelDU2multiContextPopup() {
    rememberForCopy(LabelDU2multi);
}
