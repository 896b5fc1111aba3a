// SPDX-License-Identifier: GPL-3.0-or-later
// The single-colour FISH page: chromosome marks, sex, age background and the
// Calculate and Plotting actions, through the real controls.
#include "window_fixture.h"

#include "gui/widgets/formula_picture.h"
#include "gui/widgets/result_label.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace karvela;
using namespace karvela::test;

namespace {

// A marked chromosome shows its fraction in green and an unmarked one in blue. The tests compare
// these colours with the labels' palette for equality, so a changed shade on the page fails them.
const QColor Green(0, 128, 0);
const QColor Blue(0, 0, 255);
// The messages are compared as whole strings, so wording, quotes and blanks must match what the
// page shows to the letter.
const QString Missing = QStringLiteral("Sorry, It is not entered one or more parametres.");
const QString NoChromosome = QStringLiteral("Sorry, Any chromosome is noted.");
const QString AllChromosomes = QStringLiteral("Sorry, All chromosomes cannot be noted.");
const QString CellZeroFish = QStringLiteral("Sorry, \"Cell\" it can not be equal to zero.");
// The blank after the full stop belongs to the message; trimming it here breaks the comparison.
const QString BetaZero = QStringLiteral("Sorry, \"Beta\" it can not be equal to zero. ");

// 20 translocations in 100 cells, male with chromosomes 1, 2 and 4 (K
// 2.757235), the age background of 18 years and the default curve, acute:
// f_FISH, F_Genome and D, each with its lower and upper limit.
const QStringList DefaultResults = {
    QStringLiteral("0.200000"), QStringLiteral("0.112346"), QStringLiteral("0.287654"),
    QStringLiteral("0.551447"), QStringLiteral("0.309765"), QStringLiteral("0.793129"),
    QStringLiteral("3.176098"), QStringLiteral("2.336809"), QStringLiteral("3.843431")};

// Reads the colour from the label's own palette, so the check needs no rendering of the window.
QColor colourOf(const QLabel *label) {
    return label->palette().color(QPalette::WindowText);
}

} // namespace

// Drives the page through its widgets, then reads back labels, state and the messages collected by
// desktop(). Each test runs once with a decimal point and once with a comma, so expected numbers
// pass through inNotation before they are compared.
class FishPage : public WindowInBothNotations {
protected:
    // Takes chromosome numbers from 1 to 24, where 23 is X and 24 is Y, and shifts them to the
    // zero-based index of the check boxes. A box already in the wanted state emits no change
    // signal.
    void mark(std::initializer_list<int> chromosomes, bool on = true) {
        for (int k : chromosomes)
            fishPage().ChromosomeCheckBoxes[k - 1]->setChecked(on);
    }
    // The click is delivered before mouseClick returns, so labels and messages can be read on the
    // next line.
    void calculate() { QTest::mouseClick(fishPage().Button1, Qt::LeftButton); }
    // The first three, the frequencies seen, are those of the defaults.
    QStringList withFrequenciesOfTheDefaults(const QStringList &genomeAndDose) const {
        // f_FISH and its limits depend on the counts alone: 20 / 100 = 0.2, with 1.96 * sqrt(20) /
        // 100 = 0.087654 to either side. Changing K, A or the time leaves them as they are, so a
        // caller passes the six values after them, already in the order of results().
        return inNotation(DefaultResults.mid(0, 3) + genomeAndDose);
    }
    // Collects the nine labels as value, lower and upper limit for f_FISH, F_Genome and D.
    // DefaultResults uses the same order, so a change here needs the same change there.
    QStringList results() {
        QStringList texts;
        for (ResultLabel *l :
             {fishPage().LabelFf2, fishPage().LabelFfLower, fishPage().LabelFfUpper,
              fishPage().LabelFg2, fishPage().LabelFgL, fishPage().LabelFgU, fishPage().LabelD2,
              fishPage().LabelDL2, fishPage().LabelDU2})
            texts << l->text();
        return texts;
    }
};
INSTANTIATE_TEST_SUITE_P(Window, FishPage, ::testing::Values(Locale::Point, Locale::Comma),
                         localeName);

