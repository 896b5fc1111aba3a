// SPDX-License-Identifier: GPL-3.0-or-later
// The Case Assessment window's heterogeneous estimate, mixed gamma + neutron
// field and test of the case's count against its background: what each
// shows for the published cases, why it shows no number when it has none,
// and that a bad input leaves no number of the inputs before it.
#include "pdf_text.h"
#include "scratch_files.h"
#include "window_fit.h"
#include "window_fixture.h"

#include "core/calibration/calibration_curve.h"
#include "core/calibration/curve_file.h"
#include "gui/assessment/case_assessment_window.h"
#include "gui/assessment/cases_model.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

using namespace karvela;
using namespace karvela::test;

namespace {

// The stored 60Co dicentric curve the published mixture and mixed-field
// values were computed on, as its digits stand.
const char *const GammaCurve[] = {"0.0012803190139270176", "0.021038724328020023",
                                  "0.063032534043601901"};
const char *const GammaCovariance[] = {"2.2222314035235048e-07",  "-9.9490438104176328e-07",
                                       "4.3799444985566825e-07",  "2.6601012699432389e-05",
                                       "-1.5104938204460767e-05", "1.6059139496172697e-05"};
// The linear neutron curve of the criticality cases, with a covariance that
// reproduces their limits.
const char *const NeutronCurve[] = {"0.0016659305", "0.77187898"};
const char *const NeutronCovariance[] = {"0.000001", "-0.0000065181", "0", "0.00809816", "0", "0"};

class AssessmentSections : public WindowInBothNotations {
protected:
    AssessmentSections() {
        form().MenuCaseAssessment->trigger();
        m_window =
            form().findChild<TCaseAssessmentWindow *>(QStringLiteral("CaseAssessmentWindow"));
    }

    TCaseAssessmentWindow &window() { return *m_window; }
    QString shownAs(const char *pointText) { return inNotation(QString::fromUtf8(pointText)); }

    void typeGammaCurve() {
        QLineEdit *const fields[] = {window().CoefficientCEdit, window().CoefficientAlphaEdit,
                                     window().CoefficientBetaEdit};
        for (int i = 0; i < 3; ++i)
            fields[i]->setText(inNotation(QString::fromLatin1(GammaCurve[i])));
        for (std::size_t i = 0; i < 6; ++i)
            window().CovarianceEdits[i]->setText(
                inNotation(QString::fromLatin1(GammaCovariance[i])));
    }

    void typeNeutronField(const QString &ratio, const QString &photons = QStringLiteral("0")) {
        window().MixedFieldBox->setChecked(true);
        window().NeutronCEdit->setText(inNotation(QString::fromLatin1(NeutronCurve[0])));
        window().NeutronAlphaEdit->setText(inNotation(QString::fromLatin1(NeutronCurve[1])));
        for (std::size_t i = 0; i < 6; ++i)
            window().NeutronCovarianceEdits[i]->setText(
                inNotation(QString::fromLatin1(NeutronCovariance[i])));
        window().GammaNeutronRatioEdit->setText(inNotation(ratio));
        window().PhotonFractionEdit->setText(inNotation(photons));
    }

    void typeDistribution(const std::vector<int> &counts, int row = 0) {
        CasesModel &cases = window().cases();
        for (std::size_t i = 0; i < counts.size(); ++i)
            ASSERT_TRUE(
                cases.setData(cases.index(row, CasesModel::FirstCountColumn + static_cast<int>(i)),
                              QString::number(counts[i])));
        ASSERT_TRUE(window().waitForResults());
    }

    void typeTotals(int cells, int aberrations) {
        CasesModel &cases = window().cases();
        ASSERT_TRUE(cases.setData(cases.index(0, CasesModel::CellsColumn), QString::number(cells)));
        ASSERT_TRUE(cases.setData(cases.index(0, CasesModel::AberrationsColumn),
                                  QString::number(aberrations)));
        ASSERT_TRUE(window().waitForResults());
    }

    // The labels of the results in one text, as a reader sees them.
    QString shownResults() {
        QString text;
        for (const QLabel *label :
             {window().CaseLabel, window().CaseNotesLabel, window().PartialLabel,
              window().HeterogeneousLabel, window().MixedFieldLabel, window().ScreeningLabel})
            text += label->text() + u'\n';
        return text;
    }

    QTemporaryDir m_dir;

private:
    TCaseAssessmentWindow *m_window = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Window, AssessmentSections,
                         ::testing::Values(Locale::Point, Locale::Comma), localeName);

} // namespace

