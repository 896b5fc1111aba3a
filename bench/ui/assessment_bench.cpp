// SPDX-License-Identifier: GPL-3.0-or-later
// The Case Assessment window's recomputation of every case, through the very
// function its background run calls, and the filling of its cases model from
// an imported file. The cases vary the way a laboratory's do, so that no two
// rows cost the same.

#include "../reference_curve.h"
#include "core/assessment/case_assessment.h"
#include "core/assessment/cases_csv.h"
#include "gui/assessment/assessment_runner.h"
#include "gui/assessment/case_assessment_window.h"
#include "gui/assessment/cases_model.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

std::vector<karvela::CaseRow> generatedCases(int n) {
    std::vector<karvela::CaseRow> rows;
    for (int i = 0; i < n; ++i) {
        karvela::CaseRow row;
        row.id = "case " + std::to_string(i + 1);
        row.counts =
            karvela::pointFromDistribution(0, {400 + i % 97, 10 + i % 53, i % 11, i % 3, 0, 0});
        row.line = i + 2;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::optional<karvela::DosePoint>> countsOf(const std::vector<karvela::CaseRow> &rows) {
    std::vector<std::optional<karvela::DosePoint>> counts;
    for (const karvela::CaseRow &row : rows)
        counts.emplace_back(row.counts);
    return counts;
}

// The window's default plan (merkle-83 alone), then every method with Dolphin.
void BM_AssessCases(benchmark::State &state, bool everything) {
    karvela::AssessmentPlan plan;
    plan.curve = karvela::bench::referenceExposureCurve();
    if (everything) {
        plan.methods = {karvela::Method::Normal, karvela::Method::ExactPoisson,
                        karvela::Method::Merkle83, karvela::Method::Merkle95,
                        karvela::Method::Delta};
        plan.partial = true;
    }
    const auto counts = countsOf(generatedCases(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        auto results = karvela::assessCases(plan, counts);
        benchmark::DoNotOptimize(results);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK_CAPTURE(BM_AssessCases, merkle_83, false)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AssessCases, all_methods_and_dolphin, true)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

// An import's cost in the model: the rows' texts, their counts read back and
// checked, and the view told once.
void BM_CasesModelImport(benchmark::State &state) {
    const auto rows = generatedCases(static_cast<int>(state.range(0)));
    karvela::CasesModel model;
    for (auto _ : state) {
        model.setCases(rows);
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CasesModelImport)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// A user's quick clicks on a large import: every method with Dolphin on a
// hundred thousand cases, a change of method that starts a recomputation,
// then 200 Add Case / Remove Case clicks while it runs, until the results are
// in. Run alone under /usr/bin/time -v, its peak resident size is what the
// window costs then (--benchmark_filter=QuickEdits).
void BM_QuickEditsDuringRecompute(benchmark::State &state) {
    for (auto _ : state) {
        TCaseAssessmentWindow window({});
        window.CoefficientCEdit->setText(QStringLiteral("0.00128033"));
        window.CoefficientAlphaEdit->setText(QStringLiteral("0.0210387"));
        window.CoefficientBetaEdit->setText(QStringLiteral("0.0630326"));
        const char *covariance[] = {"0.00000022222", "-0.0000015", "0.0000006",
                                    "0.000026601",   "-0.000016",  "0.000016059"};
        for (std::size_t i = 0; i < 6; ++i)
            window.CovarianceEdits[i]->setText(QString::fromLatin1(covariance[i]));
        for (QCheckBox *box : {window.NormalBox, window.ExactPoissonBox, window.Merkle95Box,
                               window.DeltaBox, window.PartialBox})
            box->setChecked(true);
        window.cases().setCases(generatedCases(static_cast<int>(state.range(0))));
        window.Merkle83Box->setChecked(false);
        for (int click = 0; click < 200; ++click) {
            if (click % 2 == 0) {
                window.AddCaseClick();
            } else {
                window.selectCase(click % 7);
                window.RemoveCaseClick();
            }
            QCoreApplication::processEvents();
        }
        if (!window.waitForResults(600000))
            state.SkipWithError("the recomputation did not end");
        benchmark::DoNotOptimize(window.cases().result(0));
    }
}
BENCHMARK(BM_QuickEditsDuringRecompute)
    ->Arg(20000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// A figure of /proc/self/status ("VmRSS", "VmHWM") in MB.
double statusMegabytes(const char *key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').front().toDouble() / 1024.0;
    }
    return -1;
}

// After a triage: a hundred thousand imported cases in the window on the
// screen, their results in, then the user types a new coefficient. Measured:
// the time until every result is in and shown, the longest the GUI thread
// went without running its events meanwhile (a timer that should tick every
// 10 ms), and the resident size before and after. Run it alone
// (--benchmark_filter=CurveEdit) for a peak that is this window's. The
// window's default methods, then every method with Dolphin.
void BM_CurveEditOnImportedCases(benchmark::State &state, bool everything) {
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<TCaseAssessmentWindow>(TCaseAssessmentWindow::CurveSource{});
        window->CoefficientCEdit->setText(QStringLiteral("0.00128033"));
        window->CoefficientAlphaEdit->setText(QStringLiteral("0.0210387"));
        window->CoefficientBetaEdit->setText(QStringLiteral("0.0630326"));
        const char *covariance[] = {"0.00000022222", "-0.0000015", "0.0000006",
                                    "0.000026601",   "-0.000016",  "0.000016059"};
        for (std::size_t i = 0; i < 6; ++i)
            window->CovarianceEdits[i]->setText(QString::fromLatin1(covariance[i]));
        if (everything) {
            for (QCheckBox *box : {window->NormalBox, window->ExactPoissonBox, window->Merkle95Box,
                                   window->DeltaBox, window->PartialBox})
                box->setChecked(true);
        }
        window->show();
        // As an import does: the cases in the model, then every case again.
        window->cases().setCases(generatedCases(static_cast<int>(state.range(0))));
        window->CoefficientBetaEdit->setText(QStringLiteral("0.0630327"));
        if (!window->waitForResults(600000))
            state.SkipWithError("the import's recomputation did not end");
        QCoreApplication::processEvents();
        const double before = statusMegabytes("VmRSS");
        state.ResumeTiming();

        QElapsedTimer clock;
        qint64 lastTick = 0;
        qint64 longestGap = 0;
        QTimer ticker;
        ticker.setInterval(10);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            longestGap = std::max(longestGap, now - lastTick);
            lastTick = now;
        });
        clock.start();
        ticker.start();
        // The edit: one more digit of alpha, keystroke by keystroke.
        window->CoefficientAlphaEdit->setText(QStringLiteral("0.02103871"));
        if (!window->waitForResults(600000))
            state.SkipWithError("the recomputation did not end");
        QCoreApplication::processEvents();
        const qint64 now = clock.elapsed();
        longestGap = std::max(longestGap, now - lastTick);
        ticker.stop();

        state.PauseTiming();
        state.counters["all_results_ms"] = static_cast<double>(now);
        state.counters["longest_gap_ms"] = static_cast<double>(longestGap);
        state.counters["rss_before_MB"] = before;
        state.counters["rss_after_MB"] = statusMegabytes("VmRSS");
        state.counters["hwm_MB"] = statusMegabytes("VmHWM");
        benchmark::DoNotOptimize(window->cases().result(0));
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_CurveEditOnImportedCases, merkle_83, false)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_CurveEditOnImportedCases, all_methods_and_dolphin, true)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
