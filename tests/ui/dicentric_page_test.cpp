// SPDX-License-Identifier: GPL-3.0-or-later
// "Calculate" and "Plotting..." of the dicentric page, driven through the
// real buttons, in both notations.
#include "window_fixture.h"

#include "app/decimal_text.h"
#include "results/result_label.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace karvela;
using namespace karvela::test;

namespace {

// Checks what a click leaves behind, by reading the form's labels, edits and stored values and the
// fake desktop's messages. DicentricPage holds the scenarios written out by hand, while
// DicentricRefusal runs one test body over each row of the refusals table in each notation. Field
// and dose texts in the table use a point and pass through inNotation() before they are typed or
// compared; shown() goes the other way and turns a label into a number for checks with a
// tolerance. Every test starts from a fresh window, but clicks within one test build on each
// other.
double shown(const QString &text) {
    // The separator is taken from the text itself, so "1.85" and "1,85" are both read as 1.85.
    const auto value =
        decimalFieldValue(text.toStdString(), text.contains(QLatin1Char(',')) ? ',' : '.');
    // Unreadable text becomes -1, which is far from every dose expected here, so the EXPECT_NEAR
    // on it fails.
    return value.value_or(-1);
}

} // namespace

class DicentricPage : public WindowInBothNotations {
protected:
    void calculate() { QTest::mouseClick(form().Button1dic, Qt::LeftButton); }
    void plot() { QTest::mouseClick(form().Button2dic, Qt::LeftButton); }
    // Yield, its lower and upper limit, then the dose in the same order.
    QStringList labels() {
        return {form().LabelFgDic->text(), form().LabelFgLDic->text(), form().LabelFgUDic->text(),
                form().LabelD2dic->text(), form().LabelDL2dic->text(), form().LabelDU2dic->text()};
    }
};
INSTANTIATE_TEST_SUITE_P(Window, DicentricPage, ::testing::Values(Locale::Point, Locale::Comma),
                         localeName);

TEST_P(DicentricPage, DefaultsGiveTheYieldAndDoseWithTheirLimits) {
    calculate();
    EXPECT_TRUE(desktop().messages.empty());
    // The dose entries are read from the labels themselves, so this comparison pins only the
    // yields, with limits 0.087654 to either side of 0.2. The doses are checked with a tolerance
    // below.
    EXPECT_EQ(
        labels(),
        (QStringList{inNotation(QStringLiteral("0.200000")), inNotation(QStringLiteral("0.112346")),
                     inNotation(QStringLiteral("0.287654")), form().LabelD2dic->text(),
                     form().LabelDL2dic->text(), form().LabelDU2dic->text()}));
    EXPECT_NEAR(shown(form().LabelD2dic->text()), 1.85, 0.01);
    EXPECT_NEAR(shown(form().LabelDL2dic->text()), 1.35, 0.01);
    EXPECT_NEAR(shown(form().LabelDU2dic->text()), 2.25, 0.01);
    // Ties the label to the stored value: the text must be exactly what ResultText makes of
    // DoseDic.
    EXPECT_EQ(form().LabelD2dic->text(), form().ResultText(form().DoseDic));
    EXPECT_EQ(form().Edit6dic->text(), QStringLiteral("0"));
    EXPECT_EQ(form().EditT0dic->text(), QStringLiteral("2"));
    EXPECT_EQ(form().GDic, 1.0);
    EXPECT_DOUBLE_EQ(form().FDic, 0.2);
    EXPECT_DOUBLE_EQ(form().ADic, 0.000476);
    // Calculating must not set the flag that a click on the plot button sets.
    EXPECT_FALSE(form().PlotRequestedDic);
}

TEST_P(DicentricPage, ProtractedExposureKeepsTheTimeFields) {
    // Whole numbers read the same in both notations, so they need no inNotation().
    form().Edit6dic->setText(QStringLiteral("1"));
    calculate();
    EXPECT_TRUE(desktop().messages.empty());
    EXPECT_EQ(form().LabelFgDic->text(), inNotation(QStringLiteral("0.200000")));
    EXPECT_NEAR(shown(form().LabelD2dic->text()), 1.99, 0.01);
    EXPECT_NEAR(shown(form().LabelDL2dic->text()), 1.45, 0.01);
    EXPECT_NEAR(shown(form().LabelDU2dic->text()), 2.43, 0.01);
    EXPECT_EQ(form().Edit6dic->text(), QStringLiteral("1"));
    EXPECT_EQ(form().EditT0dic->text(), QStringLiteral("2"));
    // A factor below 1 means more dose for the same yield: the dose rises from 1.85 with GDic at 1
    // to 1.99 here.
    EXPECT_NEAR(form().GDic, 0.85, 0.005);
    EXPECT_DOUBLE_EQ(form().TimeDic, 1.0);
}

