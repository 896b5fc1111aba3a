// SPDX-License-Identifier: GPL-3.0-or-later
// The layout of the single-colour FISH page: where its controls stand at the
// designed size, and how they follow the page's size.
#include "gui/pages/fish_page.h"

#include "gui/widgets/controls.h"
#include "gui/widgets/dose_block.h"
#include "gui/widgets/plot_picture.h"
#include "gui/widgets/result_label.h"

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

// The chromosome rows start below the sex, C_k and age controls and are 24
// pixels apart where the column is tall enough, closer on a small screen.
constexpr int FirstRowTop = 64;
// Reached from a column height of 640: (640 - 64 - 20 - 4) / 23 = 24. Taller columns leave the
// extra space below the last row.
constexpr int DesignedRowPitch = 24;
// Reached at a column height of 571: (571 - 88) / 23 = 21. Below that the rows stop closing up,
// and since they are 20 high they never overlap.
constexpr int LeastRowPitch = 21;
constexpr int RowHeight = 20;

// Divides by 23 because 24 rows have 23 gaps; the last row's own height and 4 spare pixels are
// taken off first. Integer division rounds down, so a height of 600 gives 512 / 23 = 22 and the
// rows still fit.
int chromosomeRowPitch(int columnHeight) {
    const int pitch = (columnHeight - FirstRowTop - RowHeight - 4) / 23;
    return std::clamp(pitch, LeastRowPitch, DesignedRowPitch);
}

} // namespace

