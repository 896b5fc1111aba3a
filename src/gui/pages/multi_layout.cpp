// SPDX-License-Identifier: GPL-3.0-or-later
// The layout of the multicolour FISH page: where its controls stand at the
// designed size, how they follow the page's size, and the colour rows.
#include "gui/pages/multi_page.h"

#include "core/painting/colour_groups.h"
#include "gui/widgets/color_button.h"
#include "gui/widgets/controls.h"
#include "gui/widgets/designed_area.h"
#include "gui/widgets/dose_block.h"
#include "gui/widgets/plot_picture.h"
#include "gui/widgets/result_label.h"
#include "gui/widgets/text_label.h"
#include "gui/widgets/window_font.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

using namespace karvela;
using Fit = DesignedArea::Fit;

namespace {

// Builds the controls of the multicolour page in two steps and keeps them arranged as the page
// changes size. build() creates the fixed controls at designed coordinates and registers an
// arrangement callback; CreateComponentsMulti() later adds 24 colour rows and the line with the
// count of colours. The callback sets the group boxes from heights measured once in build(), then
// calls arrangeColourRows(), which does nothing until the rows exist. The row pitch is derived
// from the height of the chromosome box, so that box must have its geometry before the rows are
// arranged.
constexpr int DesignedRowPitch = 23;
// Equal to ButtonHeight: at the tightest pitch neighbouring buttons touch but do not overlap.
// Raising ButtonHeight alone would make them overlap on a short page.
constexpr int LeastRowPitch = 20;
constexpr int ButtonHeight = 20;
// The count of colours stands this far below the rows.
constexpr int CountBelowRows = 103;

// The size ends up in points, so the pixel height of a row's text depends on the screen's
// resolution. colourRowPitch() therefore measures the count label instead of assuming its height.
QFont rowFont() {
    QFont font(windowFontFamily());
    font.setPixelSize(13);
    font.setPointSize(10);
    return font;
}

// A label of a colour row; `sized` takes the size of its text now, where its
// text is not about to change.
QLabel *rowLabel(const QString &text, QWidget *parent, bool sized = true) {
    auto *label = new TextLabel(text, parent);
    // The font comes before the size, because sizeHint() measures the text in the font the label
    // has at that moment.
    label->setFont(rowFont());
    if (sized)
        label->resize(label->sizeHint());
    return label;
}

} // namespace

