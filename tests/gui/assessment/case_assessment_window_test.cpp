// SPDX-License-Identifier: GPL-3.0-or-later
// The Case Assessment window: the cases, the curve and the plan read from the
// controls, the results equal to the core's, the charts, the export, and no
// stale number shown, driven through the fake desktop.
#include "pdf_text.h"
#include "reference_curve.h"
#include "scratch_files.h"
#include "window_fixture.h"
#include "write_failure.h"

#include "core/assessment/case_assessment.h"
#include "core/assessment/cases_csv.h"
#include "core/assessment/results_csv.h"
#include "core/calibration/counts_csv.h"
#include "core/calibration/curve_fit.h"
#include "core/chart/case_charts.h"
#include "core/messages/messages.h"
#include "core/text/number_text.h"
#include "gui/assessment/case_assessment_window.h"
#include "gui/assessment/cases_model.h"
#include "gui/assessment/result_text.h"
#include "gui/calibration/calibration_window.h"
#include "gui/chart/chart_view.h"
#include "gui/widgets/recent_files.h"
#include "gui/widgets/table_editing.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

using namespace karvela;
using namespace karvela::test;

namespace {

using Cases = CasesModel;

// The reference curve of the Barquinero study, with its covariance.
const char *const ReferenceCoefficients[] = {"0.00128033", "0.0210387", "0.0630326"};
// These six texts are the upper triangle of the symmetric matrix, row by row: C with C, C with
// alpha, C with beta, alpha with alpha, alpha with beta, beta with beta. typeReferenceCurve puts
// entry i into CovarianceEdits[i], so the order here has to follow the order of those fields.
const char *const ReferenceCovariance[] = {"0.00000022222", "-0.0000015", "0.0000006",
                                           "0.000026601",   "-0.000016",  "0.000016059"};

using testing_curve::referenceCurve;

// The order matters, because the tests match results by position: row i of the results table is
// compared with estimates[i], and index 2 is read as merkle-83. A method added or moved here has
// to be added or moved in chooseAllMethods and in those index uses as well.
const std::vector<Method> AllMethods = {Method::Normal, Method::ExactPoisson, Method::Merkle83,
                                        Method::Merkle95, Method::Delta};

// Drives the window through its own fields, buttons and click methods, and reads the outcome back
// from the cases model, the results table and the charts. The helpers type numbers in the notation
// the test runs with, while expected values come from the core. Dialogs are answered from queues
// on desktop(), so an answer has to be queued before the action that asks for it.
class AssessmentWindow : public WindowInBothNotations {
protected:
    // The window is opened by the menu action, as a user opens it, and then looked up by object
    // name among the form's children. Every test of this fixture rests on that lookup, since
    // window() and cases() dereference the pointer as it is.
    AssessmentWindow() {
        form().MenuCaseAssessment->trigger();
        m_window =
            form().findChild<TCaseAssessmentWindow *>(QStringLiteral("CaseAssessmentWindow"));
    }

    TCaseAssessmentWindow &window() { return *m_window; }
    CasesModel &cases() { return m_window->cases(); }

    // Setting a field's text is enough to make the window read its inputs again; no
    // editing-finished signal is needed for these fields. With withCovariance false the loop does
    // not run and the covariance fields keep whatever they hold, so false gives a curve without
    // covariance only while those fields are still empty.
    void typeReferenceCurve(bool withCovariance = true) {
        window().CoefficientCEdit->setText(
            inNotation(QString::fromLatin1(ReferenceCoefficients[0])));
        window().CoefficientAlphaEdit->setText(
            inNotation(QString::fromLatin1(ReferenceCoefficients[1])));
        window().CoefficientBetaEdit->setText(
            inNotation(QString::fromLatin1(ReferenceCoefficients[2])));
        for (int i = 0; i < 6 && withCovariance; ++i)
            window().CovarianceEdits[static_cast<std::size_t>(i)]->setText(
                inNotation(QString::fromLatin1(ReferenceCovariance[i])));
    }

    // A box that is already ticked stays ticked and signals nothing, so this may be called in any
    // state. PartialBox is set either way, which makes the number of result rows predictable: five
    // with false, six with true.
    void chooseAllMethods(bool partial) {
        for (QCheckBox *box : {window().NormalBox, window().ExactPoissonBox, window().Merkle83Box,
                               window().Merkle95Box, window().DeltaBox})
            box->setChecked(true);
        window().PartialBox->setChecked(partial);
    }

    // Types into a cell as the table's editor does.
    bool type(int row, int column, const QString &text) {
        // The model's answer is passed on, so a test can tell a refused text (false) from one that
        // was taken. Refused counts also leave a message on the fake desktop, which the caller has
        // to clear before counting new ones.
        return cases().setData(cases().index(row, column), text);
    }
    QString shown(int row, int column, int role = Qt::DisplayRole) {
        return cases().data(cases().index(row, column), role).toString();
    }

    // An ASSERT in a helper ends the helper and not the test that called it, so after a refused
    // cell the test goes on with a half-typed row and further failures follow. The first failure
    // reported is the one to look at.
    void typeExample1(int row = 0) {
        const char *counts[] = {"302", "28", "22", "8", "1", "0"};
        for (int i = 0; i < 6; ++i)
            ASSERT_TRUE(type(row, Cases::FirstCountColumn + i, QString::fromLatin1(counts[i])));
    }

    QString write(const QString &name, const QByteArray &contents) {
        return writeScratchFile(m_dir, name, contents);
    }

    // The path is queued first because ImportCasesClick asks for its file while it runs. It then
    // waits until the doses are there, so callers can read results at once. If the table already
    // holds cases, the answer to the append or replace question must be queued before this call
    // too.
    void import(const QString &path) {
        desktop().fileAnswers.push_back(path);
        window().ImportCasesClick();
        ASSERT_TRUE(window().waitForResults());
    }

    // N cases with a distribution that moves from case to case.
    QByteArray generatedCases(int n) {
        // The four counts run in cycles of 97, 53, 11 and 3, which share no factor, so the same
        // four counts come back only after 169653 cases. A result that slips into another row
        // therefore belongs to other counts. For i = 1999 the line is "case 2000,459,48,8,1": 1999
        // leaves 59, 38, 8 and 1.
        QByteArray csv = "ID,C0,C1,C2,C3\n";
        for (int i = 0; i < n; ++i)
            csv += QStringLiteral("case %1,%2,%3,%4,%5\n")
                       .arg(i + 1)
                       .arg(400 + i % 97)
                       .arg(10 + i % 53)
                       .arg(i % 11)
                       .arg(i % 3)
                       .toUtf8();
        return csv;
    }

    // A cell without an item reads as an empty text, just like a cell that is there but blank.
    // Where the difference matters the tests check rowCount() first.
    QString resultCell(int row, int column) {
        const QTableWidgetItem *item = window().ResultsTable->item(row, column);
        return item ? item->text() : QString();
    }

    // The core's text functions take the decimal separator as a char, while the fixture knows the
    // notation as a conversion of whole texts. Converting a lone "." yields the separator itself,
    // '.' or ','.
    char separator() { return inNotation(QStringLiteral(".")).at(0).toLatin1(); }

    // The directory and its files go when the fixture is destroyed.
    // ACancelledReportLeavesTheOldFile lists its contents exactly, so a helper that left an extra
    // file here would break that test.
    QTemporaryDir m_dir;

private:
    // Not owned: the window is a child of the form. The pointer outlives a close, since closing
    // only hides the window and the menu shows the same one again; ClosingWithUnsavedCasesAsks
    // relies on this.
    TCaseAssessmentWindow *m_window = nullptr;
};

// Each TEST_P below runs twice, once with a decimal point and once with a decimal comma. That is
// why a typed or expected number with decimals goes through inNotation or separator(): a bare
// "0.5" would be the wrong text in the comma run.
INSTANTIATE_TEST_SUITE_P(Window, AssessmentWindow, ::testing::Values(Locale::Point, Locale::Comma),
                         localeName);

} // namespace

TEST_F(WindowTest, CaseAssessmentFollowsCalibrationInTheAnalysisMenuAndKeepsOneWindow) {
    const QList<QAction *> items = form().MenuAnalysis->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0], form().MenuCalibrationCurve);
    EXPECT_EQ(items[1], form().MenuCaseAssessment);
    EXPECT_EQ(items[2], form().MenuInterlab);
    EXPECT_EQ(form().MenuCaseAssessment->text(), QStringLiteral("Case Assessment..."));

    form().MenuCaseAssessment->trigger();
    form().MenuCaseAssessment->trigger();
    const auto windows = form().findChildren<TCaseAssessmentWindow *>();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows.front()->isVisible());
    EXPECT_FALSE(windows.front()->isModal());
    EXPECT_TRUE(windows.front()->isWindow());
}

// The reference case typed cell by cell gives what the core gives for the same
// plan, to the last bit, and shows it with four decimals in the notation.
TEST_P(AssessmentWindow, ATypedCaseGivesTheCoresAssessment) {
    typeReferenceCurve();
    chooseAllMethods(true);
    typeExample1();
    ASSERT_TRUE(window().waitForResults());
    EXPECT_TRUE(window().StatusLabel->text().isEmpty())
        << window().StatusLabel->text().toStdString();

    // The same inputs are assembled without the window. Both sides end in assessCase with the same
    // doubles, which is why the doses below can be compared with exact equality instead of a
    // tolerance. A difference means that the window read a control wrongly, not that rounding
    // crept in.
    AssessmentPlan plan;
    plan.curve = referenceCurve(true);
    plan.methods = AllMethods;
    plan.partial = true;
    const auto expected = assessCase(plan, pointFromDistribution(0, {302, 28, 22, 8, 1, 0}));
    const auto &result = cases().result(0);
    ASSERT_TRUE(result.has_value());
    ASSERT_EQ(result->estimates.size(), AllMethods.size());
    for (std::size_t i = 0; i < AllMethods.size(); ++i) {
        EXPECT_EQ(result->estimates[i].dose, expected.estimates[i].dose) << i;
        EXPECT_EQ(result->estimates[i].yield, expected.estimates[i].yield) << i;
    }
    // The partial-body result has two layers: the outer one says that it was asked for, the inner
    // one that the calculation gave a value. Both are checked before the double dereference below.
    ASSERT_TRUE(result->partial.has_value() && *result->partial);
    EXPECT_EQ((**result->partial).dose, (**expected.partial).dose);

    // Five rows for the ticked methods and one more for the partial-body estimate. The loop below
    // covers the first five, whose order is that of plan.methods.
    ASSERT_EQ(window().ResultsTable->rowCount(), 6);
    const char s = separator();
    for (int i = 0; i < 5; ++i) {
        const DoseEstimate &e = expected.estimates[static_cast<std::size_t>(i)];
        EXPECT_EQ(resultCell(i, TCaseAssessmentWindow::DoseColumn), resultText(e.dose.value, 4, s));
        EXPECT_EQ(resultCell(i, TCaseAssessmentWindow::DoseLowerColumn),
                  resultText(e.dose.lower, 4, s));
        EXPECT_EQ(resultCell(i, TCaseAssessmentWindow::DoseUpperColumn),
                  resultText(e.dose.upper, 4, s));
        EXPECT_EQ(resultCell(i, TCaseAssessmentWindow::YieldColumn),
                  resultText(e.yield.value, 4, s));
    }
    // N and X were not typed but follow from the distribution: N = 302 + 28 + 22 + 8 + 1 + 0 =
    // 361, and X = 28 + 2 * 22 + 3 * 8 + 4 * 1 = 100.
    EXPECT_EQ(shown(0, Cases::CellsColumn), QStringLiteral("361"));
    EXPECT_EQ(shown(0, Cases::AberrationsColumn), QStringLiteral("100"));
    // The cases table and the chart show the primary method's dose: Merkle's
    // 83% with this covariance, not the first row's.
    EXPECT_EQ(window().PrimaryMethodBox->currentIndex(), static_cast<int>(Method::Merkle83));
    const DoseEstimate &primary = *expected.estimateBy(Method::Merkle83);
    EXPECT_EQ(shown(0, cases().doseColumn()), resultText(primary.dose.value, 4, s));
    EXPECT_TRUE(window().PartialLabel->text().contains(
        resultText((**expected.partial).fractionIrradiated.value, 4, s)));
    EXPECT_TRUE(window().ScreeningLabel->text().contains(QStringLiteral("361 cells")));
    // The curve chart is the core's chart of this curve with the case on it.
    Chart chart =
        curveChart(plan.curve, CaseMarks{primary.yield, primary.dose}, "Dicentrics per cell", s);
    // The window adds the method's name to the title the core gives the chart. Charts are compared
    // as a whole, title included, so the expected chart needs the same suffix.
    chart.title += ", the case by merkle-83";
    EXPECT_EQ(window().CurveChart->chart(), chart);
    EXPECT_TRUE(desktop().messages.empty())
        << desktop().texts().join(QLatin1Char('|')).toStdString();
}

