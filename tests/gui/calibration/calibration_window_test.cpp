// SPDX-License-Identifier: GPL-3.0-or-later
// The Calibration window: the dose points, the fit, curve files, and handing
// the coefficients to the pages, driven through the fake desktop.
#include "scratch_files.h"
#include "window_fixture.h"
#include "write_failure.h"

#include "core/calibration/counts_csv.h"
#include "core/calibration/curve_file.h"
#include "core/calibration/curve_fit.h"
#include "core/chart/chart.h"
#include "core/messages/messages.h"
#include "core/text/decimal_text.h"
#include "gui/calibration/calibration_window.h"
#include "gui/chart/chart_view.h"
#include "gui/widgets/recent_files.h"
#include "gui/widgets/table_editing.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <cmath>
#include <filesystem>
#include <utility>
#include <vector>

using namespace karvela;
using namespace karvela::test;

namespace {

// Cells with 0..5 dicentrics at eleven doses of gamma rays.
const char BarquineroCsv[] = "D,C0,C1,C2,C3,C4,C5\n"
                             "0,4992,8,0,0,0,0\n"
                             "0.1,4988,14,0,0,0,0\n"
                             "0.25,1987,20,1,0,0,0\n"
                             "0.5,1947,55,0,0,0,0\n"
                             "0.75,1736,92,4,0,0,0\n"
                             "1,1064,99,5,0,0,0\n"
                             "1.5,474,76,12,0,0,0\n"
                             "2,251,63,17,2,0,0\n"
                             "3,104,72,15,2,0,0\n"
                             "4,35,41,21,4,2,0\n"
                             "5,11,19,11,9,6,3\n";

class CalibrationWindow : public WindowInBothNotations {
protected:
    CalibrationWindow() {
        form().MenuCalibrationCurve->trigger();
        m_window = form().findChild<TCalibrationWindow *>(QStringLiteral("CalibrationWindow"));
    }

    TCalibrationWindow &window() { return *m_window; }

    QString write(const QString &name, const QByteArray &contents) {
        return writeScratchFile(m_dir, name, contents);
    }

    void importBarquinero() {
        desktop().fileAnswers.push_back(write(QStringLiteral("counts.csv"), BarquineroCsv));
        window().ImportClick();
    }

    DosePointsModel &points() { return *m_window->pointsModel(); }

    QString cell(int row, int column) const {
        const DosePointsModel &model = *m_window->pointsModel();
        return model.data(model.index(row, column)).toString();
    }

    // As typed into the cell.
    void setCell(int row, int column, const QString &text) {
        points().setData(points().index(row, column), text);
    }

    bool red(int row, int column) {
        return qvariant_cast<QBrush>(points().data(points().index(row, column), Qt::ForegroundRole))
                   .color() == QColor(Qt::red);
    }

    // The chart shows a curve: its line, drawn over the points.
    bool plotShowsCurve() {
        for (const ChartItem &item : m_window->CurvePlot->chart().items)
            if (std::holds_alternative<ChartLine>(item))
                return true;
        return false;
    }

    // The dose points the chart shows, each with its error bar.
    std::size_t plottedPoints() {
        std::size_t markers = 0, bars = 0;
        for (const ChartItem &item : m_window->CurvePlot->chart().items) {
            markers += std::holds_alternative<ChartMarker>(item);
            bars += std::holds_alternative<ChartErrorBar>(item);
        }
        EXPECT_EQ(markers, bars);
        return markers;
    }

    QTemporaryDir m_dir;

private:
    TCalibrationWindow *m_window = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Window, CalibrationWindow, ::testing::Values(Locale::Point, Locale::Comma),
                         localeName);

} // namespace

TEST_F(WindowTest, TheAnalysisMenuStandsBetweenFileAndHelpAndKeepsOneCalibrationWindow) {
    QStringList menus;
    for (const QAction *action : form().menuBar()->actions())
        menus << action->text();
    EXPECT_EQ(menus, QStringList({QStringLiteral("File"), QStringLiteral("Analysis"),
                                  QStringLiteral("Help")}));
    EXPECT_EQ(form().MenuCalibrationCurve->text(), QStringLiteral("Calibration Curve..."));

    form().MenuCalibrationCurve->trigger();
    form().MenuCalibrationCurve->trigger();
    const auto windows = form().findChildren<TCalibrationWindow *>();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows.front()->isVisible());
    EXPECT_FALSE(windows.front()->isModal());
    EXPECT_TRUE(windows.front()->isWindow());
}

