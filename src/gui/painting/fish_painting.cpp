// SPDX-License-Identifier: GPL-3.0-or-later
// The painting state of the single-colour FISH page (chromosome marks, sex,
// fp and K) and the background choice of both FISH pages (entered A or the
// age-dependent A_age).
#include "gui/window/tform1.h"

#include "gui/window/controls.h"
#include "core/text/decimal_text.h"
#include "core/messages/messages.h"
#include "gui/window/formula_picture.h"
#include "core/painting/age_background.h"
#include "core/painting/chromosome_fractions.h"
#include "gui/results/result_label.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace karvela;

namespace {

// Keeps the chromosome marks, the sex, K and the background of the single-colour page in step, and
// chooses the background for the multicolour page as well. A change of a mark or of the sex runs
// one full recompute, which reads the 24 boxes again, so no partial result has to be kept valid.
// The background choice is one function that works on either page through a bundle of pointers and
// references. The sex must be stored before the recompute, because fractions and K depend on it.
const QColor Green(0, 128, 0);
const QColor Blue(0, 0, 255);

// One FISH page's background controls and state.
struct Background {
    QCheckBox *entered;
    QComboBox *ages;
    QLineEdit *field;
    ResultLabel *ageLabel;
    FormulaPicture *picture;
    FormulaPicture *agePicture;
    // The yield pictures come in pairs, one written with the entered A and one with A_age; one of
    // each pair is visible at a time.
    FormulaPicture *yield;
    FormulaPicture *ageYield;
    FormulaPicture *protractedYield;
    FormulaPicture *ageProtractedYield;
    FormulaPicture *ageFormula;
    // References to the form's own members, so chooseBackground writes straight into the page's
    // state. The bundle is built for one call and must not outlive the form.
    std::int32_t &age;
    double &ageBackgroundValue;
    double &background;
};

// Switches the controls first and the number afterwards, so the page already shows the right field
// and formulas when a warning opens.
void chooseBackground(QWidget *window, char separator, const Background &b) {
    const bool entered = b.entered->isChecked();
    b.ages->setEnabled(!entered);
    b.ageLabel->setVisible(!entered);
    b.field->setVisible(entered);
    b.picture->setVisible(entered);
    b.agePicture->setVisible(!entered);
    b.yield->setVisible(entered);
    b.ageYield->setVisible(!entered);
    b.protractedYield->setVisible(entered);
    b.ageProtractedYield->setVisible(!entered);
    b.ageFormula->setVisible(!entered);
    if (entered) {
        // An empty field gets its own message and leaves the background at its previous value,
        // just as unreadable text does.
        if (b.field->text().isEmpty()) {
            platform().showWarning(window, QString::fromUtf8(messages::BackgroundMissing));
            return;
        }
        // Text that is no number keeps the background in effect as it was.
        if (const auto value = decimalFieldValue(b.field->text().toStdString(), separator))
            b.background = *value;
        else
            platform().showWarning(window, QString::fromStdString(messages::unreadableNumber("A")));
        // Leaves before the age branch, which would overwrite the entered background with the one
        // for the age.
        return;
    }
    // toInt gives 0 for text that is not a number, an empty selection included, so the list
    // entries must be plain whole numbers.
    b.age = b.ages->currentText().toInt();
    b.ageBackgroundValue = ageBackground(b.age);
    // Kept twice on purpose of use: ageBackgroundValue is the figure for the age, while background
    // is the one in effect and changes when A is entered.
    b.background = b.ageBackgroundValue;
    b.ageLabel->setText(QString::fromStdString(ResultText(b.ageBackgroundValue, separator)));
}

} // namespace

