// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/assessment/assessment_runner.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <utility>

namespace karvela {

namespace {

struct RunResult {
    std::vector<std::optional<CaseAssessment>> results;
    std::vector<std::uint64_t> revisions;
};

} // namespace

std::vector<std::optional<CaseAssessment>>
assessCases(const AssessmentPlan &plan, const std::vector<std::optional<DosePoint>> &cases) {
    std::vector<std::optional<CaseAssessment>> results;
    results.reserve(cases.size());
    for (const std::optional<DosePoint> &counts : cases) {
        if (counts)
            results.emplace_back(assessCase(plan, *counts));
        else
            results.emplace_back(std::nullopt);
    }
    return results;
}

AssessmentRunner::AssessmentRunner(QObject *parent) : QObject(parent) {}

AssessmentRunner::~AssessmentRunner() {
    // A run still on its way owns copies of everything it reads; its result
    // goes to a watcher that is deleted with this object and so to no one.
    ++m_generation;
}

void AssessmentRunner::start(AssessmentPlan plan, std::vector<std::optional<DosePoint>> cases,
                             std::vector<std::uint64_t> revisions) {
    const std::uint64_t generation = ++m_generation;
    m_running = true;
    auto *watcher = new QFutureWatcher<RunResult>(this);
    connect(watcher, &QFutureWatcher<RunResult>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation != m_generation)
            return; // overtaken: its numbers belong to inputs no longer shown
        m_running = false;
        RunResult run = watcher->result();
        Q_EMIT finished(std::move(run.results), std::move(run.revisions));
    });
    watcher->setFuture(QtConcurrent::run(
        [plan = std::move(plan), cases = std::move(cases), revisions = std::move(revisions)] {
            return RunResult{assessCases(plan, cases), revisions};
        }));
}

void AssessmentRunner::cancel() {
    ++m_generation;
    m_running = false;
}

} // namespace karvela