// Has to run first in the constructor: storing texts and connecting handlers both use the pointers
// assigned here. The colour rows are the exception and stay unset until CreateComponentsMulti().
void TMultiPage::build() {
    Page *page = this;

    // Chromosomes: the colour rows are added at start-up.
    const Box column =
        makeBox(page, QStringLiteral("GroupBoxMulti1"), QStringLiteral("Chromosomes"), 2);
    GroupBoxMulti1 = column.box;
    // The same area is looked up again with findChild() when the colour rows are created and
    // arranged, so it should remain the first DesignedArea found inside this box.
    DesignedArea *col = column.area;
    RadioButton1multi = new QRadioButton(QStringLiteral("Male"), col);
    RadioButton1multi->setObjectName(QStringLiteral("RadioButton1multi"));
    // Checked before connectHandlers() runs, so no handler fires. The handler for this button
    // would read colour rows that do not exist yet.
    RadioButton1multi->setChecked(true);
    col->place(RadioButton1multi, {8, 0, 90, 20});
    RadioButton2multi = new QRadioButton(QStringLiteral("Female"), col);
    RadioButton2multi->setObjectName(QStringLiteral("RadioButton2multi"));
    // ClickFocus leaves out Tab focus, so at the start Tab stops at the checked Male button and
    // passes this one, as is usual for a group of exclusive buttons.
    RadioButton2multi->setFocusPolicy(Qt::ClickFocus);
    col->place(RadioButton2multi, {8, 20, 90, 20});
    LabelAgeMulti =
        placeCaption(col, QStringLiteral("LabelAgeMulti"), QStringLiteral("Age"), {152, 4});
    ComboBoxAgeMulti = makeAgeList(QStringLiteral("ComboBoxAgeMulti"), col);
    col->place(ComboBoxAgeMulti, {180, 0, 54, 26});
    Image10 =
        placePicture(col, QStringLiteral("Image10"), Formula::ChromosomeFraction, {8, 42, 40, 30});

    // fp/K
    const Box fpk = makeBox(page, QStringLiteral("GroupBox2multi"), QStringLiteral("fp/K"), 0);
    GroupBox2multi = fpk.box;
    // The male and female pictures share one rectangle, so only one may be visible at a time;
    // prepare() and the two sex handlers do the switching.
    ImageKmaleMulti = placePicture(fpk.area, QStringLiteral("ImageKmaleMulti"), Formula::KMultiMale,
                                   {4, 0, 436, 48});
    ImageKfemaleMulti = placePicture(fpk.area, QStringLiteral("ImageKfemaleMulti"),
                                     Formula::KMultiFemale, {4, 0, 436, 48});
    LabelKValuemulti =
        placeResult(fpk.area, QStringLiteral("LabelKValuemulti"), {444, 14}, Fit::Pinned);
    ImageFpMulti = placePicture(fpk.area, QStringLiteral("ImageFpMulti"), Formula::GroupFraction,
                                {620, 4, 110, 40});

    // Input of parameters
    const Box input =
        makeBox(page, QStringLiteral("GroupBox3multi"), QStringLiteral("Input of parameters"), 6);
    GroupBox3multi = input.box;
    DesignedArea *in = input.area;
    LabelTranslocationmulti = placeCaption(in, QStringLiteral("LabelTranslocationmulti"),
                                           QStringLiteral("Translocations"), {4, 53});
    Edit1multi = placeEdit(in, QStringLiteral("Edit1multi"), 6, {102, 49});
    LabelCellmulti =
        placeCaption(in, QStringLiteral("LabelCellmulti"), QStringLiteral("Cells"), {5, 120});
    Edit2multi = placeEdit(in, QStringLiteral("Edit2multi"), 6, {102, 116});
    // The plain and the age version of the yield formula lie over each other here, as do the two
    // protracted versions further down. Moving one means moving its partner too.
    Image1multi = placePicture(in, QStringLiteral("Image1multi"), Formula::Yield,
                               {233, -5, 270, 40}, Fit::Scaled);
    ImageYageMulti = placePicture(in, QStringLiteral("ImageYageMulti"), Formula::YieldAge,
                                  {227, -5, 278, 40}, Fit::Scaled);
    CheckBoxAmulti = new QCheckBox(in);
    CheckBoxAmulti->setObjectName(QStringLiteral("CheckBoxAmulti"));
    in->place(CheckBoxAmulti, {233, 52, 24, 22});
    Image9multi =
        placePicture(in, QStringLiteral("Image9multi"), Formula::Background, {268, 48, 40, 30});
    ImageAageMulti = placePicture(in, QStringLiteral("ImageAageMulti"), Formula::AgeBackground,
                                  {262, 48, 46, 30});
    Edit5multi = placeEdit(in, QStringLiteral("Edit5multi"), 10, {310, 49});
    // Lies over Edit5multi, which starts at x 310: the background is either typed in the field or
    // shown in this label.
    LabelCRTValueMulti =
        placeResult(in, QStringLiteral("LabelCRTValueMulti"), {326, 53}, Fit::Pinned);
    showPlainBold(LabelCRTValueMulti);
    Image3multi =
        placePicture(in, QStringLiteral("Image3multi"), Formula::Alpha, {430, 48, 38, 30});
    Edit4multi = placeEdit(in, QStringLiteral("Edit4multi"), 10, {470, 49});
    ImageFAageMulti = placePicture(in, QStringLiteral("ImageFAageMulti"),
                                   Formula::AgeBackgroundFormula, {510, -5, 475, 40}, Fit::Scaled);
    Image4multi = placePicture(in, QStringLiteral("Image4multi"), Formula::Beta, {590, 48, 38, 30});
    Edit3multi = placeEdit(in, QStringLiteral("Edit3multi"), 10, {630, 49});
    Image5multi = placePicture(in, QStringLiteral("Image5multi"), Formula::YieldProtracted,
                               {233, 97, 322, 40});
    ImageYTageMulti = placePicture(in, QStringLiteral("ImageYTageMulti"),
                                   Formula::YieldAgeProtracted, {233, 97, 322, 40});
    LabelTimePEmulti = placeCaption(in, QStringLiteral("LabelTimePEmulti"),
                                    QStringLiteral("Protracted exposure"), {565, 110});
    Image7multi =
        placePicture(in, QStringLiteral("Image7multi"), Formula::Time0, {233, 154, 38, 30});
    EditT0multi = placeEdit(in, QStringLiteral("EditT0multi"), 6, {273, 156});
    LabelTimehour1multi = placeCaption(in, QStringLiteral("LabelTimehour1multi"),
                                       QStringLiteral("(hours)"), {393, 160});
    Image6multi =
        placePicture(in, QStringLiteral("Image6multi"), Formula::Time, {446, 154, 38, 30});
    Edit6multi = placeEdit(in, QStringLiteral("Edit6multi"), 6, {486, 156});
    LabelTimehourmulti = placeCaption(in, QStringLiteral("LabelTimehourmulti"),
                                      QStringLiteral("(hours)"), {606, 160});

    // These five overlap or accompany the plain controls, so they start hidden.
    // CheckingBoxAMulti() later hands them, together with the plain ones, to chooseBackground(). A
    // new age control needs a place in both lists.
    for (QWidget *ageSet : std::initializer_list<QWidget *>{
             ImageYageMulti, ImageYTageMulti, ImageAageMulti, ImageFAageMulti, LabelCRTValueMulti})
        ageSet->hide();

    // Stands on the page itself, between two boxes, so the arrangement has to move it; its height
    // also enters the position of the output box below.
    Button1multi =
        makeButton(page, QStringLiteral("Button1multi"), QStringLiteral("Calculate"), 30);

    // Output
    const Box output =
        makeBox(page, QStringLiteral("GroupBox4multi"), QStringLiteral("Output"), 13);
    GroupBox4multi = output.box;
    DesignedArea *out = output.area;
    // The frequencies form two rows of three columns: lower, central, upper. The genome row lies
    // 58 below the first, for pictures (-12 to 46) and for values (-1 to 57) alike.
    ImageFfishMulti1 = placePicture(out, QStringLiteral("ImageFfishMulti1"),
                                    Formula::FrequencyFishLower, {0, -12, 118, 40}, Fit::Scaled);
    LabelFfLowermulti = placeResult(out, QStringLiteral("LabelFfLowermulti"), {121, -1});
    ImageFfishMulti = placePicture(out, QStringLiteral("ImageFfishMulti"), Formula::FrequencyFish,
                                   {206, -12, 90, 40}, Fit::Scaled);
    LabelFf2multi = placeResult(out, QStringLiteral("LabelFf2multi"), {300, -1});
    ImageFfishMulti2 = placePicture(out, QStringLiteral("ImageFfishMulti2"),
                                    Formula::FrequencyFishUpper, {385, -12, 120, 40}, Fit::Scaled);
    LabelFfUppermulti = placeResult(out, QStringLiteral("LabelFfUppermulti"), {508, -1});
    ImageFgenomeLMulti = placePicture(out, QStringLiteral("ImageFgenomeLMulti"),
                                      Formula::GenomeFrequencyLower, {0, 46, 118, 40}, Fit::Scaled);
    LabelFgLmulti = placeResult(out, QStringLiteral("LabelFgLmulti"), {121, 57});
    ImageFgenomeMulti = placePicture(out, QStringLiteral("ImageFgenomeMulti"),
                                     Formula::GenomeFrequency, {206, 46, 90, 40}, Fit::Scaled);
    LabelFg2multi = placeResult(out, QStringLiteral("LabelFg2multi"), {300, 57});
    ImageFgenomeUMulti =
        placePicture(out, QStringLiteral("ImageFgenomeUMulti"), Formula::GenomeFrequencyUpper,
                     {385, 46, 120, 40}, Fit::Scaled);
    LabelFgUmulti = placeResult(out, QStringLiteral("LabelFgUmulti"), {508, 57});

    // An untitled box nested in the output area, so that the three doses can move as one block.
    const Box doses = makeBox(output.area, QStringLiteral("GroupBox7"), QString(), 0);
    GroupBox7 = doses.box;
    const QRect blockWide{598, -13, 392, 100};
    out->place(GroupBox7, blockWide, Fit::Stretched);
    // Held by a shared_ptr because the arrangement lambda keeps a copy and uses it long after
    // build() has returned. The second rectangle is the narrow form: its top at 89 clears the
    // genome pictures, which end at 46 + 40 = 86.
    auto doseBlock =
        std::make_shared<DoseBlock>(out, GroupBox7, doses.area, blockWide, QRect{0, 89, 620, 50});
    // Each part gets two positions, first for the wide form and then for the narrow one. In the
    // wide form the central dose stands above the other two. In the narrow form all three share
    // one line, and the upper value at x 469 would not fit the 392 pixels of the wide block.
    ImageDMulti = doseBlock->addPicture(QStringLiteral("ImageDMulti"), Formula::Dose,
                                        {122, 0, 62, 38}, {204, 0, 62, 38});
    LabelD2multi = doseBlock->addResult(QStringLiteral("LabelD2multi"), {187, 10}, {269, 10});
    LabelDGymulti = makeGy(QStringLiteral("LabelDGymulti"), LabelD2multi);
    ImageDLMulti = doseBlock->addPicture(QStringLiteral("ImageDLMulti"), Formula::DoseLower,
                                         {0, 42, 84, 38}, {0, 0, 84, 38});
    LabelDL2multi = doseBlock->addResult(QStringLiteral("LabelDL2multi"), {86, 52}, {86, 10});
    LabelDLGymulit = makeGy(QStringLiteral("LabelDLGymulit"), LabelDL2multi);
    ImageDUMulti = doseBlock->addPicture(QStringLiteral("ImageDUMulti"), Formula::DoseUpper,
                                         {198, 42, 84, 38}, {383, 0, 84, 38});
    LabelDU2multi = doseBlock->addResult(QStringLiteral("LabelDU2multi"), {286, 52}, {469, 10});
    LabelDuGymulti = makeGy(QStringLiteral("LabelDuGymulti"), LabelDU2multi);

    Button2multi =
        makeButton(page, QStringLiteral("Button2multi"), QStringLiteral("Plotting..."), 30);
    // The plot picture comes back through the last argument; connectHandlers() needs
    // ImagePlotMulti to be set.
    GroupBox5multi = makePlotBox(page, QStringLiteral("GroupBox5multi"),
                                 QStringLiteral("ImagePlotMulti"), &ImagePlotMulti);

    // The designed height is the least; a box whose contents ask for more gets it. These heights
    // are measured once, after the boxes are filled, and the arrangement reuses them at every
    // resize.
    const int fpkHeight = std::max(70, GroupBox2multi->minimumSizeHint().height());
    const int inputHeight = std::max(207, GroupBox3multi->minimumSizeHint().height());
    const int outputHeight = std::max(124, GroupBox4multi->minimumSizeHint().height());
    // At the designed heights the input box starts at 2 + 70 + 2 = 74 and the first button at 74 +
    // 207 + 5 = 286. A taller box pushes everything below it down.
    const int inputTop = 2 + fpkHeight + 2;
    const int button1Top = inputTop + inputHeight + 5;
    const int outputTop = button1Top + Button1multi->height() + 2;
    // The doses keep the designed block down to the width the frequencies and
    // the block need together; below it they take a row of their own.
    const auto [wideOutputWidth, narrowOutputWidth] = doseBlock->leastOutputWidths(GroupBox4multi);
    // Same sum as plotTop in the arrangement with no extra height. Change the two together, or the
    // minimum size will no longer fit what is arranged.
    const int widePlotTop = outputTop + outputHeight + 5 + Button2multi->height() + 1;
    // The last term, 667 - 254 + 199 = 612, keeps 199 pixels from the left edge of the buttons at
    // x 667 to the right edge of the boxes.
    const int rightWidth =
        std::max({GroupBox2multi->minimumSizeHint().width(),
                  GroupBox3multi->minimumSizeHint().width(), narrowOutputWidth, 667 - 254 + 199});
    // The colour rows, added at start-up, need their column at least this tall.
    const int columnHeight = 2 + 103 + 24 * 20 + 20 + 24;
    // The column needs 2 + 103 + 480 + 20 + 24 = 629, and 4 more for the margins around its box,
    // so the page is at least 633 high. The extra height of the narrow doses is reserved in either
    // form; with it in use, the plot box still gets 100 - 2 = 98 pixels.
    page->setMinimumSize(254 + rightWidth + 2,
                         std::max(widePlotTop + doseBlock->extraHeight() + 100, columnHeight + 4));
    // Captures the measured values by copy, since it runs at later resizes when the locals of
    // build() are gone. The controls are reached through this.
    page->setArrangement([=, this](QSize size) {
        const int w = size.width() - 254 - 2;
        const int h = size.height();
        // The form is settled first, because the extra height read on the next line depends on it
        // and moves everything below the output box.
        doseBlock->arrange(w < wideOutputWidth);
        const int extra = doseBlock->isNarrow() ? doseBlock->extraHeight() : 0;
        const int button2Top = outputTop + outputHeight + extra + 5;
        const int plotTop = button2Top + Button2multi->height() + 1;
        // Must come before arrangeColourRows(), which reads the new height of this box to choose
        // the row pitch.
        GroupBoxMulti1->setGeometry(2, 2, 246, h - 4);
        arrangeColourRows();
        GroupBox2multi->setGeometry(254, 2, w, fpkHeight);
        GroupBox3multi->setGeometry(254, inputTop, w, inputHeight);
        Button1multi->move(667, button1Top);
        GroupBox4multi->setGeometry(254, outputTop, w, outputHeight + extra);
        Button2multi->move(667, button2Top);
        // The plot takes whatever height is left, less 2 pixels of margin, so a taller page
        // enlarges the plot and not the boxes above it.
        GroupBox5multi->setGeometry(254, plotTop, w, h - plotTop - 2);
    });
}

