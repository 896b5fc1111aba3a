// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/page_report_command.h"

#include "core/messages/messages.h"
#include "core/report/page_report.h"
#include "gui/pages/analysis_page.h"
#include "gui/platform/notation.h"
#include "report/pdf_report.h"

#include <QDate>

namespace karvela {

namespace {

// Turns the page in front into a PDF report: it checks that the page's results still belong to its
// inputs, asks for a file, copies the page's texts from QString to std::string and hands them to
// the report writer. Both checks come before the file dialog, so the user is not asked for a name
// that cannot be used. The pairs of names and texts keep their order.
std::vector<std::pair<std::string, std::string>>
plain(const std::vector<std::pair<QString, QString>> &pairs) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto &[name, text] : pairs)
        out.emplace_back(name.toStdString(), text.toStdString());
    return out;
}

} // namespace

void savePageReport(QWidget *parent, const AnalysisPage &page, const QString &pageName,
                    const FileDialogSetup &dialog) {
    const auto &inputs = page.inputsOfResults();
    if (!inputs) {
        platform().showWarning(parent, QString::fromUtf8(messages::NoResultsToReport));
        return;
    }
    const PageReportView view = page.reportView();
    // Compares the inputs remembered with the results to those the view gives now; any differing
    // name, text or order counts as a change.
    if (view.inputs != *inputs) {
        platform().showWarning(parent, QString::fromUtf8(messages::ResultsOfOtherInputs));
        return;
    }
    // No file chosen ends the command quietly, without a warning.
    const std::optional<QString> file = platform().chooseFile(parent, dialog);
    if (!file)
        return;

    PageReportInput in;
    in.version = KARVELA_VERSION;
    in.date = QDate::currentDate().toString(Qt::ISODate).toStdString();
    in.separator = decimalSeparator();
    in.page = pageName.toStdString();
    in.formula = view.formula.toStdString();
    in.inputs = plain(view.inputs);
    in.derived = plain(view.derived);
    for (const PageReportView::Row &row : view.results)
        in.results.push_back({row.caption.toStdString(), row.lower.toStdString(),
                              row.value.toStdString(), row.upper.toStdString()});
    in.yieldTitle = view.yieldTitle.toStdString();
    in.curve = view.curve;
    in.marks = view.marks;
    // The writer returns a text when something went wrong, and nothing on success.
    if (const auto problem = writeReportPdf(pageReport(in), file->toStdString()))
        platform().showWarning(parent, QString::fromStdString(*problem));
}

} // namespace karvela