// Each refusal, after a successful calculation with the defaults: the
// messages in order, then what the fields and labels read.
struct Refusal {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char *name;
    std::vector<std::pair<const char *, const char *>> fields; // field, text (point notation)
    QStringList messages;
    // Only the fields listed here are compared; a row says nothing about the others.
    std::vector<std::pair<const char *, const char *>> fieldsAfter;
    // "F", "D": the yield or dose labels; "kept" means as the first calculation left them.
    const char *yieldLabels;
    // Either "kept" or the one text, in point notation, that all three dose labels must show.
    // Anything but "kept" also requires the stored dose and its upper limit to be 0.
    const char *doseLabels;
};

class DicentricRefusal : public WindowTest,
                         public ::testing::WithParamInterface<std::tuple<Refusal, Locale>> {
protected:
    // The notation goes to the base constructor because the locale has to be set before the window
    // is built.
    DicentricRefusal() : WindowTest(std::get<1>(GetParam())) {}
};

TEST_P(DicentricRefusal, ShowsItsMessagesAndLeavesTheRest) {
    const Refusal &r = std::get<0>(GetParam());
    QTest::mouseClick(form().Button1dic, Qt::LeftButton);
    // Yields fill positions 0 to 2 and doses 3 to 5; the mid() calls below rely on this order.
    const QStringList before = {form().LabelFgDic->text(),  form().LabelFgLDic->text(),
                                form().LabelFgUDic->text(), form().LabelD2dic->text(),
                                form().LabelDL2dic->text(), form().LabelDU2dic->text()};
    const double yieldBefore = form().FDic;
    // The names are looked up as object names and the result is used unchecked, so a row must
    // spell them exactly as the form does.
    for (const auto &[name, text] : r.fields)
        form()
            .findChild<QLineEdit *>(QString::fromLatin1(name))
            ->setText(inNotation(QString::fromLatin1(text)));
    // Typing alone must raise no message, so that the list compared below comes from the second
    // click only.
    ASSERT_TRUE(desktop().messages.empty());

    QTest::mouseClick(form().Button1dic, Qt::LeftButton);

    EXPECT_EQ(desktop().texts(), r.messages);
    for (const auto &[name, text] : r.fieldsAfter)
        EXPECT_EQ(form().findChild<QLineEdit *>(QString::fromLatin1(name))->text(),
                  inNotation(QString::fromLatin1(text)))
            << name;
    const QStringList yields = {form().LabelFgDic->text(), form().LabelFgLDic->text(),
                                form().LabelFgUDic->text()};
    const QStringList doses = {form().LabelD2dic->text(), form().LabelDL2dic->text(),
                               form().LabelDU2dic->text()};
    // Holds for every row, even where FDic itself is zeroed: the yield labels keep the first
    // calculation's text.
    EXPECT_EQ(yields, before.mid(0, 3));
    const QString dose = QString::fromLatin1(r.doseLabels);
    if (dose == QStringLiteral("kept")) {
        EXPECT_EQ(doses, before.mid(3, 3));
    } else {
        // "0.000000" is expected as "0,000000" in the comma notation, while "0" stays the same in
        // both.
        EXPECT_EQ(doses, QStringList(3, inNotation(dose)));
        EXPECT_EQ(form().DoseDic, 0.0);
        EXPECT_EQ(form().DoseUpperDic, 0.0);
    }
    if (QString::fromLatin1(r.yieldLabels) == QStringLiteral("F zeroed")) {
        EXPECT_EQ(form().FDic, 0.0);
    } else {
        // Exact equality is intended, as the value must be the one from the first click.
        EXPECT_EQ(form().FDic, yieldBefore);
    }
}

// The texts are compared character for character, including the space that ends two of them. They
// must stay above the table, which copies them while it is initialized.
const QString Missing = QStringLiteral("Sorry, It is not entered one or more parametres.");
const QString CellZero = QStringLiteral("Sorry, \"Cell\" it can not be equal to zero. ");
const QString BetaZero = QStringLiteral("Sorry, \"Beta\" it can not be equal to zero. ");
const QString T0Zero = QStringLiteral("Sorry, \"t0\" it can not be equal to zero.");

