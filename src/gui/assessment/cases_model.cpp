// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/assessment/cases_model.h"

#include "core/common/count_text.h"
#include "core/text/number_text.h"
#include "gui/assessment/result_text.h"

#include <QBrush>
#include <QColor>

#include <algorithm>
#include <cmath>

namespace karvela {

namespace {

std::optional<std::int64_t> countOf(const QString &text) {
    if (text.isEmpty())
        return std::int64_t{0};
    const auto value = countFromText(text.toStdString());
    return value && *value <= MaxCount ? value : std::nullopt;
}

QString countText(std::int64_t count) {
    return QString::number(count);
}

} // namespace

CasesModel::CasesModel(QObject *parent) : QAbstractTableModel(parent) {
    // A new model starts with one blank row to type into.
    addCase();
}

int CasesModel::rowCount(const QModelIndex &parent) const {
    // A table has no children, so a valid parent gets 0 here and in columnCount.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CasesModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : doseColumn() + (m_highBandEdge ? 2 : 1);
}

QString CasesModel::countHeader(int column) const {
    switch (column) {
    case CellsColumn:
        return QStringLiteral("N");
    case AberrationsColumn:
        return QStringLiteral("X");
    default:
        // The first count column is C0, so the number in the heading is also the index into
        // Row::counts.
        return QStringLiteral("C%1").arg(column - FirstCountColumn);
    }
}

QVariant CasesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (role == Qt::ToolTipRole) {
        if (section == yieldColumn())
            return QStringLiteral("Aberrations per cell, X/N, as counted");
        if (section == indexColumn())
            return QStringLiteral("Dispersion index s\u00b2/y");
        if (section == uColumn())
            return QStringLiteral("The u test of the dispersion; |u| > 1.96 is marked in red");
        if (section == doseColumn())
            return QStringLiteral("The whole-body dose by the primary method, %1")
                .arg(QString::fromUtf8(nameOf(m_primary)));
        if (section == highBandColumn())
            return QStringLiteral("The Bayesian posterior probability that the dose is in the "
                                  "highest band, at or above its lower edge");
        return {};
    }
    if (role != Qt::DisplayRole)
        return {};
    if (section == IdColumn)
        return QStringLiteral("ID");
    if (section == yieldColumn())
        return QStringLiteral("y");
    if (section == indexColumn())
        return QStringLiteral("DI");
    if (section == uColumn())
        return QStringLiteral("u");
    if (section == doseColumn())
        return doseHeading(m_primary);
    if (section == highBandColumn())
        return QString(QStringLiteral("P(D \u2265 ") +
                       QString::fromStdString(significantText(*m_highBandEdge, 6, m_separator)) +
                       QStringLiteral(" Gy)"));
    return countHeader(section);
}

// Shared by the column heading and any caller that needs the same wording. The length is passed
// along because a string_view need not end in a null character.
QString doseHeading(Method method) {
    const std::string_view name = nameOf(method);
    return QStringLiteral("Dose (Gy), ") +
           QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

void CasesModel::setPrimary(Method method) {
    if (method == m_primary)
        return;
    m_primary = method;
    Q_EMIT headerDataChanged(Qt::Horizontal, doseColumn(), doseColumn());
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, doseColumn()), index(rowCount() - 1, columnCount() - 1));
}

// Decides which cells can be typed in. data() takes its grey background and its choice between
// typed and computed totals from the same answer, and setData() refuses whatever is not editable
// here.
Qt::ItemFlags CasesModel::flags(const QModelIndex &index) const {
    const Qt::ItemFlags shown = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!index.isValid())
        return Qt::NoItemFlags;
    const int column = index.column();
    if (column >= yieldColumn())
        return shown;
    if (column == CellsColumn || column == AberrationsColumn) {
        const Row &row = m_rows[static_cast<std::size_t>(index.row())];
        // One filled count cell is enough, even a typed 0: N and X then follow from the
        // distribution and are locked until every count cell is empty again.
        const bool fromDistribution = std::any_of(row.counts.begin(), row.counts.end(),
                                                  [](const QString &c) { return !c.isEmpty(); });
        if (fromDistribution)
            return shown;
    }
    return shown | Qt::ItemIsEditable;
}

