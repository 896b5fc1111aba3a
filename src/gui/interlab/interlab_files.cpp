// SPDX-License-Identifier: GPL-3.0-or-later
// The Interlaboratory Comparison window's files: the lab,dose CSV opened and
// saved, and the report on paper.
#include "gui/interlab/interlab_window.h"

#include "core/messages/messages.h"
#include "core/report/interlab_report.h"
#include "gui/platform/notation.h"
#include "gui/platform/safe_read.h"
#include "gui/platform/safe_save.h"
#include "report/pdf_report.h"

#include <QDate>
#include <QLineEdit>

using namespace karvela;

namespace {

// As the command line reads it.
constexpr qint64 LargestLabsFile = qint64{64} << 20;

void showError(QWidget *parent, const QString &text) {
    platform().showError(parent, QString::fromUtf8(messages::ErrorCaption), text);
}

} // namespace

void TInterlabWindow::OpenLabsClick() {
    const auto fileName = platform().chooseFile(this, OpenLabsDialog);
    if (fileName)
        openLabsFrom(*fileName);
}

void TInterlabWindow::openLabsFrom(const QString &fileName) {
    QString reason;
    const auto contents = readRegularFile(fileName, LargestLabsFile, &reason);
    if (!contents) {
        showError(this, QString::fromUtf8(messages::CannotReadFile) + fileName +
                            QStringLiteral(": ") + reason);
        return;
    }
    // The whole file is read before the table changes: a bad row leaves the
    // laboratories typed so far as they were.
    const auto read = readLabResultsCsv(*contents, fileName.toStdString());
    if (!read) {
        showError(this, QString::fromStdString(read.error().text()));
        return;
    }
    m_fileName = fileName;
    m_source = fileName;
    m_edited = false;
    fillTable(read->labs);
}

void TInterlabWindow::SaveLabsClick() {
    const auto labs = typedLabResults(typedRows(), decimalSeparator());
    if (!labs) {
        platform().showWarning(this, QStringLiteral("The laboratories cannot be saved: ") +
                                         QString::fromStdString(labs.error()));
        return;
    }
    const auto text = writeLabResultsCsv(*labs, dialect());
    if (!text) {
        platform().showWarning(this, QStringLiteral("The laboratories cannot be saved: ") +
                                         QString::fromStdString(text.error().message));
        return;
    }
    const auto fileName = platform().chooseFile(this, SaveLabsDialog);
    if (!fileName)
        return;
    // Written beside the old file and put in its place only when complete.
    const QString error = saveWhole(*fileName, QByteArray::fromStdString(*text));
    if (!error.isEmpty()) {
        showError(this, QString::fromUtf8(messages::CannotWriteFile) + *fileName +
                            QStringLiteral(": ") + error);
        return;
    }
    m_fileName = *fileName;
    m_source = *fileName;
    m_edited = false;
}

void TInterlabWindow::SaveReportClick() {
    if (!m_comparison) {
        platform().showWarning(this,
                               QStringLiteral("There is no comparison to report: ") + m_reason);
        return;
    }
    InterlabReportInput input;
    input.version = KARVELA_VERSION;
    input.date = QDate::currentDate().toString(Qt::ISODate).toStdString();
    input.separator = decimalSeparator();
    input.source =
        (m_edited && !m_fileName.isEmpty() ? m_source + QStringLiteral(", edited in the window")
                                           : m_source)
            .toStdString();
    input.comparisonName = ComparisonNameEdit->text().trimmed().toStdString();
    input.labs = m_labs;
    input.comparison = *m_comparison;
    const auto fileName = platform().chooseFile(this, SaveReportDialog);
    if (!fileName)
        return;
    if (const auto problem = writeReportPdf(interlabReport(input), fileName->toStdString()))
        showError(this, QString::fromStdString(*problem));
}
