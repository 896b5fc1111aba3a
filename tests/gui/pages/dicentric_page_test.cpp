// SPDX-License-Identifier: GPL-3.0-or-later
// "Calculate" and "Plotting..." of the dicentric page, driven through the
// real buttons, in both notations.
#include "window_fixture.h"

#include "gui/widgets/result_label.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace karvela;
using namespace karvela::test;

namespace {

// 20 dicentrics in 100 cells with the default curve (alpha 0.01645, beta
// 0.04925, A 0.000476), acute: F, F(lower), F(upper), D, D(lower), D(upper).
const QStringList DefaultResults = {QStringLiteral("0.200000"), QStringLiteral("0.112346"),
                                    QStringLiteral("0.287654"), QStringLiteral("1.852683"),
                                    QStringLiteral("1.349361"), QStringLiteral("2.253514")};

} // namespace

// Presses the page's buttons and checks four things together: the six result labels, the input
// fields, the messages shown and the numbers in the page state. The tests of this class begin with
// the window's default entries. The refusal tests further down calculate once with the defaults
// first, so that a value left alone can be told from one written anew. Expected decimals are
// written with a point and converted by inNotation.
class DicentricPage : public WindowInBothNotations {
protected:
    void calculate() { QTest::mouseClick(dicentricPage().Button1dic, Qt::LeftButton); }
    void plot() { QTest::mouseClick(dicentricPage().Button2dic, Qt::LeftButton); }
    // The order is that of DefaultResults, three yields and then three doses, so the lists can be
    // compared whole and cut at index 3.
    QStringList labels() {
        return {dicentricPage().LabelFgDic->text(),  dicentricPage().LabelFgLDic->text(),
                dicentricPage().LabelFgUDic->text(), dicentricPage().LabelD2dic->text(),
                dicentricPage().LabelDL2dic->text(), dicentricPage().LabelDU2dic->text()};
    }
};
INSTANTIATE_TEST_SUITE_P(Window, DicentricPage, ::testing::Values(Locale::Point, Locale::Comma),
                         localeName);

TEST_P(DicentricPage, DefaultsGiveTheYieldAndDoseWithTheirLimits) {
    calculate();
    EXPECT_TRUE(desktop().messages.empty());
    // The dose solves F = A + alpha D + beta G D^2. With D = 1.852683 and G = 1 the terms are
    // 0.000476 + 0.030477 + 0.169047 = 0.2, which is 20 dicentrics over 100 cells.
    EXPECT_EQ(labels(), inNotation(DefaultResults));
    EXPECT_EQ(dicentricPage().Edit6dic->text(), QStringLiteral("0"));
    EXPECT_EQ(dicentricPage().EditT0dic->text(), QStringLiteral("2"));
    EXPECT_EQ(dicentricPage().state.GDic, 1.0);
    EXPECT_DOUBLE_EQ(dicentricPage().state.FDic, 0.2);
    EXPECT_DOUBLE_EQ(dicentricPage().state.ADic, 0.000476);
    EXPECT_FALSE(dicentricPage().state.PlotRequestedDic);
}

TEST_P(DicentricPage, ProtractedExposureKeepsTheTimeFields) {
    dicentricPage().Edit6dic->setText(QStringLiteral("1"));
    calculate();
    EXPECT_TRUE(desktop().messages.empty());
    // t = 1 h, t0 = 2 h: G = 8 (e^-0.5 - 0.5).
    EXPECT_EQ(labels(), inNotation({QStringLiteral("0.200000"), QStringLiteral("0.112346"),
                                    QStringLiteral("0.287654"), QStringLiteral("1.993109"),
                                    QStringLiteral("1.448329"), QStringLiteral("2.427084")}));
    EXPECT_EQ(dicentricPage().Edit6dic->text(), QStringLiteral("1"));
    EXPECT_EQ(dicentricPage().EditT0dic->text(), QStringLiteral("2"));
    EXPECT_NEAR(dicentricPage().state.GDic, 0.852245, 1e-6);
    EXPECT_DOUBLE_EQ(dicentricPage().state.TimeDic, 1.0);
}