// The in-vitro mixture of Pujol et al. 2016: w, both doses and F1 with their
// limits, the method said; Example 1, whose maximum is Dolphin's fit, gives
// the reason instead of numbers.
TEST_P(AssessmentSections, AMixtureShowsBothDosesAndExample1SaysWhyItHasNone) {
    typeGammaCurve();
    EXPECT_FALSE(window().D0Edit->isEnabled());
    window().HeterogeneousCheck->setChecked(true);
    EXPECT_TRUE(window().D0Edit->isEnabled());
    EXPECT_EQ(window().HeterogeneousCheck->text().remove(u'&'),
              QStringLiteral("Heterogeneous (mixed Poisson)"));
    typeDistribution({160, 55, 19, 17, 9, 4});
    ASSERT_TRUE(window().plan() && window().plan()->heterogeneous);
    const QString text = window().HeterogeneousLabel->text();
    EXPECT_TRUE(window().HeterogeneousLabel->isVisibleTo(&window()));
    for (const char *expected :
         {"mixed Poisson model, delta-method 95% limits", "w = 0.2772",
          "D1 = 5.6626 Gy (4.7495 to 6.5758)", "D2 = 1.7325 Gy (1.1783 to 2.2866)",
          "F1 = 0.6217 (0.4805 to 0.7630) with D0 = 2.7 Gy"})
        EXPECT_TRUE(text.contains(inNotation(QString::fromLatin1(expected))))
            << expected << " in " << text.toStdString();

    // D0 serves it as it serves Dolphin's.
    window().D0Edit->setText(inNotation(QStringLiteral("3.5")));
    ASSERT_TRUE(window().waitForResults());
    EXPECT_TRUE(window().HeterogeneousLabel->text().contains(shownAs("D0 = 3.5 Gy")));
    EXPECT_FALSE(window().HeterogeneousLabel->text().contains(shownAs("0.6217 (")));

    typeDistribution({302, 28, 22, 8, 1, 0});
    const QString none = window().HeterogeneousLabel->text();
    EXPECT_TRUE(none.startsWith(QStringLiteral("Heterogeneous (mixed Poisson model): no estimate: "
                                               "The mixed Poisson estimate is not defined")))
        << none.toStdString();
    EXPECT_TRUE(none.contains(shownAs("28 <= 31.1 expected by Dolphin's fit")))
        << none.toStdString();
    EXPECT_TRUE(none.contains(QStringLiteral("take the partial-body estimate")));
    EXPECT_FALSE(none.contains(QStringLiteral("D1 =")));

    // Unchecked, nothing of it is left.
    window().HeterogeneousCheck->setChecked(false);
    ASSERT_TRUE(window().waitForResults());
    EXPECT_TRUE(window().HeterogeneousLabel->text().isEmpty());
    EXPECT_FALSE(window().HeterogeneousLabel->isVisibleTo(&window()));
    EXPECT_TRUE(desktop().messages.empty()) << desktop().texts().join(u'|').toStdString();
}