// Not a count: one message naming the place, the cell keeps its text and no
// result changes.
TEST_P(AssessmentWindow, ACellThatIsNoCountChangesNothing) {
    typeReferenceCurve();
    typeExample1();
    ASSERT_TRUE(window().waitForResults());
    // The dose is kept as a copy before any bad text is typed. The loop compares with it after
    // each attempt, so a change that a later attempt happened to undo would still be seen.
    const Bounds before = cases().result(0)->estimates[0].dose;
    const QString doseBefore = shown(0, cases().doseColumn());
    // Each text fails in its own way: a trailing letter, a sign, a fraction, an inner space, and
    // two sizes. 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold, and
    // would silently become 9007199254740992. The number of twenty nines does not even fit into 64
    // bits.
    const char *bad[] = {"12a", "-3", "1.5", "9007199254740993", "99999999999999999999", "2 2"};
    for (const char *text : bad) {
        // Messages pile up on the fake desktop, so the list is emptied for each text. Without this
        // the check for exactly one message would hold for the first text only.
        desktop().messages.clear();
        EXPECT_FALSE(type(0, Cases::FirstCountColumn + 2, QString::fromLatin1(text))) << text;
        ASSERT_EQ(desktop().messages.size(), 1u) << text;
        EXPECT_TRUE(desktop().messages[0].text.startsWith(QStringLiteral("Row 1, C2: \"") +
                                                          QString::fromLatin1(text)))
            << desktop().messages[0].text.toStdString();
        EXPECT_EQ(shown(0, Cases::FirstCountColumn + 2), QStringLiteral("22"));
        EXPECT_EQ(cases().result(0)->estimates[0].dose, before);
        EXPECT_EQ(shown(0, cases().doseColumn()), doseBefore);
    }
    // N and X of a typed total, and an ID, are checked alike (the ID is free text).
    desktop().messages.clear();
    // A new row has no counts yet, so its N can be typed. In a row with a distribution N is not
    // editable, as MarksOverAndUnderDispersion checks, and the refusal could not be tried there.
    cases().addCase();
    EXPECT_FALSE(type(1, Cases::CellsColumn, QStringLiteral("ten")));
    EXPECT_EQ(desktop().texts().size(), 1);
    EXPECT_TRUE(desktop().texts().front().startsWith(QStringLiteral("Row 2, N:")));
    // The comma in this ID is deliberate material for the CSV code, yet the cell takes it as it
    // is. The message count stays at 1, the one left by "ten".
    EXPECT_TRUE(type(1, Cases::IdColumn, QStringLiteral("A-7, left arm")));
    EXPECT_EQ(desktop().texts().size(), 1);
}

// The u test in both directions, by the formula given at TheCasesTableShowsEachRowsOwnNumbers. For
// 100, 0, 0, 20: N = 120, X = 60, DI is about 2.52 and u about 11.8. For 0, 100 the variance is 0,
// so DI = 0 and u is about -7.07. For 900, 95, 5 DI is about 0.99 and u about -0.2, which is no
// sign of either and must stay unmarked.
TEST_P(AssessmentWindow, MarksOverAndUnderDispersion) {
    typeReferenceCurve();
    struct Row {
        std::vector<const char *> counts;
        bool red;
        const char *tip;
    };
    const Row rows[] = {{{"100", "0", "0", "20"}, true, "Over-dispersed at the 5% level"},
                        {{"0", "100"}, true, "Under-dispersed at the 5% level"},
                        {{"302", "28", "22", "8", "1"}, true, "Over-dispersed at the 5% level"},
                        {{"900", "95", "5"}, false, ""}};
    // The table starts with one empty row, so a row is added from the second case on. Adding one
    // for the first case too would shift every index by one.
    for (int r = 0; r < 4; ++r) {
        if (r > 0)
            cases().addCase();
        for (std::size_t i = 0; i < rows[r].counts.size(); ++i)
            ASSERT_TRUE(type(r, Cases::FirstCountColumn + static_cast<int>(i),
                             QString::fromLatin1(rows[r].counts[i])));
        const QModelIndex u = cases().index(r, cases().uColumn());
        const QVariant colour = cases().data(u, Qt::ForegroundRole);
        // The model may give no colour at all for an unmarked row. Validity is asked first,
        // because an invalid variant converts to a default brush, whose colour would say nothing
        // about the row.
        EXPECT_EQ(colour.isValid() && colour.value<QBrush>().color() == QColor(Qt::red),
                  rows[r].red)
            << r;
        EXPECT_EQ(cases().data(u, Qt::ToolTipRole).toString(), QString::fromLatin1(rows[r].tip))
            << r;
        // Once a distribution is typed, N is its sum. Were the cell still editable, N could be
        // made to contradict the counts beside it.
        EXPECT_FALSE(cases().flags(cases().index(r, Cases::CellsColumn)) & Qt::ItemIsEditable);
    }
}

// The first row of the example file has the counts of typeExample1 and the second is 412, 79, 8,
// 1, 0, 0. So the second row must show N = 412 + 79 + 8 + 1 = 500 and X = 79 + 2 * 8 + 3 * 1 = 98.
TEST_P(AssessmentWindow, ImportsTheExampleCases) {
    typeReferenceCurve();
    import(QStringLiteral(KARVELA_SOURCE_DIR "/examples/cases-example.csv"));
    EXPECT_TRUE(desktop().messages.empty())
        << desktop().texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(cases().rowCount(), 2);
    EXPECT_EQ(shown(0, Cases::IdColumn), QStringLiteral("example 1"));
    EXPECT_EQ(shown(1, Cases::IdColumn), QStringLiteral("whole body"));
    EXPECT_EQ(shown(1, Cases::CellsColumn), QStringLiteral("500"));
    EXPECT_EQ(shown(1, Cases::AberrationsColumn), QStringLiteral("98"));
    // No method is set on this plan and no box was touched in the window, so both sides stand at
    // their defaults. The comparison of estimates[0] below therefore also fails if the defaults of
    // the window and of the core drift apart.
    AssessmentPlan plan;
    plan.curve = referenceCurve(true);
    const auto expected = assessCase(plan, pointFromDistribution(0, {412, 79, 8, 1, 0, 0}));
    ASSERT_TRUE(cases().result(1).has_value());
    EXPECT_EQ(cases().result(1)->estimates[0].dose, expected.estimates[0].dose);
    // Two cases: the triage chart has a row for each.
    EXPECT_EQ(window().TriageChart->chart().y.ticks.size(), 2u);
}

TEST_P(AssessmentWindow, ATriageRowForEachOfAThousandCases) {
    typeReferenceCurve();
    import(write(QStringLiteral("many.csv"), generatedCases(1000)));
    ASSERT_EQ(cases().rowCount(), 1000);
    // The chart is copied, since the band changes further down replace the one in the view and
    // both are needed for the comparison.
    const Chart triage = window().TriageChart->chart();
    ASSERT_EQ(triage.y.ticks.size(), 1000u);
    // The first case on top.
    const auto top =
        std::max_element(triage.y.ticks.begin(), triage.y.ticks.end(),
                         [](const ChartTick &a, const ChartTick &b) { return a.value < b.value; });
    EXPECT_EQ(top->text, "case 1");
    std::size_t markers = 0;
    for (const ChartItem &item : triage.items)
        markers += std::holds_alternative<ChartMarker>(item);
    EXPECT_EQ(markers, 1000u);

    // New bands colour the same rows anew; a bad band keeps the old ones.
    window().LowBandEdit->setText(inNotation(QStringLiteral("0.5")));
    // QLineEdit does not emit editingFinished when its text is set by code, only when the user
    // presses Return or leaves the field. The bands are taken over on that signal, so the test has
    // to send it.
    Q_EMIT window().LowBandEdit->editingFinished();
    const Chart rebanded = window().TriageChart->chart();
    EXPECT_NE(rebanded, triage);
    EXPECT_TRUE(desktop().messages.empty());
    // "x" is no number, while "3" and "-1" are numbers and are refused all the same, so a readable
    // number alone is not enough for a band. After each refusal the field goes back to 0.5, the
    // last value that was taken, and the chart stays equal to the one drawn for it.
    for (const char *bad : {"x", "3", "-1"}) {
        window().LowBandEdit->setText(QString::fromLatin1(bad));
        Q_EMIT window().LowBandEdit->editingFinished();
        EXPECT_EQ(window().LowBandEdit->text(), inNotation(QStringLiteral("0.5"))) << bad;
        EXPECT_EQ(window().TriageChart->chart(), rebanded) << bad;
    }
    // The loop does not clear the messages, so three refused texts must have left exactly three,
    // one for each.
    EXPECT_EQ(desktop().messages.size(), 3u);
}

// A bad header refuses the file and keeps the table; bad rows are named in one
// message and the good rows are imported.
TEST_P(AssessmentWindow, RefusesABadHeaderAndListsBadRows) {
    typeReferenceCurve();
    typeExample1();
    import(write(QStringLiteral("header.csv"), "ID,Cells,Dicentrics\na,100,3\n"));
    ASSERT_EQ(desktop().messages.size(), 1u);
    EXPECT_TRUE(desktop().messages[0].text.startsWith(m_dir.filePath(QStringLiteral("header.csv"))))
        << desktop().messages[0].text.toStdString();
    // A refused file must not cost the user the cases already typed. Both the number of rows and a
    // count are checked, because an emptied table that got one blank row back would pass the first
    // check alone.
    EXPECT_EQ(cases().rowCount(), 1);
    EXPECT_EQ(shown(0, Cases::FirstCountColumn), QStringLiteral("302"));

    // No row to take: the table stays too.
    desktop().messages.clear();
    import(write(QStringLiteral("none.csv"), "ID,N,X\na,1x0,3\nb,100,\n"));
    ASSERT_EQ(desktop().messages.size(), 1u);
    EXPECT_TRUE(desktop().messages[0].text.startsWith(QStringLiteral("No row of ")))
        << desktop().messages[0].text.toStdString();
    EXPECT_EQ(cases().rowCount(), 1);
    EXPECT_EQ(shown(0, Cases::FirstCountColumn), QStringLiteral("302"));

    desktop().messages.clear();
    // Two good rows enclose seven bad ones whose N is "1x0". The warning names the first five with
    // their path and sums up the other two, which gives five occurrences of the path and "and 2
    // more." at the end.
    QByteArray csv = "ID,N,X\ngood 1,100,3\n";
    for (int i = 0; i < 7; ++i)
        csv += "bad,1x0,3\n";
    csv += "good 2,200,9\n";
    // Answers are indices into the buttons Append, Replace, Cancel, so 1 is Replace. The answer is
    // needed only now: the two files before had nothing to import, whereas this one has good rows
    // that meet the typed case.
    desktop().questionAnswers = {1}; // replace the typed case
    import(write(QStringLiteral("rows.csv"), csv));
    ASSERT_EQ(desktop().messages.size(), 1u);
    const QString message = desktop().messages[0].text;
    EXPECT_TRUE(message.startsWith(QStringLiteral("7 rows could not be read")))
        << message.toStdString();
    EXPECT_EQ(message.count(m_dir.filePath(QStringLiteral("rows.csv"))), 5);
    EXPECT_TRUE(message.endsWith(QStringLiteral("and 2 more."))) << message.toStdString();
    // Bad rows leave no gap: "good 2" is the ninth data row of the file but the second row of the
    // table.
    ASSERT_EQ(cases().rowCount(), 2);
    EXPECT_EQ(shown(1, Cases::IdColumn), QStringLiteral("good 2"));
    EXPECT_TRUE(cases().result(1).has_value());
}