void TForm1::connectPaintingControls() {
    // The table follows the chromosome order with X at index 22 and Y at index 23. The loop below
    // runs over the boxes and uses the same index here, so the two lists must have equal length.
    void (TForm1::*const boxHandlers[24])() = {
        &TForm1::CheckBox1Change,  &TForm1::CheckBox2Change,  &TForm1::CheckBox3Change,
        &TForm1::CheckBox4Change,  &TForm1::CheckBox5Change,  &TForm1::CheckBox6Change,
        &TForm1::CheckBox7Change,  &TForm1::CheckBox8Change,  &TForm1::CheckBox9Change,
        &TForm1::CheckBox10Change, &TForm1::CheckBox11Change, &TForm1::CheckBox12Change,
        &TForm1::CheckBox13Change, &TForm1::CheckBox14Change, &TForm1::CheckBox15Change,
        &TForm1::CheckBox16Change, &TForm1::CheckBox17Change, &TForm1::CheckBox18Change,
        &TForm1::CheckBox19Change, &TForm1::CheckBox20Change, &TForm1::CheckBox21Change,
        &TForm1::CheckBox22Change, &TForm1::CheckBoxXChange,  &TForm1::CheckBoxYChange,
    };
    for (std::size_t k = 0; k < ChromosomeCheckBoxes.size(); ++k)
        connect(ChromosomeCheckBoxes[k], &QCheckBox::toggled, this, boxHandlers[k]);

    // The sex follows the button chosen, by mouse or keyboard; one choice runs
    // its handler once, so a warning it raises is shown once.
    const auto onChoice = [this](QRadioButton *button, void (TForm1::*handler)()) {
        // toggled also fires for the button that loses its mark. The test for checked drops that
        // call, or choosing one sex would run the handlers of both.
        connect(button, &QRadioButton::toggled, this, [this, handler](bool checked) {
            if (checked)
                (this->*handler)();
        });
    };
    onChoice(RadioButton1, &TForm1::RadioButton1Change);
    onChoice(RadioButton2, &TForm1::RadioButton2Change);
    onChoice(RadioButton1multi, &TForm1::RadioButton1multiChange);
    onChoice(RadioButton2multi, &TForm1::RadioButton2multiChange);

    connect(CheckBoxA, &QCheckBox::toggled, this, &TForm1::CheckBoxAChange);
    // This signal reports a changed index, so picking the same age again does nothing.
    connect(ComboBoxAge, &QComboBox::currentIndexChanged, this, &TForm1::ComboBoxAgeChange);
    connect(CheckBoxAmulti, &QCheckBox::toggled, this, &TForm1::CheckBoxAmultiChange);
    connect(ComboBoxAgeMulti, &QComboBox::currentIndexChanged, this,
            &TForm1::ComboBoxAgeMultiChange);
}

// Reads the marks into an array first and takes both the totals and the label colours from it, so
// that they describe the same moment.
void TForm1::CromosomesCheckValue() {
    const char separator = decimalSeparator();
    std::array<bool, 24> marked{};
    for (std::size_t k = 0; k < marked.size(); ++k)
        marked[k] = ChromosomeCheckBoxes[k]->isChecked();
    const SingleColourSelection selection = selectSingleColour(marked, IsMale);
    for (int k = 1; k <= 24; ++k) {
        QLabel *value = ChromosomeValueLabels[k - 1];
        // C_k is written for each chromosome whether marked or not, because the fractions depend
        // on the sex; the mark shows only in the colour, green for marked and blue for the rest.
        value->setText(QString::fromStdString(fractionLabelText(k, IsMale, separator)));
        setTextColour(value, marked[k - 1] ? Green : Blue);
    }
    // Stored as numbers, while the labels get text from the same selection, so display and later
    // calculation cannot drift apart.
    Ck = selection.Ck;
    Fp = selection.Fp;
    K = selection.K;
    LabelFPValue->setText(QString::fromStdString(fpLabelText(selection, separator)));
    LabelKValue->setText(QString::fromStdString(kLabelText(selection, separator)));
}