// Creates the controls, then measures the boxes, then installs the arrangement. The measuring has
// to come last because each box's minimum size depends on what was put into it.
void TFishPage::build() {
    Page *page = this;

    // Chromosomes
    const Box column = makeBox(page, QStringLiteral("GroupBox1"), QStringLiteral("Chromosomes"), 2);
    GroupBox1 = column.box;
    DesignedArea *col = column.area;
    RadioButton1 = new QRadioButton(QStringLiteral("Male"), col);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    // No handler is connected yet, so this only sets the button; prepare sets the matching state.
    RadioButton1->setChecked(true);
    col->place(RadioButton1, {14, 0, 80, 20});
    RadioButton2 = new QRadioButton(QStringLiteral("Female"), col);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    // Focus by click only, which is what keeps Tab from stopping here.
    RadioButton2->setFocusPolicy(Qt::ClickFocus);
    col->place(RadioButton2, {104, 0, 90, 20});
    Image2 =
        placePicture(col, QStringLiteral("Image2"), Formula::ChromosomeFraction, {14, 26, 40, 32});
    LabelAge = placeCaption(col, QStringLiteral("LabelAge"), QStringLiteral("Age"), {104, 36});
    // chooseBackground reads the text of the chosen entry as a whole number.
    ComboBoxAge = makeAgeList(QStringLiteral("ComboBoxAge"), col);
    col->place(ComboBoxAge, {136, 32, 58, 26});
    // k runs from 1 to 24 with X as 23 and Y as 24, while the arrays start at 0; hence k - 1
    // throughout.
    for (int k = 1; k <= 24; ++k) {
        const QString suffix = chromosomeName(k);
        // Two spaces pad the single digits so that they line up roughly with the two-digit
        // numbers.
        auto *box = new QCheckBox(k < 10 ? QStringLiteral("  ") + suffix : suffix, col);
        box->setObjectName(QStringLiteral("CheckBox") + suffix);
        // The number stands to the left of its box.
        box->setLayoutDirection(Qt::RightToLeft);
        box->setFont(tahoma(13));
        // Both shapes end at x = 52 (8 + 44 and 14 + 38), so the boxes, drawn at the right edge,
        // form one column. The top of 0 is a placeholder: the arrangement below sets the real row.
        col->place(box, {k > 22 ? 14 : 8, 0, k > 22 ? 38 : 44, RowHeight});
        ChromosomeCheckBoxes[k - 1] = box;
        auto *value = new QLabel(QStringLiteral("0.0"), col);
        value->setObjectName(QStringLiteral("LabelCheckBoxValue") + suffix);
        value->setFont(tahoma(13));
        // palette() gives a copy, so the changed colour takes effect only through setPalette. Blue
        // is the colour of an unmarked chromosome, and CromosomesCheckValue recolours the label
        // later.
        QPalette palette = value->palette();
        palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
        value->setPalette(palette);
        col->place(value, {k < 10 ? 58 : 56, 0, 80, RowHeight});
        ChromosomeValueLabels[k - 1] = value;
    }

    // fp/K
    const Box fpk = makeBox(page, QStringLiteral("GroupBox2"), QStringLiteral("fp/K"), 2);
    GroupBox2 = fpk.box;
    Image9 = placePicture(fpk.area, QStringLiteral("Image9"), Formula::PaintedFraction,
                          {16, 2, 132, 38});
    LabelFPValue = placeResult(fpk.area, QStringLiteral("LabelFPValue"), {152, 12}, Fit::Pinned);
    // The male and female formulas share one rectangle; exactly one may be visible, which prepare
    // and the two sex handlers see to.
    ImageKmale =
        placePicture(fpk.area, QStringLiteral("ImageKmale"), Formula::KMale, {306, 2, 300, 38});
    ImageKfemale =
        placePicture(fpk.area, QStringLiteral("ImageKfemale"), Formula::KFemale, {306, 2, 300, 38});
    LabelKValue = placeResult(fpk.area, QStringLiteral("LabelKValue"), {610, 12}, Fit::Pinned);

    // Input of parameters
    const Box input =
        makeBox(page, QStringLiteral("GroupBox3"), QStringLiteral("Input of parameters"), 5);
    GroupBox3 = input.box;
    DesignedArea *in = input.area;
    LabelTranslocation = placeCaption(in, QStringLiteral("LabelTranslocation"),
                                      QStringLiteral("Translocations"), {4, 56});
    Edit1 = placeEdit(in, QStringLiteral("Edit1"), 6, {102, 52});
    LabelCell = placeCaption(in, QStringLiteral("LabelCell"), QStringLiteral("Cells"), {5, 120});
    Edit2 = placeEdit(in, QStringLiteral("Edit2"), 6, {102, 116});
    // This formula and the age version after it overlap, as do the two protracted formulas further
    // down. chooseBackground shows one of each pair.
    Image1 =
        placePicture(in, QStringLiteral("Image1"), Formula::Yield, {230, -4, 262, 40}, Fit::Scaled);
    ImageYage = placePicture(in, QStringLiteral("ImageYage"), Formula::YieldAge, {222, -4, 270, 40},
                             Fit::Scaled);
    // Has no caption of its own: the background symbol placed just to its right serves as one.
    CheckBoxA = new QCheckBox(in);
    CheckBoxA->setObjectName(QStringLiteral("CheckBoxA"));
    in->place(CheckBoxA, {230, 56, 24, 22});
    Image8 = placePicture(in, QStringLiteral("Image8"), Formula::Background, {262, 50, 40, 30});
    ImageAage =
        placePicture(in, QStringLiteral("ImageAage"), Formula::AgeBackground, {256, 50, 46, 30});
    Edit5 = placeEdit(in, QStringLiteral("Edit5"), 10, {304, 52});
    // Lies over the place of Edit5: the entered background and the one from age are never shown
    // together.
    LabelCRTValue = placeResult(in, QStringLiteral("LabelCRTValue"), {318, 56}, Fit::Pinned);
    showPlainBold(LabelCRTValue);
    Image3 = placePicture(in, QStringLiteral("Image3"), Formula::Alpha, {430, 50, 38, 30});
    // Edit4 holds alpha and Edit3 holds beta, so the numbers run against the order on screen.
    // Validation, defaults and tab order all depend on this pairing.
    Edit4 = placeEdit(in, QStringLiteral("Edit4"), 10, {471, 52});
    ImageFAage = placePicture(in, QStringLiteral("ImageFAage"), Formula::AgeBackgroundFormula,
                              {497, -4, 475, 40}, Fit::Scaled);
    Image4 = placePicture(in, QStringLiteral("Image4"), Formula::Beta, {591, 50, 38, 30});
    Edit3 = placeEdit(in, QStringLiteral("Edit3"), 10, {632, 52});
    Image5 =
        placePicture(in, QStringLiteral("Image5"), Formula::YieldProtracted, {230, 97, 322, 40});
    ImageYTage = placePicture(in, QStringLiteral("ImageYTage"), Formula::YieldAgeProtracted,
                              {230, 97, 322, 40});
    LabelTimePE = placeCaption(in, QStringLiteral("LabelTimePE"),
                               QStringLiteral("Protracted exposure"), {562, 110});
    Image7 = placePicture(in, QStringLiteral("Image7"), Formula::Time0, {230, 154, 38, 30});
    // EditT0 is the Time0 field and Edit6 the Time field; both are in hours.
    EditT0 = placeEdit(in, QStringLiteral("EditT0"), 6, {270, 156});
    LabelTimehour1 =
        placeCaption(in, QStringLiteral("LabelTimehour1"), QStringLiteral("(hours)"), {390, 160});
    Image6 = placePicture(in, QStringLiteral("Image6"), Formula::Time, {438, 154, 38, 30});
    Edit6 = placeEdit(in, QStringLiteral("Edit6"), 6, {478, 156});
    LabelTimehour =
        placeCaption(in, QStringLiteral("LabelTimehour"), QStringLiteral("(hours)"), {598, 160});

    // The window is stored with the entered background in view; start-up
    // chooses the background in effect.
    for (QWidget *ageSet : std::initializer_list<QWidget *>{ImageYage, ImageYTage, ImageAage,
                                                            ImageFAage, LabelCRTValue})
        ageSet->hide();

    Button1 = makeButton(page, QStringLiteral("Button1"), QStringLiteral("Calculate"), 32);

    // Output
    const Box output = makeBox(page, QStringLiteral("GroupBox4"), QStringLiteral("Output"), 14);
    GroupBox4 = output.box;
    DesignedArea *out = output.area;
    // The frequencies take two rows, the measured one above and the genome one below, each running
    // lower, value, upper from left to right.
    ImageFfishFishLower = placePicture(out, QStringLiteral("ImageFfishFishLower"),
                                       Formula::FrequencyFishLower, {1, -13, 120, 40}, Fit::Scaled);
    LabelFfLower = placeResult(out, QStringLiteral("LabelFfLower"), {124, -2});
    ImageFfishFish = placePicture(out, QStringLiteral("ImageFfishFish"), Formula::FrequencyFish,
                                  {214, -13, 90, 40}, Fit::Scaled);
    LabelFf2 = placeResult(out, QStringLiteral("LabelFf2"), {307, -2});
    ImageFfishFishUpper =
        placePicture(out, QStringLiteral("ImageFfishFishUpper"), Formula::FrequencyFishUpper,
                     {398, -13, 120, 40}, Fit::Scaled);
    LabelFfUpper = placeResult(out, QStringLiteral("LabelFfUpper"), {521, -2});
    ImageFgenomeLFish = placePicture(out, QStringLiteral("ImageFgenomeLFish"),
                                     Formula::GenomeFrequencyLower, {1, 45, 120, 40}, Fit::Scaled);
    LabelFgL = placeResult(out, QStringLiteral("LabelFgL"), {124, 56});
    ImageFgenomeFish = placePicture(out, QStringLiteral("ImageFgenomeFish"),
                                    Formula::GenomeFrequency, {214, 45, 93, 40}, Fit::Scaled);
    LabelFg2 = placeResult(out, QStringLiteral("LabelFg2"), {310, 56});
    ImageFgenomeUFish =
        placePicture(out, QStringLiteral("ImageFgenomeUFish"), Formula::GenomeFrequencyUpper,
                     {398, 45, 120, 40}, Fit::Scaled);
    LabelFgU = placeResult(out, QStringLiteral("LabelFgU"), {521, 56});

    // The dose box is created inside the output area, not on the page, so its coordinates are
    // relative to that area.
    const Box doses = makeBox(output.area, QStringLiteral("GroupBox6"), QString(), 0);
    GroupBox6 = doses.box;
    // The designed place, to the right of the frequencies. The other rectangle given to the block,
    // at y = 88, is the row below them for a narrow page.
    const QRect blockWide{638, -14, 392, 100};
    out->place(GroupBox6, blockWide, Fit::Stretched);
    // Shared ownership, because the arrangement installed at the end keeps a copy and uses the
    // block long after build has returned.
    auto doseBlock =
        std::make_shared<DoseBlock>(out, GroupBox6, doses.area, blockWide, QRect{1, 88, 620, 50});
    // Each item gets two places, first for the designed block and then for the single row. In the
    // block the dose stands above its two limits; in the row the order is lower at 0, dose at 211
    // and upper at 395, all at the same height.
    ImageDFish = doseBlock->addPicture(QStringLiteral("ImageDFish"), Formula::Dose,
                                       {124, 0, 62, 38}, {211, 0, 62, 38});
    LabelD2 = doseBlock->addResult(QStringLiteral("LabelD2"), {190, 10}, {276, 10});
    // Takes the result label as an argument, so that label has to be created first.
    LabelDGy = makeGy(QStringLiteral("LabelDGy"), LabelD2);
    ImageDLFish = doseBlock->addPicture(QStringLiteral("ImageDLFish"), Formula::DoseLower,
                                        {0, 42, 84, 38}, {0, 0, 84, 38});
    LabelDL2 = doseBlock->addResult(QStringLiteral("LabelDL2"), {86, 52}, {86, 10});
    LabelDLGy = makeGy(QStringLiteral("LabelDLGy"), LabelDL2);
    ImageDUFish = doseBlock->addPicture(QStringLiteral("ImageDUFish"), Formula::DoseUpper,
                                        {198, 42, 84, 38}, {395, 0, 84, 38});
    LabelDU2 = doseBlock->addResult(QStringLiteral("LabelDU2"), {286, 52}, {481, 10});
    LabelDuGy = makeGy(QStringLiteral("LabelDuGy"), LabelDU2);

    Button2 = makeButton(page, QStringLiteral("Button2"), QStringLiteral("Plotting..."), 32);
    // Also fills in ImagePlot through the pointer, which connectHandlers later needs for the
    // resize signal.
    GroupBox5 =
        makePlotBox(page, QStringLiteral("GroupBox5"), QStringLiteral("ImagePlot"), &ImagePlot);

    // The designed heights are lower limits. A box whose contents ask for more gets it, and
    // everything below moves down: with a hint of 90 instead of 76, the input box starts at 92
    // instead of 78.
    const int fpkHeight = std::max(76, GroupBox2->minimumSizeHint().height());
    const int inputHeight = std::max(208, GroupBox3->minimumSizeHint().height());
    const int outputHeight = std::max(120, GroupBox4->minimumSizeHint().height());
    const int inputTop = 2 + fpkHeight;
    const int button1Top = inputTop + inputHeight + 10;
    const int outputTop = button1Top + Button1->height() + 5;
    // The doses keep the designed block down to the width the frequencies and
    // the block need together; below it they take a row of their own.
    const auto [wideOutputWidth, narrowOutputWidth] = doseBlock->leastOutputWidths(GroupBox4);
    // The top of the plot when the doses sit beside the frequencies; the narrow form adds the
    // block's extra height to it.
    const int widePlotTop = outputTop + outputHeight + 5 + Button2->height();
    // Uses the narrow output width, so the page may shrink past the point where the doses move to
    // their own row. The last term, 652, keeps 199 pixels of page to the right of the buttons'
    // left edge at x = 667.
    const int rightWidth =
        std::max({GroupBox2->minimumSizeHint().width(), GroupBox3->minimumSizeHint().width(),
                  narrowOutputWidth, 667 - 214 + 199});
    // The 214 and 2 are the same margins the arrangement subtracts, so at minimum width the right
    // side gets exactly rightWidth. The height allows for the extra dose row, which leaves the
    // plot box 98 pixels high in the narrow form.
    page->setMinimumSize(214 + rightWidth + 2, widePlotTop + doseBlock->extraHeight() + 100);
    // Runs after build has ended, so the measured heights, the area pointers and the dose block
    // are captured by copy. Only the page itself is reached through this.
    page->setArrangement([=, this](QSize size) {
        const int w = size.width() - 214 - 2;
        const int h = size.height();
        // Must come before isNarrow is asked, so that the heights below follow the form chosen for
        // this width.
        doseBlock->arrange(w < wideOutputWidth);
        const int extra = doseBlock->isNarrow() ? doseBlock->extraHeight() : 0;
        const int button2Top = outputTop + outputHeight + extra + 5;
        const int plotTop = button2Top + Button2->height();
        GroupBox1->setGeometry(2, 2, 206, h - 4);
        // The 20 taken off is the part of the group box not available to the rows. With the box at
        // h - 4, the full pitch of 24 needs a page height of 664.
        const int pitch = chromosomeRowPitch(GroupBox1->height() - 20);
        for (int k = 1; k <= 24; ++k) {
            // With a pitch of 24 the first row is at 66 and the last at 66 + 23 * 24 = 618; with
            // 21 the last is at 549.
            const int top = 2 + FirstRowTop + (k - 1) * pitch;
            QCheckBox *box = ChromosomeCheckBoxes[k - 1];
            // Only the top changes; the x and width given at creation are passed back as they are.
            column.area->replace(box, {box->x(), top, box->width(), RowHeight});
            QLabel *value = ChromosomeValueLabels[k - 1];
            column.area->replace(value, {value->x(), top, value->width(), RowHeight});
        }
        GroupBox2->setGeometry(214, 2, w, fpkHeight);
        GroupBox3->setGeometry(214, inputTop, w, inputHeight);
        // The buttons keep a fixed x and do not follow the width; the page's minimum width makes
        // room for them.
        Button1->move(667, button1Top);
        GroupBox4->setGeometry(214, outputTop, w, outputHeight + extra);
        Button2->move(667, button2Top);
        // The plot takes all the remaining height, so it is the part that grows with a taller
        // page.
        GroupBox5->setGeometry(214, plotTop, w, h - plotTop - 2);
    });
}

// The chromosome column first, then the inputs and the two buttons. "Female"
// keeps its place in the chain but is no stop of its own.
void TFishPage::orderTabStops() {
    // A vector of QWidget pointers, since the chain mixes several kinds of control.
    std::vector<QWidget *> order{RadioButton1, RadioButton2};
    order.insert(order.end(), ChromosomeCheckBoxes.begin(), ChromosomeCheckBoxes.end());
    // The order follows the entry of values, not the positions on screen: alpha before beta, Time
    // before Time0, and the background with its check box last before the buttons.
    order.insert(order.end(), {ComboBoxAge, Edit1, Edit2, Edit4, Edit3, Edit6, EditT0, Edit5,
                               CheckBoxA, Button1, Button2});
    chainTabOrder(order);
}