// The export is the command line's CSV for the same plan, and a failed write
// leaves the old file as it was.
TEST_P(AssessmentWindow, ExportsTheCommandLinesCsvAndKeepsTheOldFileOnFailure) {
    typeReferenceCurve();
    chooseAllMethods(true);
    import(QStringLiteral(KARVELA_SOURCE_DIR "/examples/cases-example.csv"));
    const QString path = m_dir.filePath(QStringLiteral("results.csv"));
    desktop().fileAnswers.push_back(path);
    window().ExportResultsClick();
    ASSERT_TRUE(desktop().messages.empty())
        << desktop().texts().join(QLatin1Char('|')).toStdString();

    // This plan has to repeat the choices made in the window, with the methods in the same order,
    // because each method gives a line of the export and the files are compared byte for byte.
    AssessmentPlan plan;
    plan.curve = referenceCurve(true);
    plan.methods = AllMethods;
    plan.partial = true;
    // The argument is the partial flag and must agree with the one given to resultsCsvRows, or the
    // header and the rows would not have the same columns. No separator is passed, and the same
    // text is expected in both notations: the export does not follow the decimal comma.
    std::string expected = resultsCsvHeader(true);
    expected +=
        resultsCsvRows(std::string("example 1"),
                       assessCase(plan, pointFromDistribution(0, {302, 28, 22, 8, 1, 0})), true);
    expected +=
        resultsCsvRows(std::string("whole body"),
                       assessCase(plan, pointFromDistribution(0, {412, 79, 8, 1, 0, 0})), true);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), expected);
    file.close();

    const QString old = write(QStringLiteral("old.csv"), "old contents");
    {
        // While this object lives, writing past four bytes fails with EFBIG, which no real results
        // file can avoid. The inner braces end its life before the checks, so that nothing after
        // the export runs under the limit.
        FileSizeLimit limit(4);
        desktop().fileAnswers.push_back(old);
        window().ExportResultsClick();
    }
    ASSERT_EQ(desktop().messages.size(), 1u);
    // The warning is put together from the fixed text, the path and the system's own reason.
    // Comparing the whole of it makes sure that the cause is not lost on its way to the user.
    EXPECT_EQ(desktop().messages[0].text, QString::fromUtf8(messages::CannotWriteFile) + old +
                                              QStringLiteral(": ") + systemMessage(EFBIG));
    QFile kept(old);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old contents"));
}

// The selected case alone, or every case, on paper: the curve, the counts and
// the numbers in the notation in effect; a row in error refuses the report.
TEST_P(AssessmentWindow, SavesAReportOfTheSelectedCaseOrOfAllCases) {
    typeReferenceCurve();
    chooseAllMethods(true);
    import(QStringLiteral(KARVELA_SOURCE_DIR "/examples/cases-example.csv"));
    window().selectCase(1);
    const char s = separator();
    // Index 2 is merkle-83 only because chooseAllMethods has ticked all five methods. The dose is
    // taken from the model and formatted as the window does, so the test checks that the report
    // prints the same number the user sees.
    const auto doseOf = [&](int row) {
        return resultText(*cases().result(row)->estimates[2].dose.value, 4, s); // merkle-83
    };

    const QString one = m_dir.filePath(QStringLiteral("one.pdf"));
    desktop().fileAnswers.push_back(one);
    window().ReportScopeBox->setCurrentIndex(TCaseAssessmentWindow::ReportSelectedCase);
    window().SaveReportButton->click();
    ASSERT_TRUE(desktop().messages.empty())
        << desktop().texts().join(QLatin1Char('|')).toStdString();
    // The text is read back out of the finished PDF. The absence of "example 1" matters as much as
    // the presence of "whole body": a report of one person must not carry the data of another.
    const QString oneText = pdfText(one);
    EXPECT_TRUE(oneText.contains(QStringLiteral("whole body")));
    EXPECT_FALSE(oneText.contains(QStringLiteral("example 1")));
    EXPECT_TRUE(oneText.contains(doseOf(1))) << doseOf(1).toStdString();
    EXPECT_TRUE(oneText.contains(inNotation(QStringLiteral("0.0210387"))));
    EXPECT_TRUE(oneText.contains(QStringLiteral("typed coefficients")));

    // The band is changed between the two reports, so that "below 0.5 Gy" in the second shows that
    // the report uses the band now in effect and not the default one.
    window().LowBandEdit->setText(inNotation(QStringLiteral("0.5")));
    Q_EMIT window().LowBandEdit->editingFinished();
    const QString all = m_dir.filePath(QStringLiteral("all.pdf"));
    desktop().fileAnswers.push_back(all);
    window().ReportScopeBox->setCurrentIndex(TCaseAssessmentWindow::ReportAllCases);
    window().SaveReportButton->click();
    const QString allText = pdfText(all);
    for (const QString &expected :
         {QStringLiteral("example 1"), QStringLiteral("whole body"), doseOf(0), doseOf(1),
          QStringLiteral("Signature"),
          QString(QStringLiteral("below ") + inNotation(QStringLiteral("0.5 Gy")))})
        EXPECT_TRUE(allText.contains(expected)) << expected.toStdString();

    // A case that cannot be read: said, and no file asked for.
    cases().addCase();
    // "ten" is refused and leaves the cell empty, while "10" is a proper N. The row still has no
    // X, and this is what makes it unreadable. The refusal has left a message, hence the clearing
    // that follows.
    ASSERT_FALSE(type(2, Cases::CellsColumn, QStringLiteral("ten")));
    ASSERT_TRUE(type(2, Cases::CellsColumn, QStringLiteral("10")));
    desktop().messages.clear();
    // The number of dialogs shown so far is the yardstick: it must not grow, because the row is to
    // be refused before the user is asked where to save.
    const std::size_t dialogs = desktop().dialogsShown.size();
    window().SaveReportButton->click();
    ASSERT_EQ(desktop().messages.size(), 1u);
    EXPECT_TRUE(desktop().messages[0].text.startsWith(QStringLiteral("Row 3")))
        << desktop().messages[0].text.toStdString();
    EXPECT_EQ(desktop().dialogsShown.size(), dialogs);
}

// While a recomputation is on its way no dose of the old curve is shown, and
// what arrives is the newest curve's, even when an older run finishes later.
TEST_P(AssessmentWindow, NeverShowsAStaleResult) {
    typeReferenceCurve();
    import(write(QStringLiteral("many.csv"), generatedCases(2000)));
    // The last row is watched because a run over 2000 cases has the most time to go wrong there.
    // Its old dose is kept to show at the end that the number really changed.
    const QString oldDose = shown(1999, cases().doseColumn());
    // Every result the window announces, as it announces it.
    std::vector<std::optional<Bounds>> announced;
    // Connected after the import, so the announcements of the old curve are not recorded. The list
    // keeps each state the window reports from here on, including states without a result, which a
    // look at the final table alone would miss.
    QObject::connect(&window(), &TCaseAssessmentWindow::resultsUpdated, &window(), [&] {
        const auto &r = cases().result(1999);
        announced.push_back(r ? std::optional(r->estimates[0].dose) : std::nullopt);
    });
    // Two edits in a row start two recomputations, and the first, for alpha = 0.03, is out of date
    // before its results can be used. Only doses for 0.04 may ever be announced.
    window().CoefficientAlphaEdit->setText(inNotation(QStringLiteral("0.03")));
    window().CoefficientAlphaEdit->setText(inNotation(QStringLiteral("0.04")));
    // These checks stand directly behind the edits, with no waiting in between. The old doses must
    // be withdrawn by the edit itself and not only once new ones arrive; the ellipsis stands in
    // the dose cell for a value on its way.
    ASSERT_TRUE(window().recomputing());
    EXPECT_EQ(shown(1999, cases().doseColumn()), QStringLiteral("\u2026"));
    EXPECT_FALSE(cases().result(1999).has_value());
    EXPECT_EQ(window().ResultsTable->rowCount(), 0);
    EXPECT_TRUE(window().TriageChart->chart().items.empty());
    // A case edited meanwhile is done at once and kept when the run arrives.
    ASSERT_TRUE(type(0, Cases::FirstCountColumn + 1, QStringLiteral("30")));
    ASSERT_TRUE(window().waitForResults());

    // The reference curve with alpha replaced by 0.04, the second of the two edits. It is written
    // out in full because referenceCurve offers no way to change a coefficient.
    CalibrationCurve typed;
    typed.coefficients = {1.28033e-3, 0.04, 6.30326e-2};
    typed.covariance = Covariance{{{2.2222e-7, -1.5e-6, 6.0e-7},
                                   {-1.5e-6, 2.6601e-5, -1.6e-5},
                                   {6.0e-7, -1.6e-5, 1.6059e-5}}};
    AssessmentPlan plan;
    plan.curve = *exposureCurve(typed, std::nullopt);
    for (int row : {0, 1, 999, 1999}) {
        // The counts are read back from the model rather than generated again, so for row 0 the
        // expectation already includes the C1 that was changed from 10 to 30 during the run.
        const auto expected = assessCase(plan, *cases().reading(row).counts);
        ASSERT_TRUE(cases().result(row).has_value()) << row;
        EXPECT_EQ(cases().result(row)->estimates[0].dose, expected.estimates[0].dose) << row;
    }
    EXPECT_EQ(cases().reading(0).counts->distribution[1], 30);
    const Bounds newest = assessCase(plan, *cases().reading(1999).counts).estimates[0].dose;
    ASSERT_FALSE(announced.empty());
    // An announcement without a result is allowed, since the window may report that doses were
    // withdrawn. An announcement with any dose other than the newest is the error this test looks
    // for.
    for (const auto &dose : announced)
        EXPECT_TRUE(!dose || *dose == newest);
    EXPECT_EQ(announced.back(), newest);
    EXPECT_NE(shown(1999, cases().doseColumn()), oldDose);
}

// Inputs that make no plan: the reason once in the status line, no box, and
// no result anywhere.
// The Bayesian posterior: its row among the methods, its mean, sd and band
// probabilities in their line, and its prior and bands read from their fields;
// a malformed prior is an error of its own field, and a good one again
// computes anew.
TEST_P(AssessmentWindow, BayesShowsThePosteriorAndRefusesABadPrior) {
    typeReferenceCurve();
    typeExample1();
    EXPECT_FALSE(window().PriorEdit->isVisibleTo(&window()));
    window().BayesBox->setChecked(true);
    EXPECT_TRUE(window().PriorEdit->isVisibleTo(&window()));
    window().PriorEdit->setText(QStringLiteral("gamma:4,2"));
    window().DoseBandsEdit->setText(QStringLiteral("1,2,4"));
    ASSERT_TRUE(window().waitForResults());
    EXPECT_TRUE(window().StatusLabel->text().isEmpty())
        << window().StatusLabel->text().toStdString();

    AssessmentPlan plan;
    plan.curve = referenceCurve(true);
    plan.methods = {Method::Bayes};
    plan.primary = Method::Merkle83;
    plan.prior = gammaPrior(4, 2);
    plan.doseBands = {1, 2, 4};
    const auto expected = assessCase(plan, pointFromDistribution(0, {302, 28, 22, 8, 1, 0}));
    ASSERT_TRUE(expected.bayes && *expected.bayes);
    const BayesDoseEstimate &b = **expected.bayes;
    const auto &result = cases().result(0);
    ASSERT_TRUE(result.has_value());
    ASSERT_TRUE(result->bayes && *result->bayes);
    EXPECT_EQ((*result->bayes)->mode, b.mode);
    EXPECT_EQ((*result->bayes)->bands, b.bands);

    const char s = separator();
    int row = -1;
    for (int i = 0; i < window().ResultsTable->rowCount(); ++i)
        if (resultCell(i, TCaseAssessmentWindow::MethodColumn) == QStringLiteral("Bayes"))
            row = i;
    ASSERT_GE(row, 0);
    EXPECT_EQ(resultCell(row, TCaseAssessmentWindow::DoseColumn), resultText(b.mode, 4, s));
    EXPECT_EQ(resultCell(row, TCaseAssessmentWindow::DoseLowerColumn),
              resultText(b.hpdLower, 4, s));
    EXPECT_EQ(resultCell(row, TCaseAssessmentWindow::DoseUpperColumn),
              resultText(b.hpdUpper, 4, s));
    // The case's yield alone: the posterior has no yield limits.
    EXPECT_EQ(resultCell(row, TCaseAssessmentWindow::YieldColumn),
              resultText(expected.summary.yield, 4, s));
    EXPECT_EQ(resultCell(row, TCaseAssessmentWindow::YieldLowerColumn),
              resultText(std::optional<double>(), 4, s));
    const QString line = window().BayesLabel->text();
    EXPECT_TRUE(window().BayesLabel->isVisibleTo(&window()));
    EXPECT_TRUE(line.contains(QStringLiteral("gamma, shape 4, rate 2 per Gy")))
        << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("mean ") + resultText(b.mean, 4, s) +
                              QStringLiteral(" Gy, sd ") + resultText(b.sd, 4, s)))
        << line.toStdString();
    for (const DoseBandProbability &band : b.bands)
        EXPECT_TRUE(line.contains(QString::fromStdString(significantText(band.probability, 6, s))))
            << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("P(D \u2265 4 Gy)"))) << line.toStdString();
    // The cases table's column of the highest band's probability.
    ASSERT_EQ(cases().highBandColumn(), cases().doseColumn() + 1);
    EXPECT_EQ(cases().columnCount(), cases().doseColumn() + 2);
    EXPECT_EQ(cases().headerData(cases().highBandColumn(), Qt::Horizontal).toString(),
              QStringLiteral("P(D \u2265 4 Gy)"));
    EXPECT_EQ(shown(0, cases().highBandColumn()),
              QString::fromStdString(significantText(b.bands.back().probability, 4, s)));
    // The posterior drawn on the curve chart.
    const std::vector<ChartLegendEntry> &legend = window().CurveChart->chart().legend;
    EXPECT_TRUE(std::any_of(legend.begin(), legend.end(), [](const ChartLegendEntry &e) {
        return e.text == "Bayes posterior density (peak scaled)";
    }));

    // A malformed prior: its field's reason, and no result.
    window().PriorEdit->setText(QStringLiteral("uniform:5,1"));
    EXPECT_EQ(window().StatusLabel->text(),
              QStringLiteral("The Bayes prior: the uniform prior's LOW (5) must be below its HIGH "
                             "(1)."));
    EXPECT_FALSE(window().plan().has_value());
    EXPECT_FALSE(cases().result(0).has_value());
    EXPECT_EQ(window().ResultsTable->rowCount(), 0);
    window().PriorEdit->setText(QStringLiteral("uniform:0,10"));
    window().DoseBandsEdit->setText(QStringLiteral("2,1"));
    EXPECT_EQ(window().StatusLabel->text(),
              QStringLiteral("The Bayes dose bands: the dose band edges must increase: 1 follows "
                             "2."));
    // Unticked, the fields are not read.
    window().BayesBox->setChecked(false);
    ASSERT_TRUE(window().waitForResults());
    EXPECT_TRUE(window().StatusLabel->text().isEmpty());
    ASSERT_TRUE(cases().result(0).has_value());
    EXPECT_FALSE(cases().result(0)->bayes);
    EXPECT_EQ(cases().highBandColumn(), -1);
    EXPECT_EQ(cases().columnCount(), cases().doseColumn() + 1);
    EXPECT_FALSE(window().BayesLabel->isVisibleTo(&window()));
    EXPECT_TRUE(desktop().messages.empty())
        << desktop().texts().join(QLatin1Char('|')).toStdString();
}