// The imported table, its derived columns, and the fit of the same points by
// the core, shown in the notation in effect.
TEST_P(CalibrationWindow, ImportsCountsFitsThemAndShowsTheCurve) {
    importBarquinero();
    ASSERT_TRUE(desktop().messages.empty())
        << desktop().texts().join(QLatin1Char('|')).toStdString();
    QTableView *table = window().PointsTable;
    ASSERT_EQ(points().rowCount(), 11);
    EXPECT_EQ(cell(2, TCalibrationWindow::DoseColumn), inNotation(QStringLiteral("0.25")));
    EXPECT_EQ(cell(10, TCalibrationWindow::CellsColumn), QStringLiteral("59"));
    EXPECT_EQ(cell(10, TCalibrationWindow::AberrationsColumn), QStringLiteral("107"));
    // N and X follow from the distribution and are not typed over.
    EXPECT_FALSE(points().flags(points().index(10, TCalibrationWindow::CellsColumn)) &
                 Qt::ItemIsEditable);
    const int u = TCalibrationWindow::UColumn;
    int marked = 0;
    for (int row = 0; row < points().rowCount(); ++row) {
        const QString text = cell(row, u);
        if (text.isEmpty())
            continue;
        const bool isRed = red(row, u);
        const double value = QLocale().toDouble(text);
        EXPECT_EQ(isRed, std::abs(value) > 1.96) << row;
        marked += isRed;
    }
    EXPECT_GT(marked, 0);
    // Every derived number shows whole: 14 / 5002 reads 0.00279888, not "0....".
    EXPECT_EQ(cell(1, TCalibrationWindow::YieldColumn), inNotation(QStringLiteral("0.00279888")));
    // The cell's text as the view draws it: inside a margin on either side.
    const int margin =
        table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    for (int column : {TCalibrationWindow::YieldColumn, TCalibrationWindow::IndexColumn, u}) {
        for (int row = 0; row < points().rowCount(); ++row) {
            const QString text = cell(row, column);
            EXPECT_EQ(table->fontMetrics().elidedText(text, Qt::ElideRight,
                                                      table->columnWidth(column) - 2 * margin),
                      text)
                << "row " << row << ", column " << column;
        }
    }

    window().FitClick();
    ASSERT_TRUE(desktop().messages.empty())
        << desktop().texts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(window().curve().has_value());
    const auto expected = fitCurve(readCountsCsv(BarquineroCsv, "counts.csv")->points, {});
    ASSERT_TRUE(expected.has_value());
    for (int i = 0; i < CoefficientCount; ++i)
        EXPECT_DOUBLE_EQ(window().curve()->coefficients[i], expected->curve.coefficients[i]);
    const QString alpha =
        inNotation(QString::number(expected->curve.coefficients[CoefficientAlpha], 'g', 6));
    EXPECT_TRUE(window().ResultsText->toPlainText().contains(QStringLiteral("\u03b1 = ") + alpha))
        << window().ResultsText->toPlainText().toStdString();
    EXPECT_TRUE(plotShowsCurve());
    EXPECT_EQ(plottedPoints(), 11u);

    // A changed point makes the curve no longer its own: it is taken away,
    // from the plot too, which keeps the points.
    setCell(0, TCalibrationWindow::FirstCountColumn, QStringLiteral("4991"));
    EXPECT_FALSE(window().curve().has_value());
    EXPECT_TRUE(window().ResultsText->toPlainText().isEmpty());
    EXPECT_FALSE(plotShowsCurve());
    EXPECT_EQ(plottedPoints(), 11u);
}

// "Use Coefficients" writes A, alpha and beta into the chosen page as if typed,
// and the page's Calculate then works with them.
TEST_P(CalibrationWindow, HandsTheCoefficientsToEachPage) {
    importBarquinero();
    window().FitClick();
    ASSERT_TRUE(window().curve().has_value());
    const Coefficients c = window().curve()->coefficients;
    const char separator = inNotation(QStringLiteral(".")).at(0).toLatin1();
    const auto text = [separator](double value) {
        return QString::fromStdString(*fieldTextFor(value, 10, separator));
    };
    struct Target {
        QLineEdit *background, *alpha, *beta;
        QWidget *sheet;
    };
    const Target targets[] = {
        {dicentricPage().Edit5dic, dicentricPage().Edit4dic, dicentricPage().Edit3dic,
         form().TabSheet3},
        {fishPage().Edit5, fishPage().Edit4, fishPage().Edit3, form().TabSheet1},
        {multiPage().Edit5multi, multiPage().Edit4multi, multiPage().Edit3multi, form().TabSheet2},
    };
    for (int page = 0; page < 3; ++page) {
        window().TargetPageBox->setCurrentIndex(page);
        window().UseClick();
        const Target &t = targets[page];
        EXPECT_EQ(t.background->text(), text(c[CoefficientC])) << page;
        EXPECT_EQ(t.alpha->text(), text(c[CoefficientAlpha])) << page;
        EXPECT_EQ(t.beta->text(), text(c[CoefficientBeta])) << page;
        EXPECT_EQ(form().TabControl1->currentWidget(), t.sheet);
    }
    EXPECT_TRUE(desktop().messages.empty())
        << desktop().texts().join(QLatin1Char('|')).toStdString();

    dicentricPage().Button1dicClick();
    const auto &s = dicentricPage().state;
    EXPECT_EQ(s.AlphaDic, decimalFieldValue(text(c[CoefficientAlpha]).toStdString(), separator));
    EXPECT_EQ(s.BetaDic, decimalFieldValue(text(c[CoefficientBeta]).toStdString(), separator));
    EXPECT_NE(s.DoseDic, 0);
}

