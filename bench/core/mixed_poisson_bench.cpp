// SPDX-License-Identifier: GPL-3.0-or-later
// The mixed Poisson estimate of one case, as the command line would run it
// per row: the fit of (w, l1, l2) from every start, its covariance, both doses
// and the fraction irradiated. The cells with one dicentric move on every call
// so that nothing is hoisted out of the loop and the fit starts afresh.

#include "../reference_curve.h"
#include "core/assessment/mixed_poisson.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

void BM_MixedPoisson(benchmark::State &state) {
    const karvela::ExposureCurve curve = karvela::bench::referenceExposureCurve();
    std::int64_t ones = 55;
    for (auto _ : state) {
        ones = ones < 65 ? ones + 1 : 45;
        const karvela::DosePoint counts =
            karvela::pointFromDistribution(0, {160, ones, 19, 17, 9, 4});
        auto e = karvela::estimateMixedPoisson(curve, counts);
        if (!e)
            state.SkipWithError(e.error().c_str());
        benchmark::DoNotOptimize(e);
    }
}
BENCHMARK(BM_MixedPoisson);

// Example 1, which the first-order test at Dolphin's fit refuses before any
// mixture is fitted: what a partial-body case costs.
void BM_MixedPoissonAtDolphinsFit(benchmark::State &state) {
    const karvela::ExposureCurve curve = karvela::bench::referenceExposureCurve();
    std::int64_t ones = 20;
    for (auto _ : state) {
        ones = ones < 30 ? ones + 1 : 20;
        auto e = karvela::estimateMixedPoisson(
            curve, karvela::pointFromDistribution(0, {302, ones, 22, 8, 1, 0}));
        benchmark::DoNotOptimize(e);
    }
}
BENCHMARK(BM_MixedPoissonAtDolphinsFit);

} // namespace
