// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/calibration/dose_points_model.h"

#include "core/common/count_text.h"
#include "core/text/decimal_text.h"
#include "gui/platform/notation.h"

#include <QBrush>
#include <QColor>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace karvela {

namespace {

const QColor DerivedBackground(240, 240, 240);

QString withSeparator(std::string text) {
    if (decimalSeparator() == ',')
        std::replace(text.begin(), text.end(), '.', ',');
    return QString::fromStdString(text);
}

// Six significant digits, in the notation in effect.
QString numberText(double value) {
    return withSeparator(QString::number(value, 'g', 6).toStdString());
}

// The fewest digits that read back to the same number, in the notation in effect.
QString shortestDoseText(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return withSeparator(std::string(buffer, result.ptr));
}

std::optional<std::int64_t> countValue(const QString &text) {
    return countFromText(text.trimmed().toStdString());
}

bool derivedColumn(int column) {
    return column == DosePointsModel::YieldColumn || column == DosePointsModel::IndexColumn ||
           column == DosePointsModel::UColumn;
}

} // namespace

DosePointsModel::DosePointsModel(int highestCount, QObject *parent)
    : QAbstractTableModel(parent), m_highestCount(highestCount) {
    m_rows.push_back(emptyRow());
}

DosePointsModel::Row DosePointsModel::emptyRow() const {
    Row row;
    row.counts.resize(static_cast<std::size_t>(m_highestCount) + 1);
    return row;
}

int DosePointsModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int DosePointsModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : FirstCountColumn + m_highestCount + 1;
}

QString &DosePointsModel::textAt(Row &row, int column) {
    if (column == DoseColumn)
        return row.dose;
    if (column == CellsColumn)
        return row.cells;
    if (column == AberrationsColumn)
        return row.aberrations;
    return row.counts[static_cast<std::size_t>(column - FirstCountColumn)];
}

const QString *DosePointsModel::textAt(const Row &row, int column) const {
    if (column == DoseColumn)
        return &row.dose;
    if (column == CellsColumn)
        return &row.cells;
    if (column == AberrationsColumn)
        return &row.aberrations;
    if (derivedColumn(column))
        return nullptr;
    return &row.counts[static_cast<std::size_t>(column - FirstCountColumn)];
}

QVariant DosePointsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return {};
    const Row &row = m_rows[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        if (const QString *text = textAt(row, column))
            return *text;
        if (column == YieldColumn)
            return row.yieldProblem.isEmpty() ? row.yield : QStringLiteral("?");
        return column == IndexColumn ? row.index : row.u;
    }
    if (role == Qt::BackgroundRole)
        return flags(index) & Qt::ItemIsEditable ? QVariant() : QVariant(QBrush(DerivedBackground));
    if (role == Qt::ForegroundRole) {
        if ((column == YieldColumn && !row.yieldProblem.isEmpty()) ||
            (column == UColumn && row.uFlagged))
            return QBrush(Qt::red);
        return {};
    }
    if (role == Qt::ToolTipRole) {
        if (column == YieldColumn && !row.yieldProblem.isEmpty())
            return row.yieldProblem;
        if (column == UColumn && !row.uTip.isEmpty())
            return row.uTip;
    }
    return {};
}

QVariant DosePointsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    static const char *const Fixed[] = {"D (Gy)", "N", "X", "y", "DI", "u"};
    if (section < FirstCountColumn)
        return QString::fromLatin1(Fixed[section]);
    return QStringLiteral("C%1").arg(section - FirstCountColumn);
}

Qt::ItemFlags DosePointsModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags shown = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int column = index.column();
    if (derivedColumn(column))
        return shown;
    if ((column == CellsColumn || column == AberrationsColumn) &&
        m_rows[static_cast<std::size_t>(index.row())].fromDistribution)
        return shown;
    return shown | Qt::ItemIsEditable;
}

