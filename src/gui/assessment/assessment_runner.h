// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The recomputation of every case off the GUI thread. A hundred thousand
// cases take seconds, and the user goes on typing meanwhile: each run works
// on a copy of the plan and a snapshot of the counts, and carries a
// generation number, so that a run overtaken by a newer one is dropped on
// arrival rather than shown. An overtaken run is also told to stop: its
// worker looks at a flag before every case and lets go of the snapshot as
// soon as it sees it, and a run that has not begun yet lets go at once.
// Without that, quick edits during a long run would stack up copies of every
// case.
//
// With a batch size, the results come as they are made, a batch at a time and
// in the order of the cases, so that the table fills while the run goes on,
// and each as what the table keeps of it (HeldResult): the full assessments
// are made and let go on the worker, whose memory they came from, and the GUI
// thread neither receives nor frees a hundred thousand of them.

#include "core/assessment/assess_cases.h"
#include "core/assessment/case_assessment.h"
#include "gui/assessment/cases_snapshot.h"
#include "gui/assessment/held_result.h"

#include <QObject>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace karvela {

class AssessmentRunner : public QObject {
    Q_OBJECT
public:
    explicit AssessmentRunner(QObject *parent = nullptr);
    ~AssessmentRunner() override;

    // Starts a run; any run still on its way is overtaken and stopped. The
    // revisions of the rows come back with the results.
    void start(AssessmentPlan plan, std::vector<std::optional<DosePoint>> cases,
               std::vector<std::uint64_t> revisions);
    // The same on cases others may share; the run only reads them.
    void start(AssessmentPlan plan, std::shared_ptr<const CasesSnapshot> cases);
    // Stops any run on its way; nothing of it arrives.
    void cancel();
    bool running() const { return m_running; }
    // Batches of so many cases, through batchReady(); 0, the default, for
    // every full result at once in finished().
    void setBatchSize(std::size_t cases) { m_batchSize = cases; }

    // The run on its way: cases behind it, and all its cases.
    std::size_t done() const;
    std::size_t total() const;

    // What the runs of this runner cost, finished or stopped: cases assessed
    // so far, and cases held right now, each run's counted (a snapshot two
    // runs share counts twice).
    std::uint64_t casesAssessed() const;
    std::size_t casesHeld() const;

    struct Job;
    struct Counters;

Q_SIGNALS:
    // With a batch size: a batch of the run on its way, following the one
    // before, the last one shorter; by the plan's primary method.
    void batchReady(std::vector<karvela::HeldResult> results, std::vector<std::uint64_t> revisions);
    // The run is over: without a batch size, all its results; with one,
    // none, its batches came before.
    void finished(std::vector<std::optional<karvela::CaseAssessment>> results,
                  std::vector<std::uint64_t> revisions);
    // Now and then while a run is on its way.
    void progress(std::size_t done, std::size_t total);

private:
    void stopCurrent();

    std::uint64_t m_generation = 0;
    bool m_running = false;
    std::size_t m_batchSize = 0;
    std::shared_ptr<Job> m_job;
    std::shared_ptr<Counters> m_counters;
    QTimer *m_progressTimer = nullptr;
};

} // namespace karvela