// The 24 handlers do the same full recompute, so which box has changed does not matter.
void TForm1::CheckBox1Change() {
    CromosomesCheckValue();
}
void TForm1::CheckBox2Change() {
    CromosomesCheckValue();
}
void TForm1::CheckBox3Change() {
    CromosomesCheckValue();
}
void TForm1::CheckBox4Change() {
    CromosomesCheckValue();
}
void TForm1::CheckBox5Change() {
    CromosomesCheckValue();
}
void TForm1::CheckBox6Change() {
    CromosomesCheckValue();
}
void TForm1::CheckBox7Change() {
    CromosomesCheckValue();
}
void TForm1::CheckBox8Change() {
    CromosomesCheckValue();
}
void TForm1::CheckBox9Change() {
    CromosomesCheckValue();
}
void TForm1::CheckBox10Change() {
    CromosomesCheckValue();
}
void TForm1::CheckBox11Change() {
    CromosomesCheckValue();
}
void TForm1::CheckBox12Change() {
    CromosomesCheckValue();
}
void TForm1::CheckBox13Change() {
    CromosomesCheckValue();
}
void TForm1::CheckBox14Change() {
    CromosomesCheckValue();
}
void TForm1::CheckBox15Change() {
    CromosomesCheckValue();
}
void TForm1::CheckBox16Change() {
    CromosomesCheckValue();
}
void TForm1::CheckBox17Change() {
    CromosomesCheckValue();
}
void TForm1::CheckBox18Change() {
    CromosomesCheckValue();
}
void TForm1::CheckBox19Change() {
    CromosomesCheckValue();
}
void TForm1::CheckBox20Change() {
    CromosomesCheckValue();
}
void TForm1::CheckBox21Change() {
    CromosomesCheckValue();
}
void TForm1::CheckBox22Change() {
    CromosomesCheckValue();
}
void TForm1::CheckBoxXChange() {
    CromosomesCheckValue();
}
void TForm1::CheckBoxYChange() {
    CromosomesCheckValue();
}

// Makes Y available again without marking it. A mark removed by the change to female therefore has
// to be set again by the user.
void TForm1::RadioButton1Change() {
    ChromosomeCheckBoxes[23]->setEnabled(true);
    ChromosomeValueLabels[23]->setEnabled(true);
    // Set ahead of the recompute, which takes the sex from this member.
    IsMale = true;
    ImageKmale->show();
    ImageKfemale->hide();
    CromosomesCheckValue();
    CheckingBoxA();
}

// Y is unmarked as well as disabled, because a disabled box keeps its mark and would still be
// counted.
void TForm1::RadioButton2Change() {
    QCheckBox *y = ChromosomeCheckBoxes[23];
    y->setEnabled(false);
    // Unmarking recomputes once more, still with the previous sex.
    y->setChecked(false);
    ChromosomeValueLabels[23]->setEnabled(false);
    // Set after the unmarking; the recompute below then uses the new sex and replaces what the
    // earlier one left behind.
    IsMale = false;
    ImageKfemale->show();
    ImageKmale->hide();
    CromosomesCheckValue();
    CheckingBoxA();
}

// The braces fill Background by position. Most neighbours are picture pointers of one type, so a
// swapped pair would compile and show the wrong formula.
void TForm1::CheckingBoxA() {
    chooseBackground(this, decimalSeparator(),
                     {CheckBoxA, ComboBoxAge, Edit5, LabelCRTValue, Image8, ImageAage, Image1,
                      ImageYage, Image5, ImageYTage, ImageFAage, Age, AAge, A});
}

// Same choice on the multicolour controls. The last three entries are this page's own age, A_age
// and A, so the two pages keep separate backgrounds.
void TForm1::CheckingBoxAMulti() {
    chooseBackground(this, decimalSeparator(),
                     {CheckBoxAmulti, ComboBoxAgeMulti, Edit5multi, LabelCRTValueMulti, Image9multi,
                      ImageAageMulti, Image1multi, ImageYageMulti, Image5multi, ImageYTageMulti,
                      ImageFAageMulti, AgeMulti, AAgeMulti, AMulti});
}

void TForm1::CheckBoxAChange() {
    CheckingBoxA();
}
void TForm1::ComboBoxAgeChange() {
    CheckingBoxA();
}
void TForm1::CheckBoxAmultiChange() {
    CheckingBoxAMulti();
}
void TForm1::ComboBoxAgeMultiChange() {
    CheckingBoxAMulti();
}