// Inputs that make no plan: the reason once in the status line, no box, and
// no result anywhere.
TEST_P(AssessmentWindow, InvalidInputsShowTheirReasonInTheStatusLine) {
    typeReferenceCurve();
    typeExample1();
    ASSERT_TRUE(window().waitForResults());
    // A change that spoils the valid inputs and the start of the reason it must give. Only the
    // start is compared, so the detail that follows "The curve: " can be reworded without touching
    // this table.
    struct Case {
        std::function<void(TCaseAssessmentWindow &)> change;
        const char *reason;
    };
    const Case rows[] = {
        {[](TCaseAssessmentWindow &w) { w.CoefficientAlphaEdit->setText(QStringLiteral("abc")); },
         "\u03b1: \"abc\" is no number."},
        {[](TCaseAssessmentWindow &w) {
             // With alpha and beta both 0 the curve is the constant C, so a yield corresponds to
             // no dose. Each number on its own is readable; the curve as a whole is what gets
             // refused.
             w.CoefficientAlphaEdit->setText(QStringLiteral("0"));
             w.CoefficientBetaEdit->setText(QStringLiteral("0"));
         },
         "The curve: "},
        {[](TCaseAssessmentWindow &w) { w.CovarianceEdits[2]->clear(); },
         "The covariance needs all six values, or none."},
        {[](TCaseAssessmentWindow &w) {
             w.AssayBox->setCurrentIndex(1);
             w.PaintEdit->setText(QStringLiteral("1,2,99"));
         },
         "Painted chromosomes: "},
        {[](TCaseAssessmentWindow &w) {
             w.ExposureBox->setCurrentIndex(1);
             w.TimeEdit->setText(QStringLiteral("0"));
         },
         "The curve: "},
    };
    // The loop undoes the previous row's damage: typing the curve refills all nine fields, and the
    // two boxes go back to their first choice. PaintEdit keeps its "1,2,99", which does no harm
    // because the painting does not count for the first assay.
    for (const Case &c : rows) {
        // A fresh start from the valid inputs.
        typeReferenceCurve();
        window().AssayBox->setCurrentIndex(0);
        window().Merkle83Box->setChecked(true);
        window().ExposureBox->setCurrentIndex(0);
        ASSERT_TRUE(window().waitForResults());
        // Makes sure there was a result to lose. Without it the checks below for an empty result
        // would hold even if the window had computed nothing since the row before.
        ASSERT_TRUE(cases().result(0).has_value()) << c.reason;
        c.change(window());
        EXPECT_TRUE(window().StatusLabel->text().startsWith(QString::fromUtf8(c.reason)))
            << window().StatusLabel->text().toStdString();
        // No waiting here: without a plan there is nothing to compute, so the results must be gone
        // as soon as the input is changed. A dose left standing beside an error would look as if
        // it belonged to the new inputs.
        EXPECT_FALSE(window().plan().has_value());
        EXPECT_FALSE(cases().result(0).has_value());
        EXPECT_TRUE(shown(0, cases().doseColumn()).isEmpty());
        EXPECT_EQ(window().ResultsTable->rowCount(), 0);
    }
    EXPECT_TRUE(desktop().messages.empty())
        << desktop().texts().join(QLatin1Char('|')).toStdString();
}

// Translocations: the genome factor from the painting, shown, and the plan
// the core would make of the same choices.
TEST_P(AssessmentWindow, ScalesTranslocationsByThePaintingAndTheBackground) {
    typeReferenceCurve();
    typeExample1();
    window().AssayBox->setCurrentIndex(1);
    window().PaintEdit->setText(QStringLiteral("1,2,4/3,5,6"));
    // Index 1 is male, as the expected value from paintingK with Sex::Male shows. The painting
    // text has to be the same in both places for k to come out equal.
    window().SexBox->setCurrentIndex(1);
    window().AgeEdit->setText(QStringLiteral("55"));
    window().SmokerBox->setChecked(true);
    ASSERT_TRUE(window().waitForResults());
    ASSERT_TRUE(window().plan().has_value()) << window().StatusLabel->text().toStdString();
    const double k = *paintingK("1,2,4/3,5,6", Sex::Male);
    EXPECT_EQ(window().plan()->k, k);
    EXPECT_TRUE(window().GenomeFactorLabel->text().contains(resultText(k, 4, separator())));
    ASSERT_TRUE(window().plan()->sigurdson.has_value());
    EXPECT_EQ(window().plan()->sigurdson->age, 55);
    EXPECT_TRUE(window().plan()->sigurdson->smoker);
    const auto expected = assessCase(*window().plan(), *cases().reading(0).counts);
    EXPECT_EQ(cases().result(0)->estimates[0].dose, expected.estimates[0].dose);

    // Now both values are typed instead of derived. The factor is the inverse of the typed genome
    // fraction, so 0.25 gives k = 4, a value doubles hold exactly, which allows the plain
    // comparison below.
    window().GenomeFactorBox->setCurrentIndex(1);
    window().FgEdit->setText(inNotation(QStringLiteral("0.25")));
    window().BackgroundBox->setCurrentIndex(1);
    window().BackgroundCountEdit->setText(inNotation(QStringLiteral("1.5")));
    ASSERT_TRUE(window().waitForResults());
    ASSERT_TRUE(window().plan().has_value()) << window().StatusLabel->text().toStdString();
    EXPECT_EQ(window().plan()->k, 4);
    EXPECT_EQ(window().plan()->backgroundCount, 1.5);
    // The two sources of the background exclude each other: with a typed count the plan must no
    // longer carry the age and smoking data, although those fields are still filled in.
    EXPECT_FALSE(window().plan()->sigurdson.has_value());
}

// The curve from a file or from the Calibration window's fit; a bad file and a
// missing fit say so and change nothing.
TEST_P(AssessmentWindow, TakesTheCurveFromAFileOrTheCalibrationWindow) {
    typeReferenceCurve();
    typeExample1();
    ASSERT_TRUE(window().waitForResults());
    const Bounds typedDose = cases().result(0)->estimates[0].dose;

    // The choice cannot be carried out yet, so the box has to return to "typed". If it stayed, the
    // window would name a source its doses do not come from.
    window().CurveSourceBox->setCurrentIndex(TCaseAssessmentWindow::CurveFromCalibration);
    ASSERT_EQ(desktop().messages.size(), 1u);
    EXPECT_TRUE(desktop().messages[0].text.startsWith(
        QStringLiteral("The Calibration window has no fitted curve yet")));
    EXPECT_EQ(window().CurveSourceBox->currentIndex(), TCaseAssessmentWindow::CurveTyped);
    EXPECT_EQ(cases().result(0)->estimates[0].dose, typedDose);

    desktop().messages.clear();
    desktop().fileAnswers.push_back(write(QStringLiteral("bad.kvcurve"), "{\"format\": 1}"));
    window().OpenCurveClick();
    ASSERT_EQ(desktop().messages.size(), 1u);
    EXPECT_EQ(window().CurveSourceBox->currentIndex(), TCaseAssessmentWindow::CurveTyped);
    EXPECT_EQ(cases().result(0)->estimates[0].dose, typedDose);

    // The Barquinero counts fitted in the Calibration window.
    desktop().messages.clear();
    form().MenuCalibrationCurve->trigger();
    auto *calibration = form().findChild<TCalibrationWindow *>();
    QFile counts(QStringLiteral(KARVELA_SOURCE_DIR "/examples/barquinero-1995-co60.csv"));
    // The QFile is never opened; it only carries the path for the file dialog. The Calibration
    // window reads the file itself.
    desktop().fileAnswers.push_back(counts.fileName());
    calibration->ImportClick();
    calibration->FitClick();
    ASSERT_TRUE(calibration->curve().has_value());
    window().CurveSourceBox->setCurrentIndex(TCaseAssessmentWindow::CurveFromCalibration);
    ASSERT_TRUE(window().waitForResults());
    EXPECT_TRUE(desktop().messages.empty())
        << desktop().texts().join(QLatin1Char('|')).toStdString();
    // Only the curve is set, as the method boxes are still at their defaults. The curve comes
    // straight from the Calibration window's fit, so equal doses show that the coefficients were
    // handed over without passing through rounded text.
    AssessmentPlan plan;
    plan.curve = *exposureCurve(*calibration->curve(), std::nullopt);
    const auto fitted = assessCase(plan, *cases().reading(0).counts);
    EXPECT_EQ(cases().result(0)->estimates[0].dose, fitted.estimates[0].dose);
    EXPECT_TRUE(window().CurveLabel->text().contains(QStringLiteral("Calibration window")));
    // What the fit knows beyond its coefficients goes into the plan; typed
    // coefficients know neither.
    ASSERT_TRUE(window().plan().has_value());
    EXPECT_EQ(window().plan()->curveAssay, calibration->curve()->assay);
    EXPECT_EQ(window().plan()->highestCalibrationDose,
              highestCalibrationDose(*calibration->curve()));
    EXPECT_TRUE(window().plan()->highestCalibrationDose.has_value());

    // A new fit there is taken on request only.
    calibration->ModelBox->setCurrentIndex(1); // linear
    // Fitting again changes the Calibration window's curve while the assessment keeps the one it
    // took. Otherwise the doses of a case could change through work in another window.
    calibration->FitClick();
    ASSERT_TRUE(calibration->curve().has_value());
    EXPECT_EQ(cases().result(0)->estimates[0].dose, fitted.estimates[0].dose);
    // The source box already stands at the Calibration window, and setting a combo box to the
    // index it has signals no change. Taking the new fit therefore needs an action of its own.
    window().TakeFitClick();
    ASSERT_TRUE(window().waitForResults());
    plan.curve = *exposureCurve(*calibration->curve(), std::nullopt);
    const auto linear = assessCase(plan, *cases().reading(0).counts);
    // Guards the next check: if both fits gave the same dose, equality with the linear one would
    // not show that the new curve was taken.
    EXPECT_NE(linear.estimates[0].dose, fitted.estimates[0].dose);
    EXPECT_EQ(cases().result(0)->estimates[0].dose, linear.estimates[0].dose);

    // The linear fit through its curve file.
    const QString curveFile = m_dir.filePath(QStringLiteral("lab.kvcurve"));
    // The path is queued twice, once for saving and once for opening. The dose afterwards is
    // compared exactly, so the curve file has to keep the coefficients to the last bit and not
    // only as many digits as are shown.
    desktop().fileAnswers.push_back(curveFile);
    calibration->SaveCurveClick();
    desktop().fileAnswers.push_back(curveFile);
    window().OpenCurveClick();
    ASSERT_TRUE(window().waitForResults());
    EXPECT_EQ(window().CurveSourceBox->currentIndex(), TCaseAssessmentWindow::CurveFromFile);
    EXPECT_EQ(cases().result(0)->estimates[0].dose, linear.estimates[0].dose);
    EXPECT_TRUE(window().CurveLabel->text().contains(curveFile));
    EXPECT_TRUE(desktop().messages.empty())
        << desktop().texts().join(QLatin1Char('|')).toStdString();
}

