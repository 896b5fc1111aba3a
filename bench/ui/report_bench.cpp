// SPDX-License-Identifier: GPL-3.0-or-later
// The case report of 1 and of 1,000 cases: building the document in the core,
// and writing it as a PDF through Qt (layout twice, painting, the safe save),
// into a temporary folder. The cases are assessed once, outside the loop, as
// the command line has them by the time it writes the report. The same for
// the fit report of 11 dose points (as many as a laboratory's calibration
// has) and of 200, whose counts table runs over pages.

#include "../reference_curve.h"
#include "core/assessment/case_assessment.h"
#include "core/calibration/curve_fit.h"
#include "core/report/case_report.h"
#include "core/report/fit_report.h"
#include "report/pdf_report.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

karvela::CaseReportInput input(std::int64_t cases) {
    karvela::CaseReportInput in;
    in.version = "1.0";
    in.date = "2026-12-14";
    in.separator = ',';
    in.curveSource = "barquinero.kvcurve";
    in.plan.curve = karvela::bench::referenceExposureCurve();
    in.plan.methods = {karvela::Method::Merkle83, karvela::Method::Delta};
    in.plan.partial = true;
    for (std::int64_t i = 0; i < cases; ++i) {
        const auto counts = karvela::pointFromDistribution(0, {302, 20 + i % 21, 22, 8, 1, 0});
        in.cases.push_back(
            {"case " + std::to_string(i + 1), counts, karvela::assessCase(in.plan, counts)});
    }
    return in;
}

void BM_CaseReportDocument(benchmark::State &state) {
    const karvela::CaseReportInput in = input(state.range(0));
    for (auto _ : state) {
        karvela::ReportDocument doc = karvela::caseReport(in);
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(BM_CaseReportDocument)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_CaseReportPdf(benchmark::State &state) {
    const karvela::ReportDocument doc = karvela::caseReport(input(state.range(0)));
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("report.pdf")).toStdString();
    for (auto _ : state) {
        if (auto problem = karvela::writeReportPdf(doc, path)) {
            state.SkipWithError(problem->c_str());
            break;
        }
    }
}
BENCHMARK(BM_CaseReportPdf)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);

// Dose points evenly from 0 to 5 Gy, cells with 0..5 aberrations spread as
// Poisson counts on Y = 0.001 + 0.02 D + 0.06 D², a little off by row.
std::vector<karvela::DosePoint> dosePoints(std::int64_t n) {
    std::vector<karvela::DosePoint> points;
    for (std::int64_t i = 0; i < n; ++i) {
        const double dose = 5.0 * static_cast<double>(i) / static_cast<double>(n - 1);
        const double yield = 0.001 + 0.02 * dose + 0.06 * dose * dose;
        std::vector<std::int64_t> distribution;
        double p = std::exp(-yield);
        for (int k = 0; k <= 5; ++k) {
            distribution.push_back(std::llround(2000 * p) + (i % 3));
            p *= yield / (k + 1);
        }
        points.push_back(karvela::pointFromDistribution(dose, std::move(distribution)));
    }
    return points;
}

karvela::FitReportInput fitInput(std::int64_t n) {
    karvela::FitReportInput in;
    in.version = "1.0";
    in.date = "2026-12-15";
    in.separator = ',';
    in.countsSource = "counts.csv";
    in.points = dosePoints(n);
    const auto fit = karvela::fitCurve(in.points, karvela::FitOptions{});
    if (fit) {
        in.curve = fit->curve;
        in.warnings = fit->warnings;
    }
    return in;
}

void BM_FitReportDocument(benchmark::State &state) {
    const karvela::FitReportInput in = fitInput(state.range(0));
    if (in.curve.points.empty()) {
        state.SkipWithError("the fit failed");
        return;
    }
    for (auto _ : state) {
        karvela::ReportDocument doc = karvela::fitReport(in);
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(BM_FitReportDocument)->Arg(11)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_FitReportPdf(benchmark::State &state) {
    const karvela::FitReportInput in = fitInput(state.range(0));
    if (in.curve.points.empty()) {
        state.SkipWithError("the fit failed");
        return;
    }
    const karvela::ReportDocument doc = karvela::fitReport(in);
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("fit.pdf")).toStdString();
    for (auto _ : state) {
        if (auto problem = karvela::writeReportPdf(doc, path)) {
            state.SkipWithError(problem->c_str());
            break;
        }
    }
}
BENCHMARK(BM_FitReportPdf)->Arg(11)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
