// SPDX-License-Identifier: GPL-3.0-or-later
// The Case Assessment window's files: a curve opened, cases imported (appended
// or replacing those in the table) and saved, the results exported, the lists
// of recent files, and the question about unsaved cases when it closes.
#include "gui/assessment/case_assessment_window.h"

#include "core/assessment/cases_csv.h"
#include "core/assessment/cases_csv_writer.h"
#include "core/assessment/results_csv.h"
#include "core/calibration/curve_file.h"
#include "core/messages/messages.h"
#include "gui/assessment/assessment_runner.h"
#include "gui/assessment/cases_model.h"
#include "gui/assessment/long_work.h"
#include "gui/platform/safe_read.h"
#include "gui/platform/safe_save.h"
#include "gui/widgets/recent_files.h"
#include "gui/widgets/table_editing.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTableView>

#include <algorithm>

using namespace karvela;

namespace {

// A cases file of ten thousand cases is well under a megabyte; a file far
// larger than any laboratory's is not one.
constexpr qint64 LargestCasesFile = 256 * 1024 * 1024;
constexpr qint64 LargestCurveFile = 16 * 1024 * 1024;
// Bad rows named one by one in the import's message; the rest are counted.
constexpr std::size_t BadRowsNamed = 5;

} // namespace

void TCaseAssessmentWindow::OpenCurveClick() {
    const auto fileName = platform().chooseFile(this, OpenCurveDialog);
    if (fileName)
        openCurveFrom(*fileName);
}

void TCaseAssessmentWindow::openCurveFrom(const QString &path) {
    const std::optional<QString> fileName = path;
    QString reason;
    const auto text = readRegularFile(*fileName, LargestCurveFile, &reason);
    if (!text) {
        platform().showError(this, QString::fromUtf8(messages::ErrorCaption),
                             QString::fromUtf8(messages::CannotReadFile) + *fileName +
                                 QStringLiteral(": ") + reason);
        return;
    }
    auto curve = readCurveJson(*text, fileName->toStdString());
    if (!curve) {
        platform().showError(this, QString::fromUtf8(messages::ErrorCaption),
                             QString::fromStdString(curve.error().text()));
        return;
    }
    m_fileCurve = std::move(*curve);
    m_fileCurveName = *fileName;
    m_recentCurves->add(*fileName);
    {
        const QSignalBlocker blocker(CurveSourceBox);
        CurveSourceBox->setCurrentIndex(CurveFromFile);
    }
    m_previousSource = CurveFromFile;
    enableInputs();
    planChanged();
}

void TCaseAssessmentWindow::OpenNeutronCurveClick() {
    const auto fileName = platform().chooseFile(this, OpenNeutronCurveDialog);
    if (fileName)
        openNeutronCurveFrom(*fileName);
}

void TCaseAssessmentWindow::openNeutronCurveFrom(const QString &path) {
    QString reason;
    const auto text = readRegularFile(path, LargestCurveFile, &reason);
    if (!text) {
        platform().showError(this, QString::fromUtf8(messages::ErrorCaption),
                             QString::fromUtf8(messages::CannotReadFile) + path +
                                 QStringLiteral(": ") + reason);
        return;
    }
    auto curve = readCurveJson(*text, path.toStdString());
    if (!curve) {
        platform().showError(this, QString::fromUtf8(messages::ErrorCaption),
                             QString::fromStdString(curve.error().text()));
        return;
    }
    m_neutronFileCurve = std::move(*curve);
    m_neutronFileCurveName = path;
    m_recentCurves->add(path);
    {
        const QSignalBlocker blocker(NeutronSourceBox);
        NeutronSourceBox->setCurrentIndex(NeutronFromFile);
    }
    enableInputs();
    planChanged();
}

void TCaseAssessmentWindow::ImportCasesClick() {
    const auto fileName = platform().chooseFile(this, ImportCasesDialog);
    if (fileName)
        importCasesFrom(*fileName);
}