// Every row and column of the cases table against numbers worked out by hand
// (y = X/N; DI = s^2/y with s^2 over N - 1; u = (DI - 1) sqrt((N - 1) / (2 (1 -
// 1/X))); the dose the root of C + alpha D + beta D^2 = y on the typed curve),
// so that a number shown in a neighbour's row or column is caught.
TEST_P(AssessmentWindow, TheCasesTableShowsEachRowsOwnNumbers) {
    // Row B by hand: N = 90 + 8 + 2 = 100, X = 8 + 2 * 2 = 12, y = 0.12. The squares sum to 16, so
    // s^2 = (16 - 1.44) / 99 = 0.1471, DI = 1.226 and u = 0.2256 * sqrt(54) = 1.658. The dose
    // 1.2156 puts 0.0013 + 0.0256 + 0.0931 back together to 0.12.
    typeReferenceCurve();
    const struct {
        const char *id;
        std::vector<std::pair<int, const char *>> typed; // column, text
    } inputs[] = {
        {"A", {{Cases::CellsColumn, "100"}, {Cases::AberrationsColumn, "20"}}},
        {"example 1",
         {{Cases::FirstCountColumn, "302"},
          {Cases::FirstCountColumn + 1, "28"},
          {Cases::FirstCountColumn + 2, "22"},
          {Cases::FirstCountColumn + 3, "8"},
          {Cases::FirstCountColumn + 4, "1"},
          {Cases::FirstCountColumn + 5, "0"}}},
        {"B",
         {{Cases::FirstCountColumn, "90"},
          {Cases::FirstCountColumn + 1, "8"},
          {Cases::FirstCountColumn + 2, "2"}}},
        {"", {}},
    };
    // The four rows differ in kind: totals only, a full distribution, a short distribution and
    // nothing at all. Row A must show a yield and a dose but no DI and no u, since the spread over
    // the cells is unknown from N and X alone.
    for (int r = 0; r < 4; ++r) {
        if (r > 0)
            window().AddCaseClick();
        ASSERT_TRUE(type(r, Cases::IdColumn, QString::fromUtf8(inputs[r].id)));
        for (const auto &[column, text] : inputs[r].typed)
            ASSERT_TRUE(type(r, column, QString::fromLatin1(text)));
    }
    // A recomputation of all rows as well as the edits one by one.
    window().Merkle95Box->setChecked(true);
    ASSERT_TRUE(window().waitForResults());
    // What is typed first: ID, N, X, C0 ... C5; then y, DI, u, dose.
    const std::vector<std::vector<const char *>> expected = {
        {"A", "100", "20", "", "", "", "", "", "", "0.2000", "", "", "1.6165"},
        {"example 1", "361", "100", "302", "28", "22", "8", "1", "0", "0.2770", "1.768", "10.354",
         "1.9313"},
        {"B", "100", "12", "90", "8", "2", "", "", "", "0.1200", "1.226", "1.658", "1.2156"},
        {"", "", "", "", "", "", "", "", "", "", "", "", ""},
    };
    ASSERT_EQ(cases().rowCount(), 4);
    // Thirteen is ID, N and X, the six count columns C0 to C5, and then y, DI, u and the dose. The
    // rows of the expected table must have as many entries, because the loop below indexes them
    // without a check.
    ASSERT_EQ(cases().columnCount(), 13);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 13; ++c)
            EXPECT_EQ(shown(r, c), inNotation(QString::fromLatin1(expected[r][c])))
                << "row " << r << ", column " << c;
    }
    // The selected case's results are its own too.
    window().selectCase(2);
    // The results table is checked with row index 2 selected, which has neighbours on both sides.
    // An index off by one would show 1.9313 or nothing instead of 1.2156.
    EXPECT_EQ(resultCell(0, TCaseAssessmentWindow::DoseColumn),
              inNotation(QStringLiteral("1.2156")));
    EXPECT_TRUE(window().CaseLabel->text().startsWith(QStringLiteral("B: N = 100, X = 12")))
        << window().CaseLabel->text().toStdString();
}

namespace {

// The stored reference curve typed with its covariance: the example's
// published doses.
void typeStoredCurve(TCaseAssessmentWindow &w, const std::function<QString(QString)> &notation) {
    // The notation comes in as a function because this helper stands outside the fixture and
    // cannot call inNotation itself. The digits must not be shortened: the rounded curve has
    // -0.0000015 for the covariance of C and alpha where this one has -0.00000099, and the limits
    // of the published doses depend on the covariance.
    w.CoefficientCEdit->setText(notation(QStringLiteral("0.0012803190139270176")));
    w.CoefficientAlphaEdit->setText(notation(QStringLiteral("0.021038724328020023")));
    w.CoefficientBetaEdit->setText(notation(QStringLiteral("0.063032534043601901")));
    const char *covariance[] = {"0.00000022222314035235048", "-0.00000099490438104176328",
                                "0.00000043799444985566825", "0.000026601012699432389",
                                "-0.000015104938204460767",  "0.000016059139496172697"};
    for (std::size_t i = 0; i < 6; ++i)
        w.CovarianceEdits[i]->setText(notation(QString::fromLatin1(covariance[i])));
}

} // namespace

// The export read back by column name: the reference case's published doses
// by delta, merkle-83 and Dolphin, its counts and its Dolphin fractions.
TEST_P(AssessmentWindow, ExportReadsBackAsTheReferenceCase) {
    typeStoredCurve(window(), [this](QString t) { return inNotation(std::move(t)); });
    // Delta and the partial-body estimate are asked for by their boxes. Merkle-83 gets into the
    // export without a tick, since it is the primary method of a curve with covariance.
    window().DeltaBox->setChecked(true);
    window().PartialBox->setChecked(true);
    import(QStringLiteral(KARVELA_SOURCE_DIR "/examples/cases-example.csv"));
    ASSERT_TRUE(window().plan().has_value()) << window().StatusLabel->text().toStdString();
    const QString path = m_dir.filePath(QStringLiteral("results.csv"));
    desktop().fileAnswers.push_back(path);
    window().ExportResultsClick();
    ASSERT_TRUE(desktop().messages.empty())
        << desktop().texts().join(QLatin1Char('|')).toStdString();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 2);
    const QStringList header = lines[0].split(QLatin1Char(','));
    // Finds a value by ID, method and column name, so the test does not depend on the order of the
    // columns. Lines with too few fields, such as the empty one after the last line break, are
    // skipped. A missing row is reported with ADD_FAILURE, because ASSERT cannot be used in a
    // function that returns a value.
    const auto field = [&](const QString &id, const QString &method, const char *column) {
        const auto at = header.indexOf(QString::fromLatin1(column));
        EXPECT_GE(at, 0) << column;
        for (const QString &line : lines) {
            const QStringList fields = line.split(QLatin1Char(','));
            // The last column, notes, may hold commas of its own.
            if (fields.size() >= header.size() && fields[0] == id &&
                fields[header.indexOf(QStringLiteral("method"))] == method)
                return fields[at];
        }
        ADD_FAILURE() << "no row " << id.toStdString() << " " << method.toStdString();
        return QString();
    };
    // The export holds more digits than were published, so values are rounded before they are
    // compared. A text that is no number comes back in parentheses, which makes it differ from any
    // expected value and shows it in the failure.
    const auto fourDecimals = [](const QString &text) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        return ok ? QString::number(value, 'f', 4) : QStringLiteral("(%1)").arg(text);
    };
    const QString one = QStringLiteral("example 1");
    // Delta and merkle-83 share the dose 1.9313, which is read off the same yield, and differ only
    // in their limits. Dolphin gives the dose of the irradiated part alone, 4.1379, because it
    // spreads the aberrations over fewer cells.
    const struct {
        const char *method;
        const char *lower;
        const char *dose;
        const char *upper;
    } doses[] = {{"delta", "1.6480", "1.9313", "2.2145"},
                 {"merkle-83", "1.7117", "1.9313", "2.1867"},
                 {"dolphin", "3.4932", "4.1379", "4.7827"}};
    for (const auto &d : doses) {
        const QString method = QString::fromLatin1(d.method);
        EXPECT_EQ(fourDecimals(field(one, method, "dose_lower")), QString::fromLatin1(d.lower))
            << d.method;
        EXPECT_EQ(fourDecimals(field(one, method, "dose")), QString::fromLatin1(d.dose))
            << d.method;
        EXPECT_EQ(fourDecimals(field(one, method, "dose_upper")), QString::fromLatin1(d.upper))
            << d.method;
        EXPECT_EQ(field(one, method, "cells"), QStringLiteral("361"));
        EXPECT_EQ(field(one, method, "aberrations"), QStringLiteral("100"));
    }
    EXPECT_EQ(fourDecimals(field(one, QStringLiteral("dolphin"), "fraction_of_cells")),
              QStringLiteral("0.2372"));
    EXPECT_EQ(QString::number(
                  field(one, QStringLiteral("dolphin"), "fraction_irradiated").toDouble(), 'f', 3),
              QStringLiteral("0.590"));
    EXPECT_EQ(field(QStringLiteral("whole body"), QStringLiteral("merkle-83"), "cells"),
              QStringLiteral("500"));
}

// While every case is recomputed the window shows how far it got and offers
// a Cancel, which stops the run and shows no dose of it; the next change of an
// input computes them all again.
TEST_P(AssessmentWindow, ARecomputationShowsItsProgressAndCanBeCancelled) {
    typeReferenceCurve();
    chooseAllMethods(true);
    import(write(QStringLiteral("many.csv"), generatedCases(3000)));
    window().CoefficientAlphaEdit->setText(inNotation(QStringLiteral("0.03")));
    ASSERT_TRUE(window().recomputing());
    // isVisibleTo asks whether the widget would be shown if the window were, so the answer does
    // not depend on the state of the window on the screen.
    EXPECT_TRUE(window().RecomputeProgress->isVisibleTo(&window()));
    EXPECT_TRUE(window().CancelRecomputeButton->isVisibleTo(&window()));
    EXPECT_EQ(window().RecomputeProgress->maximum(), 3000);
    window().CancelRecomputeButton->click();
    EXPECT_FALSE(window().recomputing());
    EXPECT_FALSE(window().RecomputeProgress->isVisibleTo(&window()));
    EXPECT_FALSE(window().CancelRecomputeButton->isVisibleTo(&window()));
    EXPECT_TRUE(window().StatusLabel->text().contains(QStringLiteral("cancelled")));
    // Nothing of the stopped run arrives later, nor a dose of the old curve.
    QTest::qWait(200);
    for (int row : {0, 1500, 2999}) {
        EXPECT_FALSE(cases().result(row).has_value()) << row;
        EXPECT_TRUE(shown(row, cases().doseColumn()).isEmpty()) << row;
    }
    EXPECT_EQ(window().ResultsTable->rowCount(), 0);

    // A cancelled run is not taken up again by itself. Another edit starts a full one, and the
    // note about the cancellation must go with it, or it would stand beside complete results.
    window().CoefficientAlphaEdit->setText(inNotation(QStringLiteral("0.04")));
    ASSERT_TRUE(window().waitForResults());
    EXPECT_TRUE(window().StatusLabel->text().isEmpty());
    for (int row : {0, 2999}) {
        ASSERT_TRUE(cases().result(row).has_value()) << row;
        const auto fresh = assessCase(*window().plan(), *cases().reading(row).counts);
        // The sizes are compared first and fatally, since the loop indexes both lists and a
        // shorter one in the model would be read past its end.
        ASSERT_EQ(cases().result(row)->estimates.size(), fresh.estimates.size());
        for (std::size_t i = 0; i < fresh.estimates.size(); ++i)
            EXPECT_EQ(cases().result(row)->estimates[i].dose, fresh.estimates[i].dose) << row;
    }
}