// The background is subtracted from every yield before the curve is solved;
// the default one only moves the doses in the third decimal, so these two
// make the difference plain.
TEST_P(DicentricPage, TheEnteredBackgroundMovesEveryDose) {
    const struct {
        const char *background;
        double value;
        QStringList doses;
    } cases[] = {
        {"0.05",
         0.05,
         {QStringLiteral("1.586157"), QStringLiteral("0.970449"), QStringLiteral("2.036027")}},
        {"0",
         0.0,
         {QStringLiteral("1.855074"), QStringLiteral("1.352544"), QStringLiteral("2.255510")}},
    };
    for (const auto &c : cases) {
        dicentricPage().Edit5dic->setText(inNotation(QString::fromLatin1(c.background)));
        calculate();
        // The yield labels show F before the subtraction, so only the doses differ. With 0.05 the
        // curve has to supply 0.15: alpha D gives 0.026092 and beta D^2 gives 0.123908 at D =
        // 1.586157.
        EXPECT_EQ(labels(), inNotation(DefaultResults.mid(0, 3) + c.doses)) << c.background;
        EXPECT_EQ(dicentricPage().state.ADic, c.value);
    }
    EXPECT_TRUE(desktop().messages.empty());
}

// Each refusal, after a successful calculation with the defaults: the
// messages in order, then what the fields, all six labels and the page state
// hold.
struct Refusal {
    // It becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char *name;
    std::vector<std::pair<const char *, const char *>> fields; // field, text (point notation)
    // Compared as a whole, so the order counts, and an empty list means that nothing may be shown.
    QStringList messages;
    // Only the fields listed here are checked; any other is left unexamined.
    std::vector<std::pair<const char *, const char *>> fieldsAfter;
    bool yieldZeroed; // F in the page state; its label and the limits always stay
    // The three dose labels: "kept" for the first calculation's texts.
    const char *doseLabels;
};

// GoogleTest finds this overload by the argument's type and prints the name instead of the bytes
// of the struct.
void PrintTo(const Refusal &r, std::ostream *out) {
    *out << r.name;
}

class DicentricRefusal : public WindowTest,
                         public ::testing::WithParamInterface<std::tuple<Refusal, Locale>> {
protected:
    // GetParam is static, so it can be called here although the base that provides it is
    // constructed after WindowTest.
    DicentricRefusal() : WindowTest(std::get<1>(GetParam())) {}
};

