// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/assessment/assessment_runner.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <mutex>
#include <utility>

namespace karvela {

namespace {

// A batch, or the run's last results. Shared, so that taking it from the
// future copies no assessment.
struct RunResult {
    std::vector<std::optional<CaseAssessment>> results; // without a batch size
    std::vector<HeldResult> held;                       // with one
    std::vector<std::uint64_t> revisions;
    bool last = false;
};
using SharedResult = std::shared_ptr<RunResult>;

// Often enough for a bar that moves, seldom enough to cost nothing.
constexpr int ProgressIntervalMs = 100;

} // namespace

struct AssessmentRunner::Counters {
    std::atomic<std::uint64_t> assessed{0};
    std::atomic<std::size_t> held{0};
};

// One run: its copy of the inputs until the worker takes them (or the run is
// stopped before it began), the flag that stops it and how far it got. The
// worker and the runner share it, so either may let go first.
struct AssessmentRunner::Job {
    struct Input {
        AssessmentPlan plan;
        std::shared_ptr<const CasesSnapshot> cases;
    };

    explicit Job(std::shared_ptr<Counters> c) : counters(std::move(c)) {}

    std::optional<Input> take() {
        const std::lock_guard lock(mutex);
        std::optional<Input> taken;
        if (!stop)
            taken.swap(input);
        return taken;
    }

    // Gives the copy back, if the worker has not taken it.
    void release() {
        const std::lock_guard lock(mutex);
        if (input) {
            counters->held -= input->cases->counts.size();
            input.reset();
        }
    }

    std::shared_ptr<Counters> counters;
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> done{0};
    std::size_t total = 0;
    std::mutex mutex;
    std::optional<Input> input;
};

AssessmentRunner::AssessmentRunner(QObject *parent)
    : QObject(parent), m_counters(std::make_shared<Counters>()) {
    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(ProgressIntervalMs);
    connect(m_progressTimer, &QTimer::timeout, this, [this] {
        if (m_running)
            Q_EMIT progress(done(), total());
    });
}

AssessmentRunner::~AssessmentRunner() {
    // A run still on its way shares its job with this runner and stops at
    // the next case; its result goes to a watcher that is deleted with this
    // object and so to no one.
    stopCurrent();
    ++m_generation;
}

void AssessmentRunner::stopCurrent() {
    if (!m_job)
        return;
    m_job->stop = true;
    m_job->release();
    m_job.reset();
}

void AssessmentRunner::start(AssessmentPlan plan, std::vector<std::optional<DosePoint>> cases,
                             std::vector<std::uint64_t> revisions) {
    start(std::move(plan), std::make_shared<const CasesSnapshot>(
                               CasesSnapshot{std::move(cases), std::move(revisions)}));
}

void AssessmentRunner::start(AssessmentPlan plan, std::shared_ptr<const CasesSnapshot> cases) {
    stopCurrent();
    const std::uint64_t generation = ++m_generation;
    m_running = true;
    auto job = std::make_shared<Job>(m_counters);
    job->total = cases->counts.size();
    m_counters->held += cases->counts.size();
    job->input = Job::Input{std::move(plan), std::move(cases)};
    m_job = job;

    auto *watcher = new QFutureWatcher<SharedResult>(this);
    connect(watcher, &QFutureWatcher<SharedResult>::finished, watcher, &QObject::deleteLater);
    connect(watcher, &QFutureWatcher<SharedResult>::resultsReadyAt, this,
            [this, watcher, generation](int begin, int end) {
                for (int i = begin; i < end; ++i) {
                    if (generation != m_generation)
                        return; // overtaken: its numbers belong to inputs no longer shown
                    const SharedResult run = watcher->future().resultAt(i);
                    if (!run->held.empty())
                        Q_EMIT batchReady(std::move(run->held), std::move(run->revisions));
                    if (!run->last)
                        continue;
                    m_running = false;
                    m_job.reset();
                    m_progressTimer->stop();
                    Q_EMIT finished(std::move(run->results), std::move(run->revisions));
                }
            });
    const std::size_t batchSize = m_batchSize;
    watcher->setFuture(QtConcurrent::run([job, batchSize](QPromise<SharedResult> &promise) {
        std::optional<Job::Input> input = job->take();
        if (!input)
            return;
        const CasesSnapshot &cases = *input->cases;
        const std::size_t n = std::min(cases.counts.size(), cases.revisions.size());
        const std::size_t batch = batchSize > 0 ? batchSize : std::max<std::size_t>(n, 1);
        SharedResult run;
        for (std::size_t begin = 0; begin < n && !job->stop; begin += batch) {
            if (run)
                promise.addResult(std::move(run));
            const std::size_t end = std::min(n, begin + batch);
            run = std::make_shared<RunResult>();
            run->results =
                assessCases(input->plan, cases.counts, begin, end, &job->stop, &job->done);
            run->revisions.assign(cases.revisions.begin() + static_cast<std::ptrdiff_t>(begin),
                                  cases.revisions.begin() +
                                      static_cast<std::ptrdiff_t>(begin + run->results.size()));
            if (batchSize > 0) {
                run->held.reserve(run->results.size());
                for (const std::optional<CaseAssessment> &result : run->results)
                    run->held.push_back(heldResultOf(result, input->plan.primary));
                run->results.clear();
                run->results.shrink_to_fit();
            }
        }
        if (!run)
            run = std::make_shared<RunResult>();
        job->counters->assessed += job->done.load();
        const std::size_t copied = cases.counts.size();
        input.reset();
        job->counters->held -= copied;
        if (job->stop)
            return;
        run->last = true;
        promise.addResult(std::move(run));
    }));
    m_progressTimer->start();
    Q_EMIT progress(0, job->total);
}

void AssessmentRunner::cancel() {
    stopCurrent();
    ++m_generation;
    m_running = false;
    m_progressTimer->stop();
}

std::size_t AssessmentRunner::done() const {
    return m_job ? m_job->done.load() : 0;
}

std::size_t AssessmentRunner::total() const {
    return m_job ? m_job->total : 0;
}

std::uint64_t AssessmentRunner::casesAssessed() const {
    return m_counters->assessed.load();
}

std::size_t AssessmentRunner::casesHeld() const {
    return m_counters->held.load();
}

} // namespace karvela
