// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/plot/plot_geometry.h"
#include "gui/plot/plot_painter.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace {

// What a press of "Plotting..." costs on the dicentric page's designed
// 779 x 645 picture: the display list and its painting, texts included.
// Arguments are the upper dose in pico-gray: 5 Gy, 0.05 Gy, 1e-6 Gy, 1e-12 Gy.
void BM_PlotDraw(benchmark::State &state) {
    const double upper = static_cast<double>(state.range(0)) * 1e-12;
    const karvela::PlotValues values{
        0.01645, 0.04925, {0.6 * upper, 0.8 * upper, upper}, {0.11, 0.2, 0.29}};
    const karvela::PlotPage page = karvela::dicentricPlotPage();
    QImage image(779, 645, QImage::Format_RGB32);
    for (auto _ : state) {
        karvela::paintPlot(image, karvela::plotGeometry(779, 645, page, values, '.'));
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PlotDraw)
    ->Arg(5'000'000'000'000)
    ->Arg(50'000'000'000)
    ->Arg(1'000'000)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

} // namespace