TEST_P(CalibrationWindow, SavesTheCurveAndOpensItAgain) {
    importBarquinero();
    window().FitClick();
    const QString path = m_dir.filePath(QStringLiteral("lab.kvcurve"));
    desktop().fileAnswers.push_back(path);
    window().SaveCurveClick();
    ASSERT_TRUE(desktop().messages.empty())
        << desktop().texts().join(QLatin1Char('|')).toStdString();
    const CalibrationCurve saved = *window().curve();

    window().PointsTable->setCurrentIndex(points().index(10, TCalibrationWindow::DoseColumn));
    window().RemoveRowClick(); // any change of the points drops the curve
    EXPECT_EQ(points().rowCount(), 10);
    ASSERT_FALSE(window().curve().has_value());
    desktop().questionAnswers.push_back(1); // the removed row: discarded
    desktop().fileAnswers.push_back(path);
    window().OpenCurveClick();
    ASSERT_TRUE(window().curve().has_value());
    EXPECT_EQ(*window().curve(), saved);
    EXPECT_EQ(points().rowCount(), 11);
    EXPECT_FALSE(window().ResultsText->toPlainText().isEmpty());
}

TEST_P(CalibrationWindow, RefusesWhatItCannotUseAndSaysWhy) {
    // Nothing to save or to hand over before a fit.
    window().SaveCurveClick();
    window().UseClick();
    EXPECT_EQ(desktop().texts(), QStringList({QString::fromUtf8(messages::NoCurveYet),
                                              QString::fromUtf8(messages::NoCurveYet)}));
    EXPECT_TRUE(desktop().dialogsShown.empty());

    // A counts file with a bad count names its place; the table stays as it was.
    desktop().messages.clear();
    const QString bad = write(QStringLiteral("bad.csv"), "D,N,X\n0,1000,2\n1,10x0,50\n");
    desktop().fileAnswers.push_back(bad);
    window().ImportClick();
    ASSERT_EQ(desktop().messages.size(), 1u);
    EXPECT_TRUE(desktop().messages[0].text.startsWith(bad + QStringLiteral(":3:")))
        << desktop().messages[0].text.toStdString();
    EXPECT_EQ(points().rowCount(), 1);

    // A curve file that is no curve.
    desktop().messages.clear();
    desktop().fileAnswers.push_back(write(QStringLiteral("x.kvcurve"), "{\"format\": 1}"));
    window().OpenCurveClick();
    ASSERT_EQ(desktop().messages.size(), 1u);
    EXPECT_FALSE(window().curve().has_value());

    // A file beyond what is read, and a folder: the message says why.
    desktop().messages.clear();
    const QString huge = write(QStringLiteral("huge.kvcurve"), "");
    std::filesystem::resize_file(huge.toStdString(), (std::uintmax_t{16} << 20) + 1);
    desktop().fileAnswers.push_back(huge);
    desktop().fileAnswers.push_back(QFileInfo(huge).absolutePath());
    window().OpenCurveClick();
    window().ImportClick();
    EXPECT_EQ(
        desktop().texts(),
        QStringList({QString::fromUtf8(messages::CannotReadFile) + huge +
                         QStringLiteral(": the file is larger than 16 MiB, the most that "
                                        "is read"),
                     QString::fromUtf8(messages::CannotReadFile) + QFileInfo(huge).absolutePath() +
                         QStringLiteral(": not a regular file")}));
    EXPECT_FALSE(window().curve().has_value());

    // A dose that is no number, typed in the table.
    desktop().messages.clear();
    setCell(0, TCalibrationWindow::DoseColumn, QStringLiteral("abc"));
    window().FitClick();
    EXPECT_EQ(desktop().texts(),
              QStringList({QStringLiteral("Row 1: the dose \"abc\" is no number.")}));
    EXPECT_FALSE(window().curve().has_value());
}

TEST_P(CalibrationWindow, AFailedSaveKeepsTheOldCurveFileAndSaysWhy) {
    importBarquinero();
    window().FitClick();
    const QString path = write(QStringLiteral("old.kvcurve"), "old contents");
    {
        FileSizeLimit limit(4);
        desktop().fileAnswers.push_back(path);
        window().SaveCurveClick();
    }
    ASSERT_EQ(desktop().messages.size(), 1u);
    EXPECT_EQ(desktop().messages[0].text, QString::fromUtf8(messages::CannotWriteFile) + path +
                                              QStringLiteral(": ") + systemMessage(EFBIG));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old contents"));
}