// The criticality cases of the reference table, typed and from a curve file:
// the three doses with their limits; a case below the background has no upper
// limits and says why.
TEST_P(AssessmentSections, AMixedFieldShowsTheGammaNeutronAndTotalDoses) {
    EXPECT_FALSE(window().MixedFieldBox->isChecked());
    EXPECT_FALSE(window().NeutronCEdit->isVisibleTo(&window()));
    typeGammaCurve();
    typeNeutronField(QStringLiteral("1.78"));
    EXPECT_TRUE(window().NeutronCEdit->isVisibleTo(&window()));
    typeDistribution({9, 24, 8, 15, 6});
    ASSERT_TRUE(window().plan() && window().plan()->mixedField);
    const auto expectDoses = [&](const QString &context) {
        const QString text = window().MixedFieldLabel->text();
        for (const char *expected :
             {"R = 1.78, P = 0; delta-method 95% limits over both curves and the yield",
              "gamma dose 2.7868 Gy (2.2500 to 3.3235)",
              "neutron dose 1.5656 Gy (1.2641 to 1.8671)",
              "total dose 4.3524 Gy (3.5141 to 5.1906)"})
            EXPECT_TRUE(text.contains(inNotation(QString::fromLatin1(expected))))
                << context.toStdString() << ": " << expected << " in " << text.toStdString();
    };
    expectDoses(QStringLiteral("typed"));
    EXPECT_TRUE(
        window().NeutronCurveLabel->text().contains(QStringLiteral("with their covariance")));

    // 10% photons in the beam.
    window().PhotonFractionEdit->setText(inNotation(QStringLiteral("0.1")));
    ASSERT_TRUE(window().waitForResults());
    EXPECT_TRUE(window().MixedFieldLabel->text().contains(
        shownAs("total dose 4.1104 Gy (3.2839 to 4.9369)")))
        << window().MixedFieldLabel->text().toStdString();
    EXPECT_TRUE(window().MixedFieldLabel->text().contains(QStringLiteral("(held at 0)")));
    window().PhotonFractionEdit->setText(inNotation(QStringLiteral("0")));

    // The same neutron curve from its file.
    CalibrationCurve neutron;
    neutron.model = Model::Linear;
    neutron.coefficients = {1.6659305e-3, 0.77187898, 0};
    neutron.fitted = {true, true, false};
    neutron.covariance =
        Covariance{{{1e-6, -6.5181e-6, 0}, {-6.5181e-6, 8.09816e-3, 0}, {0, 0, 0}}};
    const QString file = writeScratchFile(m_dir, QStringLiteral("neutrons.kvcurve"),
                                          QByteArray::fromStdString(writeCurveJson(neutron)));
    window().NeutronCEdit->clear();
    window().NeutronSourceBox->setCurrentIndex(TCaseAssessmentWindow::NeutronFromFile);
    ASSERT_TRUE(window().waitForResults());
    EXPECT_EQ(window().StatusLabel->text(),
              QStringLiteral("No neutron curve: open the neutron curve's file."));
    EXPECT_TRUE(window().MixedFieldLabel->text().isEmpty());
    desktop().fileAnswers.push_back(file);
    window().OpenNeutronCurveButton->click();
    ASSERT_TRUE(window().waitForResults());
    EXPECT_FALSE(window().NeutronCEdit->isEnabled());
    EXPECT_TRUE(window().NeutronCurveLabel->text().contains(file));
    expectDoses(QStringLiteral("from the file"));

    // At the background: doses 0 with no upper limits, and the reason.
    CasesModel &cases = window().cases();
    for (int column = CasesModel::FirstCountColumn; column < cases.columnCount(); ++column)
        cases.setData(cases.index(0, column), QString());
    typeTotals(2000, 1);
    const QString below = window().MixedFieldLabel->text();
    EXPECT_TRUE(below.contains(shownAs("gamma dose 0.0000 Gy (0.0000 to \u2013)")))
        << below.toStdString();
    EXPECT_TRUE(below.contains(QStringLiteral("The yield is not above the background C")))
        << below.toStdString();
    EXPECT_TRUE(desktop().messages.empty()) << desktop().texts().join(u'|').toStdString();
}

