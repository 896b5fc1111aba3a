// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/dose/dose_curve.h"
#include "core/dose/yield_limits.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// One Calculate's arithmetic: the yield with its limits and the three doses.
// Count and coefficient move a little on every call so that nothing is hoisted
// out of the loop.
void BM_YieldAndDoseTripleAcute(benchmark::State &state) {
    std::int32_t n = 20;
    double alpha = 0.01645;
    for (auto _ : state) {
        const karvela::Triple F = karvela::YieldLimits(n, 100);
        karvela::Triple D =
            karvela::DoseTriple(alpha, 0.04925, 0.000476, 1.0, F.value, F.lower, F.upper);
        benchmark::DoNotOptimize(D);
        n = n < 60 ? n + 1 : 1;
        alpha = alpha < 0.02 ? alpha + 1e-6 : 0.01645;
    }
}
BENCHMARK(BM_YieldAndDoseTripleAcute);

// The same for a protracted exposure, with the protraction factor taken each time.
void BM_YieldAndDoseTripleProtracted(benchmark::State &state) {
    std::int32_t n = 20;
    double t = 1.0;
    for (auto _ : state) {
        const karvela::Triple F = karvela::YieldLimits(n, 100);
        const double G = karvela::ProtractionFactor(t, 2.0);
        karvela::Triple D =
            karvela::DoseTriple(0.01645, 0.04925, 0.000476, G, F.value, F.lower, F.upper);
        benchmark::DoNotOptimize(D);
        n = n < 60 ? n + 1 : 1;
        t = t < 30.0 ? t * 1.5 : 1e-6;
    }
}
BENCHMARK(BM_YieldAndDoseTripleProtracted);

} // namespace
