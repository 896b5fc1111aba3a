// SPDX-License-Identifier: GPL-3.0-or-later
// The multicolour FISH page: the colour rows, the groups and K, and its
// Calculate and Plotting actions, through the real controls.
#include "window_fixture.h"

#include "gui/widgets/color_button.h"
#include "gui/widgets/formula_picture.h"
#include "gui/widgets/result_label.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace karvela;
using namespace karvela::test;

namespace {

// Green and red are the two groups the page opens with; blue stands for a chromosome in no group.
const QColor Green(0, 128, 0);
const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);
const QString Missing = QStringLiteral("Sorry, It is not entered one or more parametres.");
const QString NoChromosome = QStringLiteral("Sorry, Any chromosome is noted.");

// 20 translocations in 100 cells with the default curve and the age
// background of 18 years, acute: f_FISH, F_Genome and D with their limits.
// The page's own colour groups (1, 2, 4 green; 3, 5, 6 red) give K 1.707886.
const QStringList DefaultResults = {
    QStringLiteral("0.200000"), QStringLiteral("0.112346"), QStringLiteral("0.287654"),
    QStringLiteral("0.341577"), QStringLiteral("0.191874"), QStringLiteral("0.491280"),
    QStringLiteral("2.462638"), QStringLiteral("1.801591"), QStringLiteral("2.988098")};
// The same on the FISH page, whose chromosomes 1, 2 and 4 give K 2.757235.
const QStringList FishDefaultResults = {
    QStringLiteral("0.200000"), QStringLiteral("0.112346"), QStringLiteral("0.287654"),
    QStringLiteral("0.551447"), QStringLiteral("0.309765"), QStringLiteral("0.793129"),
    QStringLiteral("3.176098"), QStringLiteral("2.336809"), QStringLiteral("3.843431")};

// Gives the text colour of a fraction label, which has to follow the colour of the button in the
// same row.
QColor colourOf(const QLabel *label) {
    return label->palette().color(QPalette::WindowText);
}

} // namespace

// Works on the multicolour page and, for comparison, on the FISH page of the same window. That
// shared window lets the tests show that the two pages agree on equal input and do not disturb
// each other.
class MultiPage : public WindowInBothNotations {
protected:
    // Picks a colour for chromosome k through its button and the colour dialog.
    void paint(int k, const QColor &colour) {
        // The answer must be queued before the click, because the dialog asks for it while the
        // click is being handled.
        desktop().colourAnswers.push_back(colour);
        QTest::mouseClick(multiPage().ColorButtons[k - 1], Qt::LeftButton);
    }
    void calculate() { QTest::mouseClick(multiPage().Button1multi, Qt::LeftButton); }
    // Returns value, lower and upper limit for f_FISH, F_Genome and D, the order of both expected
    // lists above.
    QStringList results() {
        QStringList texts;
        for (ResultLabel *l :
             {multiPage().LabelFf2multi, multiPage().LabelFfLowermulti,
              multiPage().LabelFfUppermulti, multiPage().LabelFg2multi, multiPage().LabelFgLmulti,
              multiPage().LabelFgUmulti, multiPage().LabelD2multi, multiPage().LabelDL2multi,
              multiPage().LabelDU2multi})
            texts << l->text();
        return texts;
    }
    // The FISH page's labels in the same order as results(), so the two lists can be compared
    // directly.
    QStringList fishResults() {
        QStringList texts;
        for (ResultLabel *l :
             {fishPage().LabelFf2, fishPage().LabelFfLower, fishPage().LabelFfUpper,
              fishPage().LabelFg2, fishPage().LabelFgL, fishPage().LabelFgU, fishPage().LabelD2,
              fishPage().LabelDL2, fishPage().LabelDU2})
            texts << l->text();
        return texts;
    }
};
INSTANTIATE_TEST_SUITE_P(Window, MultiPage, ::testing::Values(Locale::Point, Locale::Comma),
                         localeName);

