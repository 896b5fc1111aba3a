// SPDX-License-Identifier: GPL-3.0-or-later
// The case report of 1 and of 1,000 cases: building the document in the core,
// and writing it as a PDF through Qt (layout twice, painting, the safe save),
// into a temporary folder. The cases are assessed once, outside the loop, as
// the command line has them by the time it writes the report.

#include "../reference_curve.h"
#include "core/assessment/case_assessment.h"
#include "core/report/case_report.h"
#include "gui/report/pdf_report.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdint>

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

} // namespace