// The sex, the age and the colour rows (once they exist), then the inputs and
// the two buttons.
void TMultiPage::orderTabStops() {
    std::vector<QWidget *> order{RadioButton1multi, RadioButton2multi, ComboBoxAgeMulti};
    order.insert(order.end(), ColorButtons.begin(), ColorButtons.end());
    // Not in numerical order: Edit4multi comes before Edit3multi because it stands to its left (x
    // 470 against 630), while the background field and its check box follow the two times.
    order.insert(order.end(),
                 {Edit1multi, Edit2multi, Edit4multi, Edit3multi, Edit6multi, EditT0multi,
                  Edit5multi, CheckBoxAmulti, Button1multi, Button2multi});
    chainTabOrder(order);
}

// Shares the height left after the header and the count line among 24 rows, rounding down. With
// contents 640 high and a label of 17, (638 - 103 - 17) / 24 = 518 / 24 gives a pitch of 21.
int TMultiPage::colourRowPitch() const {
    const int height = GroupBoxMulti1->contentsRect().height() - 2;
    // 17 stands in for the label's height as long as the label does not exist.
    const int labelHeight = ColourCountLabel ? ColourCountLabel->height() : 17;
    const int fitting = (height - CountBelowRows - labelHeight) / 24;
    // Below the lower bound the buttons would overlap; above the upper one the rows keep the
    // designed spacing and the spare height stays empty at the bottom.
    return std::clamp(fitting, LeastRowPitch, DesignedRowPitch);
}

