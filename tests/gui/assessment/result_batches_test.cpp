// SPDX-License-Identifier: GPL-3.0-or-later
// The recomputation's results arrive in batches: together they are every
// case's result once, in order; an overtaken run sends none; and the cases
// model puts a batch on the rows it was computed for, after rows were removed
// or edited meanwhile, from a snapshot of the counts that runs share.
#include "gui/assessment/assessment_runner.h"
#include "gui/assessment/cases_model.h"
#include "reference_curve.h"

#include "core/assessment/case_assessment.h"
#include "core/assessment/cases_csv.h"
#include "core/assessment/exposure_curve.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QThreadPool>

#include <functional>

#include <gtest/gtest.h>

namespace karvela {
namespace {

AssessmentPlan plan() {
    AssessmentPlan p;
    p.curve = testing_curve::referenceCurve();
    p.methods = {Method::ExactPoisson, Method::Merkle83, Method::Delta};
    return p;
}

// No two alike, so that a result on the wrong row shows.
DosePoint countsOf(int i) {
    return pointFromDistribution(0, {300 + i, 20 + i % 13, 5 + i % 7, i % 3});
}

bool waitUntil(const std::function<bool()> &condition) {
    QDeadlineTimer deadline(60000);
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return condition();
}

struct Arrival {
    std::vector<HeldResult> results;
    std::vector<std::uint64_t> revisions;
};

struct Arrivals {
    std::vector<Arrival> batches;
    int finished = 0;
    // A batch came after finished().
    bool late = false;
};

void record(AssessmentRunner &runner, Arrivals &arrived) {
    QObject::connect(&runner, &AssessmentRunner::batchReady, &runner,
                     [&](std::vector<HeldResult> results, std::vector<std::uint64_t> revisions) {
                         arrived.late = arrived.late || arrived.finished > 0;
                         arrived.batches.push_back({std::move(results), std::move(revisions)});
                     });
    QObject::connect(&runner, &AssessmentRunner::finished, &runner,
                     [&](std::vector<std::optional<CaseAssessment>> results,
                         std::vector<std::uint64_t> revisions) {
                         // Its results all came in the batches.
                         EXPECT_TRUE(results.empty());
                         EXPECT_TRUE(revisions.empty());
                         ++arrived.finished;
                     });
}

TEST(ResultBatches, TogetherTheyAreEveryResultOnceInOrder) {
    // One row without counts; batches of 5, the last one shorter.
    struct Row {
        std::size_t cases;
        std::vector<std::size_t> sizes;
    };
    for (const Row &row : {Row{23, {5, 5, 5, 5, 3}}, Row{10, {5, 5}}, Row{4, {4}}, Row{0, {}}}) {
        std::vector<std::optional<DosePoint>> cases;
        std::vector<std::uint64_t> revisions;
        for (std::size_t i = 0; i < row.cases; ++i) {
            cases.push_back(i == 2 ? std::nullopt : std::optional(countsOf(static_cast<int>(i))));
            revisions.push_back(100 + i);
        }
        AssessmentRunner runner;
        runner.setBatchSize(5);
        Arrivals arrived;
        record(runner, arrived);
        runner.start(plan(), cases, revisions);
        ASSERT_TRUE(waitUntil([&] { return !runner.running(); }));
        EXPECT_EQ(arrived.finished, 1);
        EXPECT_FALSE(arrived.late);

        std::vector<std::size_t> sizes;
        std::size_t at = 0;
        for (const Arrival &a : arrived.batches) {
            ASSERT_EQ(a.results.size(), a.revisions.size());
            sizes.push_back(a.results.size());
            for (std::size_t i = 0; i < a.results.size(); ++i, ++at) {
                ASSERT_LT(at, cases.size());
                EXPECT_EQ(a.revisions[i], revisions[at]);
                const std::optional<CaseAssessment> expected =
                    cases[at] ? std::optional(assessCase(plan(), *cases[at])) : std::nullopt;
                EXPECT_EQ(a.results[i], heldResultOf(expected, Method::Merkle83)) << at;
                EXPECT_EQ(a.results[i].assessed, cases[at].has_value()) << at;
            }
        }
        EXPECT_EQ(sizes, row.sizes) << row.cases << " cases";
    }
}

TEST(ResultBatches, AnOvertakenRunSendsNone) {
    constexpr std::size_t Cases = 20000;
    AssessmentRunner runner;
    runner.setBatchSize(50);
    Arrivals arrived;
    record(runner, arrived);
    runner.start(plan(), std::vector<std::optional<DosePoint>>(Cases, countsOf(1)),
                 std::vector<std::uint64_t>(Cases, 1));
    ASSERT_TRUE(waitUntil([&] { return runner.done() > 100; }));
    // Those of its batches that came while it was the newest were its due;
    // more may be on their way to the GUI thread now.
    runner.start(plan(), std::vector<std::optional<DosePoint>>(120, countsOf(2)),
                 std::vector<std::uint64_t>(120, 2));
    arrived.batches.clear();
    ASSERT_TRUE(waitUntil([&] { return !runner.running(); }));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();

    std::size_t results = 0;
    for (const Arrival &a : arrived.batches) {
        for (const std::uint64_t revision : a.revisions)
            EXPECT_EQ(revision, 2u);
        results += a.results.size();
    }
    EXPECT_EQ(results, 120u);
    EXPECT_EQ(arrived.finished, 1);
}

std::vector<CaseRow> sixCases() {
    std::vector<CaseRow> rows;
    for (int i = 0; i < 6; ++i)
        rows.push_back({"case " + std::to_string(i + 1), countsOf(i), i + 2});
    return rows;
}

TEST(ResultBatches, ABatchFindsItsRowsAfterRemovalsAndEdits) {
    CasesModel model;
    model.setCases(sixCases());
    model.setPlan(std::make_shared<const AssessmentPlan>(plan()));
    model.setPending();
    const auto snapshot = model.snapshot();
    ASSERT_EQ(snapshot->counts.size(), 6u);
    std::vector<HeldResult> results;
    for (const auto &counts : snapshot->counts)
        results.push_back(heldResultOf(assessCase(plan(), *counts), Method::Merkle83));

    // While the run goes: case 2 is removed, case 4 (now row 2) edited and a
    // case added at the end.
    model.removeCase(1);
    ASSERT_TRUE(model.setData(model.index(2, CasesModel::FirstCountColumn), QStringLiteral("400")));
    model.addCase();
    // The results arrive in two batches, of the rows as they were.
    const std::vector<std::uint64_t> &revisions = snapshot->revisions;
    model.setResults(0, {results.begin(), results.begin() + 3},
                     {revisions.begin(), revisions.begin() + 3});
    model.setResults(3, {results.begin() + 3, results.end()},
                     {revisions.begin() + 3, revisions.end()});

    ASSERT_EQ(model.rowCount(), 6);
    // Rows 0, 1, 3 and 4 are cases 1, 3, 5 and 6, with their own results.
    for (const auto &[row, was] :
         std::vector<std::pair<int, int>>{{0, 0}, {1, 2}, {3, 4}, {4, 5}}) {
        EXPECT_FALSE(model.pending(row)) << row;
        const auto held = model.result(row);
        ASSERT_TRUE(held.has_value()) << row;
        const CaseAssessment expected = assessCase(plan(), countsOf(was));
        ASSERT_EQ(held->estimates.size(), expected.estimates.size()) << row;
        for (std::size_t e = 0; e < expected.estimates.size(); ++e) {
            EXPECT_EQ(held->estimates[e].dose, expected.estimates[e].dose) << row;
            EXPECT_EQ(held->estimates[e].note, expected.estimates[e].note) << row;
        }
        EXPECT_EQ(held->notes, expected.notes) << row;
        EXPECT_EQ(model.primaryDose(row),
                  assessCase(plan(), countsOf(was)).estimateBy(Method::Merkle83)->dose)
            << row;
    }
    // The edited case keeps no result of its old counts; the new row has none.
    for (const int row : {2, 5}) {
        EXPECT_FALSE(model.pending(row)) << row;
        EXPECT_FALSE(model.hasResult(row)) << row;
        EXPECT_FALSE(model.result(row).has_value()) << row;
    }
}

TEST(ResultBatches, TheResultsOfReplacedCasesFindNoRow) {
    CasesModel model;
    model.setCases(sixCases());
    model.setPlan(std::make_shared<const AssessmentPlan>(plan()));
    model.setPending();
    const auto old = model.snapshot();
    // Cases imported again before the run's results came.
    model.setCases(sixCases());
    std::vector<HeldResult> results;
    for (const auto &counts : old->counts)
        results.push_back(heldResultOf(assessCase(plan(), *counts), Method::Merkle83));
    model.setResults(0, results, old->revisions);
    for (int row = 0; row < model.rowCount(); ++row)
        EXPECT_FALSE(model.hasResult(row)) << row;
}

TEST(ResultBatches, RunsShareASnapshotUntilTheCountsChange) {
    CasesModel model;
    model.setCases(sixCases());
    const auto first = model.snapshot();
    EXPECT_EQ(model.snapshot(), first);
    // An ID is no count: the snapshot holds.
    ASSERT_TRUE(model.setData(model.index(0, CasesModel::IdColumn), QStringLiteral("renamed")));
    EXPECT_EQ(model.snapshot(), first);
    ASSERT_TRUE(model.setData(model.index(0, CasesModel::FirstCountColumn), QStringLiteral("401")));
    const auto edited = model.snapshot();
    EXPECT_NE(edited, first);
    EXPECT_EQ(edited->counts[0]->distribution[0], 401);
    EXPECT_EQ(first->counts[0]->distribution[0], 300);
    model.removeCase(5);
    EXPECT_EQ(model.snapshot()->counts.size(), 5u);
    model.addCase();
    EXPECT_EQ(model.snapshot()->counts.size(), 6u);
    EXPECT_EQ(model.snapshot()->revisions.back(), model.revision(5));
}

} // namespace
} // namespace karvela
