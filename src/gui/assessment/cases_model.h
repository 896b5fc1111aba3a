// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The cases of the Case Assessment window as a table model: one row per case,
// what is typed first (its ID, N and X or the cells with 0, 1, ... k
// aberrations), then what they give (the yield, DI and u) and the dose of its
// assessment by the primary method once there is one. A model and not an item
// widget, so that ten thousand cases cost only the rows on the screen.

#include "core/assessment/case_assessment.h"
#include "core/assessment/cases_csv.h"
#include "core/calibration/dose_point.h"
#include "gui/assessment/cases_snapshot.h"
#include "gui/assessment/held_result.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace karvela {

class CasesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int IdColumn = 0;
    static constexpr int CellsColumn = 1;
    static constexpr int AberrationsColumn = 2;
    static constexpr int FirstCountColumn = 3;
    // The computed columns follow C0..Ck, so they move with k.
    int yieldColumn() const { return FirstCountColumn + m_highestCount + 1; }
    int indexColumn() const { return yieldColumn() + 1; }
    int uColumn() const { return yieldColumn() + 2; }
    int doseColumn() const { return yieldColumn() + 3; }
    // P(D >= the highest dose band edge) by the Bayesian posterior: a column
    // only while the plan asks for the Bayesian estimate; -1 otherwise.
    int highBandColumn() const { return m_highBandEdge ? doseColumn() + 1 : -1; }

    static constexpr int DefaultHighestCount = 5;
    static constexpr int LargestHighestCount = 30;

    explicit CasesModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A count that is not one is refused: the cell keeps its text and
    // refused() says why.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    int highestCount() const { return m_highestCount; }
    // Nothing, or why k cannot be that small (a dropped column holds counts).
    std::optional<QString> setHighestCount(int k);

    // Replaces every case by those read from a file.
    void setCases(const std::vector<CaseRow> &cases);
    // Puts them after the cases there are, in place of the empty rows.
    void appendCases(const std::vector<CaseRow> &cases);
    // Some row holds an ID or a count.
    bool hasContent() const;
    void addCase();
    void removeCase(int row);

    // The counts of a row: none for a row left empty, else the counts or why
    // they are no case.
    struct Reading {
        std::optional<DosePoint> counts;
        std::optional<std::string> error;
        bool empty() const { return !counts && !error; }
    };
    const Reading &reading(int row) const { return m_rows[static_cast<std::size_t>(row)].reading; }
    std::optional<std::string> id(int row) const;
    // The ID shown for a case, "Row n" without one.
    QString label(int row) const;
    // Grows on every edit of the row: a result computed from older counts is
    // no longer the row's.
    std::uint64_t revision(int row) const { return m_rows[static_cast<std::size_t>(row)].revision; }
    // The counts and revisions of every row as they now are: the one a run
    // still reads while no row has changed since, else a new one.
    std::shared_ptr<const CasesSnapshot> snapshot() const;

    // The results: pending (a recomputation is on its way), or the result of
    // the counts, or none. The dose column shows the primary method's dose,
    // and names the method in its heading.
    void setPrimary(Method method);
    Method primary() const { return m_primary; }
    // The plan every result held was computed with; set before the results
    // of a new plan arrive.
    void setPlan(std::shared_ptr<const AssessmentPlan> plan);
    void setPending();
    void clearResults();
    void setResult(int row, std::optional<CaseAssessment> result);
    bool pending(int row) const { return m_rows[static_cast<std::size_t>(row)].pending; }
    bool hasResult(int row) const { return m_rows[static_cast<std::size_t>(row)].held.assessed; }
    // A row holds only its primary dose: the rest of its assessment is made
    // again from its counts and the plan when asked for, the very numbers,
    // since assessCase() depends on nothing else. A hundred thousand full
    // assessments, with their notes, would cost more memory than the window
    // may take.
    std::optional<CaseAssessment> result(int row) const;
    // The dose by the plan's primary method, as the triage chart shows it;
    // none without a result or an estimate by that method.
    const std::optional<Bounds> &primaryDose(int row) const {
        return m_rows[static_cast<std::size_t>(row)].held.primaryDose;
    }
    const std::optional<double> &highBandProbability(int row) const {
        return m_rows[static_cast<std::size_t>(row)].held.highBandProbability;
    }
    // Results of a recomputation of the rows as they were at setPending(),
    // in their order from row first on, with their revisions then; rows
    // edited or added since keep theirs. One dataChanged for them all.
    void setResults(std::size_t first, const std::vector<HeldResult> &results,
                    const std::vector<std::uint64_t> &revisions);

    void setSeparator(char separator) { m_separator = separator; }

Q_SIGNALS:
    // A cell text was refused, with the message for the user.
    void refused(const QString &message);
    // The counts of one row changed (not its ID alone).
    void caseEdited(int row);
    // A cell took a new text: an ID or a count.
    void cellEdited();

private:
    struct Row {
        QString id;
        QString cells;
        QString aberrations;
        std::vector<QString> counts; // C0..C(highestCount)
        Reading reading;
        std::uint64_t revision = 0;
        bool pending = false;
        HeldResult held;
    };

    void hold(Row &row, const HeldResult &result) const;

    void read(Row &row) const;
    Row rowOf(const CaseRow &c);
    static bool blank(const Row &row);
    QString countHeader(int column) const;
    bool isCount(int column) const { return column >= FirstCountColumn && column < yieldColumn(); }

    std::vector<Row> m_rows;
    int m_highestCount = DefaultHighestCount;
    std::uint64_t m_nextRevision = 1;
    char m_separator = '.';
    Method m_primary = Method::Merkle83;
    // The highest band edge while the plan asks for the Bayesian estimate.
    std::optional<double> m_highBandEdge;
    std::shared_ptr<const AssessmentPlan> m_plan;
    // Rows removed since setPending(): a row of the recomputation lies at
    // most this far above where it was.
    std::size_t m_removedSincePending = 0;
    // Held by the runs reading it alone, so that it costs nothing once they
    // are done; forgotten when a row's counts change or rows come or go.
    mutable std::weak_ptr<const CasesSnapshot> m_snapshot;
};

// "Dose (Gy), merkle-83": the heading of a dose by that method, in the
// method's name as the exports and reports write it.
QString doseHeading(Method method);

} // namespace karvela
