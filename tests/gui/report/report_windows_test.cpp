// SPDX-License-Identifier: GPL-3.0-or-later
// The reports as the windows save them: the Calibration window's fit report,
// and the details a case report is signed with, read back through pdftotext.
#include "pdf_text.h"
#include "window_fixture.h"

#include "gui/assessment/case_assessment_window.h"
#include "gui/assessment/report_details_box.h"
#include "gui/calibration/calibration_window.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace karvela;
using namespace karvela::test;

namespace {

class ReportWindows : public WindowInBothNotations {
protected:
    TCalibrationWindow &calibration() {
        form().MenuCalibrationCurve->trigger();
        return *form().findChild<TCalibrationWindow *>(QStringLiteral("CalibrationWindow"));
    }
    TCaseAssessmentWindow &assessment() {
        form().MenuCaseAssessment->trigger();
        return *form().findChild<TCaseAssessmentWindow *>(QStringLiteral("CaseAssessmentWindow"));
    }
    QTemporaryDir m_dir;
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Window, ReportWindows, ::testing::Values(Locale::Point, Locale::Comma),
                         localeName);

// Without a curve there is nothing to report; with a fit, the report holds
// its counts and numbers in the notation in effect; an edit of the points
// forgets the curve and the report with it.
TEST_P(ReportWindows, CalibrationSavesTheReportOfItsFit) {
    TCalibrationWindow &w = calibration();
    EXPECT_FALSE(w.SaveReportButton->isEnabled());
    desktop().fileAnswers.push_back(
        QStringLiteral(KARVELA_SOURCE_DIR "/examples/barquinero-1995-co60.csv"));
    w.ImportClick();
    EXPECT_FALSE(w.SaveReportButton->isEnabled());
    w.FitClick();
    ASSERT_TRUE(w.SaveReportButton->isEnabled());

    const QString report = m_dir.filePath(QStringLiteral("fit.pdf"));
    desktop().fileAnswers.push_back(report);
    w.SaveReportButton->click();
    ASSERT_TRUE(desktop().messages.empty())
        << desktop().texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(desktop().dialogsShown.back().objectName, QStringLiteral("SaveReportDialog"));
    EXPECT_EQ(desktop().dialogsShown.back().kind, FileDialogSetup::Kind::Save);
    const QString text = pdfText(report);
    for (const QString &expected :
         {QStringLiteral("Calibration curve fit"), QStringLiteral("none: every cell counts alike"),
          inNotation(QStringLiteral("0.00128033")), inNotation(QStringLiteral("0.000471398")),
          inNotation(QStringLiteral("-35.712")), QStringLiteral("4992"),
          inNotation(QStringLiteral("2.610 over-dispersed")),
          QStringLiteral("consider the quasi-Poisson family"), QStringLiteral("Reviewer")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                             << text.toStdString();

    // A report that cannot be written says why.
    desktop().fileAnswers.push_back(m_dir.filePath(QStringLiteral("missing/fit.pdf")));
    w.SaveReportButton->click();
    ASSERT_EQ(desktop().messages.size(), 1u);
    EXPECT_TRUE(desktop().messages[0].text.contains(QStringLiteral("missing/fit.pdf")))
        << desktop().messages[0].text.toStdString();

    // N follows from the counts of cells and is not typed over: C0 is.
    DosePointsModel &points = *w.pointsModel();
    EXPECT_FALSE(
        points.setData(points.index(0, TCalibrationWindow::CellsColumn), QStringLiteral("4000")));
    EXPECT_TRUE(w.SaveReportButton->isEnabled());
    EXPECT_TRUE(points.setData(points.index(0, TCalibrationWindow::FirstCountColumn),
                               QStringLiteral("4000")));
    EXPECT_FALSE(w.SaveReportButton->isEnabled());
}

// What the analyst typed is on the report; what was left empty is a line to
// fill in, and the case report closes with the analyst's and the reviewer's
// lines.
TEST_P(ReportWindows, CaseReportCarriesTheDetailsTyped) {
    TCaseAssessmentWindow &w = assessment();
    w.CoefficientCEdit->setText(inNotation(QStringLiteral("0.00128033")));
    w.CoefficientAlphaEdit->setText(inNotation(QStringLiteral("0.0210387")));
    w.CoefficientBetaEdit->setText(inNotation(QStringLiteral("0.0630326")));
    desktop().fileAnswers.push_back(
        QStringLiteral(KARVELA_SOURCE_DIR "/examples/cases-example.csv"));
    w.ImportCasesClick();
    ASSERT_TRUE(w.waitForResults());

    ASSERT_TRUE(w.ReportDetails);
    w.ReportDetails->CaseReferenceEdit->setText(QStringLiteral("  KV-2026/117 "));
    w.ReportDetails->AnalystEdit->setText(QStringLiteral("A. Analyst"));
    const QString report = m_dir.filePath(QStringLiteral("case.pdf"));
    desktop().fileAnswers.push_back(report);
    w.ReportScopeBox->setCurrentIndex(TCaseAssessmentWindow::ReportAllCases);
    w.SaveReportButton->click();
    ASSERT_TRUE(desktop().messages.empty())
        << desktop().texts().join(QLatin1Char('|')).toStdString();
    const QString text = pdfText(report);
    for (const QString &expected :
         {QStringLiteral("Case reference"), QStringLiteral("KV-2026/117"),
          QStringLiteral("A. Analyst"), QStringLiteral("typed; the calibrated dose range"),
          QStringLiteral("(primary)"), QStringLiteral("Screening"), QStringLiteral("Reviewer")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                             << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Person\\s+_{10,}"))))
        << text.toStdString();
    EXPECT_EQ(w.ReportDetails->details().caseReference, "KV-2026/117");
    EXPECT_EQ(w.ReportDetails->details().person, "");
}
