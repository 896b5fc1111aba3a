// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A page's plot on its drawing surface, and "Save Plot As Picture...".

#include "core/plot/plot_geometry.h"

#include <QString>

class QWidget;

namespace karvela {

class PlotPicture;
struct FileDialogSetup;

// Draws the plot of values over what the picture holds.
void drawPlot(PlotPicture *picture, const PlotPage &page, const PlotValues &values);
// A resize clears the picture (creating its image at the control's size the
// first time); the page then redraws its stored results if it asked for a plot.
void clearPlot(PlotPicture *picture);
// Text in Tahoma, size pixels high, turned angle degrees counter-clockwise,
// starting at (x, y).
void textOutAngle(PlotPicture *picture, int x, int y, int angle, int size, const QString &text);
// Asks for a file name and writes the picture there as a JPEG; tells the user
// when there is no plot yet or the file could not be written.
void savePlotAsPicture(QWidget *window, const FileDialogSetup &dialog, const PlotPicture &picture);

} // namespace karvela
