// SPDX-License-Identifier: GPL-3.0-or-later
// What each page hands to its report, and which inputs its results belong to.
#include "window_fixture.h"

#include "gui/widgets/result_label.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace karvela;
using namespace karvela::test;

namespace {

// Returns the text of the first row whose caption matches exactly. The marker for a missing row
// differs from an empty string, so an absent input is not mistaken for an empty field.
QString inputOf(const std::vector<std::pair<QString, QString>> &inputs, const QString &caption) {
    for (const auto &[name, text] : inputs) {
        if (name == caption)
            return text;
    }
    return QStringLiteral("<none>");
}

} // namespace

// Compares what reportView() gives for the moment with inputsOfResults(), the inputs kept from the
// last completed Calculate.
class PageReportViewTest : public WindowInBothNotations {};
INSTANTIATE_TEST_SUITE_P(Window, PageReportViewTest,
                         ::testing::Values(Locale::Point, Locale::Comma), localeName);

TEST_P(PageReportViewTest, ACalculateTiesTheResultsShownToTheInputsOfTheirTime) {
    TDicentricPage &page = dicentricPage();
    EXPECT_FALSE(page.inputsOfResults()) << "no results before the first Calculate";

    QTest::mouseClick(page.Button1dic, Qt::LeftButton);
    // The view is held as a copy, so it still describes this calculation after the fields are
    // edited below.
    const PageReportView view = page.reportView();
    // Has to stop the test on failure, because the next line dereferences the optional.
    ASSERT_TRUE(page.inputsOfResults());
    EXPECT_EQ(*page.inputsOfResults(), view.inputs);
    EXPECT_EQ(inputOf(view.inputs, QStringLiteral("Dicentrics")), QStringLiteral("20"));
    EXPECT_EQ(inputOf(view.inputs, QStringLiteral("Cells")), QStringLiteral("100"));
    // The coefficients with their units and where they came from.
    EXPECT_EQ(inputOf(view.inputs, QStringLiteral("A (dicentrics per cell), typed on the page")),
              inNotation(QStringLiteral("0.000476")));
    EXPECT_EQ(
        inputOf(view.inputs, QStringLiteral(u"α (dicentrics per cell per Gy), typed on the page")),
        inNotation(QStringLiteral("0.01645")));
    EXPECT_EQ(
        inputOf(view.inputs, QStringLiteral(u"β (dicentrics per cell per Gy²), typed on the page")),
        inNotation(QStringLiteral("0.04925")));
    ASSERT_EQ(view.results.size(), 2u);
    // A row lists lower limit, value, upper limit, whereas the page tests read the value first.
    EXPECT_EQ(view.results[1],
              (PageReportView::Row{QStringLiteral("D (Gy)"), inNotation(QStringLiteral("1.349361")),
                                   inNotation(QStringLiteral("1.852683")),
                                   inNotation(QStringLiteral("2.253514"))}));
    // The curve the dose was read off, and the case on it.
    ASSERT_TRUE(view.curve);
    // Reading the curve at the marked yield must give the marked dose: 0.000476 + 0.01645 *
    // 1.852683 + 0.04925 * 1.852683² is 0.2, the 20 dicentrics in 100 cells.
    EXPECT_NEAR(view.curve->doseAt(*view.marks.yield.value), *view.marks.dose.value, 1e-9);
    EXPECT_NEAR(*view.marks.dose.value, 1.852683, 5e-7);

    // Inputs typed afterwards no longer match the results shown...
    page.Edit1dic->setText(QStringLiteral("30"));
    EXPECT_NE(page.reportView().inputs, *page.inputsOfResults());
    // ...and a Calculate that stops at a check leaves the results of the old inputs.
    page.Edit2dic->setText(QString());
    QTest::mouseClick(page.Button1dic, Qt::LeftButton);
    // 20 rather than 30 shows that the kept inputs are replaced only when a calculation gets
    // through its checks.
    EXPECT_EQ(inputOf(*page.inputsOfResults(), QStringLiteral("Dicentrics")), QStringLiteral("20"));
}

TEST_P(PageReportViewTest, TheFishPagesNameTheirPaintingAndTheirGenomeYield) {
    // Taken before a Calculate on this page: the inputs are already listed, but there is no curve
    // yet.
    const PageReportView multi = multiPage().reportView();
    EXPECT_EQ(inputOf(multi.inputs, QStringLiteral("Colour groups")),
              QStringLiteral("green: 1, 2, 4; red: 3, 5, 6"));
    EXPECT_EQ(inputOf(multi.inputs, QStringLiteral("Sex")), QStringLiteral("Male"));
    EXPECT_FALSE(multi.curve);

    TFishPage &fish = fishPage();
    QTest::mouseClick(fish.Button1, Qt::LeftButton);
    const PageReportView view = fish.reportView();
    ASSERT_TRUE(fish.inputsOfResults()) << desktop().messages.size() << " messages";
    // One row more than on the dicentric page; the genome frequency stands between the frequency
    // seen and the dose.
    ASSERT_EQ(view.results.size(), 3u);
    EXPECT_EQ(view.results[1].value, fish.LabelFg2->text());
    EXPECT_EQ(inputOf(view.inputs, QStringLiteral(u"β (genome-equivalent translocations per cell "
                                                  u"per Gy²), typed on the page")),
              fish.Edit3->text());
    const bool typedBackground =
        inputOf(view.inputs, QStringLiteral("A (genome-equivalent translocations per cell), "
                                            "typed on the page")) != QStringLiteral("<none>");
    const bool backgroundFromAge =
        inputOf(view.derived, QStringLiteral("A (genome-equivalent translocations per cell), "
                                             "from the age")) != QStringLiteral("<none>");
    // For two booleans, unequal means that exactly one is true. A has to appear either among the
    // inputs or among the derived values, not in both and not in neither.
    EXPECT_NE(typedBackground, backgroundFromAge) << "A, typed or from the age, once";
    ASSERT_TRUE(view.curve);
    // The marked yield has to be on the same scale as the curve, or reading it back would miss the
    // dose.
    EXPECT_NEAR(view.curve->doseAt(*view.marks.yield.value), *view.marks.dose.value, 1e-9);
}