// Rows differ in how far the click gets. An unreadable alpha leaves the empty Edit6dic empty,
// whereas a zero beta comes with "0" filled in and EditT0dic set back from 7 to 2. The text "0" in
// Edit6dic calculates as usual, but "0.0" zeroes the yield and doses without a message. Where two
// inputs are wrong, both messages are expected, in the order listed.
const Refusal refusals[] = {
    {"CountsEmpty", {{"Edit1dic", ""}}, {Missing}, {{"Edit1dic", ""}}, "kept", "kept"},
    {"NoDicentrics", {{"Edit1dic", "0"}}, {}, {{"Edit1dic", "0"}}, "kept", "0.000000"},
    {"NoCells", {{"Edit2dic", "0"}}, {CellZero}, {{"Edit2dic", "100"}}, "kept", "kept"},
    {"BetaEmptyAndNoCells",
     {{"Edit3dic", ""}, {"Edit2dic", "0"}},
     {Missing, CellZero},
     {{"Edit2dic", "100"}, {"Edit3dic", ""}},
     "kept",
     "kept"},
    {"BetaZeroAcute",
     {{"Edit3dic", "0"}, {"Edit6dic", ""}, {"EditT0dic", "7"}},
     {BetaZero},
     {{"Edit6dic", "0"}, {"EditT0dic", "2"}},
     "F zeroed",
     "0"},
    {"BetaZeroProtracted",
     {{"Edit3dic", "0"}, {"Edit6dic", "1"}, {"EditT0dic", "3"}},
     {BetaZero},
     {{"Edit6dic", "1"}, {"EditT0dic", "2"}},
     "F zeroed",
     "0"},
    {"TimeZeroAsTextSelectsAcute",
     {{"Edit6dic", "0"}, {"EditT0dic", "5"}},
     {},
     {{"Edit6dic", "0"}, {"EditT0dic", "2"}},
     "kept",
     "kept"},
    {"TimeZeroAsNumberIsRefusedSilently",
     {{"Edit6dic", "0.0"}, {"EditT0dic", "5"}},
     {},
     {{"Edit6dic", "0.0"}, {"EditT0dic", "2"}},
     "F zeroed",
     "0"},
    {"TimeConstantZero",
     {{"Edit6dic", "1"}, {"EditT0dic", "0"}},
     {T0Zero},
     {{"Edit6dic", "1"}, {"EditT0dic", "2"}},
     "F zeroed",
     "0"},
    {"BetaAndTimeConstantZero",
     {{"Edit3dic", "0"}, {"Edit6dic", "1"}, {"EditT0dic", "0"}},
     {BetaZero, T0Zero},
     {{"EditT0dic", "2"}},
     "F zeroed",
     "0"},
    {"AlphaUnreadable",
     {{"Edit4dic", "."}, {"Edit6dic", ""}},
     {QStringLiteral("Sorry, the value of \"Alpha\" cannot be read as a number.")},
     {{"Edit4dic", "."}, {"Edit6dic", ""}, {"EditT0dic", "2"}},
     "kept",
     "kept"},
    {"BackgroundEmpty",
     {{"Edit5dic", ""}},
     {QStringLiteral("Sorry, the value of \"A\" cannot be read as a number.")},
     {{"Edit5dic", ""}},
     "kept",
     "kept"},
    {"TimeConstantUnreadable",
     {{"Edit6dic", "1"}, {"EditT0dic", "."}},
     {QStringLiteral("Sorry, the value of \"t0\" cannot be read as a number.")},
     {{"Edit6dic", "1"}, {"EditT0dic", "."}},
     "kept",
     "kept"},
};

INSTANTIATE_TEST_SUITE_P(Window, DicentricRefusal,
                         ::testing::Combine(::testing::ValuesIn(refusals),
                                            ::testing::Values(Locale::Point, Locale::Comma)),
                         [](const auto &info) {
                             // Gives names such as NoCells_Comma.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Locale::Point ? "_Point"
                                                                              : "_Comma");
                         });

TEST_P(DicentricPage, PlottingChecksWithoutRecomputing) {
    plot();
    EXPECT_TRUE(form().PlotRequestedDic);
    EXPECT_TRUE(desktop().messages.empty());

    // The second click meets a zero cell count: the field goes back to 100 and the dose label
    // reads a plain "0", in either notation.
    form().Edit2dic->setText(QStringLiteral("0"));
    plot();
    EXPECT_EQ(desktop().texts(), QStringList{CellZero});
    EXPECT_EQ(form().Edit2dic->text(), QStringLiteral("100"));
    EXPECT_EQ(form().LabelD2dic->text(), QStringLiteral("0"));

    // Emptied so that the next comparison sees only the third click's messages.
    desktop().messages.clear();
    form().Edit1dic->setText(QStringLiteral("0"));
    form().Edit3dic->clear();
    plot();
    // The zero in Edit1dic adds no message of its own; only the empty Edit3dic is reported.
    EXPECT_EQ(desktop().texts(), QStringList{Missing});
    EXPECT_EQ(form().DoseDic, 0.0);
}