// A case removed while every case is recomputed: the run goes on and each
// remaining row gets its own result, not its neighbour's.
TEST_P(AssessmentWindow, ARowRemovedDuringARecomputationKeepsTheOthersInPlace) {
    typeReferenceCurve();
    import(write(QStringLiteral("many.csv"), generatedCases(2000)));
    window().CoefficientAlphaEdit->setText(inNotation(QStringLiteral("0.03")));
    ASSERT_TRUE(window().recomputing());
    // Removing the first row and adding one at the end leaves 2000 rows again, as many as when the
    // run began. A check of the row count could not notice the shift, so results placed by
    // position would each land one row too low.
    window().selectCase(0);
    window().RemoveCaseClick();
    window().AddCaseClick();
    ASSERT_TRUE(window().waitForResults());
    ASSERT_EQ(cases().rowCount(), 2000);
    EXPECT_EQ(shown(0, Cases::IdColumn), QStringLiteral("case 2"));
    // After the shift row r holds "case r+2", so row 1998 is the last generated case. The expected
    // dose is computed from the counts now in the row, which makes a neighbour's result stand out.
    // The row at 1999 is the new empty one and must have got no result.
    for (int row : {0, 1, 998, 1998}) {
        ASSERT_TRUE(cases().result(row).has_value()) << row;
        EXPECT_EQ(cases().result(row)->estimates[0].dose,
                  assessCase(*window().plan(), *cases().reading(row).counts).estimates[0].dose)
            << row;
    }
    EXPECT_FALSE(cases().result(1999).has_value());
}

// A report of thousands of cases is written off the GUI thread behind a
// progress dialog; Cancel leaves no file and the old one as it was.
TEST_P(AssessmentWindow, ACancelledReportLeavesTheOldFile) {
    typeReferenceCurve();
    // Some nine hundred pages: seconds of work, well past the first progress.
    import(write(QStringLiteral("many.csv"), generatedCases(6000)));
    // The report is aimed at a file that exists already. If it were written in place, cancelling
    // half-way would leave neither the old report nor a complete new one.
    const QString target = write(QStringLiteral("report.pdf"), "the old report");
    window().ReportScopeBox->setCurrentIndex(TCaseAssessmentWindow::ReportAllCases);
    desktop().fileAnswers.push_back(target);
    // The user's click on Cancel once the dialog shows some progress; the
    // timer fires only while the GUI thread runs its events.
    int ticks = 0;
    bool cancelled = false;
    QTimer watch;
    watch.setInterval(10);
    // The dialog does not exist during the first ticks, so the lookup may give null. The cancelled
    // flag limits the click to one, as the timer can fire again before the dialog has gone.
    QObject::connect(&watch, &QTimer::timeout, &window(), [&] {
        ++ticks;
        auto *dialog = window().findChild<QProgressDialog *>(QStringLiteral("ProgressDialog"));
        if (dialog && !cancelled && dialog->value() > 0) {
            cancelled = true;
            dialog->findChild<QPushButton *>()->click();
        }
    });
    // The timer has to run before the button is clicked, because click() comes back only when the
    // report is finished or cancelled. Anything that is to happen during the writing must come
    // from events.
    watch.start();
    window().SaveReportButton->click();
    watch.stop();
    EXPECT_TRUE(cancelled);
    // More than one tick shows that the GUI thread went on handling events while the report was
    // written. A single one could have been squeezed in before or after a long block.
    EXPECT_GT(ticks, 1);
    EXPECT_TRUE(desktop().messages.empty())
        << desktop().texts().join(QLatin1Char('|')).toStdString();
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the old report"));
    // Hidden files are listed too, so a temporary file left behind by the cancelled report would
    // be found, whatever its name. The list comes sorted by name, which fixes the order expected
    // here.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("many.csv"), QStringLiteral("report.pdf")}));
    EXPECT_EQ(window().findChild<QProgressDialog *>(QStringLiteral("ProgressDialog")), nullptr);
}

// One method's dose stands for the case: Merkle's 83% when the curve has a
// covariance, the exact Poisson limits without one, and the user's pick once
// there is one. The cases table, its heading, the results and the charts
// follow it; ticked methods only add rows.
TEST_P(AssessmentWindow, TheDoseStandsByThePrimaryMethod) {
    const auto primaryOf = [this] {
        return static_cast<Method>(window().PrimaryMethodBox->currentIndex());
    };
    const auto heading = [this] {
        return cases().headerData(cases().doseColumn(), Qt::Horizontal).toString();
    };
    typeReferenceCurve(false);
    typeExample1();
    window().AddCaseClick();
    ASSERT_TRUE(type(1, Cases::CellsColumn, QStringLiteral("500")));
    ASSERT_TRUE(type(1, Cases::AberrationsColumn, QStringLiteral("98")));
    window().NormalBox->setChecked(true);
    ASSERT_TRUE(window().waitForResults());
    EXPECT_EQ(primaryOf(), Method::ExactPoisson);
    EXPECT_EQ(heading(), QStringLiteral("Dose (Gy), exact-poisson"));
    EXPECT_FALSE(window().plan()->curveAssay.has_value());
    EXPECT_FALSE(window().plan()->highestCalibrationDose.has_value());

    typeReferenceCurve(true);
    ASSERT_TRUE(window().waitForResults());
    EXPECT_EQ(primaryOf(), Method::Merkle83);
    EXPECT_EQ(heading(), QStringLiteral("Dose (Gy), merkle-83"));

    // Picked, it stays when the covariance goes.
    window().PrimaryMethodBox->setCurrentIndex(static_cast<int>(Method::Delta));
    for (QLineEdit *field : window().CovarianceEdits)
        field->clear();
    ASSERT_TRUE(window().waitForResults());
    EXPECT_EQ(primaryOf(), Method::Delta);
    ASSERT_TRUE(window().plan().has_value());
    EXPECT_EQ(window().plan()->primary, Method::Delta);
    EXPECT_EQ(heading(), QStringLiteral("Dose (Gy), delta"));

    const char s = separator();
    std::vector<TriageRow> triage;
    for (int row = 0; row < 2; ++row) {
        const CaseAssessment expected = assessCase(*window().plan(), *cases().reading(row).counts);
        const DoseEstimate *delta = expected.estimateBy(Method::Delta);
        ASSERT_NE(delta, nullptr);
        EXPECT_EQ(shown(row, cases().doseColumn()), resultText(delta->dose.value, 4, s)) << row;
        triage.push_back({cases().label(row).toStdString(), delta->dose});
    }
    // Normal is ticked, Delta is not: both are in the results, the primary
    // one marked.
    window().selectCase(0);
    ASSERT_EQ(window().ResultsTable->rowCount(), 2);
    EXPECT_EQ(resultCell(0, TCaseAssessmentWindow::MethodColumn), QStringLiteral("Normal"));
    EXPECT_EQ(resultCell(1, TCaseAssessmentWindow::MethodColumn),
              QStringLiteral("Delta (primary)"));
    // The model makes a row's assessment again when asked: keep it while a
    // pointer into it is used.
    const std::optional<CaseAssessment> assessed = cases().result(0);
    ASSERT_TRUE(assessed.has_value());
    const DoseEstimate *delta = assessed->estimateBy(Method::Delta);
    ASSERT_NE(delta, nullptr);
    EXPECT_EQ(window().CurveChart->chart().title, "Calibration curve, the case by delta");
    EXPECT_EQ(window().CurveChart->chart(), [&] {
        Chart chart = curveChart(window().plan()->curve, CaseMarks{delta->yield, delta->dose},
                                 "Dicentrics per cell", s);
        chart.title += ", the case by delta";
        return chart;
    }());
    Chart expectedTriage = triageChart(triage, DoseBands{}, s);
    expectedTriage.title += ", doses by delta";
    EXPECT_EQ(window().TriageChart->chart(), expectedTriage);
}

// The notes of the case and of each estimate are shown; a row with a part
// missing always says why.
TEST_P(AssessmentWindow, ShowsTheNotesOfTheCaseAndOfEachEstimate) {
    typeReferenceCurve(false);
    chooseAllMethods(false);
    // No aberration at all: the normal approximation has no lower limit; and
    // an over-dispersed case.
    ASSERT_TRUE(type(0, Cases::CellsColumn, QStringLiteral("100")));
    ASSERT_TRUE(type(0, Cases::AberrationsColumn, QStringLiteral("0")));
    window().AddCaseClick();
    // N = 330 and X = 10 + 10 + 15 + 20 + 25 = 80, so the mean is about 0.24. Most cells have none
    // while twenty have two or more, which drives DI to about 3.3, far above the 1 of a Poisson
    // distribution.
    const char *counts[] = {"300", "10", "5", "5", "5", "5"};
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(type(1, Cases::FirstCountColumn + i, QString::fromLatin1(counts[i])));
    ASSERT_TRUE(window().waitForResults());
    // Remembers whether any row had a part missing. Without it the rule that a missing part needs
    // a note would pass unnoticed if no such row came up.
    bool someAbsent = false;
    for (int row = 0; row < 2; ++row) {
        window().selectCase(row);
        const CaseAssessment expected = assessCase(*window().plan(), *cases().reading(row).counts);
        QStringList notes;
        for (const std::string &note : expected.notes)
            notes << QString::fromStdString(numbersInNotation(note, separator()));
        // The core writes its notes with a decimal point, so they are converted before the
        // comparison. In the comma run an unconverted note in the window would fail here.
        EXPECT_EQ(window().CaseNotesLabel->text(), notes.join(u'\n')) << row;
        ASSERT_EQ(window().ResultsTable->rowCount(), static_cast<int>(expected.estimates.size()));
        for (int i = 0; i < window().ResultsTable->rowCount(); ++i) {
            const DoseEstimate &e = expected.estimates[static_cast<std::size_t>(i)];
            const QString note = resultCell(i, TCaseAssessmentWindow::NoteColumn);
            if (e.note) {
                EXPECT_EQ(note, QString::fromStdString(numbersInNotation(*e.note, separator())))
                    << row << ", " << i;
            }
            bool absent = false;
            // The loop runs over the columns from the yield to the upper dose limit and relies on
            // their being neighbours in the enum. An en dash in a cell stands for a value that
            // could not be given.
            for (int column = TCaseAssessmentWindow::YieldColumn;
                 column <= TCaseAssessmentWindow::DoseUpperColumn; ++column)
                absent = absent || resultCell(i, column) == QStringLiteral("\u2013");
            someAbsent = someAbsent || absent;
            if (absent) {
                EXPECT_FALSE(note.isEmpty()) << row << ", " << i;
            }
        }
    }
    EXPECT_TRUE(someAbsent);
    // The normal approximation of X = 0 says why it has no limit.
    window().selectCase(0);
    EXPECT_FALSE(resultCell(0, TCaseAssessmentWindow::NoteColumn).isEmpty());
}

// The screening limits are those of the plan and say which background they
// are measured against.
TEST_P(AssessmentWindow, ScreeningNamesItsBackground) {
    typeReferenceCurve();
    ASSERT_TRUE(type(0, Cases::CellsColumn, QStringLiteral("500")));
    ASSERT_TRUE(type(0, Cases::AberrationsColumn, QStringLiteral("3")));
    const struct {
        int assay;
        const char *background;
    } assays[] = {{0, "against the curve's background C"},
                  {1, "against the expected background count of translocations"}};
    // The limits depend on the plan and on the 500 cells, not on the three aberrations counted.
    // Changing the assay changes the background behind them, so the text must name the one in use:
    // the same threshold means something else against another background.
    for (const auto &a : assays) {
        window().AssayBox->setCurrentIndex(a.assay);
        ASSERT_TRUE(window().waitForResults());
        ASSERT_TRUE(window().plan().has_value());
        EXPECT_EQ(window().plan()->assay, a.assay ? Assay::Translocation : Assay::Dicentric);
        const auto limits = caseScreening(*window().plan(), 500);
        const QString text = window().ScreeningLabel->text();
        ASSERT_TRUE(limits) << limits.error();
        EXPECT_TRUE(text.contains(QString::fromUtf8(a.background))) << text.toStdString();
        EXPECT_TRUE(text.contains(
            QStringLiteral("decision threshold %1 aberrations").arg(limits->decisionThreshold)))
            << text.toStdString();
    }
}