// Typed points in the notation in effect, with totals only.
TEST_P(CalibrationWindow, FitsTypedTotals) {
    const char *rows[][3] = {{"0", "5000", "8"},  {"0.5", "2000", "55"}, {"1", "1200", "115"},
                             {"2", "400", "120"}, {"3", "200", "113"},   {"4", "120", "110"}};
    points().setRowCount(6);
    for (int r = 0; r < 6; ++r) {
        setCell(r, TCalibrationWindow::DoseColumn, inNotation(QString::fromLatin1(rows[r][0])));
        setCell(r, TCalibrationWindow::CellsColumn, QString::fromLatin1(rows[r][1]));
        setCell(r, TCalibrationWindow::AberrationsColumn, QString::fromLatin1(rows[r][2]));
    }
    window().FitClick();
    ASSERT_TRUE(desktop().messages.empty())
        << desktop().texts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(window().curve().has_value());
    EXPECT_EQ(window().curve()->points.size(), 6u);
    EXPECT_DOUBLE_EQ(window().curve()->points[1].dose, 0.5);
}

// A curve typed by hand loads with its coefficients alone; one too large for
// the page's ten characters changes no field of that page.
TEST_P(CalibrationWindow, ACoefficientTooLargeForThePageChangesNothing) {
    desktop().fileAnswers.push_back(write(QStringLiteral("typed.kvcurve"),
                                          "{\"format\": \"karvela-curve\", \"version\": 1,\n"
                                          " \"coefficients\": {\"C\": 0.001, \"alpha\": 1e11, "
                                          "\"beta\": 0.05}}\n"));
    window().OpenCurveClick();
    ASSERT_TRUE(window().curve().has_value());
    EXPECT_FALSE(window().ResultsText->toPlainText().isEmpty());
    const QString alphaBefore = dicentricPage().Edit4dic->text();
    const QString backgroundBefore = dicentricPage().Edit5dic->text();
    window().TargetPageBox->setCurrentIndex(0);
    window().UseClick();
    EXPECT_EQ(desktop().texts(), QStringList({QString::fromUtf8(messages::CoefficientTooLong)}));
    EXPECT_EQ(dicentricPage().Edit4dic->text(), alphaBefore);
    EXPECT_EQ(dicentricPage().Edit5dic->text(), backgroundBefore);
}

// Doses at either end of the doubles, imported or in a curve file: the plot
// still paints, with a few ticks, rather than stepping along its axis for ever.
TEST_P(CalibrationWindow, DosesAtTheEndsOfTheDoublesStillPlot) {
    const char *const counts[] = {
        "D,N,X\n0,1000,2\n1,1000,80\n2,500,140\n1.79e308,100,50\n",
        "D,N,X\n0,1000,2\n1e-300,1000,5\n2e-300,1000,9\n3e-300,1000,14\n",
        "D,N,X\n0,1000,2\n1e-320,1000,5\n",
    };
    for (const char *text : counts) {
        SCOPED_TRACE(text);
        desktop().messages.clear();
        if (text != counts[0])
            desktop().questionAnswers.push_back(1); // replacing the points before
        desktop().fileAnswers.push_back(write(QStringLiteral("extreme.csv"), text));
        window().ImportClick();
        ASSERT_TRUE(desktop().messages.empty())
            << desktop().texts().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(window().CurvePlot->grab().isNull());
        window().FitClick(); // a curve or a refusal, either way the plot paints
        EXPECT_FALSE(window().CurvePlot->grab().isNull());
    }

    desktop().messages.clear();
    desktop().fileAnswers.push_back(
        write(QStringLiteral("extreme.kvcurve"),
              "{\"format\": \"karvela-curve\", \"version\": 1,\n"
              " \"coefficients\": {\"C\": 0.001, \"alpha\": 0.02, \"beta\": 0.06},\n"
              " \"covariance\": [[1e-8, 0, 0], [0, 1e-6, 0], [0, 0, 1e-6]],\n"
              " \"points\": [{\"dose\": 0, \"cells\": 1000, \"aberrations\": 1},\n"
              "            {\"dose\": 1e-300, \"cells\": 1000, \"aberrations\": 2},\n"
              "            {\"dose\": 1.79e308, \"cells\": 100, \"aberrations\": 50}]}\n"));
    window().OpenCurveClick();
    ASSERT_TRUE(desktop().messages.empty())
        << desktop().texts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(plotShowsCurve());
    EXPECT_FALSE(window().CurvePlot->grab().isNull());
}

