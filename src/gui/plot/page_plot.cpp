// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/plot/page_plot.h"

#include "core/messages/messages.h"
#include "gui/platform/notation.h"
#include "gui/platform/platform.h"
#include "gui/plot/picture_export.h"
#include "gui/plot/plot_painter.h"
#include "gui/widgets/plot_picture.h"

namespace karvela {

// Paints plots and turned text into the image a PlotPicture holds, and exports that image as a
// JPEG. Drawing changes the image first and then calls update(), which schedules the repaint of
// the widget. Geometry is computed from the image's current width and height.
void drawPlot(PlotPicture *picture, const PlotPage &page, const PlotValues &values) {
    QImage &image = picture->image();
    paintPlot(image, plotGeometry(image.width(), image.height(), page, values, decimalSeparator()));
    picture->update();
}

void clearPlot(PlotPicture *picture) {
    picture->image().fill(Qt::white);
    picture->update();
}

void textOutAngle(PlotPicture *picture, int x, int y, int angle, int size, const QString &text) {
    if (text.isEmpty())
        return;
    QImage &image = picture->image();
    // An image 241 high leaves 201 and gets width 10; one 240 high leaves 200 and gets 5.
    const int charWidth = image.height() - 40 > 200 ? 10 : 5;
    paintPlot(image, {Text{x, y, text.toStdString(), true, size, angle, charWidth}});
    picture->update();
}

void savePlotAsPicture(QWidget *window, const FileDialogSetup &dialog, const PlotPicture &picture) {
    // Tested before the dialog opens, so the user isn't asked for a name in vain; imageIfAny() is
    // dereferenced below on the strength of it.
    if (!picture.hasImage()) {
        platform().showError(window, QString::fromUtf8(messages::NoImageCaption),
                             QString::fromUtf8(messages::DrawPlotFirst));
        return;
    }
    const auto fileName = platform().chooseFile(window, dialog);
    if (!fileName)
        return;
    // JPEG whatever the name or filter; an existing file is replaced only by a
    // complete new one.
    const QString error = savePictureAsJpeg(*picture.imageIfAny(), *fileName);
    // An empty string means the picture was saved.
    if (!error.isEmpty())
        platform().showError(window, QString::fromUtf8(messages::ErrorCaption),
                             QString::fromUtf8(messages::PictureSaveFailed) + error);
}

} // namespace karvela