// Button and fraction label are checked row by row, since the two are separate widgets that must
// agree on the colour.
TEST_P(MultiPage, StartsWithTwoColourGroups) {
    for (int k = 1; k <= 24; ++k) {
        const QColor expected = (k == 1 || k == 2 || k == 4)   ? Green
                                : (k == 3 || k == 5 || k == 6) ? Red
                                                               : Blue;
        EXPECT_EQ(multiPage().ColorButtons[k - 1]->ButtonColor(), expected) << k;
        EXPECT_EQ(colourOf(multiPage().FractionLabels[k - 1]), expected) << k;
    }
    EXPECT_EQ(multiPage().ChromosomeLabels[22]->text(), QStringLiteral("X"));
    EXPECT_EQ(multiPage().FractionLabels[0]->text(), inNotation(QStringLiteral("0.083135")));
    EXPECT_EQ(multiPage().ColourCountCaption->text(), QStringLiteral("Count of Colours:"));
    EXPECT_EQ(multiPage().ColourCountLabel->text(), QStringLiteral("2"));
    // Blue is not counted, so two groups remain from the three colours on show.
    EXPECT_EQ(multiPage().state.CountOfColours, 2);
    EXPECT_EQ(multiPage().LabelKValuemulti->text(), inNotation(QStringLiteral("1.707886")));
    EXPECT_EQ(multiPage().LabelCRTValueMulti->text(), inNotation(QStringLiteral("0.002386")));
    EXPECT_TRUE(desktop().messages.empty());
}

TEST_P(MultiPage, FemaleDisablesTheYRowAndKeepsItsColour) {
    // Y joins the green group, which moves K from 1.707886 to 1.687955.
    paint(24, Green);
    EXPECT_EQ(multiPage().LabelKValuemulti->text(), inNotation(QStringLiteral("1.687955")));
    QTest::mouseClick(multiPage().RadioButton2multi, Qt::LeftButton);
    EXPECT_FALSE(multiPage().state.IsMaleMulti);
    EXPECT_EQ(multiPage().LabelKValuemulti->text(), inNotation(QStringLiteral("1.723638")));
    EXPECT_FALSE(multiPage().ColorButtons[23]->isEnabled());
    // The button is disabled but stays green. This differs from the FISH page, where choosing
    // female unmarks Y.
    EXPECT_EQ(multiPage().ColorButtons[23]->ButtonColor(), Green);
    // The Y fraction is written with six decimals here, where the FISH page shows a plain 0.
    EXPECT_EQ(multiPage().FractionLabels[23]->text(), inNotation(QStringLiteral("0.000000")));
    EXPECT_EQ(multiPage().FractionLabels[22]->text(), inNotation(QStringLiteral("0.051251")));
    EXPECT_FALSE(multiPage().ImageKfemaleMulti->isHidden());
    EXPECT_TRUE(multiPage().ImageKmaleMulti->isHidden());
    QTest::mouseClick(multiPage().RadioButton1multi, Qt::LeftButton);
    EXPECT_TRUE(multiPage().ColorButtons[23]->isEnabled());
    // The K from before the switch returns without painting again, because the colour of Y was
    // kept.
    EXPECT_EQ(multiPage().LabelKValuemulti->text(), inNotation(QStringLiteral("1.687955")));
}

