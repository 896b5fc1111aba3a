// SPDX-License-Identifier: GPL-3.0-or-later
// "Save Report As PDF..." of the File menu: the page in front on paper.
#include "pdf_text.h"
#include "window_fixture.h"

#include "core/messages/messages.h"
#include "gui/widgets/result_label.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace karvela;
using namespace karvela::test;

// Triggers the Save Report As PDF command on the real main window and judges it by the PDF left on
// disk, the messages raised and the file dialogs shown. The tests first bring the results on the
// page in front into a certain state: calculated, absent, or out of step with the inputs. An
// answer for the file dialog has to be queued before the command runs, and the refusal test queues
// none. The suite runs in both notations.
class PageReport : public WindowInBothNotations {
protected:
    // Returns the path that was offered to the dialog, whether or not a file was written there;
    // the caller finds out by reading it.
    QString saveReport() {
        const QString path = m_dir.filePath(QStringLiteral("case.pdf"));
        desktop().fileAnswers.push_back(path);
        form().MenuSaveReport->trigger();
        return path;
    }

    // GoogleTest builds a new fixture for each test, so case.pdf from one run cannot satisfy
    // another; the folder goes when the fixture does.
    QTemporaryDir m_dir;
};
INSTANTIATE_TEST_SUITE_P(Window, PageReport, ::testing::Values(Locale::Point, Locale::Comma),
                         localeName);

TEST_P(PageReport, ShowsThePageInFrontWithItsInputsResultsAndSignature) {
    QTest::mouseClick(dicentricPage().Button1dic, Qt::LeftButton);
    const QString path = saveReport();

    ASSERT_TRUE(desktop().messages.empty())
        << desktop().texts().join(QStringLiteral(" / ")).toStdString();
    ASSERT_EQ(desktop().dialogsShown.size(), 1u);
    EXPECT_EQ(desktop().dialogsShown[0].defaultExtension, QStringLiteral(".pdf"));
    const QString text = pdfText(path);
    // Numbers pass through inNotation because the report shows them in the notation of the run;
    // 0.01645 and 0.04925 are the start-up texts of Edit4dic and Edit3dic.
    for (const QString &expected :
         {QStringLiteral("Dicentric analysis"), QStringLiteral("Karvela 1.0"),
          inNotation(QStringLiteral("0.01645")), inNotation(QStringLiteral("0.04925")),
          inNotation(QStringLiteral("0.112346")), inNotation(QStringLiteral("1.349361")),
          inNotation(QStringLiteral("1.852683")), inNotation(QStringLiteral("2.253514")),
          QStringLiteral("Analyst"), QStringLiteral("Signature")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in\n"
                                             << text.toStdString();
}

TEST_P(PageReport, RefusesResultsThatAreMissingOrBelongToOtherInputs) {
    // The multicolour page in front has never been calculated.
    form().TabControl1->setCurrentWidget(form().TabSheet2);
    form().MenuSaveReport->trigger();
    EXPECT_EQ(desktop().texts(), QStringList{QString::fromUtf8(messages::NoResultsToReport)});

    form().TabControl1->setCurrentWidget(form().TabSheet3);
    QTest::mouseClick(dicentricPage().Button1dic, Qt::LeftButton);
    // The results on the page were calculated with the default 100 in this field, so changing it
    // to 200 afterwards leaves them belonging to other inputs.
    dicentricPage().Edit2dic->setText(QStringLiteral("200"));
    // Drops the first refusal, so that the comparison below sees the second message alone.
    desktop().messages.clear();
    form().MenuSaveReport->trigger();
    EXPECT_EQ(desktop().texts(), QStringList{QString::fromUtf8(messages::ResultsOfOtherInputs)});
    EXPECT_TRUE(desktop().dialogsShown.empty()) << "no file is asked for";
}

TEST_P(PageReport, AFailedWriteSaysWhyAndLeavesNoFile) {
    QTest::mouseClick(dicentricPage().Button1dic, Qt::LeftButton);
    // Nothing creates missing-folder, so the path the dialog hands back cannot be opened for
    // writing.
    const QString path = m_dir.filePath(QStringLiteral("missing-folder/case.pdf"));
    desktop().fileAnswers.push_back(path);
    form().MenuSaveReport->trigger();
    ASSERT_EQ(desktop().messages.size(), 1u);
    EXPECT_TRUE(desktop().messages[0].text.contains(QStringLiteral("cannot write")))
        << desktop().messages[0].text.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}
