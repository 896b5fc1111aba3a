// SPDX-License-Identifier: GPL-3.0-or-later
// The Interlaboratory Comparison window: opened from the menu, the doses
// opened, typed and saved, the numbers the core's, the chart one bar per
// laboratory, the report, and the reason in place of the numbers whenever
// there is no comparison.
#include "pdf_text.h"
#include "scratch_files.h"
#include "window_fit.h"
#include "window_fixture.h"

#include "core/interlab/interlab_comparison.h"
#include "core/interlab/lab_results_csv.h"
#include "core/report/interlab_report.h"
#include "core/text/number_text.h"
#include "gui/chart/chart_view.h"
#include "gui/interlab/interlab_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <variant>

using namespace karvela;
using namespace karvela::test;

namespace {

const QByteArray Thirteen = "lab,dose\nL01,2.41\nL02,2.52\nL03,2.48\nL04,2.60\nL05,2.55\n"
                            "L06,2.39\nL07,3.05\nL08,2.50\nL09,2.47\nL10,2.63\nL11,2.44\n"
                            "L12,3.60\nL13,2.10\n";
const std::vector<double> ThirteenDoses = {2.41, 2.52, 2.48, 2.60, 2.55, 2.39, 3.05,
                                           2.50, 2.47, 2.63, 2.44, 3.60, 2.10};

class InterlabWindow : public WindowInBothNotations {
protected:
    InterlabWindow() {
        form().MenuInterlab->trigger();
        m_window = form().findChild<TInterlabWindow *>(QStringLiteral("InterlabWindow"));
    }

    TInterlabWindow &window() { return *m_window; }
    char separator() const { return inNotation(QStringLiteral(".")).at(0).toLatin1(); }

    QString write(const QString &name, const QByteArray &contents) {
        return writeScratchFile(m_dir, name, contents);
    }
    void open(const QByteArray &contents) {
        desktop().fileAnswers.push_back(write(QStringLiteral("round.csv"), contents));
        window().OpenLabsClick();
    }
    QString cell(int row, int column) {
        const QTableWidgetItem *item = window().LabsTable->item(row, column);
        return item ? item->text() : QString();
    }
    void type(int row, int column, const QString &text) {
        QTableWidget *table = window().LabsTable;
        if (!table->item(row, column))
            table->setItem(row, column, new QTableWidgetItem(text));
        else
            table->item(row, column)->setText(text);
    }
    QString gray(double x) {
        return QString::fromStdString(significantText(x, 6, separator())) + QStringLiteral(" Gy");
    }
    std::size_t bars() {
        std::size_t n = 0;
        for (const ChartItem &item : window().ZScoreChart->chart().items)
            if (const auto *line = std::get_if<ChartLine>(&item))
                n += line->points.size() == 2 && line->points[0].x == line->points[1].x;
        return n;
    }
    // No number of an earlier comparison is left anywhere.
    void expectNoNumbers(const QString &reason) {
        EXPECT_FALSE(window().comparison().has_value());
        EXPECT_EQ(window().ResultsLabel->text(), QStringLiteral("No comparison: ") + reason);
        EXPECT_EQ(window().NotesLabel->text(), QString());
        for (int r = 0; r < window().LabsTable->rowCount(); ++r)
            EXPECT_EQ(cell(r, TInterlabWindow::ZColumn), QString()) << r;
        EXPECT_EQ(bars(), 0u);
    }

    // The numbers of the core for the thirteen doses, as the window shows them.
    void expectComparison(InterlabAlgorithm algorithm, std::optional<double> reference) {
        const auto core = compareLaboratories(ThirteenDoses, algorithm, reference);
        ASSERT_TRUE(core);
        ASSERT_TRUE(window().comparison().has_value()) << window().reason().toStdString();
        EXPECT_EQ(window().comparison()->assigned, core->assigned);
        EXPECT_EQ(window().comparison()->robustSd, core->robustSd);
        EXPECT_EQ(window().comparison()->uAssigned, core->uAssigned);
        const QString shown = window().ResultsLabel->text();
        for (double value : {core->assigned, core->robustSd, core->uAssigned})
            EXPECT_TRUE(shown.contains(QStringLiteral(": ") + gray(value))) << shown.toStdString();
        for (int r = 0; r < 13; ++r)
            EXPECT_EQ(cell(r, TInterlabWindow::ZColumn),
                      QString::fromStdString(
                          zScoreText(core->z[static_cast<std::size_t>(r)], separator())))
                << r;
        EXPECT_EQ(bars(), 13u);
    }