QVariant CasesModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return {};
    const Row &row = m_rows[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    const bool derived = !(flags(index) & Qt::ItemIsEditable);
    if (role == Qt::BackgroundRole)
        return derived ? QVariant(QBrush(QColor(240, 240, 240))) : QVariant();
    if (role == Qt::TextAlignmentRole && column != IdColumn)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    // Plain values rather than an optional of optionals, which the compiler
    // cannot follow through every branch below.
    double dispersionIndex = 0;
    double u = 0;
    bool hasIndex = false;
    bool hasU = false;
    if (row.reading.counts) {
        if (const auto dispersion = dispersionOf(*row.reading.counts)) {
            dispersionIndex = dispersion->index;
            hasIndex = true;
            hasU = dispersion->u.has_value();
            u = dispersion->u.value_or(0);
        }
    }
    const bool marked = hasU && std::abs(u) > DispersionTestLimit;
    if (role == Qt::ForegroundRole) {
        if (column == yieldColumn() && row.reading.error)
            return QBrush(Qt::red);
        if (column == uColumn() && marked)
            return QBrush(Qt::red);
        return {};
    }
    if (role == Qt::ToolTipRole) {
        if (column == yieldColumn() && row.reading.error)
            return QString::fromStdString(*row.reading.error);
        if (column == uColumn() && marked)
            return u > 0 ? QStringLiteral("Over-dispersed at the 5% level")
                         : QStringLiteral("Under-dispersed at the 5% level");
        if (column == doseColumn() && row.pending)
            return QStringLiteral("Being computed");
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    if (column == IdColumn)
        return row.id;
    if (column == CellsColumn || column == AberrationsColumn) {
        if (derived) {
            if (!row.reading.counts)
                return QString();
            return countText(column == CellsColumn ? row.reading.counts->cells
                                                   : row.reading.counts->aberrations);
        }
        return column == CellsColumn ? row.cells : row.aberrations;
    }
    if (isCount(column))
        return row.counts[static_cast<std::size_t>(column - FirstCountColumn)];
    if (column == yieldColumn()) {
        if (row.reading.error)
            return QStringLiteral("?");
        if (!row.reading.counts)
            return QString();
        return resultText(static_cast<double>(row.reading.counts->aberrations) /
                              static_cast<double>(row.reading.counts->cells),
                          DoseDecimals, m_separator);
    }
    if (column == indexColumn())
        return hasIndex ? resultText(dispersionIndex, IndexDecimals, m_separator) : QString();
    if (column == uColumn())
        return hasU ? resultText(u, IndexDecimals, m_separator) : QString();
    if (column == highBandColumn()) {
        if (row.pending)
            return QStringLiteral("\u2026");
        return row.held.highBandProbability ? QString::fromStdString(significantText(
                                                  *row.held.highBandProbability, 4, m_separator))
                                            : QString();
    }
    if (row.pending)
        return QStringLiteral("\u2026");
    if (!row.held.assessed)
        return QString();
    if (m_plan && m_plan->primary == m_primary)
        return row.held.primaryDose
                   ? resultText(row.held.primaryDose->value, DoseDecimals, m_separator)
                   : QString();
    // A primary method chosen since the results came: until they come again,
    // the row's own assessment says whether that method was among them.
    if (const auto assessed = result(index.row())) {
        if (const DoseEstimate *e = assessed->estimateBy(m_primary))
            return resultText(e->dose.value, DoseDecimals, m_separator);
    }
    return QString();
}

bool CasesModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    Row &row = m_rows[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    const QString text = value.toString().trimmed();
    if (column == IdColumn) {
        if (row.id == value.toString())
            return true;
        row.id = value.toString();
        Q_EMIT dataChanged(index, index);
        Q_EMIT cellEdited();
        return true;
    }
    if (!countOf(text)) {
        Q_EMIT refused(QStringLiteral("Row %1, %2: \"%3\" is not a count. Type a whole number of "
                                      "digits only, from 0 to 9007199254740992.")
                           .arg(index.row() + 1)
                           .arg(countHeader(column), value.toString()));
        return false;
    }
    QString &cell = column == CellsColumn ? row.cells
                    : column == AberrationsColumn
                        ? row.aberrations
                        : row.counts[static_cast<std::size_t>(column - FirstCountColumn)];
    if (cell == text)
        return true;
    cell = text;
    m_snapshot.reset();
    read(row);
    row.revision = m_nextRevision++;
    row.pending = false;
    row.held = {};
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    Q_EMIT caseEdited(index.row());
    Q_EMIT cellEdited();
    return true;
}

// Turns the row's texts into reading, which ends up as counts, an error or neither (an empty row),
// never counts and an error together. Every text must already pass countOf, whose answer is
// dereferenced here.
void CasesModel::read(Row &row) const {
    row.reading = {};
    const bool anyCount = std::any_of(row.counts.begin(), row.counts.end(),
                                      [](const QString &c) { return !c.isEmpty(); });
    DosePoint point;
    if (anyCount) {
        std::vector<std::int64_t> distribution;
        // Empty cells go in as zeros, so a distribution typed with gaps keeps each count at its
        // own index.
        for (const QString &c : row.counts)
            distribution.push_back(*countOf(c));
        point = pointFromDistribution(0, std::move(distribution));
    } else {
        // Both empty is a row not filled in yet, not an error; just one of them empty is an error.
        // A typed 0 is not empty and goes on to checkPoint.
        if (row.cells.isEmpty() && row.aberrations.isEmpty())
            return;
        if (row.cells.isEmpty() || row.aberrations.isEmpty()) {
            row.reading.error = row.cells.isEmpty() ? "N, the cells scored, is missing"
                                                    : "X, the aberrations counted, is missing";
            return;
        }
        point = pointFromTotals(0, *countOf(row.cells), *countOf(row.aberrations));
    }
    if (auto problem = checkPoint(point))
        row.reading.error = std::move(problem);
    else
        row.reading.counts = std::move(point);
}

std::optional<QString> CasesModel::setHighestCount(int k) {
    k = std::clamp(k, 1, LargestHighestCount);
    if (k == m_highestCount)
        return std::nullopt;
    const bool shrinking = k < m_highestCount;
    if (shrinking) {
        for (std::size_t r = 0; r < m_rows.size(); ++r) {
            for (int c = k + 1; c <= m_highestCount; ++c) {
                if (!m_rows[r].counts[static_cast<std::size_t>(c)].isEmpty())
                    return QStringLiteral("C%1 holds counts (row %2); clear them before removing "
                                          "the column.")
                        .arg(c)
                        .arg(r + 1);
            }
        }
        beginRemoveColumns({}, FirstCountColumn + k + 1, FirstCountColumn + m_highestCount);
    } else {
        beginInsertColumns({}, FirstCountColumn + m_highestCount + 1, FirstCountColumn + k);
    }
    m_highestCount = k;
    m_snapshot.reset();
    for (Row &row : m_rows) {
        row.counts.resize(static_cast<std::size_t>(k + 1));
        read(row);
    }
    if (shrinking)
        endRemoveColumns();
    else
        endInsertColumns();
    return std::nullopt;
}

// Builds a table row from an imported case. It sizes the row by m_highestCount, so callers must
// widen that first.
CasesModel::Row CasesModel::rowOf(const CaseRow &c) {
    Row row;
    row.id = c.id ? QString::fromStdString(*c.id) : QString();
    row.counts.resize(static_cast<std::size_t>(m_highestCount + 1));
    // Without a distribution the totals become typed text and stay editable; with one, N and X are
    // left empty and follow from the counts.
    if (c.counts.distribution.empty()) {
        row.cells = countText(c.counts.cells);
        row.aberrations = countText(c.counts.aberrations);
    } else {
        for (std::size_t i = 0; i < c.counts.distribution.size() && i < row.counts.size(); ++i)
            row.counts[i] = countText(c.counts.distribution[i]);
    }
    read(row);
    row.revision = m_nextRevision++;
    return row;
}

// Looks at the typed texts only, ID included, so a row with just an ID is not blank.
bool CasesModel::blank(const Row &row) {
    return row.id.isEmpty() && row.cells.isEmpty() && row.aberrations.isEmpty() &&
           std::all_of(row.counts.begin(), row.counts.end(),
                       [](const QString &c) { return c.isEmpty(); });
}

bool CasesModel::hasContent() const {
    return std::any_of(m_rows.begin(), m_rows.end(), [](const Row &r) { return !blank(r); });
}

void CasesModel::setCases(const std::vector<CaseRow> &cases) {
    beginResetModel();
    m_snapshot.reset();
    std::size_t longest = 0;
    for (const CaseRow &c : cases)
        longest = std::max(longest, c.counts.distribution.size());
    m_highestCount = std::clamp(static_cast<int>(longest) - 1, m_highestCount, LargestHighestCount);
    m_rows.clear();
    m_rows.reserve(cases.size());
    for (const CaseRow &c : cases)
        m_rows.push_back(rowOf(c));
    endResetModel();
}

void CasesModel::appendCases(const std::vector<CaseRow> &cases) {
    beginResetModel();
    m_snapshot.reset();
    std::size_t longest = 0;
    for (const CaseRow &c : cases)
        longest = std::max(longest, c.counts.distribution.size());
    const int k = std::clamp(static_cast<int>(longest) - 1, m_highestCount, LargestHighestCount);
    if (k != m_highestCount) {
        m_highestCount = k;
        for (Row &row : m_rows)
            row.counts.resize(static_cast<std::size_t>(k + 1));
    }
    m_rows.erase(
        std::remove_if(m_rows.begin(), m_rows.end(), [](const Row &r) { return blank(r); }),
        m_rows.end());
    m_rows.reserve(m_rows.size() + cases.size());
    for (const CaseRow &c : cases)
        m_rows.push_back(rowOf(c));
    endResetModel();
}

void CasesModel::addCase() {
    const int at = static_cast<int>(m_rows.size());
    beginInsertRows({}, at, at);
    m_snapshot.reset();
    Row row;
    row.counts.resize(static_cast<std::size_t>(m_highestCount + 1));
    row.revision = m_nextRevision++;
    m_rows.push_back(std::move(row));
    endInsertRows();
}

void CasesModel::removeCase(int row) {
    if (row < 0 || row >= rowCount())
        return;
    beginRemoveRows({}, row, row);
    m_snapshot.reset();
    m_rows.erase(m_rows.begin() + row);
    ++m_removedSincePending;
    endRemoveRows();
}

std::optional<std::string> CasesModel::id(int row) const {
    const QString &text = m_rows[static_cast<std::size_t>(row)].id;
    if (text.isEmpty())
        return std::nullopt;
    return text.toStdString();
}

// A name to show for the case, falling back on its position: the third row without an ID is "Row
// 3". id() keeps that case apart by returning nothing.
QString CasesModel::label(int row) const {
    const QString &text = m_rows[static_cast<std::size_t>(row)].id;
    return text.isEmpty() ? QStringLiteral("Row %1").arg(row + 1) : text;
}

std::shared_ptr<const CasesSnapshot> CasesModel::snapshot() const {
    if (auto shared = m_snapshot.lock())
        return shared;
    auto made = std::make_shared<CasesSnapshot>();
    made->counts.reserve(m_rows.size());
    made->revisions.reserve(m_rows.size());
    for (const Row &row : m_rows) {
        made->counts.push_back(row.reading.counts);
        made->revisions.push_back(row.revision);
    }
    std::shared_ptr<const CasesSnapshot> shared = std::move(made);
    m_snapshot = shared;
    return shared;
}

void CasesModel::setPlan(std::shared_ptr<const AssessmentPlan> plan) {
    m_plan = std::move(plan);
    std::optional<double> edge;
    if (m_plan && !m_plan->doseBands.empty() &&
        (m_plan->primary == Method::Bayes ||
         std::find(m_plan->methods.begin(), m_plan->methods.end(), Method::Bayes) !=
             m_plan->methods.end()))
        edge = m_plan->doseBands.back();
    if (edge.has_value() == m_highBandEdge.has_value()) {
        m_highBandEdge = edge;
        if (edge)
            Q_EMIT headerDataChanged(Qt::Horizontal, highBandColumn(), highBandColumn());
        return;
    }
    const int column = doseColumn() + 1;
    if (edge) {
        beginInsertColumns({}, column, column);
        m_highBandEdge = edge;
        endInsertColumns();
    } else {
        beginRemoveColumns({}, column, column);
        m_highBandEdge.reset();
        endRemoveColumns();
    }
}

std::optional<CaseAssessment> CasesModel::result(int row) const {
    const Row &r = m_rows[static_cast<std::size_t>(row)];
    if (!r.held.assessed || !m_plan || !r.reading.counts)
        return std::nullopt;
    return assessCase(*m_plan, *r.reading.counts);
}

void CasesModel::hold(Row &row, const HeldResult &result) const {
    row.pending = false;
    // Without the plan it came from, a result could not be made again.
    row.held = m_plan ? result : HeldResult{};
}

void CasesModel::setPending() {
    m_removedSincePending = 0;
    for (Row &row : m_rows) {
        row.held = {};
        row.pending = row.reading.counts.has_value();
    }
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, doseColumn()), index(rowCount() - 1, columnCount() - 1));
}

