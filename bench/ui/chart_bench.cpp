// SPDX-License-Identifier: GPL-3.0-or-later
// The charts of a case assessment: made from the results, and painted as the
// Case Assessment window paints them on every update, for many cases.

#include "../reference_curve.h"
#include "core/chart/case_charts.h"
#include "report/chart_painter.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

std::vector<karvela::TriageRow> triageRows(std::int64_t n) {
    std::vector<karvela::TriageRow> rows;
    for (std::int64_t i = 0; i < n; ++i) {
        const double dose = 0.05 * static_cast<double>(i % 97);
        rows.push_back({"case " + std::to_string(i + 1), {dose * 0.8, dose, dose * 1.2 + 0.1}});
    }
    return rows;
}

void BM_TriageChart(benchmark::State &state) {
    const auto rows = triageRows(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(karvela::triageChart(rows, {}, '.'));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TriageChart)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PaintTriageChart(benchmark::State &state) {
    // Made once before the loop, so only painting is timed.
    const karvela::Chart chart = karvela::triageChart(triageRows(state.range(0)), {}, '.');
    QImage image(380, 420, QImage::Format_RGB32);
    for (auto _ : state) {
        // A new QImage holds uninitialised pixels, and later passes would otherwise paint over the
        // previous chart.
        image.fill(Qt::white);
        // Scoped to one pass, so painting has ended before the next fill.
        QPainter painter(&image);
        karvela::paintChart(painter, QRectF(image.rect()), chart);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PaintTriageChart)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PaintCurveChart(benchmark::State &state) {
    // The middle mark lies on the curve: dose 1.93 gives 0.0013 + 0.0406 + 0.2348, about 0.277.
    const karvela::Chart chart = karvela::curveChart(
        karvela::bench::referenceExposureCurve(),
        karvela::CaseMarks{{0.24, 0.277, 0.32}, {1.71, 1.93, 2.19}}, "Dicentrics per cell", '.');
    QImage image(380, 420, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        karvela::paintChart(painter, QRectF(image.rect()), chart);
    }
}
BENCHMARK(BM_PaintCurveChart)->Unit(benchmark::kMillisecond);

} // namespace