// A fit that gives no usable curve says why and what to try, and the window
// keeps the last good curve; a fit with over-dispersed points says which in
// its summary.
TEST_P(CalibrationWindow, ARefusedFitKeepsTheLastGoodCurveAndWarningsShowInTheSummary) {
    // Yields that level off: a straight line fits, the parabola bends down.
    desktop().fileAnswers.push_back(write(QStringLiteral("levels.csv"),
                                          "D,N,X\n0,1000,1\n1,1000,200\n2,1000,300\n3,1000,330\n"));
    window().ImportClick();
    window().ModelBox->setCurrentIndex(1);
    window().FitClick();
    ASSERT_TRUE(desktop().messages.empty())
        << desktop().texts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(window().curve().has_value());
    const CalibrationCurve line = *window().curve();
    const QString summary = window().ResultsText->toPlainText();

    window().ModelBox->setCurrentIndex(0);
    window().FitClick();
    ASSERT_EQ(desktop().messages.size(), 1u);
    const QString refusal = desktop().messages[0].text;
    EXPECT_TRUE(refusal.contains(QStringLiteral("negative coefficient (beta = -")))
        << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("try the linear model"))) << refusal.toStdString();
    ASSERT_TRUE(window().curve().has_value());
    EXPECT_EQ(*window().curve(), line);
    EXPECT_EQ(window().ResultsText->toPlainText(), summary);
    EXPECT_TRUE(plotShowsCurve());

    // The totals of a curve, but at 2 and 3 Gy nearly all aberrations sit in 20 cells.
    desktop().messages.clear();
    QString counts = QStringLiteral("D");
    for (int k = 0; k <= 30; ++k)
        counts += QStringLiteral(",C%1").arg(k);
    const auto row = [](int dose, std::vector<std::pair<int, int>> cells) {
        std::vector<int> columns(31, 0);
        for (const auto &[k, n] : cells)
            columns[static_cast<std::size_t>(k)] = n;
        QString line = QString::number(dose);
        for (const int n : columns)
            line += QStringLiteral(",%1").arg(n);
        return line;
    };
    counts += QLatin1Char('\n') + row(0, {{0, 998}, {1, 2}}) + QLatin1Char('\n') +
              row(1, {{0, 920}, {1, 79}, {3, 1}}) + QLatin1Char('\n') +
              row(2, {{0, 978}, {1, 2}, {14, 20}}) + QLatin1Char('\n') +
              row(3, {{0, 978}, {1, 2}, {30, 20}}) + QLatin1Char('\n');
    desktop().questionAnswers.push_back(1); // replacing the points before
    desktop().fileAnswers.push_back(write(QStringLiteral("clustered.csv"), counts.toUtf8()));
    window().ImportClick();
    window().FitClick();
    ASSERT_TRUE(desktop().messages.empty())
        << desktop().texts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(window().curve().has_value());
    QStringList warnings;
    for (const QString &line : window().ResultsText->toPlainText().split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("Warning: ")))
            warnings << line;
    }
    ASSERT_EQ(warnings.size(), 2) << window().ResultsText->toPlainText().toStdString();
    EXPECT_TRUE(warnings[0].startsWith(
        QStringLiteral("Warning: at 2 Gy the aberrations are over-dispersed among the cells")));
    EXPECT_TRUE(warnings[1].startsWith(QStringLiteral("Warning: at 3 Gy")));
    // A changed point takes the curve away, and its warnings with it.
    setCell(0, TCalibrationWindow::FirstCountColumn, QStringLiteral("997"));
    EXPECT_FALSE(window().ResultsText->toPlainText().contains(QStringLiteral("Warning")));
}

// What the curve file records for the laboratory is shown when a curve is
// opened and written, as edited, when it is saved.
TEST_P(CalibrationWindow, TheCurveRecordIsReadFromAndWrittenToTheCurveFile) {
    desktop().fileAnswers.push_back(
        write(QStringLiteral("record.kvcurve"),
              "{\"format\": \"karvela-curve\", \"version\": 1,\n"
              " \"coefficients\": {\"C\": 0.001, \"alpha\": 0.02, \"beta\": 0.06},\n"
              " \"radiation\": \"Co-60 \\u03b3\", \"dose_rate\": \"0.5 Gy/min\",\n"
              " \"laboratory\": \"Lab A\", \"notes\": \"line one\\nline two\"}\n"));
    window().OpenCurveClick();
    ASSERT_TRUE(window().curve().has_value());
    EXPECT_EQ(window().RadiationEdit->text(), QStringLiteral("Co-60 \u03b3"));
    EXPECT_EQ(window().DoseRateEdit->text(), QStringLiteral("0.5 Gy/min"));
    EXPECT_EQ(window().LaboratoryEdit->text(), QStringLiteral("Lab A"));
    EXPECT_EQ(window().NotesEdit->toPlainText(), QStringLiteral("line one\nline two"));

    window().RadiationEdit->setText(QStringLiteral("X-rays, 250 kVp"));
    window().DoseRateEdit->setText(QStringLiteral("1 Gy/min"));
    window().LaboratoryEdit->setText(QStringLiteral("Lab B"));
    window().NotesEdit->setPlainText(QStringLiteral("checked\nagain"));
    const QString path = m_dir.filePath(QStringLiteral("saved.kvcurve"));
    desktop().fileAnswers.push_back(path);
    window().SaveCurveClick();
    ASSERT_TRUE(desktop().messages.empty())
        << desktop().texts().join(QLatin1Char('|')).toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto saved = readCurveJson(file.readAll().toStdString(), "saved.kvcurve");
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->radiation, "X-rays, 250 kVp");
    EXPECT_EQ(saved->doseRate, "1 Gy/min");
    EXPECT_EQ(saved->laboratory, "Lab B");
    EXPECT_EQ(saved->notes, "checked\nagain");
    EXPECT_EQ(saved->coefficients, window().curve()->coefficients);

    for (QLineEdit *edit : {window().RadiationEdit, window().DoseRateEdit, window().LaboratoryEdit})
        edit->clear();
    window().NotesEdit->clear();
    desktop().fileAnswers.push_back(path);
    window().OpenCurveClick();
    EXPECT_EQ(window().RadiationEdit->text(), QStringLiteral("X-rays, 250 kVp"));
    EXPECT_EQ(window().DoseRateEdit->text(), QStringLiteral("1 Gy/min"));
    EXPECT_EQ(window().LaboratoryEdit->text(), QStringLiteral("Lab B"));
    EXPECT_EQ(window().NotesEdit->toPlainText(), QStringLiteral("checked\nagain"));
}

