// SPDX-License-Identifier: GPL-3.0-or-later
// The doses of one case in a mixed gamma and neutron field, and the exact
// comparison of a count with its control or a known rate: what a laboratory
// runs per case after an accident or in screening. The count moves on every
// call so that nothing is hoisted out of the loop.

#include "../reference_curve.h"
#include "core/assessment/mixed_field.h"
#include "core/assessment/screening.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

const karvela::ExposureCurve &gammaCurve() {
    static const karvela::ExposureCurve c = karvela::bench::referenceExposureCurve();
    return c;
}

// A linear neutron curve with a covariance, so that both curves' parts of
// the variance are computed.
const karvela::ExposureCurve &neutronCurve() {
    static const karvela::ExposureCurve c = [] {
        karvela::CalibrationCurve curve;
        curve.model = karvela::Model::Linear;
        curve.coefficients = {1.6659305e-3, 0.77187898, 0};
        curve.covariance =
            karvela::Covariance{{{1e-6, -6.5181e-6, 0}, {-6.5181e-6, 8.09816e-3, 0}, {0, 0, 0}}};
        return *karvela::exposureCurve(curve, std::nullopt);
    }();
    return c;
}

// A criticality case, 9, 24, 8, 15, 6 cells with 0..4 dicentrics, its
// one-dicentric count moving between 20 and 30; with P > 0 the pure-neutron
// beta is held at 0 as well.
void BM_MixedField(benchmark::State &state) {
    const karvela::MixedField field{1.78, static_cast<double>(state.range(0)) / 10};
    std::int64_t ones = 24;
    for (auto _ : state) {
        ones = ones < 30 ? ones + 1 : 20;
        const karvela::DosePoint counts = karvela::pointFromDistribution(0, {9, ones, 8, 15, 6});
        const karvela::CaseSummary summary = karvela::summarizeCase(counts);
        karvela::MixedFieldEstimate e =
            karvela::estimateMixedField(gammaCurve(), neutronCurve(), field, summary);
        benchmark::DoNotOptimize(e);
    }
}
BENCHMARK(BM_MixedField)->Arg(0)->Arg(1);

// A count in n1 cells against 4 in 1000 control cells, the count moving about
// the decision threshold: the conditional binomial test.
void BM_ControlPValue(benchmark::State &state) {
    const std::int64_t cells = state.range(0);
    const karvela::ControlSample control{4, 1000};
    const std::int64_t base = cells / 100;
    std::int64_t y = base;
    for (auto _ : state) {
        y = y < base + 10 ? y + 1 : base;
        auto c = karvela::compareWithBackground(y, cells, control);
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_ControlPValue)->Arg(200)->Arg(1000)->Arg(100000);

// The same against a known rate of 0.001 per cell: the exact Poisson test.
void BM_RatePValue(benchmark::State &state) {
    const std::int64_t cells = state.range(0);
    const std::int64_t base = cells / 1000;
    std::int64_t y = base;
    for (auto _ : state) {
        y = y < base + 10 ? y + 1 : base;
        auto c = karvela::compareWithBackground(y, cells, 0.001);
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_RatePValue)->Arg(1000)->Arg(100000);

} // namespace
