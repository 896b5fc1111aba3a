// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The dose points of the Calibration window as a table: the dose, N and X,
// the derived y, DI and u, then C0 ... Ck. Every cell keeps the text typed
// into it; each edited row is read again at once, and the derived cells show
// what it reads as, or "?" with the reason it reads as no point.

#include "core/calibration/dose_point.h"

#include <QAbstractTableModel>
#include <QString>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace karvela {

class DosePointsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int DoseColumn = 0;
    static constexpr int CellsColumn = 1;
    static constexpr int AberrationsColumn = 2;
    static constexpr int YieldColumn = 3;
    static constexpr int IndexColumn = 4;
    static constexpr int UColumn = 5;
    static constexpr int FirstCountColumn = 6;
    // C30 at the most: a cell with more aberrations than that is no count.
    static constexpr int LargestHighestCount = 30;

    // A row with nothing typed, a point, or why the row is none.
    struct EmptyRow {};
    using Reading = std::variant<EmptyRow, DosePoint, std::string>;

    // One empty row, with C0 ... C<highestCount>.
    DosePointsModel(int highestCount, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // N and X follow from a distribution and are then not typed over; the
    // derived cells never are.
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A typed, pasted or undone text: the row is read again, forgets what a
    // curve file said of its point, and edited() tells the window.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    int highestCount() const { return m_highestCount; }
    // The highest count column above k that holds a count, if any: a column
    // that holds counts is not dropped.
    std::optional<int> countsAbove(int k) const;
    // The columns C0 ... Ck; columns dropped must hold no counts.
    void setHighestCount(int k);

    // Grows with empty rows, or drops rows from the end.
    void setRowCount(int rows);
    void insertEmptyRow(int row);
    void removeRowAt(int row);

    Reading reading(int row) const;
    bool isEmptyRow(int row) const;
    // Replaces the rows with the points, or appends them below the last row
    // that holds anything; at least one row stays.
    void fill(const std::vector<DosePoint> &points, bool append);
    // A curve file's point brings its DI and u, which its totals alone cannot
    // give; kept until the row is edited.
    void setFileDispersion(int row, std::optional<double> index, std::optional<double> u);

Q_SIGNALS:
    // A cell's text was changed through setData().
    void edited(int row);

private:
    struct Row {
        QString dose;
        QString cells;
        QString aberrations;
        std::vector<QString> counts; // C0 ... Ck
        std::optional<double> fileIndex;
        std::optional<double> fileU;
        // What the row reads as, shown in the derived cells.
        bool fromDistribution = false;
        QString yield;
        QString yieldProblem; // the reason for a "?"
        QString index;
        QString u;
        bool uFlagged = false;
        QString uTip;
    };

    Row emptyRow() const;
    QString &textAt(Row &row, int column);
    const QString *textAt(const Row &row, int column) const;
    // Reads the row and writes its derived cells (and N and X of a
    // distribution).
    void refresh(int row);
    void refreshAll();

    std::vector<Row> m_rows;
    int m_highestCount;
};

} // namespace karvela
