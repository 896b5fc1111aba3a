// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/plot/plot_geometry.h"

#include <QImage>

#include <vector>

namespace karvela {

// Replays a plot's display list onto the image, in order. The image should be
// the size the list was made for; anything beyond its edges is clipped.
void paintPlot(QImage &image, const std::vector<PlotItem> &items);

} // namespace karvela
