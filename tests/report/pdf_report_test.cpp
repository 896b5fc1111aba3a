// SPDX-License-Identifier: GPL-3.0-or-later
// The case report on paper, read back as text with pdftotext -layout, as a
// reader (or a laboratory's script) would see it.

#include "report/pdf_report.h"

#include "core/assessment/case_assessment.h"
#include "core/calibration/curve_fit.h"
#include "core/report/case_report.h"

#include "../core/calibration/reference_data.h"
#include "pdf_text.h"
#include "write_failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace karvela {
namespace {

using test::pdfText;

QByteArray contentsOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

CaseReportInput referenceInput(char separator) {
    CaseReportInput in;
    in.version = "1.0";
    in.date = "2026-12-14";
    in.separator = separator;
    in.curveSource = "barquinero-1995.kvcurve";
    in.plan.curve =
        *exposureCurve(fitCurve(testing::barquineroPoints(), FitOptions{})->curve, std::nullopt);
    in.plan.methods = {Method::Merkle83, Method::Delta};
    in.plan.partial = true;
    for (const auto &[id, counts] :
         {std::pair{"example 1", pointFromDistribution(0, {302, 28, 22, 8, 1, 0})},
          std::pair{"no dolphin", pointFromTotals(0, 500, 30)}}) {
        ReportCase c{std::string(id), counts, assessCase(in.plan, counts)};
        in.cases.push_back(std::move(c));
    }
    return in;
}

class PdfReport : public ::testing::Test {
protected:
    QString path(const char *name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    QStringList entries() const {
        return QDir(m_dir.path())
            .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QTemporaryDir m_dir;
};

TEST_F(PdfReport, HoldsTheInputsAndTheNumbersInTheNotation) {
    const struct {
        char separator;
        std::vector<const char *> expected;
    } notations[] = {
        {',',
         {"0,00128033", "0,0210387", "0,0630326", "1,7117", "1,9313", "2,1867", "1,6480", "2,2145",
          "0,2372", "1,1676", "4,1379", "0,590", "1,768", "D0 = 2,7 Gy"}},
        {'.',
         {"0.00128033", "0.0210387", "0.0630326", "1.7117", "1.9313", "2.1867", "1.6480", "2.2145",
          "0.2372", "1.1676", "4.1379", "0.590", "1.768", "D0 = 2.7 Gy"}},
    };
    for (const auto &n : notations) {
        SCOPED_TRACE(n.separator);
        const QString file = path(n.separator == ',' ? "comma.pdf" : "point.pdf");
        const auto problem =
            writeReportPdf(caseReport(referenceInput(n.separator)), file.toStdString());
        ASSERT_FALSE(problem) << *problem;
        const QString text = pdfText(file);
        for (const char *expected : n.expected)
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                    << text.toStdString();
        for (const char *words : {"Biological dose assessment", "barquinero-1995.kvcurve",
                                  "acute (G = 1)", "Merkle's method, 83% limits of the count",
                                  // Whole words, not ligatures that a search would miss.
                                  "curve's 83% confidence band", "Covariance of the coefficients",
                                  "example 1", "Page 1 of", "Karvela 1.0", "2026-12-14", "Analyst",
                                  "Signature", "needs the cells with 0, 1, 2"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(words))) << words << "\n"
                                                                 << text.toStdString();
        // The other notation's numbers nowhere in the tables or the plot.
        const QRegularExpression other(n.separator == ',' ? QStringLiteral("\\d\\.\\d{3}")
                                                          : QStringLiteral("\\d,\\d{3}"));
        EXPECT_FALSE(text.contains(other)) << text.toStdString();
    }
}

// The reference case's rows read back from the page, each number under its
// own column (the published values; the yield limits by hand from Garwood's
// limits and from the dispersion).
TEST_F(PdfReport, ReferenceRowsReadBackInTheirColumns) {
    const QString file = path("rows.pdf");
    ASSERT_FALSE(writeReportPdf(caseReport(referenceInput('.')), file.toStdString()));
    const QString text = pdfText(file);
    const QString rows[] = {
        QStringLiteral("Case +Method +Yield +Yield lower +Yield upper +Dose \\(Gy\\) +Dose lower "
                       "+Dose upper\\n"),
        QStringLiteral(
            "example 1 +merkle-83 \\(primary\\) +0\\.2770 +0\\.2399 +0\\.3187 +1\\.9313 +1\\.7117 "
            "+2\\.1867\\n"),
        QStringLiteral("example 1 +delta +0\\.2770 +0\\.2048 +0\\.3492 +1\\.9313 +1\\.6480 "
                       "+2\\.2145\\n"),
        QStringLiteral("Case +f +\u03bb +Lower +Upper +Dose \\(Gy\\) +Lower +Upper +F +Lower "
                       "+Upper\\n"),
        QStringLiteral("example 1 +0\\.2372 +1\\.1676 +0\\.8348 +1\\.5005 +4\\.1379 +3\\.4932 "
                       "+4\\.7827 +0\\.590 +0\\.514 +0\\.667\\n"),
    };
    qsizetype at = 0;
    for (const QString &row : rows) {
        const auto match = QRegularExpression(row).match(text, at);
        ASSERT_TRUE(match.hasMatch()) << row.toStdString() << "\n" << text.toStdString();
        at = match.capturedEnd();
    }
}

// Stopped part-way (as Cancel does), the writer leaves no file and the old
// report as it was, and it says how far it got on the way.
TEST_F(PdfReport, StoppedWriteKeepsTheOldFile) {
    ReportDocument doc;
    doc.title = "Long";
    doc.program = "Karvela 1.0";
    doc.date = "2026-12-14";
    ReportTable table;
    table.header = {"Case", "Dose (Gy)"};
    table.numeric = {false, true};
    for (int i = 1; i <= 3000; ++i)
        table.rows.push_back({"row " + std::to_string(i), std::to_string(i) + ".0000"});
    doc.blocks.push_back(table);
    const QString target = path("report.pdf");
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old report");
    }
    std::atomic<bool> stop{false};
    std::vector<double> told;
    ReportProgress progress;
    progress.stop = &stop;
    progress.fractionDone = [&](double fraction) {
        told.push_back(fraction);
        if (fraction > 0.7) // in the painting, past the page count
            stop = true;
    };
    const auto problem = writeReportPdf(doc, target.toStdString(), progress);
    ASSERT_TRUE(problem);
    EXPECT_EQ(contentsOf(target), QByteArray("the old report"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("report.pdf")});
    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_GT(told.front(), 0);
    EXPECT_LT(told.back(), 0.8);

    // Not stopped, it tells the whole way and writes the report.
    stop = false;
    told.clear();
    progress.fractionDone = [&](double fraction) { told.push_back(fraction); };
    ASSERT_FALSE(writeReportPdf(doc, target.toStdString(), progress));
    EXPECT_TRUE(pdfText(target).contains(QStringLiteral("row 3000")));
    ASSERT_FALSE(told.empty());
    EXPECT_GT(told.back(), 0.95);
    EXPECT_LE(told.back(), 1.0);
}

// A table of 150 rows runs over several pages, its header on top of each.
TEST_F(PdfReport, LongTableContinuesUnderItsHeader) {
    ReportDocument doc;
    doc.title = "Long";
    doc.program = "Karvela 1.0";
    doc.date = "2026-12-14";
    ReportTable table;
    table.header = {"Case", "Cells scored", "Dose (Gy)"};
    table.numeric = {false, true, true};
    for (int i = 1; i <= 150; ++i)
        table.rows.push_back(
            {"row " + std::to_string(i), std::to_string(1000 + i), std::to_string(i) + ".0000"});
    doc.blocks.push_back(table);
    doc.signature = {"Analyst"};
    const QString file = path("long.pdf");
    ASSERT_FALSE(writeReportPdf(doc, file.toStdString()));
    const QStringList pages = pdfText(file).split(QChar(u'\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 3);
    const auto count = static_cast<int>(pages.size());
    for (int p = 0; p < count; ++p) {
        SCOPED_TRACE(p + 1);
        const QString &page = pages[p];
        EXPECT_TRUE(page.contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(count)));
        EXPECT_TRUE(page.contains(QStringLiteral("Karvela 1.0")));
        EXPECT_TRUE(page.contains(QStringLiteral("2026-12-14")));
        EXPECT_EQ(
            page.count(QRegularExpression(QStringLiteral("Case +Cells scored +Dose \\(Gy\\)"))), 1)
            << page.toStdString();
    }
    // Every row once, in order.
    const QString all = pages.join(QString());
    qsizetype at = 0;
    for (int i = 1; i <= 150; ++i) {
        const QRegularExpression row(
            QStringLiteral("row %1 +%2 +%1\\.0000\\n").arg(i).arg(1000 + i));
        const auto match = row.match(all, at);
        ASSERT_TRUE(match.hasMatch()) << i;
        at = match.capturedEnd();
    }
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Analyst")));
}

// Whether the file cannot be made at all or a write is refused part-way, the
// old report stays as it was, nothing else is left, and the message says why.
TEST_F(PdfReport, FailedWriteKeepsTheOldFile) {
    const ReportDocument doc = caseReport(referenceInput('.'));
    const QString whole = path("whole.pdf");
    ASSERT_FALSE(writeReportPdf(doc, whole.toStdString()));
    const qint64 size = QFileInfo(whole).size();
    ASSERT_GT(size, 8192);
    ASSERT_TRUE(QFile::remove(whole));

    const QString target = path("report.pdf");
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old report");
    }
    for (const rlim_t limit : {rlim_t{0}, rlim_t{4096}, static_cast<rlim_t>(size - 100)}) {
        SCOPED_TRACE(limit);
        std::optional<std::string> problem;
        {
            const test::FileSizeLimit limited(limit);
            ASSERT_TRUE(limited.active());
            problem = writeReportPdf(doc, target.toStdString());
        }
        ASSERT_TRUE(problem);
        EXPECT_EQ(*problem, target.toStdString() +
                                ": cannot write: " + test::systemMessage(EFBIG).toStdString());
        EXPECT_EQ(contentsOf(target), QByteArray("the old report"));
        EXPECT_EQ(entries(), QStringList{QStringLiteral("report.pdf")});
    }

    const QString missing = path("missing/report.pdf");
    const auto problem = writeReportPdf(doc, missing.toStdString());
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->rfind(missing.toStdString() + ": cannot write: ", 0), 0u) << *problem;
    EXPECT_EQ(entries(), QStringList{QStringLiteral("report.pdf")});
}

} // namespace
} // namespace karvela