void CasesModel::clearResults() {
    for (Row &row : m_rows) {
        row.held = {};
        row.pending = false;
    }
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, doseColumn()), index(rowCount() - 1, columnCount() - 1));
}

void CasesModel::setResult(int row, std::optional<CaseAssessment> result) {
    hold(m_rows[static_cast<std::size_t>(row)],
         m_plan ? heldResultOf(result, m_plan->primary) : HeldResult{});
    Q_EMIT dataChanged(index(row, doseColumn()), index(row, columnCount() - 1));
}

void CasesModel::setResults(std::size_t first, const std::vector<HeldResult> &results,
                            const std::vector<std::uint64_t> &revisions) {
    // Rows are added at the end only, and every revision is a row's own: the
    // row of a result is where it was less at most the rows removed since,
    // unless it was edited or removed itself, and then it finds none.
    const std::size_t n = std::min(results.size(), revisions.size());
    std::optional<std::size_t> lowest;
    std::size_t highest = 0;
    for (std::size_t i = 0; i < n && !m_rows.empty(); ++i) {
        const std::size_t was = first + i;
        const std::size_t top = was > m_removedSincePending ? was - m_removedSincePending : 0;
        for (std::size_t at = std::min(was, m_rows.size() - 1) + 1; at-- > top;) {
            if (m_rows[at].revision != revisions[i])
                continue;
            hold(m_rows[at], results[i]);
            lowest = std::min(lowest.value_or(at), at);
            highest = std::max(highest, at);
            break;
        }
    }
    if (lowest)
        Q_EMIT dataChanged(index(static_cast<int>(*lowest), doseColumn()),
                           index(static_cast<int>(highest), columnCount() - 1));
}

} // namespace karvela
