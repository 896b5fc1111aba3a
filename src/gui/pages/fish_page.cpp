// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/pages/fish_page.h"

#include "core/entry/field_validation.h"
#include "core/entry/key_filter.h"
#include "core/painting/chromosome_fractions.h"
#include "gui/entry/entry_fields.h"
#include "gui/pages/fish_actions.h"
#include "gui/pages/fish_background.h"
#include "gui/platform/notation.h"
#include "gui/plot/page_plot.h"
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
#include <QSignalBlocker>

using namespace karvela;

namespace {
// Turns the marked chromosomes and the sex into fp and K, the background choice into A, and the
// two buttons into the shared FISH actions. Nearly every handler leads to one of two
// recomputations, CromosomesCheckValue and CheckingBoxA, which write their results into the page
// state. view() lends that state to the actions, which run both recomputations again before they
// decide. Plot draws from the state alone, so a resize can redraw without a new calculation.
const QColor Green(0, 128, 0);
// The same blue that build gives the value labels, so an unmarked chromosome looks the same before
// and after the first recomputation.
const QColor Blue(0, 0, 255);
} // namespace

// The order matters: the handlers need the controls that build creates, and the stored texts go in
// before any field is watched, so filling them runs no validation.
TFishPage::TFishPage(ResultMenu &menu, QWidget *parent) : AnalysisPage(menu, parent) {
    build();
    setStoredTexts(Edit1, Edit2, EditT0);
    connectHandlers();
}

void TFishPage::connectHandlers() {
    // Each field has a filter for the keys it accepts and a handler that checks the whole text
    // after a change. The coefficient kind covers beta, alpha and the background.
    watchField(Edit1, KeyFilterKind::Count, [this] { Edit1Change(); });
    watchField(Edit2, KeyFilterKind::Count, [this] { Edit2Change(); });
    watchField(Edit3, KeyFilterKind::Coefficient, [this] { Edit3Change(); });
    watchField(Edit4, KeyFilterKind::Coefficient, [this] { Edit4Change(); });
    watchField(Edit5, KeyFilterKind::Coefficient, [this] { Edit5Change(); });
    watchField(Edit6, KeyFilterKind::Time, [this] { Edit6Change(); });
    watchField(EditT0, KeyFilterKind::Time, [this] { EditT0Change(); });

    // Entry k serves box k in the order build creates them: indexes 0 to 21 are the numbered
    // chromosomes, 22 is X and 23 is Y.
    void (TFishPage::*const boxHandlers[24])() = {
        &TFishPage::CheckBox1Change,  &TFishPage::CheckBox2Change,  &TFishPage::CheckBox3Change,
        &TFishPage::CheckBox4Change,  &TFishPage::CheckBox5Change,  &TFishPage::CheckBox6Change,
        &TFishPage::CheckBox7Change,  &TFishPage::CheckBox8Change,  &TFishPage::CheckBox9Change,
        &TFishPage::CheckBox10Change, &TFishPage::CheckBox11Change, &TFishPage::CheckBox12Change,
        &TFishPage::CheckBox13Change, &TFishPage::CheckBox14Change, &TFishPage::CheckBox15Change,
        &TFishPage::CheckBox16Change, &TFishPage::CheckBox17Change, &TFishPage::CheckBox18Change,
        &TFishPage::CheckBox19Change, &TFishPage::CheckBox20Change, &TFishPage::CheckBox21Change,
        &TFishPage::CheckBox22Change, &TFishPage::CheckBoxXChange,  &TFishPage::CheckBoxYChange,
    };
    for (std::size_t k = 0; k < ChromosomeCheckBoxes.size(); ++k)
        connect(ChromosomeCheckBoxes[k], &QCheckBox::toggled, this, boxHandlers[k]);
    // The sex follows the button chosen, by mouse or keyboard; one choice runs
    // its handler once, so a warning it raises is shown once.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool checked) {
        // Choosing one button of the pair also toggles the other off; without this test, going
        // from male to female would run the male handler too.
        if (checked)
            RadioButton1Change();
    });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            RadioButton2Change();
    });
    connect(CheckBoxA, &QCheckBox::toggled, this, &TFishPage::CheckBoxAChange);
    // Sent only when the index really changes; picking the same age again does nothing.
    connect(ComboBoxAge, &QComboBox::currentIndexChanged, this, &TFishPage::ComboBoxAgeChange);

    connect(Button1, &QPushButton::clicked, this, &TFishPage::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFishPage::Button2Click);
    connect(ImagePlot, &PlotPicture::resized, this, &TFishPage::ImagePlotResize);

    // Each label gets a handler that remembers that very label as the one to copy.
    attachToMenu(LabelFPValue, [this] { LabelFPValueContextPopup(); });
    attachToMenu(LabelKValue, [this] { LabelKValueContextPopup(); });
    attachToMenu(LabelCRTValue, [this] { LabelCRTValueContextPopup(); });
    attachToMenu(LabelFfLower, [this] { LabelFfLowerContextPopup(); });
    attachToMenu(LabelFf2, [this] { LabelFf2ContextPopup(); });
    attachToMenu(LabelFfUpper, [this] { LabelFfUpperContextPopup(); });
    attachToMenu(LabelFgL, [this] { LabelFgLContextPopup(); });
    attachToMenu(LabelFg2, [this] { LabelFg2ContextPopup(); });
    attachToMenu(LabelFgU, [this] { LabelFgUContextPopup(); });
    attachToMenu(LabelDL2, [this] { LabelDL2ContextPopup(); });
    attachToMenu(LabelD2, [this] { LabelD2ContextPopup(); });
    attachToMenu(LabelDU2, [this] { LabelDU2ContextPopup(); });
}