TEST_P(DicentricRefusal, ShowsItsMessagesAndLeavesTheRest) {
    const Refusal &r = std::get<0>(GetParam());
    QTest::mouseClick(dicentricPage().Button1dic, Qt::LeftButton);
    // Starts as the texts of the first calculation and is changed further down where a refusal
    // replaces the doses.
    QStringList results;
    for (const QString &text : DefaultResults)
        results << inNotation(text);
    const QStringList labels = {
        dicentricPage().LabelFgDic->text(),  dicentricPage().LabelFgLDic->text(),
        dicentricPage().LabelFgUDic->text(), dicentricPage().LabelD2dic->text(),
        dicentricPage().LabelDL2dic->text(), dicentricPage().LabelDU2dic->text()};
    ASSERT_EQ(labels, results);
    // Taken from the state, not from the labels, so the later comparison is on the full values and
    // not on six decimals.
    const double yield = dicentricPage().state.FDic, lower = dicentricPage().state.FLowerDic,
                 upper = dicentricPage().state.FUpperDic;
    const double doses[] = {dicentricPage().state.DoseDic, dicentricPage().state.DoseLowerDic,
                            dicentricPage().state.DoseUpperDic};
    for (const auto &[name, text] : r.fields)
        form()
            .findChild<QLineEdit *>(QString::fromLatin1(name))
            ->setText(inNotation(QString::fromLatin1(text)));
    // Setting the fields must not bring up a message itself; then every message checked below
    // comes from the second click.
    ASSERT_TRUE(desktop().messages.empty());

    QTest::mouseClick(dicentricPage().Button1dic, Qt::LeftButton);

    EXPECT_EQ(desktop().texts(), r.messages);
    for (const auto &[name, text] : r.fieldsAfter)
        EXPECT_EQ(form().findChild<QLineEdit *>(QString::fromLatin1(name))->text(),
                  inNotation(QString::fromLatin1(text)))
            << name;
    const bool dosesKept = QString::fromLatin1(r.doseLabels) == QStringLiteral("kept");
    if (!dosesKept) {
        // Entries 3 to 5 are the doses; the yields before them are expected unchanged in every
        // case.
        for (int i = 3; i < 6; ++i)
            results[i] = inNotation(QString::fromLatin1(r.doseLabels));
    }
    EXPECT_EQ(
        (QStringList{dicentricPage().LabelFgDic->text(), dicentricPage().LabelFgLDic->text(),
                     dicentricPage().LabelFgUDic->text(), dicentricPage().LabelD2dic->text(),
                     dicentricPage().LabelDL2dic->text(), dicentricPage().LabelDU2dic->text()}),
        results);
    EXPECT_EQ(dicentricPage().state.FDic, r.yieldZeroed ? 0.0 : yield);
    EXPECT_EQ(dicentricPage().state.FLowerDic, lower);
    EXPECT_EQ(dicentricPage().state.FUpperDic, upper);
    // State and labels go together: where the labels keep their texts the stored doses stay too,
    // otherwise all three are zero.
    EXPECT_EQ(dicentricPage().state.DoseDic, dosesKept ? doses[0] : 0.0);
    EXPECT_EQ(dicentricPage().state.DoseLowerDic, dosesKept ? doses[1] : 0.0);
    EXPECT_EQ(dicentricPage().state.DoseUpperDic, dosesKept ? doses[2] : 0.0);
}

// These texts are compared character by character, including the space that ends the "Cell" and
// "Beta" messages but not the "t0" one.
const QString Missing = QStringLiteral("Sorry, It is not entered one or more parametres.");
const QString CellZero = QStringLiteral("Sorry, \"Cell\" it can not be equal to zero. ");
const QString BetaZero = QStringLiteral("Sorry, \"Beta\" it can not be equal to zero. ");
const QString T0Zero = QStringLiteral("Sorry, \"t0\" it can not be equal to zero.");