// Where the rows stand for a row pitch: at the designed pitch, the button of
// chromosome k has its top at 23k + 53.
void TMultiPage::arrangeColourRows() {
    // The count label is the last control CreateComponentsMulti() makes, so once it is set all the
    // rows exist too. Creating it earlier would let this method reach null entries.
    if (!ColourCountLabel)
        return;
    auto *area = GroupBoxMulti1->findChild<DesignedArea *>();
    const int p = colourRowPitch();
    for (int k = 1; k <= 24; ++k) {
        const int buttonTop = 53 + p * k;
        area->replace(ColorButtons[k - 1], {160, buttonTop, 75, ButtonHeight});
        // The first label sits 4 pixels below the top of its button, the others 2. At pitch 23
        // that gives 80 for row 1 (button at 76) and 101 for row 2 (button at 99).
        const int labelTop = k == 1 ? buttonTop + 4 : buttonTop + 2;
        // Only the position matters here: the zeros are no real size, as the labels are sized to
        // their text elsewhere.
        area->replace(ChromosomeLabels[k - 1], {20, labelTop, 0, 0});
        area->replace(FractionLabels[k - 1], {60, labelTop, 0, 0});
    }
    // Follows the pitch, so the gap to the last button stays the same. At pitch 20 that button
    // spans 533 to 553 and the count stands at 583; at 23 they are 605 to 625 and 655.
    const int countTop = CountBelowRows + 24 * p;
    area->replace(ColourCountCaption, {20, countTop, 0, 0});
    area->replace(ColourCountLabel, {135, countTop, 0, 0});
}

