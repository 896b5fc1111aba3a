// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/calibration/counts_csv.h"
#include "core/calibration/curve_fit.h"

#include "../barquinero_points.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using karvela::DosePoint;

// A counts file of 1,000 dose points from 0 to 5 Gy, cells with 0..5
// aberrations spread as Poisson counts on Y = 0.001 + 0.02 D + 0.06 D², each
// row a little off its expectation (a fixed pseudo-random walk, the same file
// every run).
std::string thousandPointFile() {
    std::string text = "D,C0,C1,C2,C3,C4,C5\n";
    std::uint32_t state = 12345;
    const auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / 16777216.0;
    };
    for (int i = 0; i < 1000; ++i) {
        const double dose = 5.0 * i / 999;
        const double cells = 200 + 4800 * next();
        const double yield = 0.001 + 0.02 * dose + 0.06 * dose * dose;
        text += std::to_string(std::round(dose * 1000) / 1000).substr(0, 5);
        double p = std::exp(-yield);
        for (int k = 0; k <= 5; ++k) {
            const double expected = cells * p * (0.9 + 0.2 * next());
            text += ',' + std::to_string(static_cast<long long>(std::llround(expected)));
            p *= yield / (k + 1);
        }
        text += '\n';
    }
    return text;
}

// One fit of eleven dose points, with the dispersion of each: what "Fit" in
// the window and karvela-cli fit compute.
void BM_FitElevenDosePoints(benchmark::State &state) {
    const std::vector<DosePoint> points = karvela::bench::barquineroPoints();
    for (auto _ : state) {
        auto fit = karvela::fitCurve(points, karvela::FitOptions{});
        benchmark::DoNotOptimize(fit);
    }
}
BENCHMARK(BM_FitElevenDosePoints);

// Reading a counts file of 1,000 dose points from its text and fitting it.
void BM_ReadAndFitThousandPointFile(benchmark::State &state) {
    const std::string file = thousandPointFile();
    {
        const auto table = karvela::readCountsCsv(file, "bench.csv");
        if (!table || !karvela::fitCurve(table->points, karvela::FitOptions{})) {
            state.SkipWithError("the generated file does not read or fit");
            return;
        }
    }
    for (auto _ : state) {
        auto table = karvela::readCountsCsv(file, "bench.csv");
        auto fit = karvela::fitCurve(table->points, karvela::FitOptions{});
        benchmark::DoNotOptimize(fit);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_ReadAndFitThousandPointFile)->Unit(benchmark::kMicrosecond);

} // namespace
