// SPDX-License-Identifier: GPL-3.0-or-later
// The Case Assessment window's report on paper.
#include "gui/assessment/case_assessment_window.h"

#include "core/messages/messages.h"
#include "gui/assessment/cases_model.h"
#include "gui/assessment/long_work.h"
#include "gui/assessment/report_details_box.h"
#include "gui/platform/notation.h"
#include "report/pdf_report.h"

#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLineEdit>

#include <string>

using namespace karvela;

CaseReportInput TCaseAssessmentWindow::reportInput(std::vector<ReportCase> cases) const {
    CaseReportInput in;
    in.version = KARVELA_VERSION;
    in.date = QDate::currentDate().toString(Qt::ISODate).toStdString();
    in.separator = decimalSeparator();
    in.details = ReportDetails->details();
    switch (CurveSourceBox->currentIndex()) {
    case CurveFromFile:
        in.curveSource = m_fileCurveName.toStdString();
        in.calibration = m_fileCurve;
        break;
    case CurveFromCalibration:
        in.curveSource = "the Calibration window's fit";
        in.calibration = m_calibrationCurve;
        break;
    default:
        in.curveSource = "typed coefficients";
        break;
    }
    in.assay = AssayBox->currentIndex() == 1   ? Assay::Translocation
               : AssayBox->currentIndex() == 2 ? Assay::Micronucleus
                                               : Assay::Dicentric;
    in.protraction = m_protraction;
    if (in.assay == Assay::Translocation) {
        if (GenomeFactorBox->currentIndex() == 0)
            in.painting.chromosomes = PaintEdit->text().trimmed().toStdString();
        in.painting.sex = SexBox->currentIndex() == 1 ? Sex::Male : Sex::Female;
    }
    in.plan = *m_plan;
    if (m_plan->mixedField)
        in.neutronCurveSource = NeutronSourceBox->currentIndex() == NeutronFromFile
                                    ? m_neutronFileCurveName.toStdString()
                                    : std::string("typed coefficients");
    if (MixedFieldBox->isChecked() && !m_mixedFieldRefusal.isEmpty())
        in.mixedFieldRefusal = m_mixedFieldRefusal.toStdString();
    // The screening line tests each case's count: its report does too.
    in.backgroundTest = true;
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
    const auto control = controlSample();
    if (!control) {
        warn(QStringLiteral("No report: the screening control cannot be read: ") +
             QString::fromStdString(control.error()) + u'.');
        return;
    }
    auto cases = casesWithResults(onlyRow, QStringLiteral("report"));
    if (!cases)
        return;
    CaseReportInput input = reportInput({});
    input.control = *control;
    const auto fileName = platform().chooseFile(this, SaveReportDialog);
    if (!fileName)
        return;
    const std::string path = fileName->toStdString();
    std::optional<std::string> problem;
    // The results still missing, the document, and its pages: a report of
    // every case of a large import runs for minutes.
    const bool cancelled = !runWithProgress(
        this, QStringLiteral("Writing the report\u2026"), [&](WorkProgress &progress) {
            constexpr double AssessedShare = 0.1;
            constexpr double DocumentShare = 0.15;
            for (std::size_t i = 0; i < cases->unassessed.size(); ++i) {
                if (progress.cancelled)
                    return;
                ReportCase &c = cases->cases[cases->unassessed[i]];
                c.assessment = assessCase(input.plan, c.counts);
                progress.fraction = AssessedShare * static_cast<double>(i + 1) /
                                    static_cast<double>(cases->unassessed.size());
            }
            input.cases = std::move(cases->cases);
            const ReportDocument document = caseReport(input);
            input.cases.clear();
            input.cases.shrink_to_fit();
            progress.fraction = DocumentShare;
            ReportProgress pages;
            pages.stop = &progress.cancelled;
            pages.fractionDone = [&progress](double fraction) {
                progress.fraction = DocumentShare + (1 - DocumentShare) * fraction;
            };
            problem = writeReportPdf(document, path, pages);
        });
    // Cancelled, the writer left no file and any old one as it was; a Cancel
    // that came after the last page leaves the report written.
    if (problem && !cancelled)
        platform().showError(this, QString::fromUtf8(messages::ErrorCaption),
                             QString::fromStdString(*problem));
}
