// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/plot/plot_geometry.h"

#include <benchmark/benchmark.h>

namespace {

// The display list of a dicentric plot on its designed 779 x 645 picture.
// The scans take 1300 points at 5 Gy, 1200 at 0.05 Gy and their bound of
// 20000 at 1e-6 and 1e-12 Gy.
void BM_PlotGeometry(benchmark::State &state) {
    const double upper = static_cast<double>(state.range(0)) * 1e-12;
    const karvela::PlotValues values{
        0.01645, 0.04925, {0.6 * upper, 0.8 * upper, upper}, {0.11, 0.2, 0.29}};
    const karvela::PlotPage page = karvela::dicentricPlotPage();
    for (auto _ : state) {
        auto items = karvela::plotGeometry(779, 645, page, values, '.');
        benchmark::DoNotOptimize(items.data());
    }
}
// Arguments in pico-gray: 5 Gy, 0.05 Gy, 1e-6 Gy, 1e-12 Gy.
BENCHMARK(BM_PlotGeometry)
    ->Arg(5'000'000'000'000)
    ->Arg(50'000'000'000)
    ->Arg(1'000'000)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

} // namespace
