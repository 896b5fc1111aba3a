// SPDX-License-Identifier: GPL-3.0-or-later
// The dose points as a table model: the columns and their headers, what may
// be typed where, the derived cells and the reasons a row reads as no point.
#include "gui/calibration/dose_points_model.h"

#include <QBrush>
#include <QLocale>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace karvela {
namespace {

using M = DosePointsModel;

class DosePoints : public ::testing::Test {
protected:
    DosePoints() : m_locale(QLocale()) { QLocale::setDefault(QLocale::c()); }
    ~DosePoints() override { QLocale::setDefault(m_locale); }

    std::string text(int row, int column, int role = Qt::DisplayRole) const {
        return m_model.data(m_model.index(row, column), role).toString().toStdString();
    }
    bool set(int row, int column, const char *value) {
        return m_model.setData(m_model.index(row, column), QString::fromUtf8(value));
    }
    bool editable(int row, int column) const {
        return m_model.flags(m_model.index(row, column)) & Qt::ItemIsEditable;
    }
    bool red(int row, int column) const {
        return qvariant_cast<QBrush>(m_model.data(m_model.index(row, column), Qt::ForegroundRole))
                   .color() == QColor(Qt::red);
    }

    QLocale m_locale;
    DosePointsModel m_model{2};
};

TEST_F(DosePoints, ColumnsFollowTheHighestCountAndKeepThoseThatHoldCounts) {
    std::vector<std::string> headers;
    for (int c = 0; c < m_model.columnCount(); ++c)
        headers.push_back(m_model.headerData(c, Qt::Horizontal).toString().toStdString());
    EXPECT_EQ(headers,
              (std::vector<std::string>{"D (Gy)", "N", "X", "y", "DI", "u", "C0", "C1", "C2"}));
    EXPECT_EQ(m_model.rowCount(), 1);

    m_model.setHighestCount(4);
    EXPECT_EQ(m_model.columnCount(), M::FirstCountColumn + 5);
    EXPECT_EQ(m_model.headerData(M::FirstCountColumn + 4, Qt::Horizontal).toString(),
              QStringLiteral("C4"));
    EXPECT_FALSE(m_model.countsAbove(1));
    ASSERT_TRUE(set(0, M::FirstCountColumn + 3, "2"));
    EXPECT_EQ(m_model.countsAbove(1), 3);
    EXPECT_EQ(m_model.countsAbove(2), 3);
    EXPECT_FALSE(m_model.countsAbove(3));
}

// The derived cells show what the row reads as: a point, with its DI and u
// where it has a distribution, or "?" in red with the reason.
TEST_F(DosePoints, DerivedCellsShowThePointOrWhyThereIsNone) {
    struct Row {
        const char *name;
        std::vector<std::pair<int, const char *>> typed;
        std::string yield, problem;
    };
    const int c0 = M::FirstCountColumn;
    const Row rows[] = {
        {"totals",
         {{M::DoseColumn, "1"}, {M::CellsColumn, "1000"}, {M::AberrationsColumn, "80"}},
         "0.08",
         ""},
        {"a dose that is no number",
         {{M::DoseColumn, "one"}, {M::CellsColumn, "1000"}, {M::AberrationsColumn, "80"}},
         "?",
         "Row 1: the dose \"one\" is no number."},
        {"N without X",
         {{M::DoseColumn, "1"}, {M::CellsColumn, "1000"}},
         "?",
         "Row 1: N and X must both be whole numbers."},
        {"a count with a sign",
         {{M::DoseColumn, "1"}, {c0, "+90"}},
         "?",
         "Row 1, C0: \"+90\" is no whole number of cells."},
        {"no cells",
         {{M::DoseColumn, "0"}, {M::CellsColumn, "0"}, {M::AberrationsColumn, "0"}},
         "?",
         "Row 1: no cells were scored (N = 0)"},
        {"counts too large",
         {{M::DoseColumn, "1"}, {M::CellsColumn, "9999999999999999"}, {M::AberrationsColumn, "1"}},
         "?",
         "Row 1: the counts are too large"},
        {"spaces around a count", {{M::DoseColumn, "2"}, {c0, " 90 "}, {c0 + 1, "10"}}, "0.1", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        m_model.fill({}, false);
        for (const auto &[column, value] : row.typed)
            ASSERT_TRUE(set(0, column, value));
        EXPECT_EQ(text(0, M::YieldColumn), row.yield);
        EXPECT_EQ(text(0, M::YieldColumn, Qt::ToolTipRole), row.problem);
        EXPECT_EQ(red(0, M::YieldColumn), !row.problem.empty());
        EXPECT_FALSE(editable(0, M::YieldColumn));
    }

    // A distribution writes N and X, which are then no longer typed over.
    m_model.fill({}, false);
    for (const auto &[column, value] : std::vector<std::pair<int, const char *>>{
             {M::DoseColumn, "3"}, {c0, "80"}, {c0 + 2, "20"}})
        set(0, column, value);
    EXPECT_EQ(text(0, M::CellsColumn), "100");
    EXPECT_EQ(text(0, M::AberrationsColumn), "40");
    EXPECT_FALSE(editable(0, M::CellsColumn));
    EXPECT_FALSE(set(0, M::CellsColumn, "5"));
    EXPECT_EQ(text(0, M::IndexColumn), "1.61616");
    EXPECT_TRUE(red(0, M::UColumn));
    EXPECT_EQ(text(0, M::UColumn, Qt::ToolTipRole), "Over-dispersed at the 5% level");
    // Cleared counts leave N and X as the last distribution wrote them (20
    // cells, 40 aberrations), typed now and editable again.
    set(0, c0, "");
    set(0, c0 + 2, "");
    EXPECT_TRUE(editable(0, M::CellsColumn));
    EXPECT_EQ(text(0, M::YieldColumn), "2");
    EXPECT_EQ(text(0, M::IndexColumn), "");
}

TEST_F(DosePoints, FillsAppendsAndForgetsAFilesDispersionOnceEdited) {
    m_model.fill({pointFromTotals(0, 5000, 8), pointFromTotals(0.5, 2000, 55)}, false);
    ASSERT_EQ(m_model.rowCount(), 2);
    m_model.insertEmptyRow(2);
    m_model.fill({pointFromDistribution(4, {35, 41, 21})}, true);
    ASSERT_EQ(m_model.rowCount(), 3) << "the empty row is filled, not skipped";
    EXPECT_EQ(text(2, M::DoseColumn), "4");
    EXPECT_EQ(text(2, M::FirstCountColumn + 2), "21");
    EXPECT_EQ(text(1, M::DoseColumn), "0.5");

    m_model.setFileDispersion(0, 0.9984, -0.08);
    EXPECT_EQ(text(0, M::IndexColumn), "0.9984");
    EXPECT_EQ(text(0, M::UColumn), "-0.08");
    QSignalSpy edited(&m_model, &DosePointsModel::edited);
    ASSERT_TRUE(set(0, M::CellsColumn, "5000")); // the same text: no edit
    EXPECT_EQ(edited.count(), 0);
    ASSERT_TRUE(set(0, M::CellsColumn, "4999"));
    EXPECT_EQ(edited.count(), 1);
    EXPECT_EQ(text(0, M::IndexColumn), "");
    EXPECT_EQ(text(0, M::UColumn), "");

    m_model.fill({}, false);
    EXPECT_EQ(m_model.rowCount(), 1);
    EXPECT_TRUE(m_model.isEmptyRow(0));
}

} // namespace
} // namespace karvela