TEST_P(MultiPage, ColourChangesRegroupAtOnce) {
    // Painting a chromosome blue takes it out of its group; with 3, 5 and 6 gone the red group no
    // longer exists.
    for (int k : {3, 5, 6})
        paint(k, Blue);
    EXPECT_EQ(multiPage().state.CountOfColours, 1);
    // A single group of 1, 2 and 4 must give the K of the FISH page, whose default marks are the
    // same chromosomes.
    EXPECT_NEAR(multiPage().state.KMulti, fishPage().state.K, 1e-12);
    EXPECT_EQ(multiPage().LabelKValuemulti->text(), inNotation(QStringLiteral("2.757235")));
    EXPECT_EQ(colourOf(multiPage().FractionLabels[2]), Blue);

    // A cancelled dialog changes nothing.
    desktop().colourAnswers.push_back(std::nullopt);
    QTest::mouseClick(multiPage().ColorButtons[0], Qt::LeftButton);
    EXPECT_EQ(multiPage().ColorButtons[0]->ButtonColor(), Green);
    // The dialog must open on the button's present colour, here the green of chromosome 1.
    EXPECT_EQ(desktop().colourDialogPresets.back(), Green);

    // One group of 1, 2 and 4 calculates like the FISH page's defaults; a
    // page without groups then refuses and keeps those results.
    calculate();
    EXPECT_EQ(results(), inNotation(FishDefaultResults));
    for (int k : {1, 2, 4})
        paint(k, Blue);
    // Without a group there is no painted fraction to work with, so K is shown as 0 and Calculate
    // answers with the message.
    EXPECT_EQ(multiPage().state.CountOfColours, 0);
    EXPECT_EQ(multiPage().LabelKValuemulti->text(), QStringLiteral("0"));
    calculate();
    EXPECT_EQ(desktop().texts(), QStringList{NoChromosome});
    EXPECT_EQ(results(), inNotation(FishDefaultResults));
}

// F_Genome is 0.2 * 1.707886 = 0.341577. That is lower than on the FISH page, whose K is larger,
// and so is the dose.
TEST_P(MultiPage, DefaultsGiveTheGenomeFrequencyAndDose) {
    calculate();
    EXPECT_TRUE(desktop().messages.empty());
    EXPECT_EQ(results(), inNotation(DefaultResults));
    EXPECT_EQ(multiPage().Edit6multi->text(), QStringLiteral("0"));
    EXPECT_EQ(multiPage().EditT0multi->text(), QStringLiteral("2"));
}

TEST_P(MultiPage, SameKAndBackgroundGiveTheSameResultsAsTheFishPage) {
    // Removes the red group, so both pages have chromosomes 1, 2 and 4 painted and the same K.
    for (int k : {3, 5, 6})
        paint(k, Blue);
    calculate();
    QTest::mouseClick(fishPage().Button1, Qt::LeftButton);
    EXPECT_TRUE(desktop().messages.empty());
    // Compares the displayed texts of the two pages first; the fixed list after it catches both
    // pages being wrong in the same way.
    EXPECT_EQ(results(), fishResults());
    EXPECT_EQ(results(), inNotation(FishDefaultResults));
}

// Different groups and different entered backgrounds on the two pages: each
// calculation must take K and A from its own page.
TEST_P(MultiPage, EachPageCalculatesWithItsOwnKAndBackground) {
    // Indices 1 and 3 are chromosomes 2 and 4, which leaves chromosome 1 alone on the FISH page.
    fishPage().ChromosomeCheckBoxes[1]->setChecked(false);
    fishPage().ChromosomeCheckBoxes[3]->setChecked(false);
    fishPage().CheckBoxA->setChecked(true);
    fishPage().Edit5->setText(inNotation(QStringLiteral("0.01")));
    multiPage().CheckBoxAmulti->setChecked(true);
    multiPage().Edit5multi->setText(inNotation(QStringLiteral("0.03")));

    // Both pages calculate before either is read, so a result written to the wrong page would be
    // seen. With A swapped the doses would differ, and with K swapped F_Genome would, too.
    calculate();
    QTest::mouseClick(fishPage().Button1, Qt::LeftButton);
    EXPECT_TRUE(desktop().messages.empty());
    // K 1.707886 and A 0.03 here; K 6.389374 (chromosome 1 alone) and A 0.01
    // on the FISH page.
    EXPECT_EQ(results(), inNotation({QStringLiteral("0.200000"), QStringLiteral("0.112346"),
                                     QStringLiteral("0.287654"), QStringLiteral("0.341577"),
                                     QStringLiteral("0.191874"), QStringLiteral("0.491280"),
                                     QStringLiteral("2.353775"), QStringLiteral("1.653621"),
                                     QStringLiteral("2.897956")}));
    EXPECT_EQ(fishResults(), inNotation({QStringLiteral("0.200000"), QStringLiteral("0.112346"),
                                         QStringLiteral("0.287654"), QStringLiteral("1.277875"),
                                         QStringLiteral("0.717821"), QStringLiteral("1.837928"),
                                         QStringLiteral("4.909563"), QStringLiteral("3.627715"),
                                         QStringLiteral("5.927516")}));
}

