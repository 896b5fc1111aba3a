// SPDX-License-Identifier: GPL-3.0-or-later
// The colour-group editor of the multicolour page: the rows of colour
// buttons, the sex, the colour groups and K.
#include "gui/window/tform1.h"
#include "gui/window/window_font.h"

#include "gui/window/controls.h"
#include "core/text/decimal_text.h"
#include "gui/window/designed_area.h"
#include "gui/window/formula_picture.h"
#include "core/painting/chromosome_fractions.h"
#include "gui/painting/color_button.h"
#include "core/painting/colour_groups.h"
#include "gui/results/result_label.h"

#include <QGroupBox>
#include <QLabel>

using namespace karvela;

namespace {

// Builds and lays out the 24 colour rows and turns their colours into the count of colours and K.
// A change of colour or sex runs one recompute that refreshes the fractions, settles the
// background, groups the chromosomes by colour and writes the results to state and labels. The
// layout uses a row pitch derived from the height of the group box. Rows have to be created before
// they are arranged or recomputed, since both go through the arrays of buttons and labels.
constexpr int DesignedRowPitch = 23;
// Equal to the button height, so at this pitch the buttons touch but do not overlap.
constexpr int LeastRowPitch = 20;
constexpr int ButtonHeight = 20;
// The count of colours stands this far below the rows.
constexpr int CountBelowRows = 103;

QFont rowFont() {
    QFont font(windowFontFamily());
    font.setPixelSize(13);
    font.setPointSize(10);
    return font;
}

// A label without a layout keeps its size when the text changes, so it is fitted to its text here
// and again wherever the text is replaced.
QLabel *rowLabel(const QString &text) {
    auto *label = new QLabel(text);
    label->setFont(rowFont());
    label->resize(label->sizeHint());
    return label;
}

} // namespace

// Whole pixels by integer division, kept within 20 to 23. A contents height of 642 gives (640 -
// 103 - 17) / 24 = 21; 502 would give 15 and is raised to 20.
int TForm1::colourRowPitch() const {
    const int height = GroupBoxMulti1->contentsRect().height() - 2;
    // Before the count label exists, 17 stands in for its height.
    const int labelHeight = ColourCountLabel ? ColourCountLabel->height() : 17;
    const int fitting = (height - CountBelowRows - labelHeight) / 24;
    return std::clamp(fitting, LeastRowPitch, DesignedRowPitch);
}

// Where the rows stand for a row pitch: at the designed pitch, the button of
// chromosome k has its top at 23k + 53.
void TForm1::arrangeColourRows() {
    // The label is created last in CreateComponentsMulti, so if it exists the rows do too; a call
    // before that has nothing to move.
    if (!ColourCountLabel)
        return;
    auto *area = GroupBoxMulti1->findChild<DesignedArea *>();
    const int p = colourRowPitch();
    for (int k = 1; k <= 24; ++k) {
        const int buttonTop = 53 + p * k;
        area->replace(ColorButtons[k - 1], {160, buttonTop, 75, ButtonHeight});
        // The first row's label sits two pixels lower than the others relative to its button: at
        // pitch 23 it is at 76 + 4 = 80, the second at 99 + 2 = 101.
        const int labelTop = k == 1 ? buttonTop + 4 : buttonTop + 2;
        area->replace(ChromosomeLabels[k - 1], {20, labelTop, 0, 0});
        area->replace(FractionLabels[k - 1], {60, labelTop, 0, 0});
    }
    // At pitch 23 this is 655 and at pitch 20 it is 583. The last button ends at 625 or 553, so
    // the gap of 30 stays the same.
    const int countTop = CountBelowRows + 24 * p;
    area->replace(ColourCountCaption, {20, countTop, 0, 0});
    area->replace(ColourCountLabel, {135, countTop, 0, 0});
}

