// SPDX-License-Identifier: GPL-3.0-or-later
// What the Case Assessment window computes per case once the heterogeneous
// estimate and a mixed gamma + neutron field are asked for, and the test of
// the case's count that its screening line words: a recomputation of many
// cases runs these once a case. The counts move on every call so that
// nothing is hoisted out of the loop.

#include "../reference_curve.h"
#include "core/assessment/background_test.h"
#include "core/assessment/case_assessment.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

karvela::AssessmentPlan plan(bool sections) {
    karvela::AssessmentPlan p;
    p.curve = karvela::bench::referenceExposureCurve();
    p.methods = {karvela::Method::Merkle83};
    p.partial = sections;
    p.heterogeneous = sections;
    if (sections) {
        karvela::CalibrationCurve neutron;
        neutron.model = karvela::Model::Linear;
        neutron.coefficients = {1.6659305e-3, 0.77187898, 0};
        neutron.fitted = {true, true, false};
        neutron.covariance =
            karvela::Covariance{{{1e-6, -6.5181e-6, 0}, {-6.5181e-6, 8.09816e-3, 0}, {0, 0, 0}}};
        p.mixedField = karvela::AssessmentPlan::NeutronField{
            *karvela::exposureCurve(neutron, std::nullopt), karvela::MixedField{1.78, 0}};
    }
    return p;
}

// An over-dispersed case (a mixture of two yields), its two-aberration count
// moving between 15 and 25; without the sections (0) and with all three (1),
// so that their cost shows against the primary method's alone.
void BM_CaseWithSections(benchmark::State &state) {
    const karvela::AssessmentPlan p = plan(state.range(0) != 0);
    std::int64_t twos = 19;
    for (auto _ : state) {
        twos = twos < 25 ? twos + 1 : 15;
        const karvela::DosePoint counts =
            karvela::pointFromDistribution(0, {160, 55, twos, 17, 9, 4});
        karvela::CaseAssessment a = karvela::assessCase(p, counts);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_CaseWithSections)->Arg(0)->Arg(1);

// The screening line's test and its words for a case of 1000 cells whose
// count moves about the decision threshold.
void BM_ScreeningLineTest(benchmark::State &state) {
    const karvela::AssessmentPlan p = plan(false);
    std::int64_t x = 0;
    for (auto _ : state) {
        x = x < 8 ? x + 1 : 0;
        const karvela::CaseSummary s = karvela::summarizeCase(karvela::pointFromTotals(0, 1000, x));
        const auto test = karvela::caseBackgroundTest(p, s);
        std::string words = karvela::backgroundTestInWords(**test, '.');
        benchmark::DoNotOptimize(words);
    }
}
BENCHMARK(BM_ScreeningLineTest);

} // namespace