void TFishPage::fillDefaultTexts() {
    // The pairs must match those used in the change handlers below. The two counts, Edit1 and
    // Edit2, are not among them.
    fillDefaults({{Edit3, Parameter::Beta},
                  {Edit4, Parameter::Alpha},
                  {Edit5, Parameter::BackgroundFish},
                  {Edit6, Parameter::Time},
                  {EditT0, Parameter::Time0}});
}

void TFishPage::prepare() {
    // Set directly, because a button that is already checked sends no signal when checked again
    // and its handler would not run.
    state.IsMale = true;
    RadioButton1->setChecked(true);
    RadioButton2->setChecked(false);
    // The marks are read once, below: their change handlers would each
    // recompute the same fractions.
    for (int k : {1, 2, 4}) {
        // Blocks one box at a time and ends with each pass of the loop. Marks on other chromosomes
        // are left as they are.
        const QSignalBlocker quiet(ChromosomeCheckBoxes[k - 1]);
        ChromosomeCheckBoxes[k - 1]->setChecked(true);
    }
    ImageKmale->show();
    ImageKfemale->hide();
    // Keeps a resize from drawing until plotting is asked for.
    state.PlotRequested = false;
    // Sends a signal only if the box was checked, which is why CheckingBoxA is also called
    // outright at the end.
    CheckBoxA->setChecked(false);
    CromosomesCheckValue();
    CheckingBoxA();
}

// The nine calculated results, plus the three figures that change without Calculate: fp, K and the
// background from age.
QList<ResultLabel *> TFishPage::resultLabels() const {
    return {LabelFPValue, LabelKValue, LabelCRTValue, LabelFfLower, LabelFf2, LabelFfUpper,
            LabelFgL,     LabelFg2,    LabelFgU,      LabelDL2,     LabelD2,  LabelDU2};
}

void TFishPage::Edit1Change() {
    validateCount(window(), Edit1, Parameter::Aberrations);
}
void TFishPage::Edit2Change() {
    validateCount(window(), Edit2, Parameter::Cells);
}
// Edit3 is beta and Edit4 is alpha; the handlers are named after the fields, not the parameters.
void TFishPage::Edit3Change() {
    validateDecimal(window(), Edit3, Parameter::Beta);
}
void TFishPage::Edit4Change() {
    validateDecimal(window(), Edit4, Parameter::Alpha);
}
void TFishPage::Edit5Change() {
    validateDecimal(window(), Edit5, Parameter::BackgroundFish);
}
void TFishPage::Edit6Change() {
    validateDecimal(window(), Edit6, Parameter::Time);
}
void TFishPage::EditT0Change() {
    validateDecimal(window(), EditT0, Parameter::Time0);
}