// Checks the page as it opens, before a control is touched.
TEST_P(FishPage, StartsWithOneTwoAndFourMarkedAndTheAgeBackground) {
    for (int k = 1; k <= 24; ++k) {
        const bool marked = k == 1 || k == 2 || k == 4;
        EXPECT_EQ(colourOf(fishPage().ChromosomeValueLabels[k - 1]), marked ? Green : Blue) << k;
    }
    EXPECT_EQ(fishPage().ChromosomeValueLabels[0]->text(), inNotation(QStringLiteral("0.083135")));
    EXPECT_EQ(fishPage().ChromosomeValueLabels[22]->text(), inNotation(QStringLiteral("0.026044")));
    EXPECT_EQ(fishPage().LabelFPValue->text(), inNotation(QStringLiteral("0.229138")));
    EXPECT_EQ(fishPage().LabelKValue->text(), inNotation(QStringLiteral("2.757235")));
    // Age 18 in the list, its A_age in effect and shown in place of the A field.
    EXPECT_EQ(fishPage().state.Age, 18);
    // The tolerance is half a unit of the sixth decimal, so the stored value must round to the
    // text on the label.
    EXPECT_NEAR(fishPage().state.A, 0.002386, 5e-7);
    EXPECT_EQ(fishPage().LabelCRTValue->text(), inNotation(QStringLiteral("0.002386")));
    // isHidden() reports the widget's own flag, whereas isVisible() would also be false while a
    // parent is not on screen.
    EXPECT_FALSE(fishPage().LabelCRTValue->isHidden());
    EXPECT_TRUE(fishPage().Edit5->isHidden());
    EXPECT_FALSE(fishPage().ImageYage->isHidden());
    EXPECT_TRUE(fishPage().Image1->isHidden());
    EXPECT_FALSE(fishPage().ImageFAage->isHidden());
    EXPECT_TRUE(fishPage().ComboBoxAge->isEnabled());
    EXPECT_TRUE(desktop().messages.empty());
}

// K and the fractions must follow a click with no Calculate in between.
TEST_P(FishPage, MarksAndSexRecomputeFpAndKAtOnce) {
    mark({2, 4}, false);
    EXPECT_EQ(fishPage().LabelKValue->text(), inNotation(QStringLiteral("6.389374")));
    EXPECT_EQ(colourOf(fishPage().ChromosomeValueLabels[1]), Blue);

    QTest::mouseClick(fishPage().RadioButton2, Qt::LeftButton);
    EXPECT_FALSE(fishPage().state.IsMale);
    EXPECT_FALSE(fishPage().ChromosomeCheckBoxes[23]->isEnabled());
    // The X fraction rises from 0.026044 to 0.051251 for a female, while Y falls to 0.
    EXPECT_EQ(fishPage().ChromosomeValueLabels[22]->text(), inNotation(QStringLiteral("0.051251")));
    EXPECT_EQ(fishPage().ChromosomeValueLabels[23]->text(), QStringLiteral("0"));
    EXPECT_FALSE(fishPage().ImageKfemale->isHidden());
    EXPECT_TRUE(fishPage().ImageKmale->isHidden());

    // The same three chromosomes give 2.789623 for a female against 2.757235 for a male, so K has
    // to be recomputed when the sex changes, too.
    mark({2, 4});
    EXPECT_EQ(fishPage().LabelKValue->text(), inNotation(QStringLiteral("2.789623")));
    QTest::mouseClick(fishPage().RadioButton1, Qt::LeftButton);
    EXPECT_TRUE(fishPage().state.IsMale);
    EXPECT_TRUE(fishPage().ChromosomeCheckBoxes[23]->isEnabled());
    // Going back to male enables the Y box again but does not mark it.
    EXPECT_FALSE(fishPage().ChromosomeCheckBoxes[23]->isChecked());
    EXPECT_EQ(fishPage().LabelKValue->text(), inNotation(QStringLiteral("2.757235")));
}

TEST_P(FishPage, FemaleUnmarksY) {
    // Y has to be marked while the page is still set to male, because its box is disabled for a
    // female.
    mark({24});
    QTest::mouseClick(fishPage().RadioButton2, Qt::LeftButton);
    EXPECT_FALSE(fishPage().ChromosomeCheckBoxes[23]->isChecked());
    EXPECT_EQ(fishPage().state.Ck[23], 0.0);
    // The sum is 0.225456, the female fractions of chromosomes 1, 2 and 4. A Y still counted, or
    // male fractions left in place, would show up here.
    EXPECT_NEAR(fishPage().state.Fp, 0.081799 + 0.080377 + 0.063280, 1e-12);
}