// A curve file's points carry their dispersion index and u, which the totals
// alone cannot give: the table shows them as a fit shows its own, until the
// row is edited.
TEST_P(CalibrationWindow, AnOpenedCurveShowsItsPointsDispersionIndexAndU) {
    desktop().fileAnswers.push_back(
        write(QStringLiteral("points.kvcurve"),
              "{\"format\": \"karvela-curve\", \"version\": 1,\n"
              " \"coefficients\": {\"C\": 0.001, \"alpha\": 0.02, \"beta\": 0.06},\n"
              " \"points\": [{\"dose\": 0, \"cells\": 5000, \"aberrations\": 8,\n"
              "              \"dispersion_index\": 0.9984, \"u\": -0.08},\n"
              "             {\"dose\": 2, \"cells\": 333, \"aberrations\": 125,\n"
              "              \"dispersion_index\": 1.25, \"u\": 3.24},\n"
              "             {\"dose\": 3, \"cells\": 200, \"aberrations\": 120}]}\n"));
    window().OpenCurveClick();
    ASSERT_TRUE(desktop().messages.empty())
        << desktop().texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(points().rowCount(), 3);
    const int di = TCalibrationWindow::IndexColumn;
    const int u = TCalibrationWindow::UColumn;
    EXPECT_EQ(cell(0, di), inNotation(QStringLiteral("0.9984")));
    EXPECT_EQ(cell(0, u), inNotation(QStringLiteral("-0.08")));
    EXPECT_EQ(cell(1, di), inNotation(QStringLiteral("1.25")));
    EXPECT_EQ(cell(1, u), inNotation(QStringLiteral("3.24")));
    EXPECT_TRUE(red(1, u));
    EXPECT_FALSE(red(0, u));
    // The file has none for the last point, and none is made up.
    EXPECT_EQ(cell(2, di), QString());
    EXPECT_EQ(cell(2, u), QString());
    // The summary's dispersion test names the point the file flags.
    EXPECT_TRUE(window().ResultsText->toPlainText().contains(QStringLiteral("at 2 Gy (u = ") +
                                                             inNotation(QStringLiteral("3.24)"))))
        << window().ResultsText->toPlainText().toStdString();

    setCell(1, TCalibrationWindow::CellsColumn, QStringLiteral("340"));
    EXPECT_EQ(cell(1, di), QString());
    EXPECT_EQ(cell(1, u), QString());
    EXPECT_EQ(cell(0, u), inNotation(QStringLiteral("-0.08")));
}

