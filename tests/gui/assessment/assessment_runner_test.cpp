// SPDX-License-Identifier: GPL-3.0-or-later
// The recomputation of every case off the GUI thread: a run overtaken by a
// newer one stops at once and gives its copy of the cases back, and only the
// newest run's results arrive.
#include "gui/assessment/assessment_runner.h"
#include "reference_curve.h"

#include "core/assessment/case_assessment.h"
#include "core/assessment/exposure_curve.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QThreadPool>

#include <functional>

#include <gtest/gtest.h>

namespace karvela {
namespace {

AssessmentPlan everyMethod() {
    AssessmentPlan plan;
    plan.curve = testing_curve::referenceCurve();
    plan.methods = {Method::Normal, Method::ExactPoisson, Method::Merkle83, Method::Merkle95,
                    Method::Delta};
    plan.partial = true;
    return plan;
}

bool waitUntil(const std::function<bool()> &condition) {
    QDeadlineTimer deadline(60000);
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return condition();
}

TEST(AssessmentRunner, AnOvertakenRunStopsAndGivesItsCopyBack) {
    constexpr std::size_t Cases = 20000;
    const DosePoint example = pointFromDistribution(0, {302, 28, 22, 8, 1, 0});
    const std::vector<std::optional<DosePoint>> many(Cases, example);
    std::vector<std::uint64_t> revisions(Cases);
    for (std::size_t i = 0; i < Cases; ++i)
        revisions[i] = i + 1;

    AssessmentRunner runner;
    std::vector<std::vector<std::optional<CaseAssessment>>> arrived;
    QObject::connect(&runner, &AssessmentRunner::finished, &runner,
                     [&](std::vector<std::optional<CaseAssessment>> results,
                         std::vector<std::uint64_t>) { arrived.push_back(std::move(results)); });
    const AssessmentPlan plan = everyMethod();
    runner.start(plan, many, revisions);
    EXPECT_EQ(runner.casesHeld(), Cases);
    EXPECT_EQ(runner.total(), Cases);
    ASSERT_TRUE(waitUntil([&] { return runner.done() > 0; }));
    // Overtaken twice while the first is under way, the second perhaps before
    // it began; then the newest, of one case.
    runner.start(plan, many, revisions);
    runner.start(plan, {example}, {7});
    ASSERT_TRUE(waitUntil([&] { return !runner.running(); }));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();

    ASSERT_EQ(arrived.size(), 1u);
    ASSERT_EQ(arrived[0].size(), 1u);
    ASSERT_TRUE(arrived[0][0].has_value());
    EXPECT_EQ(arrived[0][0]->estimates[2].dose, assessCase(plan, example).estimates[2].dose);
    // The overtaken runs stopped within a few cases rather than going through
    // all of theirs, and no copy is left.
    EXPECT_LT(runner.casesAssessed(), Cases / 10);
    EXPECT_EQ(runner.casesHeld(), 0u);
}

TEST(AssessmentRunner, CancelDropsTheRunAndItsCopy) {
    constexpr std::size_t Cases = 20000;
    const DosePoint example = pointFromDistribution(0, {302, 28, 22, 8, 1, 0});
    AssessmentRunner runner;
    int arrived = 0;
    QObject::connect(&runner, &AssessmentRunner::finished, &runner, [&] { ++arrived; });
    runner.start(everyMethod(), std::vector<std::optional<DosePoint>>(Cases, example),
                 std::vector<std::uint64_t>(Cases, 1));
    ASSERT_TRUE(waitUntil([&] { return runner.done() > 0; }));
    runner.cancel();
    EXPECT_FALSE(runner.running());
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(arrived, 0);
    EXPECT_LT(runner.casesAssessed(), Cases / 10);
    EXPECT_EQ(runner.casesHeld(), 0u);
}

} // namespace
} // namespace karvela
