// SPDX-License-Identifier: GPL-3.0-or-later
// One Bayesian dose estimate per case, as `estimate --method bayes` would run
// it per row: the grid and the refined mode, the integrals of the mass, mean
// and sd, the 95% highest-density interval and three band probabilities. The
// count moves on every call so that nothing is carried from one case to the
// next.

#include "../reference_curve.h"
#include "core/assessment/bayes_dose.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// Example 1 and its neighbours on the curve with its covariance: the
// negative-binomial likelihood.
void BM_BayesDose(benchmark::State &state) {
    const karvela::ExposureCurve curve = karvela::bench::referenceExposureCurve();
    std::int64_t aberrations = 90;
    for (auto _ : state) {
        aberrations = aberrations < 110 ? aberrations + 1 : 90;
        auto e = karvela::estimateBayesDose(curve, 361, aberrations);
        if (!e)
            state.SkipWithError(e.error().c_str());
        benchmark::DoNotOptimize(e);
    }
}
BENCHMARK(BM_BayesDose);

// The same under a gamma prior, whose support has no upper bound to stop at.
void BM_BayesDoseGammaPrior(benchmark::State &state) {
    const karvela::ExposureCurve curve = karvela::bench::referenceExposureCurve();
    const karvela::BayesPrior prior = karvela::gammaPrior(4, 2);
    std::int64_t aberrations = 90;
    for (auto _ : state) {
        aberrations = aberrations < 110 ? aberrations + 1 : 90;
        auto e = karvela::estimateBayesDose(curve, 361, aberrations, prior);
        if (!e)
            state.SkipWithError(e.error().c_str());
        benchmark::DoNotOptimize(e);
    }
}
BENCHMARK(BM_BayesDoseGammaPrior);

// A large count (20,000 cells scored by an automated system): the
// negative-binomial sum taken by Stirling's series.
void BM_BayesDoseLargeCount(benchmark::State &state) {
    const karvela::ExposureCurve curve = karvela::bench::referenceExposureCurve();
    std::int64_t aberrations = 1900;
    for (auto _ : state) {
        aberrations = aberrations < 2100 ? aberrations + 1 : 1900;
        auto e = karvela::estimateBayesDose(curve, 20000, aberrations);
        if (!e)
            state.SkipWithError(e.error().c_str());
        benchmark::DoNotOptimize(e);
    }
}
BENCHMARK(BM_BayesDoseLargeCount);

} // namespace