// Typed points are not lost by closing the window: the user saves them as a
// counts file, discards them or stays. Points read from a file and left alone
// ask nothing.
TEST_P(CalibrationWindow, ClosingWithTypedPointsAsksToSaveDiscardOrCancel) {
    importBarquinero();
    window().close();
    EXPECT_TRUE(desktop().questions.empty());
    EXPECT_FALSE(window().isVisible());

    form().MenuCalibrationCurve->trigger();
    setCell(0, TCalibrationWindow::FirstCountColumn, QStringLiteral("4990"));
    ASSERT_TRUE(window().hasUnsavedPoints());

    desktop().questionAnswers.push_back(2); // Cancel
    window().close();
    ASSERT_EQ(desktop().questions.size(), 1u);
    EXPECT_EQ(
        desktop().questions[0].answers,
        QStringList({QStringLiteral("Save"), QStringLiteral("Discard"), QStringLiteral("Cancel")}));
    EXPECT_EQ(desktop().questions[0].text, QString::fromUtf8(messages::UnsavedPoints));
    EXPECT_TRUE(window().isVisible());

    // Save, but the file dialog is cancelled: still open, still unsaved.
    desktop().questionAnswers.push_back(0);
    desktop().fileAnswers.push_back(std::nullopt);
    window().close();
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(window().hasUnsavedPoints());

    // Save as a counts file that reads back to the table's points.
    const QString path = m_dir.filePath(QStringLiteral("typed.csv"));
    desktop().questionAnswers.push_back(0);
    desktop().fileAnswers.push_back(path);
    window().close();
    EXPECT_FALSE(window().isVisible());
    EXPECT_FALSE(window().hasUnsavedPoints());
    EXPECT_EQ(desktop().dialogsShown.back().objectName, QStringLiteral("SaveCountsDialog"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto saved = readCountsCsv(file.readAll().toStdString(), "typed.csv");
    ASSERT_TRUE(saved.has_value()) << saved.error().text();
    const auto imported = readCountsCsv(BarquineroCsv, "counts.csv")->points;
    ASSERT_EQ(saved->points.size(), imported.size());
    for (std::size_t i = 0; i < imported.size(); ++i) {
        EXPECT_EQ(saved->points[i].dose, imported[i].dose) << i;
        EXPECT_EQ(saved->points[i].cells, imported[i].cells - (i == 0 ? 2 : 0)) << i;
        EXPECT_EQ(saved->points[i].aberrations, imported[i].aberrations) << i;
    }

    // Closing the program asks the same, and Cancel keeps both windows open.
    form().MenuCalibrationCurve->trigger();
    setCell(2, TCalibrationWindow::DoseColumn, inNotation(QStringLiteral("0.3")));
    desktop().questionAnswers.push_back(2);
    EXPECT_FALSE(form().close());
    EXPECT_TRUE(form().isVisible());
    EXPECT_TRUE(window().isVisible());
    desktop().questions.pop_back();

    // Discard: the window closes and asks no more.
    form().MenuCalibrationCurve->trigger();
    setCell(1, TCalibrationWindow::DoseColumn, inNotation(QStringLiteral("0.15")));
    desktop().questionAnswers.push_back(1);
    window().close();
    EXPECT_FALSE(window().isVisible());
    form().MenuCalibrationCurve->trigger();
    window().close();
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(desktop().questions.size(), 4u);
}

// Importing into a table that holds points asks whether to append or replace.
TEST_P(CalibrationWindow, ImportIntoATableWithPointsAppendsReplacesOrCancels) {
    importBarquinero();
    const QString more = write(QStringLiteral("more.csv"), "D,N,X\n6,50,160\n7,40,170\n");

    desktop().questionAnswers.push_back(2); // Cancel: no file is even asked for
    window().ImportClick();
    EXPECT_EQ(points().rowCount(), 11);
    EXPECT_EQ(desktop().dialogsShown.size(), 1u);

    window().AddRowClick(); // an empty row at the end is filled, not skipped
    desktop().questionAnswers.push_back(0);
    desktop().fileAnswers.push_back(more);
    window().ImportClick();
    ASSERT_EQ(points().rowCount(), 13);
    EXPECT_EQ(cell(10, TCalibrationWindow::DoseColumn), QStringLiteral("5"));
    EXPECT_EQ(cell(11, TCalibrationWindow::DoseColumn), QStringLiteral("6"));
    EXPECT_EQ(cell(12, TCalibrationWindow::CellsColumn), QStringLiteral("40"));
    EXPECT_EQ(cell(0, TCalibrationWindow::FirstCountColumn), QStringLiteral("4992"));

    desktop().questionAnswers.push_back(1);
    desktop().fileAnswers.push_back(more);
    window().ImportClick();
    EXPECT_EQ(points().rowCount(), 2);
    EXPECT_EQ(cell(0, TCalibrationWindow::DoseColumn), QStringLiteral("6"));
    EXPECT_EQ(desktop().questions.size(), 3u);
    EXPECT_EQ(desktop().questions[0].answers,
              QStringList(
                  {QStringLiteral("Append"), QStringLiteral("Replace"), QStringLiteral("Cancel")}));
}

// Ctrl+O imports and Ctrl+S saves the curve, as the buttons' tool tips say.
TEST_P(CalibrationWindow, KeyboardShortcutsImportAndSave) {
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    window().PointsTable->setFocus();
    EXPECT_TRUE(window().ImportButton->toolTip().endsWith(QStringLiteral("(Ctrl+O)")));
    EXPECT_TRUE(window().SaveCurveButton->toolTip().endsWith(QStringLiteral("(Ctrl+S)")));
    desktop().fileAnswers.push_back(write(QStringLiteral("counts.csv"), BarquineroCsv));
    // A shortcut clicks its button as a click looks, a moment later.
    QTest::keyClick(window().windowHandle(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !desktop().dialogsShown.empty(); }));
    EXPECT_EQ(desktop().dialogsShown[0].objectName, QStringLiteral("ImportCountsDialog"));
    EXPECT_EQ(points().rowCount(), 11);
    window().FitClick();
    desktop().fileAnswers.push_back(std::nullopt);
    QTest::keyClick(window().windowHandle(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return desktop().dialogsShown.size() > 1; }));
    EXPECT_EQ(desktop().dialogsShown[1].objectName, QStringLiteral("SaveCurveDialog"));
}

