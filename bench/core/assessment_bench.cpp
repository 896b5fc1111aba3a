// SPDX-License-Identifier: GPL-3.0-or-later
// One case by each method, on the reference curve with its covariance: the
// case summary and the estimate, as the command line runs them per row. The
// count moves on every call so that nothing is hoisted out of the loop.

#include "../reference_curve.h"
#include "core/assessment/case_assessment.h"
#include "core/assessment/mixed_field.h"
#include "core/assessment/partial_body.h"
#include "core/assessment/whole_body.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>

namespace {

const karvela::ExposureCurve &curve() {
    static const karvela::ExposureCurve c = karvela::bench::referenceExposureCurve();
    return c;
}

// Example 1 with its one-dicentric count moving between 20 and 40.
karvela::DosePoint nextCase(std::int64_t &ones) {
    ones = ones < 40 ? ones + 1 : 20;
    return karvela::pointFromDistribution(0, {302, ones, 22, 8, 1, 0});
}

void BM_WholeBody(benchmark::State &state, karvela::Method method) {
    std::int64_t ones = 28;
    for (auto _ : state) {
        const karvela::DosePoint counts = nextCase(ones);
        const karvela::CaseSummary summary = karvela::summarizeCase(counts);
        karvela::DoseEstimate e = karvela::estimateWholeBody(curve(), counts, summary, {}, method);
        benchmark::DoNotOptimize(e);
    }
}
BENCHMARK_CAPTURE(BM_WholeBody, normal, karvela::Method::Normal);
BENCHMARK_CAPTURE(BM_WholeBody, exact_poisson, karvela::Method::ExactPoisson);
BENCHMARK_CAPTURE(BM_WholeBody, merkle_83, karvela::Method::Merkle83);
BENCHMARK_CAPTURE(BM_WholeBody, merkle_95, karvela::Method::Merkle95);
BENCHMARK_CAPTURE(BM_WholeBody, delta, karvela::Method::Delta);

void BM_Dolphin(benchmark::State &state) {
    std::int64_t ones = 28;
    for (auto _ : state) {
        const karvela::DosePoint counts = nextCase(ones);
        auto e = karvela::estimateDolphin(curve(), counts);
        benchmark::DoNotOptimize(e);
    }
}
BENCHMARK(BM_Dolphin);

// Dolphin's estimate when its lambda is solved afresh: the fractions X/(N - C0)
// of BM_Dolphin are kept after their first case, these (331 to 371 cells with
// aberrations, in lowest terms but for 410/369) lie beyond what is kept.
void BM_DolphinSolved(benchmark::State &state) {
    std::int64_t ones = 300;
    for (auto _ : state) {
        ones = ones < 340 ? ones + 1 : 300;
        const karvela::DosePoint counts =
            karvela::pointFromDistribution(0, {30000, ones, 22, 8, 1, 0});
        auto e = karvela::estimateDolphin(curve(), counts);
        benchmark::DoNotOptimize(e);
    }
}
BENCHMARK(BM_DolphinSolved);

// A whole case as the command line assesses each row: merkle-83 with
// Dolphin, and the case's notes (example 1 is over-dispersed, and its dose is
// checked against the highest calibration dose).
// The plan of a case from a fitted curve: Dolphin's estimate and the notes,
// the curve's assay and calibrated range known.
karvela::AssessmentPlan fittedCurvePlan() {
    karvela::AssessmentPlan plan;
    plan.curve = curve();
    plan.partial = true;
    plan.curveAssay = karvela::Assay::Dicentric;
    plan.highestCalibrationDose = 5;
    return plan;
}

void BM_AssessCase(benchmark::State &state) {
    const karvela::AssessmentPlan plan = fittedCurvePlan();
    std::int64_t ones = 28;
    for (auto _ : state) {
        karvela::CaseAssessment a = karvela::assessCase(plan, nextCase(ones));
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_AssessCase);

// A whole case by all five methods with Dolphin, as
// `estimate --method normal,exact-poisson,merkle-83,merkle-95,delta --partial`
// assesses each row. The counts repeat, so Garwood's limits come from the kept
// ones after the first pass: BM_GarwoodLimits is what a count costs the first
// time.
void BM_AssessCaseAllMethods(benchmark::State &state) {
    karvela::AssessmentPlan plan = fittedCurvePlan();
    plan.methods = {karvela::Method::Normal, karvela::Method::ExactPoisson,
                    karvela::Method::Merkle83, karvela::Method::Merkle95, karvela::Method::Delta};
    plan.primary = karvela::Method::Normal;
    std::int64_t ones = 28;
    for (auto _ : state) {
        karvela::CaseAssessment a = karvela::assessCase(plan, nextCase(ones));
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_AssessCaseAllMethods);

// A case by the Bayesian posterior beside merkle-83, as `estimate --method
// merkle-83,bayes` assesses each row: the posterior's integrals, against
// BM_AssessCase's merkle-83 and Dolphin.
void BM_AssessCaseBayes(benchmark::State &state) {
    karvela::AssessmentPlan plan = fittedCurvePlan();
    plan.partial = false;
    plan.methods = {karvela::Method::Merkle83, karvela::Method::Bayes};
    plan.primary = karvela::Method::Merkle83;
    std::int64_t ones = 28;
    for (auto _ : state) {
        karvela::CaseAssessment a = karvela::assessCase(plan, nextCase(ones));
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_AssessCaseBayes);

// A case with the heterogeneous estimate and a mixed gamma and neutron field
// on top of merkle-83 and Dolphin, as `estimate --partial --heterogeneous
// --neutron-curve ... --gamma-neutron-ratio 1.78` assesses each row: a
// mixture of Pujol et al. (2016) whose fit exists (its one-dicentric count
// moving between 45 and 65), and example 1, whose maximum is on the boundary
// l2 = 0, so the fit stops at the boundary test.
void BM_AssessCaseHeterogeneousMixedField(benchmark::State &state, bool fitted) {
    karvela::AssessmentPlan plan = fittedCurvePlan();
    plan.heterogeneous = true;
    karvela::CalibrationCurve neutron;
    neutron.model = karvela::Model::Linear;
    neutron.coefficients = {1.6659305e-3, 0.77187898, 0};
    neutron.fitted = {true, true, false};
    neutron.covariance =
        karvela::Covariance{{{1e-6, -6.5181e-6, 0}, {-6.5181e-6, 8.09816e-3, 0}, {0, 0, 0}}};
    plan.mixedField = karvela::AssessmentPlan::NeutronField{
        *karvela::exposureCurve(neutron, std::nullopt), karvela::MixedField{1.78, 0}};
    std::int64_t ones = fitted ? 55 : 28;
    for (auto _ : state) {
        karvela::DosePoint counts;
        if (fitted) {
            ones = ones < 65 ? ones + 1 : 45;
            counts = karvela::pointFromDistribution(0, {160, ones, 19, 17, 9, 4});
        } else {
            counts = nextCase(ones);
        }
        karvela::CaseAssessment a = karvela::assessCase(plan, counts);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK_CAPTURE(BM_AssessCaseHeterogeneousMixedField, mixture, true);
BENCHMARK_CAPTURE(BM_AssessCaseHeterogeneousMixedField, boundary, false);

// Garwood's 95% limits computed afresh, the count moving between 50 and 250.
void BM_GarwoodLimits(benchmark::State &state) {
    double count = 50;
    for (auto _ : state) {
        count = count < 250 ? count + 1 : 50;
        karvela::CountLimits limits = karvela::garwoodLimits(count, 0.05);
        benchmark::DoNotOptimize(limits);
    }
}
BENCHMARK(BM_GarwoodLimits);

// The screening limits of a case of n1 cells: dicentrics against C, and
// painted translocations (fg = 0.3) against Sigurdson's background count
// for a 50-year-old.
void BM_CaseScreening(benchmark::State &state, karvela::Assay assay) {
    karvela::AssessmentPlan plan;
    plan.curve = curve();
    plan.assay = assay;
    if (assay == karvela::Assay::Translocation) {
        plan.k = 1 / 0.3;
        plan.sigurdson = karvela::BackgroundFactors{50};
    }
    std::int64_t cells = 500;
    for (auto _ : state) {
        cells = cells < 1500 ? cells + 1 : 500;
        auto limits = karvela::caseScreening(plan, cells);
        benchmark::DoNotOptimize(limits);
    }
}
BENCHMARK_CAPTURE(BM_CaseScreening, dicentric, karvela::Assay::Dicentric);
BENCHMARK_CAPTURE(BM_CaseScreening, translocation, karvela::Assay::Translocation);

} // namespace