TEST_P(MultiPage, ABetaOfZeroClearsEveryResult) {
    // The labels must hold real results first, otherwise the zeros at the end would prove nothing.
    calculate();
    ASSERT_EQ(results(), inNotation(DefaultResults));
    multiPage().Edit3multi->setText(QStringLiteral("0"));
    calculate();
    EXPECT_EQ(desktop().texts(),
              QStringList{QStringLiteral("Sorry, \"Beta\" it can not be equal to zero. ")});
    EXPECT_EQ(results(), QStringList(9, QStringLiteral("0")));
    // The state is cleared along with the labels, so a dose that can no longer be computed does
    // not linger behind a displayed 0.
    EXPECT_EQ(multiPage().state.DoseLowerMulti, 0.0);
    EXPECT_EQ(multiPage().state.FGenomeMulti, 0.0);
}

TEST_P(MultiPage, NoCellsMessageEndsInABlank) {
    calculate();
    multiPage().Edit2multi->setText(QStringLiteral("0"));
    calculate();
    // The FISH page shows this sentence without the final blank, so the two expected texts cannot
    // be shared.
    EXPECT_EQ(desktop().texts(),
              QStringList{QStringLiteral("Sorry, \"Cell\" it can not be equal to zero. ")});
    // The count returns to 100 while the results stay, which separates this refusal from the one
    // for beta.
    EXPECT_EQ(multiPage().Edit2multi->text(), QStringLiteral("100"));
    EXPECT_EQ(results(), inNotation(DefaultResults));
}

TEST_P(MultiPage, AnEmptyEnteredBackgroundWarnsTwiceAndStops) {
    calculate();
    multiPage().CheckBoxAmulti->setChecked(true);
    // Ticking the box alone gives no warning, so the warnings counted below come from the steps
    // after it.
    ASSERT_TRUE(desktop().messages.empty());
    multiPage().Edit5multi->clear();
    multiPage().Edit1multi->setText(QStringLiteral("40"));
    calculate();
    const QString warning = QStringLiteral("It is not entered one or more parametres.");
    // The messages are not cleared between emptying the field and Calculate, so the two warnings
    // cover both steps.
    EXPECT_EQ(desktop().texts(), (QStringList{warning, warning}));
    EXPECT_EQ(results(), inNotation(DefaultResults));
    // The 40 just typed must not reach the state when the calculation stops; the 20 still matches
    // the results on the page.
    EXPECT_EQ(multiPage().state.AberrationsMulti, 20);
}

TEST_P(MultiPage, ACalculationLeavesTheFishPageAlone) {
    calculate();
    EXPECT_TRUE(desktop().messages.empty());
    // The FISH page has not calculated in this test, so its labels must still show the 0 they
    // start with.
    EXPECT_EQ(fishResults(), QStringList(9, QStringLiteral("0")));
    EXPECT_EQ(fishPage().state.Dose, 0.0);
    // A count of 20 here would mean that the inputs had been stored in the wrong page's state.
    EXPECT_EQ(fishPage().state.Aberrations, 0);
    EXPECT_EQ(results(), inNotation(DefaultResults));
}