// On a laptop's screen every control can be reached: the window's least
// size fits in 1024 by 700, and at that size each control lies in the
// window, or in the inputs' scroll area once scrolled to.
TEST_F(WindowTest, TheCaseAssessmentWindowFitsA1024By700Screen) {
    form().MenuCaseAssessment->trigger();
    auto *w = form().findChild<TCaseAssessmentWindow *>(QStringLiteral("CaseAssessmentWindow"));
    ASSERT_NE(w, nullptr);
    // Qt will not let the user make a window smaller than either of these sizes, so the larger one
    // in each direction is the real lower limit.
    const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
    EXPECT_LE(least.width(), 1024);
    EXPECT_LE(least.height(), 700);
    w->resize(1024, 700);
    // Resizing only schedules the new layout. The events are processed first, or the positions
    // measured below could still be those of the old size.
    QCoreApplication::processEvents();
    ASSERT_EQ(w->size(), QSize(1024, 700));
    QList<QWidget *> controls;
    for (QWidget *child : w->findChildren<QWidget *>()) {
        if (qobject_cast<QAbstractButton *>(child) || qobject_cast<QLineEdit *>(child) ||
            qobject_cast<QComboBox *>(child) || qobject_cast<QAbstractSpinBox *>(child) ||
            qobject_cast<QAbstractItemView *>(child))
            controls << child;
    }
    // Guards the loop below, which would pass without checking anything if the search for controls
    // came back empty.
    ASSERT_GT(controls.size(), 40);
    QWidget *scrolled = w->InputsScroll->widget();
    for (QWidget *control : controls) {
        // Skips hidden controls and those that belong to another top-level window, such as the
        // list a combo box pops up. Their positions say nothing about the room in this window.
        if (!control->isVisibleTo(w) || control->window() != w)
            continue;
        QWidget *frame = w;
        if (scrolled->isAncestorOf(control)) {
            // A control in the scroll area is brought into view first and then measured against
            // the viewport, the part of the area that can be seen. Measured against the window it
            // could lie inside the frame and still be covered or cut off.
            w->InputsScroll->ensureWidgetVisible(control);
            frame = w->InputsScroll->viewport();
        }
        const QRect at(control->mapTo(frame, QPoint(0, 0)), control->size());
        EXPECT_TRUE(frame->rect().contains(at))
            << control->objectName().toStdString() << " of " << control->metaObject()->className()
            << " at " << at.x() << "," << at.y() << " " << at.width() << "x" << at.height()
            << " in " << frame->width() << "x" << frame->height() << " max "
            << w->InputsScroll->verticalScrollBar()->maximum() << " inputs " << scrolled->height()
            << " value " << w->InputsScroll->verticalScrollBar()->value();
    }
    // Tab goes on from the tables to the next control.
    EXPECT_FALSE(w->CasesTable->tabKeyNavigation());
    EXPECT_FALSE(w->ResultsTable->tabKeyNavigation());
}

TEST_P(AssessmentWindow, TheFileButtonsHaveShortcutsShownInTheirTips) {
    const struct {
        QPushButton *button;
        QKeySequence keys;
    } buttons[] = {{window().ImportCasesButton, QKeySequence(Qt::CTRL | Qt::Key_O)},
                   {window().SaveCasesButton, QKeySequence(Qt::CTRL | Qt::Key_S)},
                   {window().SaveReportButton, QKeySequence(Qt::CTRL | Qt::Key_P)},
                   {window().ExportResultsButton, QKeySequence(Qt::CTRL | Qt::Key_E)}};
    // The tip is searched for the shortcut in the platform's own spelling, so a tip with a fixed
    // "Ctrl+O" would fail on a system that writes its shortcuts differently.
    for (const auto &b : buttons) {
        EXPECT_EQ(b.button->shortcut(), b.keys) << b.button->objectName().toStdString();
        EXPECT_TRUE(b.button->toolTip().contains(b.keys.toString(QKeySequence::NativeText)))
            << b.button->toolTip().toStdString();
    }
}

// Typed cases are saved as a cases file that imports as the same table.
TEST_P(AssessmentWindow, SavesTheCasesAsAFileThatImportsAsTheSameTable) {
    typeReferenceCurve();
    // The IDs carry what a CSV file has to quote, a comma and double quotes, and the last row has
    // none. Its X of 0 has to come back as a count of zero and not as an empty cell.
    const std::vector<std::vector<std::pair<int, const char *>>> typed = {
        {{Cases::IdColumn, "A-7, left arm"},
         {Cases::CellsColumn, "100"},
         {Cases::AberrationsColumn, "20"}},
        {{Cases::IdColumn, "P \"7\""},
         {Cases::CellsColumn, "361"},
         {Cases::AberrationsColumn, "100"}},
        {{Cases::CellsColumn, "10"}, {Cases::AberrationsColumn, "0"}},
    };
    for (std::size_t r = 0; r < typed.size(); ++r) {
        if (r > 0)
            window().AddCaseClick();
        for (const auto &[column, text] : typed[r])
            ASSERT_TRUE(type(static_cast<int>(r), column, QString::fromUtf8(text)));
    }
    ASSERT_TRUE(window().waitForResults());
    EXPECT_TRUE(window().casesUnsaved());
    // Takes a snapshot of every cell as shown, computed columns included, so the comparison after
    // the import covers the doses as well as what was typed.
    const auto table = [this] {
        QStringList cells;
        for (int r = 0; r < cases().rowCount(); ++r)
            for (int c = 0; c < cases().columnCount(); ++c)
                cells << shown(r, c);
        return cells;
    };
    const QStringList before = table();

    // Into a folder that is not there: the reason, and still unsaved.
    desktop().fileAnswers.push_back(m_dir.filePath(QStringLiteral("missing/cases.csv")));
    // A failed save must report false and leave the cases marked as unsaved. Otherwise closing the
    // window would drop them without a question.
    EXPECT_FALSE(window().SaveCasesClick());
    ASSERT_EQ(desktop().messages.size(), 1u);
    EXPECT_TRUE(desktop().messages[0].text.contains(QStringLiteral("missing/cases.csv")));
    EXPECT_TRUE(window().casesUnsaved());

    desktop().messages.clear();
    const QString path = m_dir.filePath(QStringLiteral("saved.csv"));
    desktop().fileAnswers.push_back(path);
    ASSERT_TRUE(window().SaveCasesClick());
    EXPECT_EQ(desktop().dialogsShown.back().objectName, QStringLiteral("SaveCasesDialog"));
    EXPECT_FALSE(window().casesUnsaved());
    EXPECT_TRUE(desktop().messages.empty()) << desktop().texts().join(u'|').toStdString();
    EXPECT_EQ(window().recentCases().files().value(0), path);

    // A fourth row makes the table differ from the file. Without it the import could do nothing at
    // all and the comparison with the first snapshot would still hold.
    window().AddCaseClick();
    ASSERT_TRUE(type(3, Cases::CellsColumn, QStringLiteral("5")));
    desktop().questionAnswers = {1}; // replace
    import(path);
    EXPECT_EQ(table(), before);
    EXPECT_FALSE(window().casesUnsaved());
    EXPECT_TRUE(desktop().messages.empty()) << desktop().texts().join(u'|').toStdString();
}

// A cases file has one header for all its rows, either N and X or the distribution. The first row
// has totals, so a second row with a distribution fits no header. The other two rows are
// incomplete: N without X, and an ID without counts. Each must be refused before a file is asked
// for, and the table stays unsaved.
TEST_P(AssessmentWindow, RefusesToSaveCasesNoCasesFileCanHold) {
    const struct {
        std::vector<std::pair<int, const char *>> second; // the second row's cells
        const char *warning;
    } rows[] = {
        {{{Cases::FirstCountColumn, "90"}, {Cases::FirstCountColumn + 1, "8"}},
         "one form or the other"},
        {{{Cases::CellsColumn, "100"}}, "Row 2: X, the aberrations counted, is missing. Correct"},
        {{{Cases::IdColumn, "B"}}, "Row 2 has an ID but no counts"},
    };
    for (const auto &r : rows) {
        desktop().messages.clear();
        cases().setCases({});
        cases().addCase();
        cases().addCase();
        ASSERT_TRUE(type(0, Cases::CellsColumn, QStringLiteral("100")));
        ASSERT_TRUE(type(0, Cases::AberrationsColumn, QStringLiteral("2")));
        for (const auto &[column, text] : r.second)
            ASSERT_TRUE(type(1, column, QString::fromUtf8(text)));
        const std::size_t dialogs = desktop().dialogsShown.size();
        EXPECT_FALSE(window().SaveCasesClick()); // no file dialog is answered
        EXPECT_EQ(desktop().dialogsShown.size(), dialogs);
        ASSERT_EQ(desktop().messages.size(), 1u) << r.warning;
        EXPECT_TRUE(desktop().messages[0].text.contains(QString::fromUtf8(r.warning)))
            << desktop().messages[0].text.toStdString();
        EXPECT_TRUE(window().casesUnsaved());
    }
}