// A wrong field of the mixed field is named in the status line, and no number
// is left of the inputs before it; translocations and a protracted exposure
// are refused in the section itself while the rest of the results stand.
TEST_P(AssessmentSections, AMixedFieldThatCannotBeReadShowsWhyAndNoNumber) {
    typeGammaCurve();
    typeNeutronField(QStringLiteral("1.78"));
    typeDistribution({9, 24, 8, 15, 6});
    ASSERT_FALSE(window().MixedFieldLabel->text().isEmpty());

    const struct {
        const char *ratio, *photons, *status;
    } bad[] = {
        {"R", "0", "The gamma to neutron dose ratio R: \"R\" is no number."},
        {"0", "0", "The gamma to neutron dose ratio R must be above 0."},
        {"", "0", "The gamma to neutron dose ratio R is empty."},
        {"1.78", "1", "The beam's photon fraction P must be at least 0 and below 1."},
    };
    for (const auto &row : bad) {
        window().GammaNeutronRatioEdit->setText(inNotation(QString::fromLatin1(row.ratio)));
        window().PhotonFractionEdit->setText(inNotation(QString::fromLatin1(row.photons)));
        ASSERT_TRUE(window().waitForResults());
        EXPECT_EQ(window().StatusLabel->text(), QString::fromLatin1(row.status));
        EXPECT_FALSE(window().plan().has_value());
        EXPECT_EQ(window().ResultsTable->rowCount(), 0);
        EXPECT_TRUE(window().MixedFieldLabel->text().isEmpty()) << row.ratio;
        EXPECT_FALSE(window().ScreeningLabel->text().contains(QStringLiteral("p =")));
    }
    window().GammaNeutronRatioEdit->setText(inNotation(QStringLiteral("1.78")));
    window().PhotonFractionEdit->setText(QStringLiteral("0"));
    window().NeutronCovarianceEdits[1]->clear();
    ASSERT_TRUE(window().waitForResults());
    EXPECT_EQ(window().StatusLabel->text(),
              QStringLiteral("The neutron curve's covariance needs all six values, or none."));
    window().NeutronCovarianceEdits[1]->setText(inNotation(QStringLiteral("-0.0000065181")));
    window().NeutronAlphaEdit->clear();
    ASSERT_TRUE(window().waitForResults());
    EXPECT_TRUE(window().StatusLabel->text().startsWith(
        QStringLiteral("A coefficient of the neutron curve is empty")));
    window().NeutronAlphaEdit->setText(QStringLiteral("abc"));
    ASSERT_TRUE(window().waitForResults());
    EXPECT_EQ(window().StatusLabel->text(),
              QStringLiteral("The neutron curve: \"abc\" is no number."));
    window().NeutronAlphaEdit->setText(shownAs("-0.5"));
    ASSERT_TRUE(window().waitForResults());
    EXPECT_TRUE(window().StatusLabel->text().startsWith(QStringLiteral("The neutron curve: ")))
        << window().StatusLabel->text().toStdString();
    EXPECT_FALSE(window().plan().has_value());
    window().NeutronAlphaEdit->setText(inNotation(QString::fromLatin1(NeutronCurve[1])));
    ASSERT_TRUE(window().waitForResults());
    EXPECT_TRUE(window().StatusLabel->text().isEmpty())
        << window().StatusLabel->text().toStdString();

    const struct {
        int assay, exposure;
        const char *reason;
    } refused[] = {{1, 0, "is for dicentrics only"}, {0, 1, "is for an acute exposure only"}};
    for (const auto &row : refused) {
        window().AssayBox->setCurrentIndex(row.assay);
        window().ExposureBox->setCurrentIndex(row.exposure);
        window().TimeEdit->setText(inNotation(QStringLiteral("6")));
        ASSERT_TRUE(window().waitForResults());
        ASSERT_TRUE(window().plan().has_value()) << window().StatusLabel->text().toStdString();
        EXPECT_FALSE(window().plan()->mixedField.has_value());
        EXPECT_GT(window().ResultsTable->rowCount(), 0);
        const QString text = window().MixedFieldLabel->text();
        EXPECT_TRUE(text.startsWith(QStringLiteral("Mixed gamma + neutron field: does not apply: "
                                                   "The mixed gamma and neutron field method ")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromLatin1(row.reason))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Gy")));
        EXPECT_TRUE(
            window().NeutronCurveLabel->text().startsWith(QStringLiteral("Does not apply")));
    }
    window().MixedFieldBox->setChecked(false);
    ASSERT_TRUE(window().waitForResults());
    EXPECT_TRUE(window().MixedFieldLabel->text().isEmpty());
}

// The screening line tests the case's own count against the curve's C as a
// known rate: the published p-values of 3 and 5 in 1000 cells at 0.001.
TEST_P(AssessmentSections, TheScreeningLineTestsTheCasesCount) {
    window().CoefficientCEdit->setText(inNotation(QStringLiteral("0.001")));
    window().CoefficientAlphaEdit->setText(inNotation(QStringLiteral("0.02")));
    window().CoefficientBetaEdit->setText(inNotation(QStringLiteral("0.06")));
    const struct {
        int aberrations;
        const char *said;
    } rows[] = {
        {5, "Exact two-sided Poisson test of the case's 5 dicentrics in 1000 cells against the "
            "curve's background C (1.0000 expected): p = 0.00366, exposed (more aberrations than "
            "the background gives, at the 5% level)"},
        {3, "p = 0.0803, not exposed (no difference from the background at the 5% level)"},
    };
    for (const auto &row : rows) {
        typeTotals(1000, row.aberrations);
        const QString text = window().ScreeningLabel->text();
        EXPECT_TRUE(text.startsWith(QStringLiteral("Screening of 1000 cells against the curve's "
                                                   "background C: decision threshold 3 "
                                                   "aberrations")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(inNotation(QString::fromLatin1(row.said)))) << text.toStdString();
    }
    // Against a control sample typed: its limits and its test, at once.
    typeTotals(200, 4);
    window().ControlAberrationsEdit->setText(QStringLiteral("4"));
    window().ControlCellsEdit->setText(QStringLiteral("1000"));
    const QString controlled = window().ScreeningLabel->text();
    EXPECT_TRUE(controlled.startsWith(QStringLiteral(
        "Screening of 200 cells against the control's 4 aberrations in 1000 cells: decision "
        "threshold 3 aberrations")))
        << controlled.toStdString();
    EXPECT_TRUE(controlled.contains(shownAs(
        "Exact two-sided conditional (binomial) test of the case's 4 aberrations in 200 cells "
        "against the control's 4 in 1000 cells (0.8000 expected): p = 0.03066, exposed")))
        << controlled.toStdString();
    window().ControlAberrationsEdit->setText(QStringLiteral("x"));
    EXPECT_EQ(window().ScreeningLabel->text(),
              QStringLiteral("No screening against the control: The control's aberrations y0 "
                             "\"x\" are not a count."));
    desktop().fileAnswers.push_back(m_dir.filePath(QStringLiteral("none.pdf")));
    window().SaveReportButton->click();
    ASSERT_EQ(desktop().messages.size(), 1u);
    EXPECT_TRUE(desktop().messages[0].text.startsWith(
        QStringLiteral("No report: the screening control cannot be read")));
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("none.pdf"))));
    window().ControlAberrationsEdit->clear();
    window().ControlCellsEdit->clear();
    EXPECT_TRUE(window().ScreeningLabel->text().contains(QStringLiteral("curve's background C")));

    // Translocations, painted, against the background count typed.
    window().AssayBox->setCurrentIndex(1);
    window().BackgroundBox->setCurrentIndex(1);
    window().BackgroundCountEdit->setText(QStringLiteral("1"));
    typeTotals(1000, 5);
    const QString text = window().ScreeningLabel->text();
    EXPECT_TRUE(text.contains(shownAs(
        "Exact two-sided Poisson test of the case's 5 painted translocations in 1000 cells "
        "against the expected background count of translocations (1.0000): p = 0.00366, exposed")))
        << text.toStdString();
}