void TCaseAssessmentWindow::importCasesFrom(const QString &path) {
    const std::optional<QString> fileName = path;
    QString reason;
    const auto text = readRegularFile(*fileName, LargestCasesFile, &reason);
    if (!text) {
        platform().showError(this, QString::fromUtf8(messages::ErrorCaption),
                             QString::fromUtf8(messages::CannotReadFile) + *fileName +
                                 QStringLiteral(": ") + reason);
        return;
    }
    // Line by line through the reader, as readCasesCsv() does, to tell a
    // refused header (nothing is taken) from bad rows (the good ones are).
    const std::string name = fileName->toStdString();
    CasesReader reader(name);
    std::vector<CaseRow> cases;
    std::vector<std::string> errors;
    const std::string_view all(*text);
    for (std::size_t start = 0; start < all.size() && !reader.failed();) {
        std::size_t end = all.find('\n', start);
        if (end == std::string_view::npos)
            end = all.size();
        if (auto result = reader.read(all.substr(start, end - start))) {
            if (!*result)
                errors.push_back(result->error().text());
            else if ((*result)->counts.distribution.size() >
                     static_cast<std::size_t>(CasesModel::LargestHighestCount + 1))
                errors.push_back(FileError{name, (*result)->line, 0,
                                           "more than C30: the table shows cells with up to 30 "
                                           "aberrations"}
                                     .text());
            else
                cases.push_back(std::move(**result));
        }
        start = end + 1;
    }
    if (const auto empty = reader.finish())
        errors.push_back(empty->text());
    const auto listed = [&errors](QString message) {
        for (std::size_t i = 0; i < errors.size() && i < BadRowsNamed; ++i)
            message += QStringLiteral("\n") + QString::fromStdString(errors[i]);
        if (errors.size() > BadRowsNamed)
            message += QStringLiteral("\nand %1 more.").arg(errors.size() - BadRowsNamed);
        return message;
    };
    if (reader.failed() || cases.empty()) {
        // Nothing to take: the table stays as it was.
        QString message;
        if (reader.failed() || errors.size() == 1)
            message = QString::fromStdString(errors.front());
        else if (errors.empty())
            message = QStringLiteral("%1: no case in the file.").arg(*fileName);
        else
            message = listed(QStringLiteral("No row of %1 could be read.\n").arg(*fileName));
        platform().showError(this, QString::fromUtf8(messages::ErrorCaption), message);
        return;
    }
    bool append = false;
    if (m_cases->hasContent()) {
        const int answer = platform().ask(
            this, QStringLiteral("Import Cases"),
            QStringLiteral("The table holds cases already. Append the %1 cases of %2 after them, "
                           "or replace them?")
                .arg(cases.size())
                .arg(*fileName),
            {QStringLiteral("Append"), QStringLiteral("Replace"), QStringLiteral("Cancel")});
        if (answer != 0 && answer != 1)
            return;
        append = answer == 0;
    }
    const int firstNew = append ? m_cases->rowCount() : 0;
    if (append)
        m_cases->appendCases(cases);
    else
        m_cases->setCases(cases);
    // The rows the history knows are gone or moved.
    m_casesEditing->clearHistory();
    m_recentCases->add(*fileName);
    // Replaced by a whole file, the table is that file; appended to, or with
    // rows left out, it is a set of cases no file holds yet.
    m_unsaved = append || !errors.empty();
    {
        const QSignalBlocker blocker(HighestCountBox);
        HighestCountBox->setValue(m_cases->highestCount());
    }
    selectCase(std::min(firstNew, m_cases->rowCount() - 1));
    planChanged();
    if (!errors.empty())
        warn(listed(QStringLiteral("%1 rows could not be read and were left out; the other "
                                   "%2 cases were imported.\n")
                        .arg(errors.size())
                        .arg(cases.size())));
}

std::optional<TCaseAssessmentWindow::CasesToWrite>
TCaseAssessmentWindow::casesWithResults(std::optional<int> onlyRow, const QString &action) {
    if (!m_plan) {
        warn(QStringLiteral("No results to ") + action + QStringLiteral(": ") +
             StatusLabel->text());
        return std::nullopt;
    }
    CasesToWrite out;
    const int first = onlyRow.value_or(0);
    const int end = onlyRow ? *onlyRow + 1 : m_cases->rowCount();
    for (int row = first; row < end; ++row) {
        const CasesModel::Reading &reading = m_cases->reading(row);
        if (reading.error) {
            warn(QStringLiteral("Row %1: %2. Correct the case or remove it before you %3.")
                     .arg(row + 1)
                     .arg(QString::fromStdString(*reading.error), action));
            return std::nullopt;
        }
        if (!reading.counts)
            continue;
        // The model holds a row's dose, not its whole assessment: every case
        // is assessed again by the work that writes it, off the GUI thread,
        // to the same numbers as the rows shown.
        out.unassessed.push_back(out.cases.size());
        out.cases.push_back({m_cases->id(row), *reading.counts, CaseAssessment{}});
    }
    if (out.cases.empty()) {
        warn(QStringLiteral("There is no case to ") + action + QStringLiteral("."));
        return std::nullopt;
    }
    return out;
}

