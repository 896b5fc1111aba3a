// SPDX-License-Identifier: GPL-3.0-or-later
// The Case Assessment window's report on paper.
#include "gui/assessment/case_assessment_window.h"

#include "core/messages/messages.h"
#include "gui/assessment/cases_model.h"
#include "gui/platform/notation.h"
#include "gui/report/pdf_report.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>

using namespace karvela;

CaseReportInput TCaseAssessmentWindow::reportInput(std::vector<ReportCase> cases) const {
    CaseReportInput in;
    in.version = KARVELA_VERSION;
    in.date = QDate::currentDate().toString(Qt::ISODate).toStdString();
    in.separator = decimalSeparator();
    switch (CurveSourceBox->currentIndex()) {
    case CurveFromFile:
        in.curveSource = m_fileCurveName.toStdString();
        break;
    case CurveFromCalibration:
        in.curveSource = "the Calibration window's fit";
        break;
    default:
        in.curveSource = "typed coefficients";
        break;
    }
    in.assay = AssayBox->currentIndex() == 1 ? Assay::Translocation : Assay::Dicentric;
    in.protraction = m_protraction;
    if (in.assay == Assay::Translocation) {
        if (GenomeFactorBox->currentIndex() == 0)
            in.painting.chromosomes = PaintEdit->text().trimmed().toStdString();
        in.painting.sex = SexBox->currentIndex() == 1 ? Sex::Male : Sex::Female;
    }
    in.plan = *m_plan;
    in.cases = std::move(cases);
    in.bands = m_bands;
    return in;
}

void TCaseAssessmentWindow::SaveReportClick() {
    std::optional<int> onlyRow;
    if (ReportScopeBox->currentIndex() == ReportSelectedCase) {
        const int row = selectedCase();
        if (row < 0) {
            warn(QStringLiteral("There is no case to report."));
            return;
        }
        onlyRow = row;
    }
    auto cases = casesWithResults(onlyRow, QStringLiteral("report"));
    if (!cases)
        return;
    const CaseReportInput input = reportInput(std::move(*cases));
    const auto fileName = platform().chooseFile(this, SaveReportDialog);
    if (!fileName)
        return;
    if (const auto problem = writeReportPdf(caseReport(input), fileName->toStdString()))
        platform().showError(this, QString::fromUtf8(messages::ErrorCaption),
                             QString::fromStdString(*problem));
}