// Meant to run once per page, from prepare(): each call creates new widgets and stores them over
// the pointers in the arrays. It has to precede the first recompute, which reads the buttons'
// colours.
void TMultiPage::CreateComponentsMulti() {
    auto *area = GroupBoxMulti1->findChild<DesignedArea *>();
    const ChromosomeColours colours = initialColours();
    for (int k = 1; k <= 24; ++k) {
        auto *button = new TColorButton(area);
        button->resize(75, ButtonHeight);
        // QColor::fromRgb() ignores any alpha bits in the value, so the button's colour is opaque.
        button->setButtonColor(QColor::fromRgb(colours[k - 1]));
        area->place(button, {160, 53 + DesignedRowPitch * k, 75, ButtonHeight});
        // Bound after the colour is set, so that building raises no event.
        connect(button, &TColorButton::colorChanged, this, &TMultiPage::ColorButtonCLick);
        ColorButtons[k - 1] = button;
    }
    for (int k = 1; k <= 24; ++k) {
        ChromosomeLabels[k - 1] = rowLabel(chromosomeName(k), area);
        // The y of 0 is provisional for all labels; arrangeColourRows() at the end sets the real
        // one.
        area->place(ChromosomeLabels[k - 1], {20, 0, 0, 0}, DesignedArea::Fit::Pinned);
        // Replaced by C_k, and sized to it, at the first recompute.
        FractionLabels[k - 1] = rowLabel(QString::number(k), area, false);
        // A starting colour only: CheckSexMulti() gives each fraction the colour of its button.
        setTextColour(FractionLabels[k - 1], QColor(0, 0, 255));
        area->place(FractionLabels[k - 1], {60, 0, 0, 0}, DesignedArea::Fit::Pinned);
    }
    ColourCountCaption = rowLabel(QStringLiteral("Count of Colours:"), area);
    setTextColour(ColourCountCaption, Qt::black);
    area->place(ColourCountCaption, {20, 0, 0, 0}, DesignedArea::Fit::Pinned);
    ColourCountLabel = rowLabel(QString::number(state.CountOfColours), area);
    setTextColour(ColourCountLabel, QColor(255, 0, 0));
    area->place(ColourCountLabel, {135, 0, 0, 0}, DesignedArea::Fit::Pinned);
    // The count label exists now, so the guard lets this call through, and the rows take the pitch
    // that fits the current height of the box.
    arrangeColourRows();
    // The new buttons have to be chained in here, because Qt puts newly created widgets at the end
    // of the focus order, behind the inputs.
    orderTabStops();
}