// Reads all 24 marks and recomputes everything from them, instead of adjusting for the one box
// that changed. It can therefore be called at any time, but state.IsMale must be up to date first.
void TFishPage::CromosomesCheckValue() {
    const char separator = decimalSeparator();
    std::array<bool, 24> marked{};
    for (std::size_t k = 0; k < marked.size(); ++k)
        marked[k] = ChromosomeCheckBoxes[k]->isChecked();
    const SingleColourSelection selection = selectSingleColour(marked, state.IsMale);
    for (int k = 1; k <= 24; ++k) {
        QLabel *value = ChromosomeValueLabels[k - 1];
        // Rewritten for every chromosome, marked or not, because the shown fraction depends on the
        // sex as well.
        value->setText(QString::fromStdString(fractionLabelText(k, state.IsMale, separator)));
        setTextColour(value, marked[k - 1] ? Green : Blue);
    }
    // The unformatted values go into the state for the actions; the labels get separate text with
    // the current decimal separator.
    state.Ck = selection.Ck;
    state.Fp = selection.Fp;
    state.K = selection.K;
    LabelFPValue->setText(QString::fromStdString(fpLabelText(selection, separator)));
    LabelKValue->setText(QString::fromStdString(kLabelText(selection, separator)));
}

// The result depends on the whole set of marks, so this handler and the other 23 all run the same
// full recomputation.
void TFishPage::CheckBox1Change() {
    CromosomesCheckValue();
}
void TFishPage::CheckBox2Change() {
    CromosomesCheckValue();
}
void TFishPage::CheckBox3Change() {
    CromosomesCheckValue();
}
void TFishPage::CheckBox4Change() {
    CromosomesCheckValue();
}
void TFishPage::CheckBox5Change() {
    CromosomesCheckValue();
}
void TFishPage::CheckBox6Change() {
    CromosomesCheckValue();
}
void TFishPage::CheckBox7Change() {
    CromosomesCheckValue();
}
void TFishPage::CheckBox8Change() {
    CromosomesCheckValue();
}
void TFishPage::CheckBox9Change() {
    CromosomesCheckValue();
}
void TFishPage::CheckBox10Change() {
    CromosomesCheckValue();
}
void TFishPage::CheckBox11Change() {
    CromosomesCheckValue();
}
void TFishPage::CheckBox12Change() {
    CromosomesCheckValue();
}
void TFishPage::CheckBox13Change() {
    CromosomesCheckValue();
}
void TFishPage::CheckBox14Change() {
    CromosomesCheckValue();
}
void TFishPage::CheckBox15Change() {
    CromosomesCheckValue();
}
void TFishPage::CheckBox16Change() {
    CromosomesCheckValue();
}
void TFishPage::CheckBox17Change() {
    CromosomesCheckValue();
}
void TFishPage::CheckBox18Change() {
    CromosomesCheckValue();
}
void TFishPage::CheckBox19Change() {
    CromosomesCheckValue();
}
void TFishPage::CheckBox20Change() {
    CromosomesCheckValue();
}
void TFishPage::CheckBox21Change() {
    CromosomesCheckValue();
}
void TFishPage::CheckBox22Change() {
    CromosomesCheckValue();
}
void TFishPage::CheckBoxXChange() {
    CromosomesCheckValue();
}
void TFishPage::CheckBoxYChange() {
    CromosomesCheckValue();
}

// Makes Y available again but does not mark it: a mark removed by choosing female stays removed.
void TFishPage::RadioButton1Change() {
    ChromosomeCheckBoxes[23]->setEnabled(true);
    ChromosomeValueLabels[23]->setEnabled(true);
    // Has to be set before CromosomesCheckValue, which reads it.
    state.IsMale = true;
    ImageKmale->show();
    ImageKfemale->hide();
    CromosomesCheckValue();
    // If the entered background is chosen and its field is empty or unreadable, changing the sex
    // brings up that warning too.
    CheckingBoxA();
}

void TFishPage::RadioButton2Change() {
    QCheckBox *y = ChromosomeCheckBoxes[23];
    y->setEnabled(false);
    // Unmarking recomputes once more, still with the previous sex.
    y->setChecked(false);
    ChromosomeValueLabels[23]->setEnabled(false);
    // From here on the fractions are those for a female, so the full recomputation below has to
    // follow.
    state.IsMale = false;
    ImageKfemale->show();
    ImageKmale->hide();
    CromosomesCheckValue();
    CheckingBoxA();
}

void TFishPage::CheckingBoxA() {
    // Filled by position, and seven of these are pictures of one type, so a swapped pair would
    // compile and show the wrong formula. The last three are references through which the age, its
    // background and the background in effect are written.
    chooseBackground(window(),
                     {CheckBoxA, ComboBoxAge, Edit5, LabelCRTValue, Image8, ImageAage, Image1,
                      ImageYage, Image5, ImageYTage, ImageFAage, state.Age, state.AAge, state.A});
}

