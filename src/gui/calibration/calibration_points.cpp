// SPDX-License-Identifier: GPL-3.0-or-later
// The Calibration window's dose points: the table's rows and columns, counts
// files in and out, and what typed points ask before they are lost.
#include "gui/calibration/calibration_window.h"

#include "core/calibration/counts_csv.h"
#include "core/messages/messages.h"
#include "gui/platform/notation.h"
#include "gui/platform/safe_read.h"
#include "gui/platform/safe_save.h"
#include "gui/widgets/recent_files.h"
#include "gui/widgets/table_editing.h"

#include <QCloseEvent>
#include <QSpinBox>
#include <QTableView>

#include <algorithm>

using namespace karvela;

namespace {

// Counts files and curve files are small; anything far larger is not one.
constexpr qint64 LargestInputFile = 16 * 1024 * 1024;

} // namespace

void TCalibrationWindow::setHighestCount(int k) {
    m_updating = true;
    HighestCountBox->setValue(k);
    m_points->setHighestCount(k);
    for (int column : {YieldColumn, IndexColumn})
        PointsTable->setColumnWidth(column, 76);
    m_updating = false;
    fitDerivedColumns();
}

void TCalibrationWindow::highestCountChanged(int k) {
    if (m_updating)
        return;
    // Columns that hold counts are not dropped.
    if (const auto holding = m_points->countsAbove(k)) {
        warn(QStringLiteral("C%1 holds counts; clear them before removing the column.")
                 .arg(*holding));
        setHighestCount(m_points->highestCount());
        return;
    }
    setHighestCount(k);
}

void TCalibrationWindow::fitDerivedColumns() {
    // A number cut short to "0...." would read as another number.
    for (int column : {YieldColumn, IndexColumn, UColumn}) {
        const int width = PointsTable->columnWidth(column);
        PointsTable->resizeColumnToContents(column);
        if (PointsTable->columnWidth(column) < width)
            PointsTable->setColumnWidth(column, width);
    }
}

void TCalibrationWindow::fillTable(const std::vector<DosePoint> &points, bool append) {
    std::size_t longest = 0;
    for (const DosePoint &p : points)
        longest = std::max(longest, p.distribution.size());
    setHighestCount(std::clamp(static_cast<int>(longest) - 1, HighestCountBox->value(),
                               DosePointsModel::LargestHighestCount));
    m_points->fill(points, append);
    fitDerivedColumns();
}

void TCalibrationWindow::warn(const QString &text) {
    platform().showWarning(this, text);
}

void TCalibrationWindow::AddRowClick() {
    const int row = m_points->rowCount();
    m_points->insertEmptyRow(row);
    PointsTable->setCurrentIndex(m_points->index(row, DoseColumn));
}

void TCalibrationWindow::RemoveRowClick() {
    const int row = PointsTable->currentIndex().row();
    if (row < 0)
        return;
    if (!m_points->isEmptyRow(row))
        m_unsavedPoints = true;
    m_points->removeRowAt(row);
    if (m_points->rowCount() == 0)
        AddRowClick();
    forgetCurve();
}

std::optional<std::string> TCalibrationWindow::readWhole(const QString &fileName) {
    QString reason;
    auto text = readRegularFile(fileName, LargestInputFile, &reason);
    if (!text)
        platform().showError(this, QString::fromUtf8(messages::ErrorCaption),
                             QString::fromUtf8(messages::CannotReadFile) + fileName +
                                 QStringLiteral(": ") + reason);
    return text;
}

bool TCalibrationWindow::mayReplacePoints() {
    if (!m_unsavedPoints)
        return true;
    const int answer = platform().ask(
        this, QString::fromUtf8(messages::UnsavedPointsCaption),
        QString::fromUtf8(messages::UnsavedPoints),
        {QStringLiteral("Save"), QStringLiteral("Discard"), QStringLiteral("Cancel")});
    if (answer == 0) {
        SaveCountsClick();
        return !m_unsavedPoints;
    }
    return answer == 1;
}

void TCalibrationWindow::closeEvent(QCloseEvent *event) {
    if (!mayReplacePoints()) {
        event->ignore();
        return;
    }
    // Discarded: the points stay in the table, but closing again asks no more.
    m_unsavedPoints = false;
    QWidget::closeEvent(event);
}

std::optional<std::vector<DosePoint>> TCalibrationWindow::readPoints(std::vector<int> *rows) {
    std::vector<DosePoint> points;
    for (int row = 0; row < m_points->rowCount(); ++row) {
        const DosePointsModel::Reading reading = m_points->reading(row);
        if (const auto *error = std::get_if<std::string>(&reading)) {
            warn(QString::fromStdString(*error));
            return std::nullopt;
        }
        if (const auto *point = std::get_if<DosePoint>(&reading)) {
            points.push_back(*point);
            if (rows)
                rows->push_back(row);
        }
    }
    return points;
}

std::optional<bool> TCalibrationWindow::askAppend() {
    bool holdsPoints = false;
    for (int row = 0; row < m_points->rowCount() && !holdsPoints; ++row)
        holdsPoints = !m_points->isEmptyRow(row);
    if (!holdsPoints)
        return false;
    const int answer = platform().ask(
        this, QString::fromUtf8(messages::ImportIntoPointsCaption),
        QString::fromUtf8(messages::ImportIntoPoints),
        {QStringLiteral("Append"), QStringLiteral("Replace"), QStringLiteral("Cancel")});
    if (answer != 0 && answer != 1)
        return std::nullopt;
    return answer == 0;
}

void TCalibrationWindow::ImportClick() {
    const auto append = askAppend();
    if (!append)
        return;
    if (const auto fileName = platform().chooseFile(this, ImportDialog))
        readCounts(*fileName, *append);
}

void TCalibrationWindow::importCounts(const QString &fileName) {
    if (const auto append = askAppend())
        readCounts(fileName, *append);
}

void TCalibrationWindow::readCounts(const QString &fileName, bool append) {
    const auto text = readWhole(fileName);
    if (!text)
        return;
    const auto table = readCountsCsv(*text, fileName.toStdString());
    if (!table) {
        platform().showError(this, QString::fromUtf8(messages::ErrorCaption),
                             QString::fromStdString(table.error().text()));
        return;
    }
    fillTable(table->points, append);
    m_recentCounts->add(fileName);
    // Replaced, the table is the file's; appended, what was typed is as
    // unsaved as before.
    if (!append) {
        m_unsavedPoints = false;
        m_editing->clearHistory();
    }
    forgetCurve();
}

void TCalibrationWindow::SaveCountsClick() {
    const auto points = readPoints(nullptr);
    if (!points)
        return;
    if (points->empty()) {
        warn(QString::fromUtf8(messages::NoPointsYet));
        return;
    }
    const auto fileName = platform().chooseFile(this, SaveCountsDialog);
    if (!fileName)
        return;
    // A spreadsheet in a comma locale reads semicolons and decimal commas.
    const CsvDialect dialect =
        decimalSeparator() == ',' ? CsvDialect::Semicolon : CsvDialect::Comma;
    const QString error =
        saveWhole(*fileName, QByteArray::fromStdString(writeCountsCsv(*points, dialect)));
    if (!error.isEmpty()) {
        platform().showError(this, QString::fromUtf8(messages::ErrorCaption),
                             QString::fromUtf8(messages::CannotWriteFile) + *fileName +
                                 QStringLiteral(": ") + error);
        return;
    }
    m_unsavedPoints = false;
    m_recentCounts->add(*fileName);
}
