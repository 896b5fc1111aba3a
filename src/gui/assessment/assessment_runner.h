// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The recomputation of every case off the GUI thread. Ten thousand cases take
// a noticeable part of a second, and the user goes on typing meanwhile: each
// run works on a copy of the plan and the counts, and carries a generation
// number, so that a run overtaken by a newer one is dropped on arrival rather
// than shown.

#include "core/assessment/case_assessment.h"

#include <QObject>

#include <cstdint>
#include <optional>
#include <vector>

namespace karvela {

// Every case under one plan; none for a row without counts. The window's
// recomputation and its benchmark both run this.
std::vector<std::optional<CaseAssessment>>
assessCases(const AssessmentPlan &plan, const std::vector<std::optional<DosePoint>> &cases);

class AssessmentRunner : public QObject {
    Q_OBJECT
public:
    explicit AssessmentRunner(QObject *parent = nullptr);
    ~AssessmentRunner() override;

    // Starts a run; any run still on its way is overtaken. The revisions of
    // the rows come back with the results.
    void start(AssessmentPlan plan, std::vector<std::optional<DosePoint>> cases,
               std::vector<std::uint64_t> revisions);
    // Drops any run on its way.
    void cancel();
    bool running() const { return m_running; }

Q_SIGNALS:
    void finished(std::vector<std::optional<karvela::CaseAssessment>> results,
                  std::vector<std::uint64_t> revisions);

private:
    std::uint64_t m_generation = 0;
    bool m_running = false;
};

} // namespace karvela