bool DosePointsModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    Row &row = m_rows[static_cast<std::size_t>(index.row())];
    QString &cell = textAt(row, index.column());
    const QString text = value.toString();
    if (cell == text)
        return true;
    cell = text;
    // What a curve file said of the row's point is no longer about it.
    row.fileIndex.reset();
    row.fileU.reset();
    refresh(index.row());
    Q_EMIT edited(index.row());
    return true;
}

std::optional<int> DosePointsModel::countsAbove(int k) const {
    for (int c = m_highestCount; c > k; --c) {
        for (const Row &row : m_rows) {
            if (!row.counts[static_cast<std::size_t>(c)].trimmed().isEmpty())
                return c;
        }
    }
    return std::nullopt;
}

void DosePointsModel::setHighestCount(int k) {
    if (k == m_highestCount)
        return;
    const auto resize = [this, k] {
        m_highestCount = k;
        for (Row &row : m_rows)
            row.counts.resize(static_cast<std::size_t>(k) + 1);
    };
    if (k > m_highestCount) {
        beginInsertColumns(QModelIndex(), FirstCountColumn + m_highestCount + 1,
                           FirstCountColumn + k);
        resize();
        endInsertColumns();
    } else {
        beginRemoveColumns(QModelIndex(), FirstCountColumn + k + 1,
                           FirstCountColumn + m_highestCount);
        resize();
        endRemoveColumns();
    }
    refreshAll();
}

void DosePointsModel::setRowCount(int rows) {
    const int before = rowCount();
    if (rows > before) {
        beginInsertRows(QModelIndex(), before, rows - 1);
        m_rows.resize(static_cast<std::size_t>(rows), emptyRow());
        endInsertRows();
    } else if (rows < before) {
        beginRemoveRows(QModelIndex(), rows, before - 1);
        m_rows.resize(static_cast<std::size_t>(rows));
        endRemoveRows();
    }
}

void DosePointsModel::insertEmptyRow(int row) {
    beginInsertRows(QModelIndex(), row, row);
    m_rows.insert(m_rows.begin() + row, emptyRow());
    endInsertRows();
}