namespace {

// The results the window had not got yet, assessed by the work that writes
// them; the first share of its progress. False when cancelled.
bool assessUnassessed(std::vector<ReportCase> &cases, const std::vector<std::size_t> &unassessed,
                      const AssessmentPlan &plan, WorkProgress &progress, double share) {
    for (std::size_t i = 0; i < unassessed.size(); ++i) {
        if (progress.cancelled)
            return false;
        ReportCase &c = cases[unassessed[i]];
        c.assessment = assessCase(plan, c.counts);
        progress.fraction =
            share * static_cast<double>(i + 1) / static_cast<double>(unassessed.size());
    }
    return !progress.cancelled;
}

} // namespace

void TCaseAssessmentWindow::ExportResultsClick() {
    auto cases = casesWithResults(std::nullopt, QStringLiteral("export"));
    if (!cases)
        return;
    const auto fileName = platform().chooseFile(this, ExportResultsDialog);
    if (!fileName)
        return;
    const AssessmentPlan plan = *m_plan;
    QString error;
    const bool done = runWithProgress(
        this, QStringLiteral("Exporting the results\u2026"), [&](WorkProgress &progress) {
            if (!assessUnassessed(cases->cases, cases->unassessed, plan, progress, 0.5))
                return;
            // Both the partial-body and the heterogeneous rows fill the fraction columns.
            const bool fractions = plan.partial || plan.heterogeneous;
            std::string csv = resultsCsvHeader(fractions);
            const std::size_t n = cases->cases.size();
            for (std::size_t i = 0; i < n; ++i) {
                if (progress.cancelled)
                    return;
                const ReportCase &c = cases->cases[i];
                csv += resultsCsvRows(c.id, c.assessment, fractions);
                progress.fraction = 0.5 + 0.4 * static_cast<double>(i + 1) / static_cast<double>(n);
            }
            // Written beside the old file and put in its place only when complete.
            error = saveWhole(*fileName, QByteArray::fromStdString(csv));
        });
    if (!done)
        return; // cancelled: any old file stays as it was
    if (!error.isEmpty())
        platform().showError(this, QString::fromUtf8(messages::ErrorCaption),
                             QString::fromUtf8(messages::CannotWriteFile) + *fileName +
                                 QStringLiteral(": ") + error);
}

bool TCaseAssessmentWindow::casesUnsaved() const {
    return m_unsaved && m_cases->hasContent();
}

bool TCaseAssessmentWindow::SaveCasesClick() {
    std::vector<CaseRow> rows;
    for (int row = 0; row < m_cases->rowCount(); ++row) {
        const CasesModel::Reading &reading = m_cases->reading(row);
        if (reading.error) {
            warn(QStringLiteral("Row %1: %2. Correct the case or remove it before you save the "
                                "cases.")
                     .arg(row + 1)
                     .arg(QString::fromStdString(*reading.error)));
            return false;
        }
        if (!reading.counts) {
            if (m_cases->id(row)) {
                warn(QStringLiteral("Row %1 has an ID but no counts. Type its counts or remove "
                                    "it before you save the cases.")
                         .arg(row + 1));
                return false;
            }
            continue; // an empty row is no case
        }
        rows.push_back({m_cases->id(row), *reading.counts, 0});
    }
    if (rows.empty()) {
        warn(QStringLiteral("There is no case to save."));
        return false;
    }
    const auto text = casesCsv(rows);
    if (!text) {
        warn(QString::fromStdString(text.error().reason) + u'.');
        return false;
    }
    const auto fileName = platform().chooseFile(this, SaveCasesDialog);
    if (!fileName)
        return false;
    // Written beside the old file and put in its place only when complete.
    const QString error = saveWhole(*fileName, QByteArray::fromStdString(*text));
    if (!error.isEmpty()) {
        platform().showError(this, QString::fromUtf8(messages::ErrorCaption),
                             QString::fromUtf8(messages::CannotWriteFile) + *fileName +
                                 QStringLiteral(": ") + error);
        return false;
    }
    m_unsaved = false;
    m_recentCases->add(*fileName);
    return true;
}

void TCaseAssessmentWindow::closeEvent(QCloseEvent *event) {
    if (!casesUnsaved()) {
        event->accept();
        return;
    }
    const int answer = platform().ask(
        this, QStringLiteral("Case Assessment"),
        QStringLiteral("The cases were changed and are not saved. Save them before the window "
                       "closes?"),
        {QStringLiteral("Save"), QStringLiteral("Discard"), QStringLiteral("Cancel")});
    if (answer == 0 && SaveCasesClick()) {
        event->accept();
        return;
    }
    if (answer == 1) {
        // The window is only hidden: what is discarded must not be there
        // when it opens again.
        m_runner->cancel();
        m_cases->setCases({});
        m_cases->addCase();
        m_casesEditing->clearHistory();
        m_unsaved = false;
        selectCase(0);
        planChanged();
        event->accept();
        return;
    }
    event->ignore();
}