// The rows differ in how far the click gets. With an empty count or no cells the earlier results
// stay. A zero beta or t0 zeroes the yield and the doses and puts t0 back to 2. The time is judged
// as text first: "0" or an empty field selects the acute case, whereas "0.0" does not and is
// refused without a message. In "AlphaUnreadable" the empty time stays empty, while in
// "BetaZeroAcute" it is filled with "0". "BetaAndTimeConstantZero" shows that two refusals can
// follow from one click.
const Refusal refusals[] = {
    {"CountsEmpty", {{"Edit1dic", ""}}, {Missing}, {{"Edit1dic", ""}}, false, "kept"},
    {"NoDicentrics", {{"Edit1dic", "0"}}, {}, {{"Edit1dic", "0"}}, false, "0.000000"},
    {"NoCells", {{"Edit2dic", "0"}}, {CellZero}, {{"Edit2dic", "100"}}, false, "kept"},
    {"BetaEmptyAndNoCells",
     {{"Edit3dic", ""}, {"Edit2dic", "0"}},
     {Missing, CellZero},
     {{"Edit2dic", "100"}, {"Edit3dic", ""}},
     false,
     "kept"},
    {"BetaZeroAcute",
     {{"Edit3dic", "0"}, {"Edit6dic", ""}, {"EditT0dic", "7"}},
     {BetaZero},
     {{"Edit6dic", "0"}, {"EditT0dic", "2"}},
     true,
     "0"},
    {"BetaZeroProtracted",
     {{"Edit3dic", "0"}, {"Edit6dic", "1"}, {"EditT0dic", "3"}},
     {BetaZero},
     {{"Edit6dic", "1"}, {"EditT0dic", "2"}},
     true,
     "0"},
    {"TimeZeroAsTextSelectsAcute",
     {{"Edit6dic", "0"}, {"EditT0dic", "5"}},
     {},
     {{"Edit6dic", "0"}, {"EditT0dic", "2"}},
     false,
     "kept"},
    {"TimeZeroAsNumberIsRefusedSilently",
     {{"Edit6dic", "0.0"}, {"EditT0dic", "5"}},
     {},
     {{"Edit6dic", "0.0"}, {"EditT0dic", "2"}},
     true,
     "0"},
    {"TimeConstantZero",
     {{"Edit6dic", "1"}, {"EditT0dic", "0"}},
     {T0Zero},
     {{"Edit6dic", "1"}, {"EditT0dic", "2"}},
     true,
     "0"},
    {"BetaAndTimeConstantZero",
     {{"Edit3dic", "0"}, {"Edit6dic", "1"}, {"EditT0dic", "0"}},
     {BetaZero, T0Zero},
     {{"EditT0dic", "2"}},
     true,
     "0"},
    {"AlphaUnreadable",
     {{"Edit4dic", "."}, {"Edit6dic", ""}},
     {QStringLiteral("Sorry, the value of \"Alpha\" cannot be read as a number.")},
     {{"Edit4dic", "."}, {"Edit6dic", ""}, {"EditT0dic", "2"}},
     false,
     "kept"},
    {"BackgroundEmpty",
     {{"Edit5dic", ""}},
     {QStringLiteral("Sorry, the value of \"A\" cannot be read as a number.")},
     {{"Edit5dic", ""}},
     false,
     "kept"},
    {"TimeConstantUnreadable",
     {{"Edit6dic", "1"}, {"EditT0dic", "."}},
     {QStringLiteral("Sorry, the value of \"t0\" cannot be read as a number.")},
     {{"Edit6dic", "1"}, {"EditT0dic", "."}},
     false,
     "kept"},
};

// Each refusal runs once in each notation, since the entries and the expected labels are converted
// and read back differently.
INSTANTIATE_TEST_SUITE_P(Window, DicentricRefusal,
                         ::testing::Combine(::testing::ValuesIn(refusals),
                                            ::testing::Values(Locale::Point, Locale::Comma)),
                         [](const auto &info) {
                             // The two parts give names such as "NoCells_Comma", which single out
                             // one row in one notation.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Locale::Point ? "_Point"
                                                                              : "_Comma");
                         });

TEST_P(DicentricPage, PlottingChecksWithoutRecomputing) {
    // Pressed without a calculation before it: the defaults pass the checks, so the request is
    // noted.
    plot();
    EXPECT_TRUE(dicentricPage().state.PlotRequestedDic);
    EXPECT_TRUE(desktop().messages.empty());

    dicentricPage().Edit2dic->setText(QStringLiteral("0"));
    plot();
    EXPECT_EQ(desktop().texts(), QStringList{CellZero});
    EXPECT_EQ(dicentricPage().Edit2dic->text(), QStringLiteral("100"));
    // Still the label's text from before any calculation; a default calculation would have put
    // 1.852683 here.
    EXPECT_EQ(dicentricPage().LabelD2dic->text(), QStringLiteral("0"));

    desktop().messages.clear();
    dicentricPage().Edit1dic->setText(QStringLiteral("0"));
    // The cells field was put back to 100 by the refusal above, so the empty beta is the only
    // thing left to report; the zero count adds no message.
    dicentricPage().Edit3dic->clear();
    plot();
    EXPECT_EQ(desktop().texts(), QStringList{Missing});
    // After three presses the stored dose is still zero, so none of them calculated.
    EXPECT_EQ(dicentricPage().state.DoseDic, 0.0);
}