// The report of a case with both methods and the test: each in its section,
// with the numbers the window shows; and the export of its results.
TEST_P(AssessmentSections, TheReportAndTheExportHoldEachMethodAskedFor) {
    typeGammaCurve();
    window().HeterogeneousCheck->setChecked(true);
    typeNeutronField(QStringLiteral("1.78"));
    typeDistribution({9, 24, 8, 15, 6});
    const QString pdf = m_dir.filePath(QStringLiteral("case.pdf"));
    desktop().fileAnswers.push_back(pdf);
    window().SaveReportButton->click();
    ASSERT_TRUE(desktop().messages.empty()) << desktop().texts().join(u'|').toStdString();
    const QString text = pdfText(pdf);
    for (const char *expected :
         {"Heterogeneous exposure (mixed Poisson)", "the cells are not over-dispersed",
          "Mixed gamma and neutron field", "4.3524", "3.5141", "5.1906", "typed coefficients",
          "Is the count above the background?", "exposed"})
        EXPECT_TRUE(text.contains(shownAs(expected))) << expected << "\n" << text.toStdString();

    // The results' export goes on working with them asked for.
    const QString csv = m_dir.filePath(QStringLiteral("results.csv"));
    desktop().fileAnswers.push_back(csv);
    window().ExportResultsButton->click();
    EXPECT_TRUE(desktop().messages.empty()) << desktop().texts().join(u'|').toStdString();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("id,")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains("merkle-83")) << lines[1].toStdString();
}

// The mixed field's fields, unfolded, are still within reach on a laptop's
// screen: the inputs scroll far enough to show each of them whole.
TEST_P(AssessmentSections, TheUnfoldedMixedFieldFitsA1024By700Screen) {
    window().MixedFieldBox->setChecked(true);
    window().HeterogeneousCheck->setChecked(true);
    window().resize(SmallScreen);
    QTest::qWait(50);
    ASSERT_EQ(window().size(), SmallScreen);
    QWidget *scrolled = window().InputsScroll->widget();
    const int reach = window().InputsScroll->verticalScrollBar()->maximum() +
                      window().InputsScroll->viewport()->height();
    EXPECT_LE(window().InputsScroll->viewport()->width(), SmallScreen.width());
    int controls = 0;
    for (QWidget *control : scrolled->findChildren<QWidget *>()) {
        if (!(qobject_cast<QAbstractButton *>(control) || qobject_cast<QLineEdit *>(control) ||
              qobject_cast<QComboBox *>(control)) ||
            !control->isVisibleTo(&window()) || qobject_cast<QComboBox *>(control->parentWidget()))
            continue;
        const QRect at(control->mapTo(scrolled, QPoint(0, 0)), control->size());
        EXPECT_TRUE(at.top() >= 0 && at.bottom() < reach &&
                    at.right() < window().InputsScroll->viewport()->width())
            << control->objectName().toStdString() << " at " << at.x() << "," << at.y() << " of "
            << reach;
        ++controls;
    }
    EXPECT_GT(controls, 40);
    EXPECT_TRUE(window().PhotonFractionEdit->isVisibleTo(&window()));
}