void TForm1::CreateComponentsMulti() {
    auto *area = GroupBoxMulti1->findChild<DesignedArea *>();
    const ChromosomeColours colours = initialColours();
    for (int k = 1; k <= 24; ++k) {
        auto *button = new TColorButton;
        button->resize(75, ButtonHeight);
        button->setButtonColor(QColor::fromRgb(colours[k - 1]));
        area->place(button, {160, 53 + DesignedRowPitch * k, 75, ButtonHeight});
        // Bound after the colour is set, so that building raises no event.
        connect(button, &TColorButton::colorChanged, this, &TForm1::ColorButtonCLick);
        ColorButtons[k - 1] = button;
    }
    for (int k = 1; k <= 24; ++k) {
        ChromosomeLabels[k - 1] = rowLabel(chromosomeName(k));
        // The top of 0 is provisional; arrangeColourRows sets the real one at the end.
        area->place(ChromosomeLabels[k - 1], {20, 0, 0, 0}, DesignedArea::Fit::Pinned);
        // Replaced by C_k at the first recompute.
        FractionLabels[k - 1] = rowLabel(QString::number(k));
        setTextColour(FractionLabels[k - 1], QColor(0, 0, 255));
        area->place(FractionLabels[k - 1], {60, 0, 0, 0}, DesignedArea::Fit::Pinned);
    }
    ColourCountCaption = rowLabel(QStringLiteral("Count of Colours:"));
    setTextColour(ColourCountCaption, Qt::black);
    area->place(ColourCountCaption, {20, 0, 0, 0}, DesignedArea::Fit::Pinned);
    ColourCountLabel = rowLabel(QString::number(CountOfColours));
    setTextColour(ColourCountLabel, QColor(255, 0, 0));
    area->place(ColourCountLabel, {135, 0, 0, 0}, DesignedArea::Fit::Pinned);
    // Needs the complete set of buttons and labels, as it moves each of them.
    arrangeColourRows();
    orderMultiTabStops();
}

// Refreshes the fractions for the sex in IsMaleMulti. Only the Y row is switched on or off by sex;
// its button keeps its colour, so the colour is back in use when the sex returns to male.
void TForm1::CheckSexMulti() {
    for (int k = 1; k <= 24; ++k) {
        const double value = chromosomeFraction(k, IsMaleMulti);
        if (k == 24) {
            ColorButtons[23]->setEnabled(IsMaleMulti);
            ChromosomeLabels[23]->setEnabled(IsMaleMulti);
            FractionLabels[23]->setEnabled(IsMaleMulti);
        }
        QLabel *fraction = FractionLabels[k - 1];
        setTextColour(fraction, ColorButtons[k - 1]->ButtonColor());
        fraction->setText(ResultText(value));
        // Without this a text longer than the previous one would be cut off.
        fraction->resize(fraction->sizeHint());
    }
}

// The order matters in one place: the arrays are filled from the buttons before the grouping,
// which works on those copies and not on the widgets.
void TForm1::CromosomesCheckValueMulti() {
    CheckSexMulti();
    CheckingBoxAMulti();
    ChromosomeColours colours{};
    std::array<double, 24> fractions{};
    for (int k = 1; k <= 24; ++k) {
        // Removes the alpha byte, so that colours compare as plain 0xRRGGBB values.
        colours[k - 1] = ColorButtons[k - 1]->ButtonColor().rgb() & 0xFFFFFFu;
        fractions[k - 1] = chromosomeFraction(k, IsMaleMulti);
    }
    // Y's colour is passed for either sex, so the sex goes along as an argument, together with the
    // K factor that matches it.
    const ColourGroups groups = computeColourGroups(colours, fractions, IsMaleMulti,
                                                    IsMaleMulti ? KFactorMale : KFactorFemale);
    CountOfColours = groups.CountOfColours;
    DMulti = groups.DMulti;
    KMulti = groups.KMulti;
    // Taken from the number just stored, so label and state agree.
    ColourCountLabel->setText(QString::fromStdString(colourCountText(CountOfColours)));
    ColourCountLabel->resize(ColourCountLabel->sizeHint());
    LabelKValuemulti->setText(QString::fromStdString(multiKText(groups, decimalSeparator())));
}

void TForm1::ColorButtonCLick() {
    CromosomesCheckValueMulti();
}

// The flag comes first because the recompute reads it for the fractions, the Y row and the K
// factor.
void TForm1::RadioButton1multiChange() {
    IsMaleMulti = true;
    ImageKmaleMulti->show();
    ImageKfemaleMulti->hide();
    CromosomesCheckValueMulti();
    CheckingBoxAMulti();
}

// Does not touch Y's colour, unlike the single-colour page, which removes the mark; the recompute
// disables the row.
void TForm1::RadioButton2multiChange() {
    IsMaleMulti = false;
    ImageKfemaleMulti->show();
    ImageKmaleMulti->hide();
    CromosomesCheckValueMulti();
    CheckingBoxAMulti();
}
