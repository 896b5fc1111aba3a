// SPDX-License-Identifier: GPL-3.0-or-later
// The plots of the three pages: drawing from the page state, redrawing after a
// resize, rotated titles, and "Save Plot As Picture...".
#include "gui/window/tform1.h"

#include "core/messages/messages.h"
#include "gui/plot/picture_export.h"
#include "core/plot/plot_geometry.h"
#include "gui/plot/plot_painter.h"
#include "gui/plot/plot_picture.h"

#include <QTabWidget>

using namespace karvela;

namespace {

// Connects the form's stored results to its three plot pictures. A resized signal leads to a
// handler that whitens the picture and, if a plot was requested and the results it tests are
// non-zero, draws again from the form's fields. The menu action saves the picture of the current
// tab. Drawing goes through the image and then update(), so a plot can be rebuilt at any size
// without repeating the calculation.
void draw(PlotPicture *picture, const PlotPage &page, const PlotValues &values, char separator) {
    QImage &image = picture->image();
    paintPlot(image, plotGeometry(image.width(), image.height(), page, values, separator));
    picture->update();
}

// A resize clears the picture (creating its image at the control's size the
// first time) and redraws the stored results when the page asked for a plot.
void clearAfterResize(PlotPicture *picture) {
    picture->image().fill(Qt::white);
    picture->update();
}

void textOutAngle(PlotPicture *picture, int x, int y, int angle, int size, const QString &text) {
    // Empty text leaves the picture as it is and schedules no repaint.
    if (text.isEmpty())
        return;
    QImage &image = picture->image();
    // The character width follows the picture's height: 300 leaves 260 and gives 10, while 200
    // leaves 160 and gives 5.
    const int charWidth = image.height() - 40 > 200 ? 10 : 5;
    paintPlot(image, {Text{x, y, text.toStdString(), true, size, angle, charWidth}});
    picture->update();
}

} // namespace

void TForm1::connectPlots() {
    // Call this once, after the pictures and the menu item exist: a second call would connect each
    // signal again, and every resize would then run its handler twice.
    connect(ImagePlotDic, &PlotPicture::resized, this, &TForm1::ImagePlotDicResize);
    connect(ImagePlot, &PlotPicture::resized, this, &TForm1::ImagePlotResize);
    connect(ImagePlotMulti, &PlotPicture::resized, this, &TForm1::ImagePlotMultiResize);
    connect(MenuItem6, &QAction::triggered, this, &TForm1::MenuItem6Click);
}

void TForm1::PlotDic() {
    // The doses and the yields are each given as lower, central, upper, and the two triples must
    // keep the same order.
    draw(ImagePlotDic, dicentricPlotPage(),
         {AlphaDic, BetaDic, {DoseLowerDic, DoseDic, DoseUpperDic}, {FLowerDic, FDic, FUpperDic}},
         decimalSeparator());
}

void TForm1::Plot() {
    draw(ImagePlot, fishPlotPage(),
         {Alpha, Beta, {DoseLower, Dose, DoseUpper}, {FGenomeLower, FGenome, FGenomeUpper}},
         decimalSeparator());
}

void TForm1::PlotMulti() {
    // Shares the page description with Plot(); only the picture and the values differ.
    draw(ImagePlotMulti, fishPlotPage(),
         {AlphaMulti,
          BetaMulti,
          {DoseLowerMulti, DoseMulti, DoseUpperMulti},
          {FGenomeLowerMulti, FGenomeMulti, FGenomeUpperMulti}},
         decimalSeparator());
}

void TForm1::TextOutAngleDic(int X, int Y, int Angle, int Size, const QString &Text) {
    textOutAngle(ImagePlotDic, X, Y, Angle, Size, Text);
}

void TForm1::TextOutAngle(int X, int Y, int Angle, int Size, const QString &Text) {
    textOutAngle(ImagePlot, X, Y, Angle, Size, Text);
}

void TForm1::TextOutAngleMulti(int X, int Y, int Angle, int Size, const QString &Text) {
    textOutAngle(ImagePlotMulti, X, Y, Angle, Size, Text);
}

void TForm1::ImagePlotDicResize() {
    clearAfterResize(ImagePlotDic);
    // Zero stands for no result here, so a zero dose or yield leaves the picture white even when a
    // plot was requested.
    if (DoseDic != 0 && FDic != 0 && PlotRequestedDic)
        PlotDic();
}

void TForm1::ImagePlotResize() {
    clearAfterResize(ImagePlot);
    // The guard tests Fp and FFish, while Plot() draws the FGenome values; all conditions must
    // hold before anything is redrawn.
    if (Dose != 0 && Fp != 0 && FFish != 0 && PlotRequested)
        Plot();
}

void TForm1::ImagePlotMultiResize() {
    clearAfterResize(ImagePlotMulti);
    // Uses the Multi fields alone, so this plot's redrawing doesn't depend on the results behind
    // ImagePlot.
    if (DoseMulti != 0 && DMulti != 0 && FFishMulti != 0 && PlotRequestedMulti)
        PlotMulti();
}

void TForm1::MenuItem6Click() {
    // Set on the form's own setup, so it stays on for later uses; it makes chooseFile() ask again
    // when the folder doesn't exist.
    SavePictureDialog1.folderMustExist = true;
    // Any current tab other than TabSheet1 and TabSheet2 falls through to ImagePlotDic.
    PlotPicture *picture = TabControl1->currentWidget() == TabSheet1   ? ImagePlot
                           : TabControl1->currentWidget() == TabSheet2 ? ImagePlotMulti
                                                                       : ImagePlotDic;
    // Must precede the save, which dereferences imageIfAny().
    if (!picture->hasImage()) {
        platform().showError(this, QString::fromUtf8(messages::NoImageCaption),
                             QString::fromUtf8(messages::DrawPlotFirst));
        return;
    }
    const auto fileName = platform().chooseFile(this, SavePictureDialog1);
    if (!fileName)
        return;
    // JPEG whatever the name or filter; an existing file is replaced only by a
    // complete new one.
    const QString error = savePictureAsJpeg(*picture->imageIfAny(), *fileName);
    if (!error.isEmpty())
        platform().showError(this, QString::fromUtf8(messages::ErrorCaption),
                             QString::fromUtf8(messages::PictureSaveFailed) + error);
}