// An import onto cases asks first; a dropped file and a recent one take the
// same way.
TEST_P(AssessmentWindow, ImportOntoCasesAsksToAppendOrReplace) {
    typeReferenceCurve();
    typeExample1();
    const QString path = write(QStringLiteral("two.csv"), "ID,N,X\nfirst,100,3\nsecond,200,9\n");
    // Answer 2 is Cancel, so the file has been read but the table must stay as it was, with the
    // single typed case.
    desktop().questionAnswers = {2};
    import(path);
    ASSERT_EQ(desktop().questions.size(), 1u);
    EXPECT_EQ(desktop().questions[0].answers,
              (QStringList{QStringLiteral("Append"), QStringLiteral("Replace"),
                           QStringLiteral("Cancel")}));
    EXPECT_TRUE(desktop().questions[0].text.contains(path));
    ASSERT_EQ(cases().rowCount(), 1);
    EXPECT_EQ(shown(0, Cases::FirstCountColumn), QStringLiteral("302"));

    desktop().questionAnswers = {0};
    import(path);
    ASSERT_EQ(cases().rowCount(), 3);
    EXPECT_EQ(shown(0, Cases::FirstCountColumn), QStringLiteral("302"));
    EXPECT_EQ(shown(2, Cases::IdColumn), QStringLiteral("second"));
    EXPECT_TRUE(cases().result(2).has_value());
    // After appending, the table matches no file any more and counts as unsaved. After the
    // replacing drop below it is exactly the file's content and does not.
    EXPECT_TRUE(window().casesUnsaved());

    // Dropped on the table.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(path)});
    const QPoint centre = window().CasesTable->viewport()->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    // The events go to the viewport, because a table view receives its mouse and drag events
    // there. The enter event comes first, as in a real drag, and sendEvent handles each before it
    // returns, so the answer only has to be queued ahead of the drop.
    QCoreApplication::sendEvent(window().CasesTable->viewport(), &enter);
    QDropEvent drop(centre, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    desktop().questionAnswers = {1};
    QCoreApplication::sendEvent(window().CasesTable->viewport(), &drop);
    ASSERT_TRUE(window().waitForResults());
    // The questions are not cleared in this test, so three is one each for the cancelled, the
    // appending and the replacing import.
    EXPECT_EQ(desktop().questions.size(), 3u);
    ASSERT_EQ(cases().rowCount(), 2);
    EXPECT_EQ(shown(0, Cases::IdColumn), QStringLiteral("first"));
    EXPECT_FALSE(window().casesUnsaved());
    EXPECT_EQ(window().recentCases().files().value(0), path);
    EXPECT_TRUE(desktop().messages.empty()) << desktop().texts().join(u'|').toStdString();
}

// Closing with cases changed and not saved asks: Save, Discard or Cancel.
TEST_P(AssessmentWindow, ClosingWithUnsavedCasesAsks) {
    const QString path = m_dir.filePath(QStringLiteral("kept.csv"));
    // The answers are indices into Save, Discard, Cancel. An empty file stands for a save dialog
    // that was itself cancelled, which must keep the window open just as Cancel does.
    const struct {
        std::vector<int> answers;
        std::optional<QString> file; // answered to the save dialog
        bool closes;
        bool casesKept;
    } closings[] = {
        {{2}, std::nullopt, false, true}, // Cancel
        {{0}, std::nullopt, false, true}, // Save, the dialog cancelled
        {{0}, path, true, true},          // Save
        {{1}, std::nullopt, true, false}, // Discard
    };
    for (const auto &c : closings) {
        form().MenuCaseAssessment->trigger();
        ASSERT_TRUE(window().isVisible());
        // Content is typed in the first round only, since the rounds before the last keep the
        // cases. The ID typed next makes sure something is unsaved: after the round that saves
        // "edited 0", the text "edited 1" is a real change.
        if (!cases().hasContent())
            typeExample1();
        ASSERT_TRUE(type(0, Cases::IdColumn, QStringLiteral("edited %1").arg(c.answers.front())));
        ASSERT_TRUE(window().casesUnsaved());
        desktop().questions.clear();
        desktop().questionAnswers.assign(c.answers.begin(), c.answers.end());
        if (c.answers.front() == 0)
            desktop().fileAnswers.push_back(c.file);
        EXPECT_EQ(window().close(), c.closes);
        EXPECT_EQ(desktop().questions.size(), 1u);
        EXPECT_EQ(window().isVisible(), !c.closes);
        EXPECT_EQ(cases().hasContent(), c.casesKept);
        // Saved and discarded cases both count as settled, so the unsaved mark must go exactly
        // when the window closes.
        EXPECT_EQ(window().casesUnsaved(), !c.closes);
        // A queued file answer that was not used would mean that the save dialog never came up,
        // and it would be taken by the next dialog instead.
        EXPECT_TRUE(desktop().fileAnswers.empty());
    }
    // Quitting the program asks the same, and Cancel keeps both windows open.
    form().MenuCaseAssessment->trigger();
    typeExample1();
    desktop().questions.clear();
    desktop().questionAnswers.push_back(2);
    // Closing the main form asks on behalf of the assessment window. One question is expected, not
    // one for each window, and the refusal must stop the whole program from closing.
    EXPECT_FALSE(form().close());
    EXPECT_EQ(desktop().questions.size(), 1u);
    EXPECT_TRUE(form().isVisible());
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(window().casesUnsaved());
    desktop().questionAnswers.push_back(1);
    EXPECT_TRUE(window().close());
    // Saved, or nothing to save: no question.
    desktop().questions.clear();
    // The discard just before has emptied the table, so this close has nothing to ask about. The
    // one after the save has content but no unsaved change; both must pass without a question.
    form().MenuCaseAssessment->trigger();
    EXPECT_TRUE(window().close());
    typeExample1();
    desktop().fileAnswers.push_back(path);
    ASSERT_TRUE(window().SaveCasesClick());
    form().MenuCaseAssessment->trigger();
    EXPECT_TRUE(window().close());
    EXPECT_TRUE(desktop().questions.empty());
    ASSERT_TRUE(QFile::exists(path));
}

// The cases table edits as a spreadsheet does: a pasted range, rows added for
// it, undone in one step, each change recomputed.
TEST_P(AssessmentWindow, PastesAndUndoesInTheCasesTable) {
    typeReferenceCurve();
    window().CasesTable->setCurrentIndex(cases().index(0, Cases::IdColumn));
    // Pasting starts at the current cell and goes right and down. The first line changes the ID
    // and six counts, the second the ID, N and X, which makes 7 + 3 = 10. The line break in the
    // Windows form at the end must not count as another row.
    const int changed = window().casesEditing().paste(
        QStringLiteral("example 1\t\t\t302\t28\t22\t8\t1\t0\nB\t100\t12\r\n"));
    EXPECT_EQ(changed, 10); // N and X of the first row were empty and stay so
    ASSERT_EQ(cases().rowCount(), 2);
    ASSERT_TRUE(window().waitForResults());
    EXPECT_EQ(shown(0, cases().doseColumn()), inNotation(QStringLiteral("1.9313")));
    EXPECT_FALSE(shown(1, cases().doseColumn()).isEmpty());
    EXPECT_TRUE(window().casesUnsaved());

    // A single undo has to take back all ten cells, and the doses with them. The redo must then
    // bring back not only the texts but also a fresh result.
    window().casesEditing().undoStack()->undo();
    ASSERT_TRUE(window().waitForResults());
    EXPECT_EQ(shown(0, Cases::IdColumn), QString());
    EXPECT_EQ(shown(0, cases().doseColumn()), QString());
    EXPECT_EQ(shown(1, cases().doseColumn()), QString());
    window().casesEditing().undoStack()->redo();
    ASSERT_TRUE(window().waitForResults());
    EXPECT_EQ(shown(0, cases().doseColumn()), inNotation(QStringLiteral("1.9313")));
    EXPECT_TRUE(desktop().messages.empty()) << desktop().texts().join(u'|').toStdString();
}

// A pasted block with several values that are not counts is refused in one
// message, not in one box per cell.
TEST_P(AssessmentWindow, APasteOfBadCountsWarnsOnce) {
    window().AddCaseClick();
    window().CasesTable->setCurrentIndex(cases().index(0, Cases::IdColumn));
    // Four of the six values are bad: x, y, -1 and z. Two lines are pasted at the first row, so
    // the refusal is also gathered across rows and not given once for each.
    window().casesEditing().paste(QStringLiteral("A\tx\ty\nB\t-1\tz\n"));
    ASSERT_EQ(desktop().messages.size(), 1u) << desktop().texts().join(u'|').toStdString();
    EXPECT_TRUE(desktop().messages.front().text.contains(QStringLiteral("refused")))
        << desktop().messages.front().text.toStdString();
}

// Each field's error of the plan on the status line in the window's own words,
// the first in the order of the fields; the genome factor still shown when
// only the background is wrong.
TEST_P(AssessmentWindow, SaysWhichFieldKeepsThePlanFromBeingRead) {
    typeExample1();
    const auto translocation = [](TCaseAssessmentWindow &w) {
        w.AssayBox->setCurrentIndex(1);
        w.GenomeFactorBox->setCurrentIndex(0);
        w.PaintEdit->setText(QStringLiteral("1,2,4"));
        w.BackgroundBox->setCurrentIndex(0);
        w.AgeEdit->setText(QStringLiteral("18"));
    };
    const QString tooSmall = QString::fromStdString(genomeFactorOf(1e-300).error()) + u'.';
    struct Row {
        std::function<void(TCaseAssessmentWindow &)> change;
        QString status;
        bool genomeFactorShown = false;
    };
    const Row rows[] = {
        {[](TCaseAssessmentWindow &w) { w.CoefficientCEdit->setText(QStringLiteral("  ")); },
         QStringLiteral("C is empty.")},
        {[](TCaseAssessmentWindow &w) { w.CoefficientBetaEdit->setText(QStringLiteral(" b ")); },
         QStringLiteral("\u03b2: \"b\" is no number.")},
        {[](TCaseAssessmentWindow &w) {
             w.CoefficientCEdit->setText(QStringLiteral("x"));
             w.CovarianceEdits[2]->clear();
         },
         QStringLiteral("C: \"x\" is no number.")},
        {[](TCaseAssessmentWindow &w) {
             w.CovarianceEdits[2]->clear();
             w.CoefficientAlphaEdit->setText(QStringLiteral("0"));
             w.CoefficientBetaEdit->setText(QStringLiteral("0"));
         },
         QStringLiteral("The covariance needs all six values, or none.")},
        {[](TCaseAssessmentWindow &w) {
             w.CovarianceEdits[1]->setText(QStringLiteral("q"));
             w.CovarianceEdits[4]->setText(QStringLiteral("r"));
         },
         QStringLiteral("Covariance: \"q\" is no number.")},
        {[](TCaseAssessmentWindow &w) { w.CovarianceEdits[0]->setText(QStringLiteral("-1")); },
         QStringLiteral("The curve: the curve's covariance has a negative variance")},
        {[](TCaseAssessmentWindow &w) {
             w.ExposureBox->setCurrentIndex(1);
             w.TimeEdit->clear();
             w.CovarianceEdits[0]->setText(QStringLiteral("-1"));
         },
         QStringLiteral("The exposure time t is empty.")},
        {[](TCaseAssessmentWindow &w) {
             w.ExposureBox->setCurrentIndex(1);
             w.TimeEdit->setText(QStringLiteral("5"));
             w.Time0Edit->setText(QStringLiteral("z"));
         },
         QStringLiteral("t0: \"z\" is no number.")},
        {[](TCaseAssessmentWindow &w) {
             w.PartialBox->setChecked(true);
             w.D0Edit->setText(QStringLiteral("0"));
         },
         QStringLiteral("D0 must be a positive dose.")},
        {[&](TCaseAssessmentWindow &w) {
             w.PartialBox->setChecked(true);
             w.D0Edit->setText(QStringLiteral("y"));
             translocation(w);
             w.PaintEdit->setText(QStringLiteral("1,2,99"));
         },
         QStringLiteral("D0: \"y\" is no number.")},
        {[&](TCaseAssessmentWindow &w) {
             translocation(w);
             w.GenomeFactorBox->setCurrentIndex(1);
             w.FgEdit->setText(QStringLiteral("2"));
         },
         QStringLiteral("fg must be a fraction of the genome above 0 and up to 1.")},
        {[&](TCaseAssessmentWindow &w) {
             translocation(w);
             w.GenomeFactorBox->setCurrentIndex(1);
             w.FgEdit->setText(QStringLiteral("1e-300"));
         },
         tooSmall},
        {[&](TCaseAssessmentWindow &w) {
             translocation(w);
             w.PaintEdit->setText(QStringLiteral(" 1,2,99 "));
             w.AgeEdit->setText(QStringLiteral("x"));
         },
         QStringLiteral("Painted chromosomes: ") +
             QString::fromStdString(paintingK("1,2,99", Sex::Male).error())},
        {[&](TCaseAssessmentWindow &w) {
             translocation(w);
             w.AgeEdit->setText(QStringLiteral("0150"));
         },
         QStringLiteral("Age: \"0150\" is not an age in whole years."), true},
        {[&](TCaseAssessmentWindow &w) {
             translocation(w);
             w.BackgroundBox->setCurrentIndex(1);
             w.BackgroundCountEdit->setText(QStringLiteral("-1"));
         },
         QStringLiteral("The background count Xc cannot be negative."), true},
        {[&](TCaseAssessmentWindow &w) {
             translocation(w);
             w.BackgroundBox->setCurrentIndex(1);
             w.BackgroundCountEdit->clear();
         },
         QStringLiteral("The background count Xc is empty."), true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.status.toStdString());
        // A fresh start from the valid inputs.
        typeReferenceCurve();
        window().ExposureBox->setCurrentIndex(0);
        window().PartialBox->setChecked(false);
        window().AssayBox->setCurrentIndex(0);
        ASSERT_TRUE(window().waitForResults());
        ASSERT_TRUE(window().plan().has_value()) << window().StatusLabel->text().toStdString();
        row.change(window());
        EXPECT_EQ(window().StatusLabel->text(), row.status);
        EXPECT_FALSE(window().plan().has_value());
        EXPECT_EQ(!window().GenomeFactorLabel->text().isEmpty(), row.genomeFactorShown)
            << window().GenomeFactorLabel->text().toStdString();
    }
}

// Micronuclei: the dicentrics' methods and screening under their own name,
// with no translocation control to fill in.
TEST_P(AssessmentWindow, CountsMicronucleiAsDicentricsAreCounted) {
    typeReferenceCurve();
    typeExample1();
    ASSERT_TRUE(window().waitForResults());
    const auto dicentric = cases().result(0);
    ASSERT_TRUE(dicentric.has_value());
    EXPECT_EQ(window().AssayBox->itemText(2), QStringLiteral("Micronuclei"));
    window().AssayBox->setCurrentIndex(2);
    ASSERT_TRUE(window().waitForResults());
    ASSERT_TRUE(window().plan().has_value()) << window().StatusLabel->text().toStdString();
    EXPECT_EQ(window().plan()->assay, Assay::Micronucleus);
    EXPECT_FALSE(window().GenomeFactorBox->isEnabled());
    EXPECT_FALSE(window().BackgroundBox->isEnabled());
    const auto micronuclei = cases().result(0);
    ASSERT_TRUE(micronuclei.has_value());
    ASSERT_EQ(micronuclei->estimates.size(), dicentric->estimates.size());
    for (std::size_t i = 0; i < micronuclei->estimates.size(); ++i)
        EXPECT_EQ(micronuclei->estimates[i].dose, dicentric->estimates[i].dose);
    EXPECT_TRUE(
        window().ScreeningLabel->text().contains(QStringLiteral("the curve's background C")))
        << window().ScreeningLabel->text().toStdString();
}