    QTemporaryDir m_dir;

private:
    TInterlabWindow *m_window = nullptr;
};

TEST_P(InterlabWindow, OpensFromTheAnalysisMenuBesideCaseAssessment) {
    ASSERT_NE(&window(), nullptr);
    const QList<QAction *> actions = form().MenuAnalysis->actions();
    const auto at = actions.indexOf(form().MenuInterlab);
    ASSERT_GT(at, 0);
    EXPECT_EQ(actions[at - 1], form().MenuCaseAssessment);
    EXPECT_EQ(form().MenuInterlab->text(), QStringLiteral("Interlaboratory Comparison..."));
    EXPECT_TRUE(window().isVisible());
    expectNoNumbers(
        QStringLiteral("a comparison needs the doses of at least 2 laboratories; there are 0"));
}

TEST_P(InterlabWindow, ShowsTheCoreNumbersForEachAlgorithmAndReference) {
    open(Thirteen);
    ASSERT_TRUE(desktop().messages.empty()) << desktop().texts().join(u'|').toStdString();
    ASSERT_EQ(window().LabsTable->rowCount(), 13);
    EXPECT_EQ(cell(11, TInterlabWindow::LabColumn), QStringLiteral("L12"));
    EXPECT_EQ(cell(11, TInterlabWindow::DoseColumn), inNotation(QStringLiteral("3.6")));
    expectComparison(InterlabAlgorithm::A, std::nullopt);
    EXPECT_TRUE(window().ResultsLabel->text().contains(
        QStringLiteral("x*, robust mean of the doses by Algorithm A (ISO 13528): ")));
    EXPECT_TRUE(window().NotesLabel->text().contains(QStringLiteral("3 doses pulled in")));

    window().AlgorithmBox->setCurrentIndex(TInterlabWindow::AlgorithmQHampel);
    expectComparison(InterlabAlgorithm::QHampel, std::nullopt);
    EXPECT_EQ(cell(6, TInterlabWindow::ZColumn), inNotation(QStringLiteral("3.19")));

    window().ReferenceDoseBox->setChecked(true);
    window().ReferenceDoseEdit->setText(inNotation(QStringLiteral("2.5")));
    expectComparison(InterlabAlgorithm::QHampel, 2.5);
    EXPECT_TRUE(window().ResultsLabel->text().contains(
        QStringLiteral("x*, the reference dose given to the samples: ") + gray(2.5)));
    EXPECT_EQ(cell(11, TInterlabWindow::ZColumn), inNotation(QStringLiteral("6.67")));

    window().ReferenceDoseBox->setChecked(false);
    window().AlgorithmBox->setCurrentIndex(TInterlabWindow::AlgorithmA);
    expectComparison(InterlabAlgorithm::A, std::nullopt);
}

TEST_P(InterlabWindow, BadInputShowsItsReasonInPlaceOfTheNumbers) {
    open(Thirteen);
    ASSERT_TRUE(window().comparison().has_value());
    type(1, TInterlabWindow::DoseColumn, QStringLiteral("abc"));
    expectNoNumbers(QStringLiteral("row 2 (laboratory \"L02\"): \"abc\" is not a dose in Gy "
                                   "(write it as ") +
                    inNotation(QStringLiteral("2.5")) + QStringLiteral(")"));
    type(1, TInterlabWindow::DoseColumn, inNotation(QStringLiteral("2.52")));
    expectComparison(InterlabAlgorithm::A, std::nullopt);

    window().ReferenceDoseBox->setChecked(true);
    expectNoNumbers(QStringLiteral("reference dose: the dose is missing"));
    window().ReferenceDoseBox->setChecked(false);

    // More than half equal: Algorithm A has no s*.
    for (int r = 0; r < 7; ++r)
        type(r, TInterlabWindow::DoseColumn, QStringLiteral("2"));
    expectNoNumbers(QStringLiteral(
        "the robust standard deviation is not defined: more than half of the results equal "
        "their median, so their median absolute deviation is 0"));

    window().LabsTable->selectRow(0);
    while (window().LabsTable->rowCount() > 1) {
        window().LabsTable->selectRow(0);
        window().RemoveLabClick();
    }
    expectNoNumbers(
        QStringLiteral("a comparison needs the doses of at least 2 laboratories; there is 1"));
    window().AddLabClick();
    ASSERT_EQ(window().LabsTable->rowCount(), 2);
    // The last laboratory is left, L13; a second one of that name is refused.
    ASSERT_EQ(cell(0, TInterlabWindow::LabColumn), QStringLiteral("L13"));
    type(1, TInterlabWindow::LabColumn, QStringLiteral("L13"));
    type(1, TInterlabWindow::DoseColumn, QStringLiteral("3"));
    expectNoNumbers(QStringLiteral("row 2: laboratory \"L13\" is on row 1 already; a comparison "
                                   "takes one dose per laboratory"));
    type(1, TInterlabWindow::LabColumn, QStringLiteral("L02"));
    ASSERT_TRUE(window().comparison().has_value()) << window().reason().toStdString();
    EXPECT_EQ(bars(), 2u);
}

TEST_P(InterlabWindow, ABadFileLeavesTheTableAsItWas) {
    open(Thirteen);
    const struct {
        QByteArray contents;
        QString message;
    } cases[] = {
        {"lab,dose\nL1,2.5\nL2,x\n", QStringLiteral(":3:4: the dose \"x\" is not a number")},
        {"name,dose\nL1,2\n", QStringLiteral(":1:1: no column lab; ")},
        {"lab,dose\nL1,2\n", QStringLiteral(": a comparison needs the doses of at least 2 "
                                            "laboratories; the file has 1")},
    };
    for (const auto &c : cases) {
        desktop().messages.clear();
        open(c.contents);
        ASSERT_EQ(desktop().messages.size(), 1u);
        EXPECT_TRUE(desktop().messages[0].text.contains(QStringLiteral("round.csv") + c.message))
            << desktop().messages[0].text.toStdString();
        EXPECT_EQ(window().LabsTable->rowCount(), 13);
        expectComparison(InterlabAlgorithm::A, std::nullopt);
    }
    desktop().messages.clear();
    desktop().fileAnswers.push_back(m_dir.filePath(QStringLiteral("missing.csv")));
    window().OpenLabsClick();
    ASSERT_EQ(desktop().messages.size(), 1u);
    EXPECT_TRUE(desktop().messages[0].text.startsWith(QStringLiteral("Cannot read the file ")));
}

TEST_P(InterlabWindow, SavesTheTableAndTheReport) {
    open(Thirteen);
    type(0, TInterlabWindow::LabColumn, QStringLiteral("Lab, \"North\""));
    const QString csv = m_dir.filePath(QStringLiteral("saved.csv"));
    desktop().fileAnswers.push_back(csv);
    window().SaveLabsClick();
    ASSERT_TRUE(desktop().messages.empty()) << desktop().texts().join(u'|').toStdString();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto back = readLabResultsCsv(file.readAll().toStdString(), "saved.csv");
    ASSERT_TRUE(back) << back.error().text();
    ASSERT_EQ(back->labs.size(), 13u);
    EXPECT_EQ(back->labs[0].lab, "Lab, \"North\"");
    for (std::size_t i = 0; i < 13; ++i)
        EXPECT_EQ(back->labs[i].dose, ThirteenDoses[i]) << i;

    window().ComparisonNameEdit->setText(QStringLiteral("Round 7"));
    const QString pdf = m_dir.filePath(QStringLiteral("round.pdf"));
    desktop().fileAnswers.push_back(pdf);
    window().SaveReportClick();
    ASSERT_TRUE(desktop().messages.empty()) << desktop().texts().join(u'|').toStdString();
    const QString text = pdfText(pdf);
    for (const QString &expected :
         {QStringLiteral("Interlaboratory comparison"), QStringLiteral("Round 7"),
          QStringLiteral("saved.csv"), gray(window().comparison()->assigned),
          inNotation(QStringLiteral("6.67")), QStringLiteral("unsatisfactory"),
          QStringLiteral("Coordinator")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in\n"
                                             << text.toStdString();

    // Without a comparison there is no report, and the reason is given.
    type(0, TInterlabWindow::DoseColumn, QStringLiteral("?"));
    window().SaveReportClick();
    ASSERT_EQ(desktop().messages.size(), 1u);
    EXPECT_TRUE(desktop().messages[0].text.startsWith(
        QStringLiteral("There is no comparison to report: row 1")));
}

TEST_P(InterlabWindow, EveryControlIsReachableAt1024By700) {
    open(Thirteen);
    EXPECT_EQ(controlsOutOfReach(&window()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Window, InterlabWindow, ::testing::Values(Locale::Point, Locale::Comma),
                         localeName);

} // namespace
