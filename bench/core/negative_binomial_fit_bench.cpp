// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/calibration/curve_fit.h"

#include "../barquinero_points.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using karvela::DosePoint;
using karvela::FamilyChoice;
using karvela::FitOptions;
using karvela::Model;
using karvela::pointFromDistribution;

// A micronucleus-like calibration: 0 to 6 Gy in steps of 0.5, 2000 to 5000
// binucleated cells a dose, counts 0..8 in the proportions of a negative
// binomial of mean 0.02 + 0.027 D + 0.0035 D² and size 0.7, rounded (strongly
// over-dispersed, as micronuclei are).
std::vector<DosePoint> micronuclei() {
    std::vector<DosePoint> points;
    constexpr double theta = 0.7;
    for (int i = 0; i <= 12; ++i) {
        const double dose = 0.5 * i;
        const double cells = 2000 + 250 * i;
        const double m = 0.02 + 0.027 * dose + 0.0035 * dose * dose;
        std::vector<std::int64_t> counts;
        double p = std::pow(theta / (theta + m), theta);
        for (int k = 0; k <= 8; ++k) {
            counts.push_back(std::llround(cells * p));
            p *= (k + theta) / (k + 1) * m / (theta + m);
        }
        points.push_back(pointFromDistribution(dose, std::move(counts)));
    }
    return points;
}

void fitBench(benchmark::State &state, const std::vector<DosePoint> &points, Model model) {
    FitOptions options;
    options.model = model;
    options.family = FamilyChoice::NegativeBinomial;
    if (!karvela::fitCurve(points, options)) {
        state.SkipWithError("the table does not fit");
        return;
    }
    for (auto _ : state) {
        auto fit = karvela::fitCurve(points, options);
        benchmark::DoNotOptimize(fit);
    }
}

// The goal is under 5 ms a fit of the micronucleus table, the Poisson fit
// that starts it included.
void BM_NegativeBinomialFitMicronuclei(benchmark::State &state) {
    fitBench(state, micronuclei(), Model::LinearQuadratic);
}
BENCHMARK(BM_NegativeBinomialFitMicronuclei)->Unit(benchmark::kMicrosecond);

void BM_NegativeBinomialFitMicronucleiLinear(benchmark::State &state) {
    fitBench(state, micronuclei(), Model::Linear);
}
BENCHMARK(BM_NegativeBinomialFitMicronucleiLinear)->Unit(benchmark::kMicrosecond);

void BM_NegativeBinomialFitBarquinero(benchmark::State &state) {
    fitBench(state, karvela::bench::barquineroPoints(), Model::LinearQuadratic);
}
BENCHMARK(BM_NegativeBinomialFitBarquinero)->Unit(benchmark::kMicrosecond);

} // namespace