TEST_P(FishPage, EveryChromosomeMarkedLeavesKUndefined) {
    // Fills the labels first, so that results kept after the refusal can be told from labels that
    // were never filled.
    calculate();
    for (QCheckBox *box : fishPage().ChromosomeCheckBoxes)
        box->setChecked(true);
    // With all 24 marked the painted fraction is the whole genome, no unpainted part is left, and
    // K is shown as 0.
    EXPECT_EQ(fishPage().LabelFPValue->text(), QStringLiteral("1"));
    EXPECT_EQ(fishPage().LabelKValue->text(), QStringLiteral("0"));
    calculate();
    EXPECT_EQ(desktop().texts(), QStringList{AllChromosomes});
    EXPECT_EQ(results(), inNotation(DefaultResults));
}

TEST_P(FishPage, AgeListOffersEveryAgeAndSwitchesTheBackground) {
    QStringList ages;
    for (int i = 0; i < fishPage().ComboBoxAge->count(); ++i)
        ages << fishPage().ComboBoxAge->itemText(i);
    ASSERT_EQ(ages.size(), 100);
    EXPECT_EQ(ages.front(), QStringLiteral("1"));
    // Item i holds age i + 1, so index 32 is age 33.
    EXPECT_EQ(ages.at(32), QStringLiteral("33"));
    fishPage().ComboBoxAge->setCurrentText(QStringLiteral("50"));
    EXPECT_EQ(fishPage().state.Age, 50);
    EXPECT_EQ(fishPage().LabelCRTValue->text(), inNotation(QStringLiteral("0.008261")));

    // Ticking the box swaps the age background for the entered one: A drops to 0 at once, the list
    // is disabled and Edit5 replaces the label.
    fishPage().CheckBoxA->setChecked(true);
    EXPECT_EQ(fishPage().state.A, 0.0);
    EXPECT_FALSE(fishPage().ComboBoxAge->isEnabled());
    EXPECT_FALSE(fishPage().Edit5->isHidden());
    EXPECT_TRUE(fishPage().LabelCRTValue->isHidden());
    EXPECT_TRUE(fishPage().ImageFAage->isHidden());

    // 0.5 is far from the value for age 50, so A would give it away if the typed background
    // outlived the untick.
    fishPage().Edit5->setText(inNotation(QStringLiteral("0.5")));
    fishPage().CheckBoxA->setChecked(false);
    EXPECT_NEAR(fishPage().state.A, 0.008261, 5e-7);
    EXPECT_TRUE(desktop().messages.empty());
}

TEST_P(FishPage, DefaultsGiveTheGenomeFrequencyAndDose) {
    calculate();
    EXPECT_TRUE(desktop().messages.empty());
    // F_Genome is f_FISH times K: 0.2 * 2.757235 = 0.551447.
    EXPECT_EQ(results(), inNotation(DefaultResults));
    EXPECT_EQ(fishPage().Edit6->text(), QStringLiteral("0"));

    // t = 1 h, t0 = 2 h.
    fishPage().Edit6->setText(QStringLiteral("1"));
    calculate();
    EXPECT_EQ(results(), withFrequenciesOfTheDefaults(
                             {QStringLiteral("0.551447"), QStringLiteral("0.309765"),
                              QStringLiteral("0.793129"), QStringLiteral("3.426149"),
                              QStringLiteral("2.517274"), QStringLiteral("4.148888")}));

    // The entered background of 0 in place of the age one.
    fishPage().Edit6->clear();
    fishPage().CheckBoxA->setChecked(true);
    calculate();
    EXPECT_EQ(results(), withFrequenciesOfTheDefaults(
                             {QStringLiteral("0.551447"), QStringLiteral("0.309765"),
                              QStringLiteral("0.793129"), QStringLiteral("3.183336"),
                              QStringLiteral("2.346465"), QStringLiteral("3.849466")}));
    EXPECT_TRUE(desktop().messages.empty());
}

TEST_P(FishPage, ChromosomeOneAloneWithAnEnteredBackground) {
    mark({2, 4}, false);
    fishPage().CheckBoxA->setChecked(true);
    fishPage().Edit5->setText(inNotation(QStringLiteral("0.01")));
    calculate();
    EXPECT_TRUE(desktop().messages.empty());
    // K 6.389374, A 0.01.
    EXPECT_EQ(results(), withFrequenciesOfTheDefaults(
                             {QStringLiteral("1.277875"), QStringLiteral("0.717821"),
                              QStringLiteral("1.837928"), QStringLiteral("4.909563"),
                              QStringLiteral("3.627715"), QStringLiteral("5.927516")}));
    EXPECT_EQ(fishPage().state.A, 0.01);
}