void TFishPage::CheckBoxAChange() {
    CheckingBoxA();
}
// Relevant to the age choice only, as chooseBackground disables the list while the entered
// background is chosen.
void TFishPage::ComboBoxAgeChange() {
    CheckingBoxA();
}

// Bundles references to the live state, not copies, so whatever an action stores appears in the
// page at once. The view must not outlive the page.
FishPageView TFishPage::view() {
    State &s = state;
    // The members are filled by position and many neighbours are plain doubles, so a change of
    // order in FishPageView has to be repeated here by hand.
    return {FishPage::SingleColour,
            {{Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, EditT0},
             {LabelFf2, LabelFfLower, LabelFfUpper, LabelFg2, LabelFgL, LabelFgU, LabelD2, LabelDL2,
              LabelDU2}},
            CheckBoxA,
            [this] {
                CromosomesCheckValue();
                CheckingBoxA();
            },
            [this] { Plot(); },
            s.PlotRequested,
            s.Fp,
            s.K,
            s.A,
            s.Aberrations,
            s.Cells,
            s.Beta,
            s.Alpha,
            s.Time,
            s.Time0,
            s.G,
            {&s.FFish, &s.FFishLower, &s.FFishUpper},
            {&s.FGenome, &s.FGenomeLower, &s.FGenomeUpper},
            {&s.Dose, &s.DoseLower, &s.DoseUpper}};
}

void TFishPage::Button1Click() {
    // Results are noted only after a completed calculation; any other outcome skips this.
    if (calculateFish(window(), view()) == Outcome::Computed)
        noteResults();
}

void TFishPage::Button2Click() {
    // Plots the dose already in the state; pressing this button does not calculate a new one.
    plotFish(window(), view());
}

void TFishPage::Plot() {
    const State &s = state;
    // The triples go lower, value, upper here, whereas view() hands them over as value, lower,
    // upper. The yields drawn are the genome ones, not the measured FISH frequencies.
    drawPlot(ImagePlot, fishPlotPage(),
             {s.Alpha,
              s.Beta,
              {s.DoseLower, s.Dose, s.DoseUpper},
              {s.FGenomeLower, s.FGenome, s.FGenomeUpper}});
}

void TFishPage::TextOutAngle(int X, int Y, int Angle, int Size, const QString &Text) {
    textOutAngle(ImagePlot, X, Y, Angle, Size, Text);
}

void TFishPage::ImagePlotResize() {
    // Cleared in every case, so a plot made for the old size does not remain when the conditions
    // below fail.
    clearPlot(ImagePlot);
    // A zero in any of the three values prevents drawing. Calculate resets PlotRequested, so a
    // resize after a new calculation leaves the plot empty until plotting is asked for again.
    if (state.Dose != 0 && state.Fp != 0 && state.FFish != 0 && state.PlotRequested)
        Plot();
}

// This and the handlers below differ only in the label they remember; a new result label needs one
// of its own and an attachToMenu line in connectHandlers.
void TFishPage::LabelFPValueContextPopup() {
    rememberForCopy(LabelFPValue);
}
void TFishPage::LabelKValueContextPopup() {
    rememberForCopy(LabelKValue);
}
void TFishPage::LabelCRTValueContextPopup() {
    rememberForCopy(LabelCRTValue);
}
void TFishPage::LabelFfLowerContextPopup() {
    rememberForCopy(LabelFfLower);
}
void TFishPage::LabelFf2ContextPopup() {
    rememberForCopy(LabelFf2);
}
void TFishPage::LabelFfUpperContextPopup() {
    rememberForCopy(LabelFfUpper);
}
void TFishPage::LabelFgLContextPopup() {
    rememberForCopy(LabelFgL);
}
void TFishPage::LabelFg2ContextPopup() {
    rememberForCopy(LabelFg2);
}
void TFishPage::LabelFgUContextPopup() {
    rememberForCopy(LabelFgU);
}
void TFishPage::LabelDL2ContextPopup() {
    rememberForCopy(LabelDL2);
}
void TFishPage::LabelD2ContextPopup() {
    rememberForCopy(LabelD2);
}
void TFishPage::LabelDU2ContextPopup() {
    rememberForCopy(LabelDU2);
}
