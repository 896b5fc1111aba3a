// SPDX-License-Identifier: GPL-3.0-or-later
// What the user sees when the program has started: the frame, the pages, the
// default texts in both notations, and a layout that fits the screen.
#include "window_fixture.h"

#include "gui/platform/desktop_platform.h"
#include "gui/widgets/color_button.h"
#include "gui/widgets/formula_picture.h"
#include "gui/widgets/result_label.h"
#include "gui/window/startup.h"
#include "gui/window/window_icon.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace karvela;
using namespace karvela::test;

namespace {

// Checks the main window as start-up leaves it: default texts, page order, menus, tab order, file
// dialog setups, layout and icon. Most tests look controls up by object name and compare them with
// literal tables, so a renamed control or a changed default fails here. The StartUp tests run in
// both notations, while WindowLayout repeats one geometry check over window sizes and label
// lengths. Tests that need another page first bring it to the front and let the event loop run,
// because visibility and geometry settle there. The icon tests start a window of their own and put
// the process-wide icon theme back afterwards.
template <typename T = QWidget> T *named(TForm1 &form, const char *name) {
    return form.findChild<T *>(QString::fromLatin1(name));
}

// Follows Qt's focus chain from w to the next widget whose policy accepts Tab. The chain is a
// ring, so reaching w again ends the search and w itself is returned when there is no other stop.
// Unlike a real Tab key press, this ignores whether a widget is visible or enabled, so it also
// works on pages that are not in front.
QWidget *nextTabStop(QWidget *w) {
    QWidget *next = w->nextInFocusChain();
    while (next != w && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    return next;
}

} // namespace

class StartUp : public WindowInBothNotations {};
INSTANTIATE_TEST_SUITE_P(Window, StartUp, ::testing::Values(Locale::Point, Locale::Comma),
                         localeName);

TEST_P(StartUp, FillsTheParameterFieldsWithTheDefaultsOfTheNotation) {
    // Written once in point notation; inNotation converts each text at the comparison, so one
    // table serves both runs. An empty text means that the field starts blank.
    const struct {
        const char *field;
        const char *text; // point notation
    } defaults[] = {
        {"Edit1dic", "20"},      {"Edit2dic", "100"},       {"Edit3dic", "0.04925"},
        {"Edit4dic", "0.01645"}, {"Edit5dic", "0.000476"},  {"Edit6dic", ""},
        {"EditT0dic", "2"},      {"Edit1", "20"},           {"Edit2", "100"},
        {"Edit3", "0.04925"},    {"Edit4", "0.01645"},      {"Edit5", "0"},
        {"Edit6", ""},           {"EditT0", "2"},           {"Edit1multi", "20"},
        {"Edit2multi", "100"},   {"Edit3multi", "0.04925"}, {"Edit4multi", "0.01645"},
        {"Edit5multi", "0"},     {"Edit6multi", ""},        {"EditT0multi", "2"},
    };
    for (const auto &d : defaults) {
        auto *edit = named<QLineEdit>(form(), d.field);
        // findChild gives null for an unknown name or another widget type; stopping here names the
        // field instead of crashing on the next line.
        ASSERT_NE(edit, nullptr) << d.field;
        EXPECT_EQ(edit->text(), inNotation(QString::fromLatin1(d.text))) << d.field;
    }
    EXPECT_TRUE(desktop().messages.empty());
}

TEST_P(StartUp, ShowsTheTitledMaximizedWindowWithItsThreePagesInOrder) {
    EXPECT_EQ(form().objectName(), QStringLiteral("Form1"));
    EXPECT_EQ(form().windowTitle(),
              QStringLiteral("Karvela 1.0: free software for radiation biological dosimetry"));
    EXPECT_TRUE(form().isVisible());
    // The window state is a set of flags and may also hold WindowActive, so the one bit is tested
    // instead of the whole value.
    EXPECT_TRUE(form().windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(QApplication::windowIcon().isNull());

    QTabWidget *tabs = form().TabControl1;
    // Stops the test on a wrong count, because widget(i) is null beyond the last page and would be
    // dereferenced below.
    ASSERT_EQ(tabs->count(), 3);
    // The numbers in the object names do not follow the order of the tabs: TabSheet3 comes first
    // and is the page in front.
    EXPECT_EQ(tabs->widget(0)->objectName(), QStringLiteral("TabSheet3"));
    EXPECT_EQ(tabs->widget(1)->objectName(), QStringLiteral("TabSheet1"));
    EXPECT_EQ(tabs->widget(2)->objectName(), QStringLiteral("TabSheet2"));
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Dicentric analysis"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Single colour FISH translocation analysis"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Multicolour FISH tranlocations analysis"));
    EXPECT_EQ(tabs->currentWidget(), form().TabSheet3);

    // Form2 already exists at start-up as a hidden descendant of the main window; isWindow shows
    // that it is a top-level window despite having a parent.
    auto *about = named(form(), "Form2");
    ASSERT_NE(about, nullptr);
    EXPECT_FALSE(about->isVisible());
    EXPECT_TRUE(about->isWindow());
}

TEST_P(StartUp, MarksMaleAndChromosomesOneTwoAndFour) {
    EXPECT_TRUE(fishPage().state.IsMale);
    EXPECT_TRUE(multiPage().state.IsMaleMulti);
    EXPECT_TRUE(fishPage().RadioButton1->isChecked());
    EXPECT_FALSE(fishPage().RadioButton2->isChecked());
    EXPECT_TRUE(multiPage().RadioButton1multi->isChecked());
    EXPECT_FALSE(multiPage().RadioButton2multi->isChecked());
    // The array counts from 0, so chromosome k sits at k - 1; positions 23 and 24 are the X and Y
    // boxes.
    for (int k = 1; k <= 24; ++k)
        EXPECT_EQ(fishPage().ChromosomeCheckBoxes[k - 1]->isChecked(), k == 1 || k == 2 || k == 4)
            << "chromosome " << k;
    EXPECT_FALSE(fishPage().CheckBoxA->isChecked());
    EXPECT_FALSE(multiPage().CheckBoxAmulti->isChecked());
    // isHidden reports a widget's own hidden state. isVisible would be false for both pictures
    // here, because their page is not in front.
    EXPECT_FALSE(fishPage().ImageKmale->isHidden());
    EXPECT_TRUE(fishPage().ImageKfemale->isHidden());
    EXPECT_FALSE(multiPage().ImageKmaleMulti->isHidden());
    EXPECT_TRUE(multiPage().ImageKfemaleMulti->isHidden());
    EXPECT_EQ(fishPage().ComboBoxAge->currentText(), QStringLiteral("18"));
    EXPECT_EQ(multiPage().ComboBoxAgeMulti->currentText(), QStringLiteral("18"));
    // Joined with ||, so a plot request already set on one page is enough to fail.
    EXPECT_FALSE(dicentricPage().state.PlotRequestedDic || fishPage().state.PlotRequested ||
                 multiPage().state.PlotRequestedMulti);
}

TEST_F(WindowTest, ChromosomeBoxesCarryTheirNumbersLeftOfTheBox) {
    // Single digits carry two leading spaces, while two-digit numbers and the letters carry none.
    EXPECT_EQ(named<QCheckBox>(form(), "CheckBox1")->text(), QStringLiteral("  1"));
    EXPECT_EQ(named<QCheckBox>(form(), "CheckBox9")->text(), QStringLiteral("  9"));
    EXPECT_EQ(named<QCheckBox>(form(), "CheckBox10")->text(), QStringLiteral("10"));
    EXPECT_EQ(named<QCheckBox>(form(), "CheckBoxX")->text(), QStringLiteral("X"));
    EXPECT_EQ(named<QCheckBox>(form(), "CheckBoxY")->text(), QStringLiteral("Y"));
    // Right-to-left layout is what makes Qt draw a check box's text to the left of its indicator.
    for (QCheckBox *box : fishPage().ChromosomeCheckBoxes)
        EXPECT_EQ(box->layoutDirection(), Qt::RightToLeft) << box->objectName().toStdString();
    // Tests the Tab bit alone, so the button may still take the focus by a click.
    EXPECT_FALSE(fishPage().RadioButton2->focusPolicy() & Qt::TabFocus);
    EXPECT_FALSE(multiPage().RadioButton2multi->focusPolicy() & Qt::TabFocus);
}

TEST_F(WindowTest, FieldsHaveTheirMaximumLengths) {
    // The limit counts the decimal separator too. QLineEdit cuts longer text off in setText as
    // well, so a default has to fit: 0.000476 takes 8 of the 10 characters allowed below.
    for (const char *six :
         {"Edit1dic", "Edit2dic", "Edit6dic", "EditT0dic", "Edit1", "Edit2", "Edit6", "EditT0",
          "Edit1multi", "Edit2multi", "Edit6multi", "EditT0multi"})
        EXPECT_EQ(named<QLineEdit>(form(), six)->maxLength(), 6) << six;
    for (const char *ten : {"Edit3dic", "Edit4dic", "Edit5dic", "Edit3", "Edit4", "Edit5",
                            "Edit3multi", "Edit4multi", "Edit5multi"})
        EXPECT_EQ(named<QLineEdit>(form(), ten)->maxLength(), 10) << ten;
}

TEST_F(WindowTest, OnlyTheT0FieldsHaveATooltip) {
    QStringList withTip;
    // findChildren searches recursively, so the controls of all three pages and of the hidden
    // Form2 are covered, not just direct children.
    for (QWidget *w : form().findChildren<QWidget *>()) {
        if (!w->toolTip().isEmpty()) {
            withTip << w->objectName();
            EXPECT_EQ(w->toolTip(), QStringLiteral("t0 (time) It should not be equal zero"));
        }
    }
    // The order of findChildren follows the widget tree; sorting makes the comparison independent
    // of it.
    withTip.sort();
    EXPECT_EQ(withTip, (QStringList{QStringLiteral("EditT0"), QStringLiteral("EditT0dic"),
                                    QStringLiteral("EditT0multi")}));
}

TEST_F(WindowTest, ResultLabelsReadZeroUntilComputedAndLookAlike) {
    const QList<ResultLabel *> results = form().resultLabels();
    ASSERT_EQ(results.size(), 29);
    // Collects the object names so that the size check after the loop proves 29 different ones; a
    // label listed twice or two sharing a name would give fewer.
    QSet<QString> names;
    // fp, K and both A_age labels are written at start-up.
    const QSet<QString> writtenAtStart = {
        QStringLiteral("LabelFPValue"), QStringLiteral("LabelKValue"),
        QStringLiteral("LabelCRTValue"), QStringLiteral("LabelCRTValueMulti"),
        QStringLiteral("LabelKValuemulti")};
    for (ResultLabel *label : results) {
        ASSERT_NE(label, nullptr);
        names.insert(label->objectName());
        // Labels written at start-up are exempt from the "0" check alone; the cursor and the bold
        // font are required of them too.
        if (!writtenAtStart.contains(label->objectName())) {
            EXPECT_EQ(label->text(), QStringLiteral("0")) << label->objectName().toStdString();
        }
        EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_TRUE(label->font().bold());
    }
    EXPECT_EQ(names.size(), 29);
    // Not all result labels share one text colour: the dose is dark red, the A_age value black.
    EXPECT_EQ(fishPage().LabelD2->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    EXPECT_EQ(fishPage().LabelCRTValue->palette().color(QPalette::WindowText), QColor(Qt::black));
}

TEST_F(WindowTest, GyLabelsStayFourPixelsRightOfTheirGrowingDose) {
    // Pairs each dose label with its unit. Positions are compared in parent coordinates, so both
    // labels of a pair have to lie in the same parent.
    const std::pair<ResultLabel *, QLabel *> pairs[] = {
        {dicentricPage().LabelD2dic, dicentricPage().LabelDGydic},
        {dicentricPage().LabelDL2dic, dicentricPage().LabelDLGydic},
        {dicentricPage().LabelDU2dic, dicentricPage().LabelDuGydic},
        {fishPage().LabelD2, fishPage().LabelDGy},
        {fishPage().LabelDL2, fishPage().LabelDLGy},
        {fishPage().LabelDU2, fishPage().LabelDuGy},
        {multiPage().LabelD2multi, multiPage().LabelDGymulti},
        {multiPage().LabelDL2multi, multiPage().LabelDLGymulit},
        {multiPage().LabelDU2multi, multiPage().LabelDuGymulti},
    };
    for (const auto &[dose, gy] : pairs) {
        EXPECT_EQ(gy->text(), QStringLiteral("Gy"));
        // The texts grow from 1 to 8 to 13 characters. No events are processed in between, so the
        // dose label has to resize and its unit has to move within setText itself.
        for (const char *text : {"0", "1.850000", "123456.123456"}) {
            dose->setText(QString::fromLatin1(text));
            // QRect::right() is the last pixel inside the rectangle, hence the 1 before the gap of
            // 4. A dose label at x 100 with width 50 ends at pixel 149, so its unit belongs at x
            // 154.
            EXPECT_EQ(gy->x(), dose->geometry().right() + 1 + 4)
                << gy->objectName().toStdString() << " after " << text;
            EXPECT_GE(dose->width(), dose->sizeHint().width());
        }
    }
}

// Checks the focus chain without sending keys, as runs of neighbouring stops; what follows the
// last name of a run is not looked at here.
TEST_F(WindowTest, TabOrderOfTheInputs) {
    // The order differs from the numbering: field 4 comes before field 3, and field 5 comes after
    // T0.
    const std::vector<std::vector<const char *>> orders = {
        {"Edit1dic", "Edit2dic", "Edit4dic", "Edit3dic", "Edit6dic", "EditT0dic", "Edit5dic"},
        {"Edit1", "Edit2", "Edit4", "Edit3", "Edit6", "EditT0", "Edit5", "CheckBoxA"},
        {"Edit1multi", "Edit2multi", "Edit4multi", "Edit3multi", "Edit6multi", "EditT0multi",
         "Edit5multi", "CheckBoxAmulti"},
        // "Female" is no tab stop of its own.
        {"RadioButton1", "CheckBox1", "CheckBox2", "CheckBox3"},
        {"CheckBox22", "CheckBoxX", "CheckBoxY", "ComboBoxAge"},
    };
    for (const auto &order : orders) {
        // Starts at 1 because each name is compared with its predecessor; a run of seven names
        // gives six checks.
        for (std::size_t i = 1; i < order.size(); ++i) {
            QWidget *previous = named(form(), order[i - 1]);
            ASSERT_NE(previous, nullptr) << order[i - 1];
            EXPECT_EQ(nextTabStop(previous)->objectName(), QString::fromLatin1(order[i]))
                << "after " << order[i - 1];
        }
    }
}

TEST_F(WindowTest, MenusCarryTheirCommandsAndTheConfigurationOnesAreDisabled) {
    const struct {
        QAction *action;
        const char *name;
        const char *caption;
        bool enabled;
    } items[] = {
        {form().MenuItem3, "MenuItem3", "Open File Config...", false},
        {form().MenuItem4, "MenuItem4", "Save File Config...", false},
        {form().MenuItem6, "MenuItem6", "Save Plot As Picture...", true},
        {form().MenuSaveReport, "MenuSaveReport", "Save Report As PDF...", true},
        {form().MenuItem5, "MenuItem5", "Exit", true},
        {form().MenuItem7, "MenuItem7", "View help...", true},
        {form().MenuItem9, "MenuItem9", "About Karvela", true},
        {form().MenuItem8, "MenuItem8", "Copy", true},
        {form().MenuCalibrationCurve, "MenuCalibrationCurve", "Calibration Curve...", true},
        {form().MenuInterlab, "MenuInterlab", "Interlaboratory Comparison...", true},
    };
    for (const auto &item : items) {
        EXPECT_EQ(item.action->objectName(), QString::fromLatin1(item.name));
        EXPECT_EQ(item.action->text(), QString::fromUtf8(item.caption));
        EXPECT_EQ(item.action->isEnabled(), item.enabled) << item.name;
        EXPECT_TRUE(item.action->shortcut().isEmpty()) << item.name;
    }
    const QList<QAction *> menus = form().menuBar()->actions();
    // The Analysis menu of the windows beside the pages stands between the two.
    ASSERT_EQ(menus.size(), 3);
    EXPECT_EQ(menus[0]->text(), QStringLiteral("File"));
    EXPECT_EQ(menus[1]->text(), QStringLiteral("Analysis"));
    EXPECT_EQ(menus[2]->text(), QStringLiteral("Help"));
    EXPECT_EQ(form().MenuItem1->actions(),
              (QList<QAction *>{form().MenuItem3, form().MenuItem4, form().MenuItem6,
                                form().MenuSaveReport, form().MenuItem5}));
    EXPECT_EQ(form().MenuItem2->actions(), (QList<QAction *>{form().MenuItem7, form().MenuItem9}));
    EXPECT_EQ(form().MenuAnalysis->actions(),
              (QList<QAction *>{form().MenuCalibrationCurve, form().MenuCaseAssessment,
                                form().MenuInterlab}));
    EXPECT_EQ(form().PopupMenu1->actions(), QList<QAction *>{form().MenuItem8});
}

TEST_F(WindowTest, ExitClosesTheWindowAtOnce) {
    // Leaves an edited field behind before Exit, to show that unsaved input raises no question.
    dicentricPage().Edit3dic->setText(QStringLiteral("0.5"));
    form().MenuItem5->trigger();
    EXPECT_FALSE(form().isVisible());
    EXPECT_TRUE(desktop().messages.empty());
}

TEST_F(WindowTest, FileDialogsAreDescribedExactly) {
    // The filter texts are lists of description and mask separated by bars, compared character for
    // character: the space before *.kvc in the mask is part of the expected text, and so is "ALL
    // FILE" here against "ALL FILES" in the save dialog.
    const FileDialogSetup &open = form().OpenDialog1;
    EXPECT_EQ(open.kind, FileDialogSetup::Kind::Open);
    EXPECT_EQ(open.title, QStringLiteral("Open File"));
    EXPECT_EQ(open.filter, QStringLiteral("KVC FILE (*.kvc)| *.kvc|ALL FILE (*.*)|*.*"));
    EXPECT_EQ(open.defaultExtension, QStringLiteral(".kvc"));
    EXPECT_EQ(open.initialFileName, QStringLiteral("config"));

    const FileDialogSetup &save = form().SaveDialog1;
    EXPECT_EQ(save.kind, FileDialogSetup::Kind::Save);
    EXPECT_EQ(save.title, QStringLiteral("Save Configuration As File"));
    EXPECT_EQ(save.filter, QStringLiteral("KVC FILE (*.kvc)| *.kvc|ALL FILES (*.*)|*.*"));
    EXPECT_EQ(save.defaultExtension, QStringLiteral(".kvc"));
    EXPECT_TRUE(save.initialFileName.isEmpty());
    EXPECT_TRUE(save.confirmOverwrite && save.folderMustExist);

    const FileDialogSetup &picture = form().SavePictureDialog1;
    EXPECT_EQ(picture.kind, FileDialogSetup::Kind::Save);
    EXPECT_EQ(picture.title, QStringLiteral("Save Plot As Picture"));
    // Within one entry the masks are separated by semicolons; qtNameFilters has to turn them into
    // the space-separated form that Qt matches, and *.* into a single star.
    EXPECT_EQ(picture.filter,
              QString::fromUtf8("Joint Picture Expert Group (*.jpg;*.jpeg;*.jpe;*.jfif)|*.jpg;"
                                "*.jpeg;*.jpe;*.jfif|Bitmaps (*.bmp)|*.bmp|Portable Network "
                                "Graphic (*.png)|*.png|Все файлы (*.*)|*.*"));
    EXPECT_EQ(picture.defaultExtension, QStringLiteral(".jpg"));
    EXPECT_TRUE(picture.confirmOverwrite && picture.folderMustExist);

    // What Qt's dialog is given: the descriptions as the user reads them, the
    // masks as patterns it can match.
    EXPECT_EQ(qtNameFilters(picture.filter),
              (QStringList{
                  QStringLiteral("Joint Picture Expert Group (*.jpg;*.jpeg;*.jpe;*.jfif) "
                                 "(*.jpg *.jpeg *.jpe *.jfif)"),
                  QStringLiteral("Bitmaps (*.bmp) (*.bmp)"),
                  QStringLiteral("Portable Network Graphic (*.png) (*.png)"),
                  QString::fromUtf8("Все файлы (*.*) (*)"),
              }));
}

// The layout at the designed size and on a small screen, with the labels as
// start-up leaves them, after calculations with large doses, and with the
// longest text a result label can hold: every named control lies inside each
// control that holds it, no two visible ones overlap, and no page scrolls.
enum class Labels { AtStart, AfterLargeDoses, Longest };

// One run of the layout test: the window size to set and the state of the result labels to check
// it in.
struct LayoutCase {
    QSize window;
    Labels labels;
};

// The parameter is a LayoutCase and not a Locale, so the layout is checked per size and label
// state, not once per notation.
class WindowLayout : public WindowTest, public ::testing::WithParamInterface<LayoutCase> {
protected:
    // Brings the result labels into the wanted state; AtStart needs no change. It returns void
    // because the ASSERT macros can be used only in functions that do.
    void fill(Labels labels) {
        if (labels == Labels::AfterLargeDoses) {
            // 90 translocations in 100 cells over 24 hours: doses above 10 Gy.
            dicentricPage().Edit1dic->setText(QStringLiteral("90"));
            dicentricPage().Edit6dic->setText(QStringLiteral("24"));
            // click() works on a button whose page is not in front, so the three pages can be
            // calculated without switching tabs.
            dicentricPage().Button1dic->click();
            fishPage().Edit1->setText(QStringLiteral("90"));
            fishPage().Edit6->setText(QStringLiteral("24"));
            fishPage().Button1->click();
            multiPage().Edit1multi->setText(QStringLiteral("90"));
            multiPage().Edit6multi->setText(QStringLiteral("24"));
            multiPage().Button1multi->click();
            // A message would mean a calculation was refused, leaving short texts in the labels
            // and the layout check without its purpose.
            ASSERT_TRUE(desktop().messages.empty());
            // Guards the premise of this case: from 10 Gy on, a dose has a second digit before the
            // separator, so 10.123456 takes 9 characters where 1.850000 takes 8.
            ASSERT_TRUE(dicentricPage().state.DoseUpperDic >= 10 &&
                        fishPage().state.DoseUpper >= 10);
        } else if (labels == Labels::Longest) {
            // Writes the text straight into the labels, without calculating, so the width tested
            // does not depend on what the formulas can yield.
            for (ResultLabel *label : form().resultLabels())
                label->setText(inNotation(QStringLiteral("9999.999999")));
        }
    }
};

namespace {

// Qt names some of its internal children with the prefix qt_, such as a scroll area's viewport.
// Those and unnamed widgets are left out of the layout check.
bool isNamed(const QWidget *w) {
    return !w->objectName().isEmpty() && !w->objectName().startsWith(QStringLiteral("qt_"));
}

// Nearest named ancestor, skipping viewports and unnamed containers on the way up. The search
// starts at the parent, so w is not its own holder; null means that no ancestor has a name.
QWidget *namedHolder(QWidget *w) {
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (isNamed(p))
            return p;
    }
    return nullptr;
}

// The whole rectangle of w in the holder's coordinates, clipped or not. mapTo requires the holder
// to be an ancestor of w.
QRect rectIn(QWidget *w, QWidget *holder) {
    return QRect(w->mapTo(holder, QPoint(0, 0)), w->size());
}

// The part of a widget's own rectangle that no widget between it and the
// holder clips away.
QRect visiblePart(QWidget *w, QWidget *holder, QScrollArea *scroll) {
    // Begins with the full rectangle and narrows it at each ancestor. A control at x 80 with width
    // 30 in a holder 100 wide shrinks to pixels 80 to 99, width 20, and so differs from rectIn.
    QRect visible = rectIn(w, holder);
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        // A scroll area shows its contents through the viewport, which is smaller than the area
        // itself when there is a frame or a scroll bar.
        const QRect clip = p == scroll ? rectIn(scroll->viewport(), holder) : rectIn(p, holder);
        visible &= clip;
        // Tested after the intersection, so the holder's own edges clip as well, while ancestors
        // above it do not.
        if (p == holder)
            break;
    }
    return visible;
}

} // namespace

// Builds the suffix of the test name, for example 1270x972_AtStart. GoogleTest accepts letters,
// digits and underscores there and needs the names to differ, so a new Labels value needs its own
// text here.
std::string layoutCaseName(const LayoutCase &c) {
    const std::string labels = c.labels == Labels::AtStart           ? "AtStart"
                               : c.labels == Labels::AfterLargeDoses ? "AfterLargeDoses"
                                                                     : "Longest";
    return std::to_string(c.window.width()) + "x" + std::to_string(c.window.height()) + "_" +
           labels;
}

TEST_P(WindowLayout, NothingOverlapsOrIsCutOff) {
    // The window starts maximized and has to leave that state before a size of its own can take
    // effect.
    form().showNormal();
    form().resize(GetParam().window);
    QApplication::processEvents();
    fill(GetParam().labels);
    // Lets the pages lay themselves out again around the new label texts before anything is
    // measured.
    QApplication::processEvents();
    for (int page = 0; page < 3; ++page) {
        // A page has to be in front for isVisible to be true for its controls; otherwise the loop
        // below would skip them.
        form().TabControl1->setCurrentIndex(page);
        QApplication::processEvents();
        auto *scroll = qobject_cast<QScrollArea *>(form().TabControl1->currentWidget());
        ASSERT_NE(scroll, nullptr);
        const std::string pageName = scroll->objectName().toStdString();
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << pageName;
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << pageName;

        // Groups the controls by their nearest named holder, so overlap is tested among neighbours
        // only. A control naturally lies over its holder and must not be compared with it.
        std::map<QWidget *, std::vector<QWidget *>> byHolder;
        for (QWidget *w : scroll->findChildren<QWidget *>()) {
            // The parts inside a combo box, such as its popup, are skipped, while the combo box
            // itself is checked.
            if (!isNamed(w) || !w->isVisible() || w->parentWidget()->inherits("QComboBox"))
                continue;
            QWidget *holder = namedHolder(w);
            ASSERT_NE(holder, nullptr);
            // The two rectangles are equal only if no widget up to the holder cuts a piece off.
            EXPECT_EQ(visiblePart(w, holder, scroll), rectIn(w, holder))
                << pageName << ": " << w->objectName().toStdString() << " is cut off in "
                << holder->objectName().toStdString();
            // A label's text must fit the label itself too.
            if (auto *label = qobject_cast<QLabel *>(w)) {
                EXPECT_GE(label->width(), label->sizeHint().width())
                    << w->objectName().toStdString() << " cuts its text \""
                    << label->text().toStdString() << '"';
            }
            byHolder[holder].push_back(w);
        }
        for (const auto &[holder, children] : byHolder) {
            for (std::size_t i = 0; i < children.size(); ++i) {
                // Starting at i + 1 takes each pair once and spares a control the comparison with
                // itself; four controls give six pairs.
                for (std::size_t j = i + 1; j < children.size(); ++j) {
                    // Controls may touch, since intersects needs a shared pixel: with width 10
                    // each, one at x 0 and one at x 10 do not overlap.
                    EXPECT_FALSE(
                        rectIn(children[i], holder).intersects(rectIn(children[j], holder)))
                        << pageName << ": " << children[i]->objectName().toStdString()
                        << " overlaps " << children[j]->objectName().toStdString();
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Window, WindowLayout,
                         ::testing::Values(LayoutCase{QSize(1270, 972), Labels::AtStart},
                                           LayoutCase{QSize(1270, 972), Labels::AfterLargeDoses},
                                           LayoutCase{QSize(1270, 972), Labels::Longest},
                                           LayoutCase{QSize(1024, 700), Labels::AtStart},
                                           LayoutCase{QSize(1024, 700), Labels::AfterLargeDoses},
                                           LayoutCase{QSize(1024, 700), Labels::Longest}),
                         [](const auto &info) { return layoutCaseName(info.param); });

// Leaving the maximized state gives the designed client area below the menu bar.
TEST_F(WindowTest, NormalWindowHasTheDesignedClientArea) {
    form().showNormal();
    QApplication::processEvents();
    EXPECT_EQ(form().centralWidget()->size(), QSize(1270, 947));
    // The client area is fixed and the height of the menu bar comes on top, which depends on style
    // and font; a bar of 25 pixels makes the window 1270 x 972.
    EXPECT_EQ(form().size(), QSize(1270, 947 + form().menuBar()->height()));
}

// Tab runs through a page's fields and buttons in the designed order, round
// and round, and stops nowhere else.
TEST_F(WindowTest, TabWalksEachPageThroughItsControlsOnly) {
    // Keeps the given order and stores null for a name that is not found; the ASSERT on each
    // page's list reports it later.
    const auto widgets = [this](std::initializer_list<const char *> names) {
        std::vector<QWidget *> found;
        for (const char *name : names)
            found.push_back(named(form(), name));
        return found;
    };
    std::vector<QWidget *> fish = widgets({"RadioButton1"});
    // The chromosome boxes and the colour buttons come from their arrays, so the order of those
    // arrays is part of the designed tab order.
    for (QCheckBox *box : fishPage().ChromosomeCheckBoxes)
        fish.push_back(box);
    for (QWidget *w : widgets({"ComboBoxAge", "Edit1", "Edit2", "Edit4", "Edit3", "Edit6", "EditT0",
                               "Edit5", "CheckBoxA", "Button1", "Button2"}))
        fish.push_back(w);
    std::vector<QWidget *> multi = widgets({"RadioButton1multi", "ComboBoxAgeMulti"});
    for (TColorButton *button : multiPage().ColorButtons)
        multi.push_back(button);
    for (QWidget *w :
         widgets({"Edit1multi", "Edit2multi", "Edit4multi", "Edit3multi", "Edit6multi",
                  "EditT0multi", "Edit5multi", "CheckBoxAmulti", "Button1multi", "Button2multi"}))
        multi.push_back(w);
    const std::pair<QWidget *, std::vector<QWidget *>> pages[] = {
        {form().TabSheet3, widgets({"Edit1dic", "Edit2dic", "Edit4dic", "Edit3dic", "Edit6dic",
                                    "EditT0dic", "Edit5dic", "Button1dic", "Button2dic"})},
        {form().TabSheet1, fish},
        {form().TabSheet2, multi},
    };
    // Names a widget for the failure text. It has to accept null, because focusWidget() returns
    // null when nothing has the focus; unnamed widgets are given by class and colour buttons by
    // position.
    const auto describe = [](QWidget *w) {
        if (!w)
            return std::string("nothing");
        if (auto *button = qobject_cast<TColorButton *>(w))
            return "colour button at y " + std::to_string(button->y());
        return w->objectName().isEmpty() ? std::string(w->metaObject()->className())
                                         : w->objectName().toStdString();
    };
    // Qt reports a focus widget only while one of the program's windows is active.
    form().activateWindow();
    QApplication::processEvents();
    for (const auto &[page, designed] : pages) {
        form().TabControl1->setCurrentWidget(page);
        QApplication::processEvents();
        // Has to come before the filter below, which calls isVisible on each entry.
        ASSERT_TRUE(std::find(designed.begin(), designed.end(), nullptr) == designed.end());
        // A field hidden by the background choice (the entered A while the age
        // background is in effect) is passed by.
        std::vector<QWidget *> chain;
        // Visibility is taken after the page has come to the front; before that the controls would
        // count as invisible and the chain would be empty.
        std::copy_if(designed.begin(), designed.end(), std::back_inserter(chain),
                     [](QWidget *w) { return w->isVisible(); });
        chain.front()->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), chain.front());
        // Runs one step past the last widget, and the remainder closes the ring: with 9 widgets,
        // step 9 expects index 0 again.
        for (std::size_t i = 1; i <= chain.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *expected = chain[i % chain.size()];
            // Stops at the first wrong widget, since the key presses after it would start from the
            // wrong place and fail as well.
            ASSERT_EQ(QApplication::focusWidget(), expected)
                << page->objectName().toStdString() << ": Tab after " << describe(chain[i - 1])
                << " went to " << describe(QApplication::focusWidget()) << ", not "
                << describe(expected);
        }
    }
}

// The built-in icon is the picture in resources/icons, pixel for pixel.
TEST(WindowIcon, BuiltInIconIsTheProgramsPicture) {
    // Read from the source tree through a path fixed at compile time, so the test needs the
    // sources in place when it runs.
    const QImage picture(QStringLiteral(KARVELA_SOURCE_DIR "/resources/icons/karvela.png"));
    ASSERT_FALSE(picture.isNull());
    const QIcon icon = karvela::builtInIcon();
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{picture.size()});
    // Both images are brought to the same pixel format, so a difference means different pixels and
    // not different storage.
    EXPECT_EQ(icon.pixmap(picture.size()).toImage().convertToFormat(QImage::Format_ARGB32),
              picture.convertToFormat(QImage::Format_ARGB32));
}

// Runs the event loop until the window has painted and the turn after it, in
// which the theme's icon is looked up, has passed.
void processFirstFrame(QWidget *window) {
    QElapsedTimer waited;
    waited.start();
    // The child named ThemeIconWatch marks the lookup as still pending, and its disappearance ends
    // the wait. The limit of 5000 ms keeps a window that does not paint from hanging the test.
    while (window->findChild<QObject *>(QStringLiteral("ThemeIconWatch")) &&
           waited.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents does not carry out deleteLater, so those deletions are delivered by hand;
        // an object waiting for one would otherwise still be found by the loop condition.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The window icon is the desktop theme's when the theme has one, looked up once
// the window has painted its first frame; without one, the icon built in.
TEST_F(WindowTest, TheWindowIconIsTheThemesWhenThereIsOne) {
    const QIcon builtIn = QApplication::windowIcon();
    EXPECT_FALSE(builtIn.isNull());
    // QIcon::name() is empty for an icon that was not taken from a theme, which is how these tests
    // tell the two kinds apart.
    EXPECT_TRUE(builtIn.name().isEmpty());
    EXPECT_EQ(builtIn.availableSizes(), QList<QSize>{QSize(40, 40)});

    // Search paths and theme name belong to the whole process, so they are kept here and put back
    // at the end for the tests that follow.
    const QStringList previousPaths = QIcon::themeSearchPaths();
    const QString previousTheme = QIcon::themeName();
    QTemporaryDir icons;
    QDir(icons.path()).mkpath(QStringLiteral("lab/48x48/apps"));
    QFile index(icons.filePath(QStringLiteral("lab/index.theme")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    // Qt needs this index to recognise the folder as a theme; the entry under Directories has to
    // match both the section name and the folder created above.
    index.write("[Icon Theme]\nName=lab\nDirectories=48x48/apps\n\n"
                "[48x48/apps]\nSize=48\nType=Fixed\n");
    // Closing writes the buffered text to disk before Qt reads the theme.
    index.close();
    QImage picture(48, 48, QImage::Format_ARGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(
        picture.save(icons.filePath(QStringLiteral("lab/48x48/apps/org.karvela.Karvela.png"))));

    // The icon found in a theme is looked up again whenever the theme changes:
    // it is looked at before the test's theme goes away.
    QIcon::setThemeSearchPaths({icons.path()});
    // The theme is in place before the window starts, because the lookup takes place during its
    // first frames.
    QIcon::setThemeName(QStringLiteral("lab"));
    std::unique_ptr<TForm1> started(startUp());
    // The theme already offers the icon at this point, so an empty name shows that start-up itself
    // did not wait for the lookup.
    EXPECT_TRUE(QApplication::windowIcon().name().isEmpty()) << "looked up before the first frame";
    processFirstFrame(started.get());
    EXPECT_EQ(QApplication::windowIcon().name(), QStringLiteral("org.karvela.Karvela"));
    // The sample is the middle of the 48 x 48 picture, whose plain dark green tells it from the
    // built-in icon.
    EXPECT_EQ(QApplication::windowIcon().pixmap(48).toImage().pixelColor(24, 24),
              QColor(Qt::darkGreen));
    // Destroys the window while the test's theme is still set; left to the end of the scope, it
    // would outlive the theme.
    started.reset();
    QIcon::setThemeName(previousTheme);
    QIcon::setThemeSearchPaths(previousPaths);
}

// A theme without the program's icon leaves the one built in.
TEST_F(WindowTest, WithoutAThemeIconTheBuiltInOneStays) {
    const QStringList previousPaths = QIcon::themeSearchPaths();
    QTemporaryDir empty;
    // An empty folder as the one search path offers no theme with the program's icon.
    QIcon::setThemeSearchPaths({empty.path()});
    std::unique_ptr<TForm1> started(startUp());
    processFirstFrame(started.get());
    EXPECT_TRUE(QApplication::windowIcon().name().isEmpty());
    // 40 x 40 is the size of the built-in icon, so together with the empty name it shows that the
    // lookup left the icon in place.
    EXPECT_EQ(QApplication::windowIcon().availableSizes(), QList<QSize>{QSize(40, 40)});
    started.reset();
    QIcon::setThemeSearchPaths(previousPaths);
}