void DosePointsModel::removeRowAt(int row) {
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

bool DosePointsModel::isEmptyRow(int row) const {
    return std::holds_alternative<EmptyRow>(reading(row));
}

DosePointsModel::Reading DosePointsModel::reading(int rowIndex) const {
    const Row &row = m_rows[static_cast<std::size_t>(rowIndex)];
    bool anyText = false;
    bool anyCount = false;
    // The derived columns are the window's, not the user's: a row whose
    // typed cells are all cleared is empty again.
    for (int c = DoseColumn; c < columnCount(); ++c) {
        const QString *text = textAt(row, c);
        if (!text || text->trimmed().isEmpty())
            continue;
        anyText = true;
        anyCount = anyCount || c >= FirstCountColumn;
    }
    if (!anyText)
        return EmptyRow{};
    const QString where = QStringLiteral("Row %1").arg(rowIndex + 1);
    const auto refusal = [&where](const QString &why) {
        return QString(where + why).toStdString();
    };
    const auto dose = decimalFieldValue(row.dose.toStdString(), decimalSeparator());
    if (!dose)
        return refusal(QStringLiteral(": the dose \"%1\" is no number.").arg(row.dose));
    DosePoint point;
    if (anyCount) {
        std::vector<std::int64_t> distribution;
        for (std::size_t c = 0; c < row.counts.size(); ++c) {
            const QString &text = row.counts[c];
            const auto count =
                text.trimmed().isEmpty() ? std::optional<std::int64_t>(0) : countValue(text);
            if (!count)
                return refusal(
                    QStringLiteral(", C%1: \"%2\" is no whole number of cells.").arg(c).arg(text));
            distribution.push_back(*count);
        }
        while (distribution.size() > 1 && distribution.back() == 0)
            distribution.pop_back();
        point = pointFromDistribution(*dose, std::move(distribution));
    } else {
        const auto cells = countValue(row.cells);
        const auto aberrations = countValue(row.aberrations);
        if (!cells || !aberrations)
            return refusal(QStringLiteral(": N and X must both be whole numbers."));
        point = pointFromTotals(*dose, *cells, *aberrations);
    }
    if (const auto problem = checkPoint(point))
        return where.toStdString() + ": " + *problem;
    return point;
}

void DosePointsModel::refresh(int rowIndex) {
    const Reading read = reading(rowIndex);
    Row &row = m_rows[static_cast<std::size_t>(rowIndex)];
    const auto *point = std::get_if<DosePoint>(&read);
    row.fromDistribution = point && !point->distribution.empty();
    if (row.fromDistribution) {
        row.cells = QString::number(point->cells);
        row.aberrations = QString::number(point->aberrations);
    }
    row.yield.clear();
    row.yieldProblem.clear();
    row.index.clear();
    row.u.clear();
    row.uFlagged = false;
    row.uTip.clear();
    if (const auto *error = std::get_if<std::string>(&read)) {
        row.yieldProblem = QString::fromStdString(*error);
    } else if (point) {
        row.yield =
            numberText(static_cast<double>(point->aberrations) / static_cast<double>(point->cells));
        std::optional<double> shownIndex;
        std::optional<double> shownU;
        if (const auto dispersion = dispersionOf(*point)) {
            shownIndex = dispersion->index;
            shownU = dispersion->u;
        } else {
            // A curve file's point: its DI and u as the file has them.
            shownIndex = row.fileIndex;
            shownU = row.fileU;
        }
        if (shownIndex && std::isfinite(*shownIndex))
            row.index = numberText(*shownIndex);
        if (shownU && std::isfinite(*shownU)) {
            row.u = localFormatData(*shownU, 2);
            if (std::abs(*shownU) > DispersionTestLimit) {
                row.uFlagged = true;
                row.uTip = *shownU > 0 ? QStringLiteral("Over-dispersed at the 5% level")
                                       : QStringLiteral("Under-dispersed at the 5% level");
            }
        }
    }
    Q_EMIT dataChanged(index(rowIndex, 0), index(rowIndex, columnCount() - 1));
}

void DosePointsModel::refreshAll() {
    for (int row = 0; row < rowCount(); ++row)
        refresh(row);
}

void DosePointsModel::fill(const std::vector<DosePoint> &points, bool append) {
    int first = 0;
    if (append) {
        for (int row = 0; row < rowCount(); ++row) {
            if (!isEmptyRow(row))
                first = row + 1;
        }
    }
    // Rows removed and inserted rather than the model reset, which would
    // give every column its default width again.
    if (rowCount() > first) {
        beginRemoveRows(QModelIndex(), first, rowCount() - 1);
        m_rows.resize(static_cast<std::size_t>(first));
        endRemoveRows();
    }
    std::vector<Row> added;
    for (const DosePoint &p : points) {
        Row row = emptyRow();
        row.dose = shortestDoseText(p.dose);
        if (p.distribution.empty()) {
            row.cells = QString::number(p.cells);
            row.aberrations = QString::number(p.aberrations);
        }
        for (std::size_t j = 0; j < p.distribution.size() && j < row.counts.size(); ++j)
            row.counts[j] = QString::number(p.distribution[j]);
        added.push_back(std::move(row));
    }
    if (m_rows.empty() && added.empty())
        added.push_back(emptyRow());
    if (!added.empty()) {
        beginInsertRows(QModelIndex(), rowCount(), rowCount() + static_cast<int>(added.size()) - 1);
        for (Row &row : added)
            m_rows.push_back(std::move(row));
        endInsertRows();
    }
    refreshAll();
}

void DosePointsModel::setFileDispersion(int row, std::optional<double> index,
                                        std::optional<double> u) {
    Row &r = m_rows[static_cast<std::size_t>(row)];
    r.fileIndex = index;
    r.fileU = u;
    refresh(row);
}

} // namespace karvela