TEST_P(FishPage, RefusalsShowTheirMessagesInOrder) {
    calculate();
    ASSERT_EQ(results(), inNotation(DefaultResults));

    // Two faults at once show that the first message does not end the checks; both appear, the
    // missing value first.
    mark({1, 2, 4}, false);
    fishPage().Edit3->clear();
    calculate();
    EXPECT_EQ(desktop().texts(), (QStringList{Missing, NoChromosome}));
    EXPECT_EQ(results(), inNotation(DefaultResults));

    desktop().messages.clear();
    mark({1, 2, 4});
    // Repairs the previous fault, so that the next message has the zero cell count as its one
    // cause.
    fishPage().Edit3->setText(inNotation(QStringLiteral("0.04925")));
    fishPage().Edit2->setText(QStringLiteral("0"));
    calculate();
    EXPECT_EQ(desktop().texts(), QStringList{CellZeroFish});
    // The refusal also puts the cell count back to 100, which the beta step below relies on.
    EXPECT_EQ(fishPage().Edit2->text(), QStringLiteral("100"));
    EXPECT_EQ(results(), inNotation(DefaultResults));

    desktop().messages.clear();
    // Unlike the refusals above, a beta of zero wipes the old results instead of keeping them.
    fishPage().Edit3->setText(QStringLiteral("0"));
    calculate();
    EXPECT_EQ(desktop().texts(), QStringList{BetaZero});
    // Every frequency, genome frequency and dose label is cleared together.
    EXPECT_EQ(results(), QStringList(9, QStringLiteral("0")));
    EXPECT_EQ(fishPage().state.FGenomeLower, 0.0);
    EXPECT_EQ(fishPage().state.FGenomeUpper, 0.0);
}

TEST_P(FishPage, AnUnusableEnteredBackgroundStopsTheCalculation) {
    calculate();
    const QStringList first = inNotation(DefaultResults);
    ASSERT_EQ(results(), first);
    const double dose = fishPage().state.Dose;
    fishPage().CheckBoxA->setChecked(true);
    fishPage().Edit5->clear();
    desktop().messages.clear();
    // 40 would double the frequency. The state keeping 20 shows that the new count is not stored
    // when the background is refused.
    fishPage().Edit1->setText(QStringLiteral("40"));
    calculate();
    EXPECT_EQ(desktop().texts(),
              QStringList{QStringLiteral("It is not entered one or more parametres.")});
    EXPECT_EQ(results(), first);
    EXPECT_EQ(fishPage().state.Dose, dose);
    EXPECT_EQ(fishPage().state.Aberrations, 20);

    desktop().messages.clear();
    fishPage().Edit5->setText(inNotation(QStringLiteral(".")));
    // The field accepts a lone decimal separator, so the number check in Calculate has to catch
    // it.
    ASSERT_EQ(fishPage().Edit5->text(), inNotation(QStringLiteral(".")));
    calculate();
    EXPECT_EQ(desktop().texts(),
              QStringList{QStringLiteral("Sorry, the value of \"A\" cannot be read as a number.")});
    EXPECT_EQ(results(), first);
}

TEST_P(FishPage, PlottingRefreshesTheMarksForItsChecks) {
    calculate();
    mark({1, 2, 4}, false);
    QTest::mouseClick(fishPage().Button2, Qt::LeftButton);
    EXPECT_TRUE(fishPage().state.PlotRequested);
    // The marks were removed after the last Calculate, so this message can only come from checks
    // that read the boxes afresh. The earlier dose stays in the state.
    EXPECT_EQ(desktop().texts(), QStringList{NoChromosome});
    EXPECT_NE(fishPage().state.Dose, 0.0);
}

TEST_P(FishPage, ACalculationLeavesTheOtherPagesAlone) {
    // The dicentric page calculates first, so its label holds a real dose that the FISH
    // calculation could overwrite.
    QTest::mouseClick(dicentricPage().Button1dic, Qt::LeftButton);
    calculate();
    EXPECT_EQ(dicentricPage().LabelD2dic->text(), inNotation(QStringLiteral("1.852683")));
    EXPECT_EQ(multiPage().LabelD2multi->text(), QStringLiteral("0"));
    EXPECT_EQ(multiPage().state.DoseMulti, 0.0);
}
