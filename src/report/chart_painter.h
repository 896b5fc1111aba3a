// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Paints a chart into a rectangle of any QPainter: a widget on the screen, or
// a PDF page, where every mark stays a vector. Qt Gui only.

#include "core/chart/chart.h"

#include <QRectF>

class QPainter;

namespace karvela {

// The title above, the axes with ticks and titles, the items clipped to the
// plot area, the legend in a row at the bottom. Sizes are in
// points of the painter's device, so a chart reads alike on a screen and on
// paper.
void paintChart(QPainter &painter, const QRectF &area, const Chart &chart);

} // namespace karvela
