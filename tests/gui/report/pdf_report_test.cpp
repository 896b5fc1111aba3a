// SPDX-License-Identifier: GPL-3.0-or-later
// The case report on paper, read back as text with pdftotext -layout, as a
// reader (or a laboratory's script) would see it.

#include "gui/report/pdf_report.h"

#include "core/assessment/case_assessment.h"
#include "core/calibration/curve_fit.h"
#include "core/report/case_report.h"

#include "../../core/calibration/reference_data.h"
#include "pdf_text.h"
#include "write_failure.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace karvela {
namespace {

using test::pdfText;

// An unreadable file gives a marker instead of an empty array, so a lost file cannot pass for an
// empty one in a comparison.
QByteArray contentsOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// The same case data for both notations: only the separator differs, so any difference between two
// reports comes from the notation.
CaseReportInput referenceInput(char separator) {
    CaseReportInput in;
    in.version = "1.0";
    in.date = "2026-12-14";
    in.separator = separator;
    in.curveSource = "barquinero-1995.kvcurve";
    // With no exposure given, the report calls the curve "acute (G = 1)". Both results are
    // dereferenced unchecked, so the reference points must give a fit.
    in.plan.curve =
        *exposureCurve(fitCurve(testing::barquineroPoints(), FitOptions{})->curve, std::nullopt);
    // The order counts: the first method is the one the report marks "(primary)".
    in.plan.methods = {Method::Merkle83, Method::Delta};
    in.plan.partial = true;
    // The first case has its distribution: 302 + 28 + 22 + 8 + 1 = 361 cells with 28 + 2·22 + 3·8
    // + 4·1 = 100 dicentrics, a yield of 100 / 361 = 0.2770. The second has totals only, so the
    // partial-body estimate cannot be made and the report says which cells it needs.
    for (const auto &[id, counts] :
         {std::pair{"example 1", pointFromDistribution(0, {302, 28, 22, 8, 1, 0})},
          std::pair{"no dolphin", pointFromTotals(0, 500, 30)}}) {
        // Each case is assessed with the plan that is printed, so the plan must be complete before
        // this loop.
        ReportCase c{std::string(id), counts, assessCase(in.plan, counts)};
        in.cases.push_back(std::move(c));
    }
    return in;
}

class PdfReport : public ::testing::Test {
protected:
    QString path(const char *name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    // Hidden entries are listed too, so a temporary file left behind by a failed write shows up
    // whatever its name.
    QStringList entries() const {
        return QDir(m_dir.path())
            .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QTemporaryDir m_dir;
};

TEST_F(PdfReport, HoldsTheInputsAndTheNumbersInTheNotation) {
    // Both lists hold the same numbers. The first three are the curve's coefficients, and they
    // lead to the dose: 0.00128033 + 0.0210387 · 1.9313 + 0.0630326 · 1.9313² = 0.2770, the yield
    // of example 1. 1.768 is the dispersion, the variance of the counts over their mean: 0.4897 /
    // 0.2770.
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
        // The writer returns its error message, so an empty optional means success.
        ASSERT_FALSE(problem) << *problem;
        const QString text = pdfText(file);
        // This finds a number anywhere in the text; whether it stands in the right column is
        // checked by the next test.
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
        // Three digits are asked for after the separator, so the "1.0" of the version, printed
        // alike in both notations, is no hit, while a stray "0.590" in the comma report is.
        EXPECT_FALSE(text.contains(other)) << text.toStdString();
    }
}

// A table of 150 rows runs over several pages, its header on top of each.
TEST_F(PdfReport, LongTableContinuesUnderItsHeader) {
    ReportDocument doc;
    doc.title = "Long";
    doc.program = "Karvela 1.0";
    doc.date = "2026-12-14";
    ReportTable table;
    // The header and the numeric flags run in parallel, one entry for each column.
    table.header = {"Case", "Cells scored", "Dose (Gy)"};
    table.numeric = {false, true, true};
    for (int i = 1; i <= 150; ++i)
        table.rows.push_back(
            {"row " + std::to_string(i), std::to_string(1000 + i), std::to_string(i) + ".0000"});
    doc.blocks.push_back(table);
    doc.signature = {"Analyst"};
    const QString file = path("long.pdf");
    ASSERT_FALSE(writeReportPdf(doc, file.toStdString()));
    // pdftotext ends each page with a form feed, so the split leaves an empty part after the last
    // one, which is skipped.
    const QStringList pages = pdfText(file).split(QChar(u'\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 3);
    const auto count = static_cast<int>(pages.size());
    for (int p = 0; p < count; ++p) {
        SCOPED_TRACE(p + 1);
        const QString &page = pages[p];
        // The first page already names the total, so the pages must be counted before any of them
        // is painted.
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
        // For i = 7 the pattern is "row 7 +1007 +7\.0000\n": the first arg() fills both places of
        // %1. The spaces after the number keep "row 1" from matching "row 10".
        const QRegularExpression row(
            QStringLiteral("row %1 +%2 +%1\\.0000\\n").arg(i).arg(1000 + i));
        const auto match = row.match(all, at);
        ASSERT_TRUE(match.hasMatch()) << i;
        at = match.capturedEnd();
    }
    // The signature follows the table, so it belongs on the last page.
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Analyst")));
}

// Whether the file cannot be made at all or a write is refused part-way, the
// old report stays as it was, nothing else is left, and the message says why.
TEST_F(PdfReport, FailedWriteKeepsTheOldFile) {
    const ReportDocument doc = caseReport(referenceInput('.'));
    // Written once without a limit to learn the full size, then removed so that the folder
    // listings below show only the target.
    const QString whole = path("whole.pdf");
    ASSERT_FALSE(writeReportPdf(doc, whole.toStdString()));
    const qint64 size = QFileInfo(whole).size();
    // Above 8192 bytes, the limit of 4096 falls in the first half of the file and size - 100 well
    // beyond it.
    ASSERT_GT(size, 8192);
    ASSERT_TRUE(QFile::remove(whole));

    const QString target = path("report.pdf");
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old report");
    }
    // Refused at the first byte, part-way, and 100 bytes before the end, when nearly the whole
    // report has been written.
    for (const rlim_t limit : {rlim_t{0}, rlim_t{4096}, static_cast<rlim_t>(size - 100)}) {
        SCOPED_TRACE(limit);
        std::optional<std::string> problem;
        {
            // The limit is meant for the write alone, so it is held in a block of its own and the
            // checks come after it.
            const test::FileSizeLimit limited(limit);
            ASSERT_TRUE(limited.active());
            problem = writeReportPdf(doc, target.toStdString());
        }
        ASSERT_TRUE(problem);
        // EFBIG is the system's error for a file grown past its size limit; the message names the
        // target the caller gave, not a temporary file.
        EXPECT_EQ(*problem, target.toStdString() +
                                ": cannot write: " + test::systemMessage(EFBIG).toStdString());
        EXPECT_EQ(contentsOf(target), QByteArray("the old report"));
        EXPECT_EQ(entries(), QStringList{QStringLiteral("report.pdf")});
    }

    const QString missing = path("missing/report.pdf");
    const auto problem = writeReportPdf(doc, missing.toStdString());
    ASSERT_TRUE(problem);
    // rfind() with position 0 tries only the start of the string, so this is a prefix test: the
    // path and "cannot write: " are fixed, the reason after them is left open.
    EXPECT_EQ(problem->rfind(missing.toStdString() + ": cannot write: ", 0), 0u) << *problem;
    EXPECT_EQ(entries(), QStringList{QStringLiteral("report.pdf")});
}

} // namespace
} // namespace karvela
