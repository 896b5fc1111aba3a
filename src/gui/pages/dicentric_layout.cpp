// SPDX-License-Identifier: GPL-3.0-or-later
// The layout of the dicentric page: where its controls stand at the designed
// size, and how they follow the page's size.
#include "gui/pages/dicentric_page.h"

#include "gui/widgets/controls.h"
#include "gui/widgets/plot_picture.h"
#include "gui/widgets/result_label.h"

#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace karvela;

// Creates the controls of the dicentric page and gives the page a function that arranges them for
// a given size. Inside the input and output boxes the controls stand at fixed designed
// coordinates; only the boxes and buttons are placed from the page's size. The member pointers are
// set here, so whatever fills, connects or orders the controls has to run afterwards. The tab
// order is set by a separate call.
void TDicentricPage::build() {
    Page *page = this;

    const Box input =
        makeBox(page, QStringLiteral("GroupBox3dic"), QStringLiteral("Input of parameters"), 4);
    GroupBox3dic = input.box;
    DesignedArea *in = input.area;
    LabelDicentresdic = placeCaption(in, QStringLiteral("LabelDicentresdic"),
                                     QStringLiteral("Dicentrics"), {9, 32});
    Edit1dic = placeEdit(in, QStringLiteral("Edit1dic"), 6, {80, 27});
    LabelCelldic =
        placeCaption(in, QStringLiteral("LabelCelldic"), QStringLiteral("Cells"), {9, 99});
    Edit2dic = placeEdit(in, QStringLiteral("Edit2dic"), 6, {80, 94});
    Image1dic = placePicture(in, QStringLiteral("Image1dic"), Formula::Yield, {416, 0, 313, 40});
    // From left to right the row holds background, alpha and beta, in the fields numbered 5, 4 and
    // 3. Each picture starts 40 to the left of its field (327 and 367, 544 and 584, 760 and 800)
    // and 2 above it; the time row below keeps the same offsets.
    Image9dic =
        placePicture(in, QStringLiteral("Image9dic"), Formula::Background, {327, 48, 38, 30});
    Edit5dic = placeEdit(in, QStringLiteral("Edit5dic"), 10, {367, 50});
    Image3dic = placePicture(in, QStringLiteral("Image3dic"), Formula::Alpha, {544, 48, 38, 30});
    Edit4dic = placeEdit(in, QStringLiteral("Edit4dic"), 10, {584, 50});
    Image4dic = placePicture(in, QStringLiteral("Image4dic"), Formula::Beta, {760, 48, 38, 30});
    Edit3dic = placeEdit(in, QStringLiteral("Edit3dic"), 10, {800, 50});
    Image5dic =
        placePicture(in, QStringLiteral("Image5dic"), Formula::YieldProtracted, {416, 86, 322, 40});
    LabelTimePEdic = placeCaption(in, QStringLiteral("LabelTimePEdic"),
                                  QStringLiteral("Protracted exposure"), {752, 98});
    Image7dic = placePicture(in, QStringLiteral("Image7dic"), Formula::Time0, {376, 142, 38, 30});
    EditT0dic = placeEdit(in, QStringLiteral("EditT0dic"), 6, {416, 144});
    LabelTimehour1dic = placeCaption(in, QStringLiteral("LabelTimehour1dic"),
                                     QStringLiteral("(hours)"), {536, 148});
    Image6dic = placePicture(in, QStringLiteral("Image6dic"), Formula::Time, {640, 142, 38, 30});
    Edit6dic = placeEdit(in, QStringLiteral("Edit6dic"), 6, {680, 144});
    LabelTimehourdic =
        placeCaption(in, QStringLiteral("LabelTimehourdic"), QStringLiteral("(hours)"), {800, 148});

    Button1dic = makeButton(page, QStringLiteral("Button1dic"), QStringLiteral("Calculate"), 30);
    Button2dic = makeButton(page, QStringLiteral("Button2dic"), QStringLiteral("Plotting..."), 30);

    const Box output = makeBox(page, QStringLiteral("GroupBox4dic"), QStringLiteral("Output"), 0);
    GroupBox4dic = output.box;
    DesignedArea *out = output.area;
    // The yield column runs from the upper limit down to the lower one. ImageFLDic shows the upper
    // formula and belongs to LabelFgUDic, ImageFUDic shows the lower one and belongs to
    // LabelFgLDic. Each number stands 10 below the top of its picture: 28 and 38, 163 and 173, 300
    // and 310.
    ImageFLDic =
        placePicture(out, QStringLiteral("ImageFLDic"), Formula::YieldUpper, {8, 28, 86, 40});
    LabelFgUDic = placeResult(out, QStringLiteral("LabelFgUDic"), {98, 38});
    ImageFDic =
        placePicture(out, QStringLiteral("ImageFDic"), Formula::YieldCentral, {16, 163, 56, 40});
    LabelFgDic = placeResult(out, QStringLiteral("LabelFgDic"), {76, 173});
    ImageFUDic =
        placePicture(out, QStringLiteral("ImageFUDic"), Formula::YieldLower, {8, 300, 86, 40});
    LabelFgLDic = placeResult(out, QStringLiteral("LabelFgLDic"), {98, 310});
    ImageDU = placePicture(out, QStringLiteral("ImageDU"), Formula::DoseUpper, {232, 28, 94, 40});
    LabelDU2dic = placeResult(out, QStringLiteral("LabelDU2dic"), {330, 38});
    // makeGy is handed the dose label, so that label has to be placed first. The yields have no
    // such companion.
    LabelDuGydic = makeGy(QStringLiteral("LabelDuGydic"), LabelDU2dic);
    ImageD = placePicture(out, QStringLiteral("ImageD"), Formula::Dose, {241, 163, 62, 40});
    LabelD2dic = placeResult(out, QStringLiteral("LabelD2dic"), {306, 173});
    LabelDGydic = makeGy(QStringLiteral("LabelDGydic"), LabelD2dic);
    ImageDL = placePicture(out, QStringLiteral("ImageDL"), Formula::DoseLower, {232, 300, 94, 40});
    LabelDL2dic = placeResult(out, QStringLiteral("LabelDL2dic"), {330, 310});
    LabelDLGydic = makeGy(QStringLiteral("LabelDLGydic"), LabelDL2dic);

    // Margins that give the picture its designed 779 x 645 pixels at the
    // designed window size.
    GroupBox5dic = makePlotBox(page, QStringLiteral("GroupBox5dic"), QStringLiteral("ImagePlotDic"),
                               &ImagePlotDic, {5, 1, 6, 5});

    // The hints are read after the boxes are filled, since they can depend on the contents. A hint
    // of 180 still gives 200, one of 230 gives 230.
    const int inputHeight = std::max(200, GroupBox3dic->minimumSizeHint().height());
    // Top of the output and plot boxes: margin, input box, gap, button, gap. With an input height
    // of 200 and a button 30 high this is 2 + 200 + 5 + 30 + 5 = 242. The button needs its final
    // height by now.
    const int lowerTop = 2 + inputHeight + 5 + Button1dic->height() + 5;
    // The arrangement subtracts fixed amounts from the page's size, so a page narrower than 470
    // would give the plot box a negative width. The added 4 and 2 are the margins around the
    // boxes.
    page->setMinimumSize(std::max(GroupBox3dic->minimumSizeHint().width() + 4, 940),
                         lowerTop + GroupBox4dic->minimumSizeHint().height() + 2);
    // The two heights are captured by value because the function outlives this call; they stay as
    // measured here.
    page->setArrangement([this, inputHeight, lowerTop](QSize size) {
        const int w = size.width();
        const int h = size.height();
        GroupBox3dic->setGeometry(2, 2, w - 4, inputHeight);
        const int buttonTop = 2 + inputHeight + 5;
        Button1dic->move(137, buttonTop);
        // The plotting button keeps its distance from the right edge.
        Button2dic->move(std::max(470, w - 178 - Button2dic->width()), buttonTop);
        // The output box keeps its width and ends at 466, so extra width goes to the plot box: at
        // a page width of 1000 that is 530 wide and ends at 998, leaving the margin of 2. Both
        // boxes take up extra height.
        GroupBox4dic->setGeometry(2, lowerTop, 464, h - lowerTop - 2);
        GroupBox5dic->setGeometry(468, lowerTop, w - 470, h - lowerTop - 2);
    });
}

void TDicentricPage::orderTabStops() {
    // Follows neither the field numbers nor the positions: alpha comes before beta, the time
    // before t0, and the background, leftmost in its row, only after them.
    chainTabOrder({Edit1dic, Edit2dic, Edit4dic, Edit3dic, Edit6dic, EditT0dic, Edit5dic,
                   Button1dic, Button2dic});
}