// The points table edits as a spreadsheet does: a pasted block of rows grows
// the table and counts as typed, and undo takes it back; a counts file
// imported, or picked from the recent files, goes through the same question.
TEST_P(CalibrationWindow, PastesUndoesAndReopensRecentCountsFiles) {
    window().PointsTable->setCurrentIndex(points().index(0, TCalibrationWindow::DoseColumn));
    const QString rows = inNotation(QStringLiteral("0\t5000\t8\n0.5\t2000\t55\n1\t1200\t115\n"));
    EXPECT_EQ(window().pointsEditing()->paste(rows), 9);
    ASSERT_EQ(points().rowCount(), 3);
    EXPECT_EQ(cell(2, TCalibrationWindow::AberrationsColumn), QStringLiteral("115"));
    EXPECT_EQ(cell(1, TCalibrationWindow::YieldColumn), inNotation(QStringLiteral("0.0275")));
    EXPECT_TRUE(window().hasUnsavedPoints());
    window().pointsEditing()->undoStack()->undo();
    EXPECT_EQ(cell(2, TCalibrationWindow::AberrationsColumn), QString());
    EXPECT_EQ(cell(1, TCalibrationWindow::YieldColumn), QString());

    const QString counts = write(QStringLiteral("recent.csv"), BarquineroCsv);
    window().importCounts(counts); // as a file dropped on the empty table
    EXPECT_EQ(points().rowCount(), 11);
    ASSERT_FALSE(window().recentCounts()->files().isEmpty());
    EXPECT_EQ(window().recentCounts()->files().front(), counts);
    desktop().questionAnswers.push_back(0); // appended
    Q_EMIT window().recentCounts()->chosen(counts);
    EXPECT_EQ(points().rowCount(), 22);
    EXPECT_EQ(desktop().questions.size(), 1u);
    EXPECT_TRUE(desktop().dialogsShown.empty());
}

// ---- the negative-binomial family and the micronucleus assay -------------------------------

// The fourth family fits the cells, shows theta with its standard error, and
// comes back chosen with the curve's file; micronuclei name the yield axis.
TEST_P(CalibrationWindow, FitsTheCellsByTheNegativeBinomialAndLabelsMicronuclei) {
    EXPECT_EQ(window().FamilyBox->count(), 4);
    EXPECT_EQ(window().FamilyBox->itemText(3),
              QStringLiteral("Negative binomial (the cells' counts)"));
    EXPECT_EQ(window().AssayBox->itemText(2), QStringLiteral("Micronuclei"));
    importBarquinero();
    window().FamilyBox->setCurrentIndex(3);
    window().AssayBox->setCurrentIndex(2);
    window().FitClick();
    ASSERT_TRUE(desktop().messages.empty())
        << desktop().texts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(window().curve().has_value());
    FitOptions options;
    options.family = FamilyChoice::NegativeBinomial;
    options.assay = Assay::Micronucleus;
    const auto expected = fitCurve(readCountsCsv(BarquineroCsv, "counts.csv")->points, options);
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(*window().curve(), expected->curve);
    const QString summary = window().ResultsText->toPlainText();
    EXPECT_TRUE(summary.contains(QStringLiteral(", negative binomial")));
    EXPECT_TRUE(summary.contains(QStringLiteral("(micronuclei)")));
    EXPECT_TRUE(summary.contains(QStringLiteral("\u03b8 = ") +
                                 inNotation(QStringLiteral("45.9182")) +
                                 QStringLiteral(" \u00b1 ") +
                                 inNotation(QStringLiteral("155.755")) + QStringLiteral(" (SE)")))
        << summary.toStdString();
    EXPECT_EQ(window().CurvePlot->chart().y.title, "Micronuclei per cell");

    const QString path = m_dir.filePath(QStringLiteral("nb.kvcurve"));
    desktop().fileAnswers.push_back(path);
    window().SaveCurveClick();
    window().FamilyBox->setCurrentIndex(0);
    window().AssayBox->setCurrentIndex(0);
    desktop().fileAnswers.push_back(path);
    window().OpenCurveClick();
    ASSERT_TRUE(desktop().messages.empty())
        << desktop().texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(window().FamilyBox->currentIndex(), 3);
    EXPECT_EQ(window().AssayBox->currentIndex(), 2);
    EXPECT_EQ(window().ResultsText->toPlainText(), summary);

    // Counts without over-dispersion: the message points to the Poisson
    // family, and the last good curve stays.
    desktop().messages.clear();
    desktop().questionAnswers.push_back(1);
    desktop().fileAnswers.push_back(
        write(QStringLiteral("flat.csv"), "D,C0,C1\n0,990,10\n1,980,20\n2,970,30\n"));
    window().ImportClick();
    window().ModelBox->setCurrentIndex(1);
    window().FamilyBox->setCurrentIndex(3);
    window().FitClick();
    ASSERT_EQ(desktop().messages.size(), 1u)
        << desktop().texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(desktop().messages[0].text.contains(QStringLiteral("not over-dispersed")));
    EXPECT_TRUE(desktop().messages[0].text.endsWith(
        QStringLiteral("; fit these counts with the Poisson family")));
}
