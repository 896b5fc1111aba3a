// SPDX-License-Identifier: GPL-3.0-or-later
// A seeded monkey on the real window: a few thousand random user actions per
// run (typing and pasting into the fields, every button, check box, radio
// button and colour button, the age lists, page switches, resizes, copies and
// plot saves), with the window's invariants checked after each of them.
//
// A failure names the seed, the action and the actions that led to it; a
// crash leaves at least the name of the row, which holds the seed. On one
// build (the standard library draws the numbers) the same seed replays the
// same sequence. KARVELA_MONKEY_SEED=<n> runs every row with another seed, to
// replay one found elsewhere or to explore; KARVELA_MONKEY_LOG=1 prints every
// action and the messages it raised.
#include "window_fixture.h"

#include "core/assessment/case_assessment.h"
#include "gui/assessment/case_assessment_window.h"
#include "gui/assessment/cases_model.h"
#include "gui/assessment/result_text.h"
#include "gui/calibration/calibration_window.h"
#include "gui/widgets/color_button.h"
#include "gui/widgets/plot_picture.h"
#include "gui/widgets/result_label.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace karvela;
using namespace karvela::test;

namespace {

// Two seeded drivers draw weighted random actions from a std::mt19937, carry them out on the real
// windows and then compare what is shown with the program's state. Dialog answers are queued
// before an action; counts taken beforehand tell which messages and dialogs are new. Faults gather
// in m_faults, and the first ones end the run with the recent steps and a replay command. The
// first driver sees the main window through one PageView per page; the second adds a watchdog
// thread and recomputes the held results itself. An added or moved draw changes the rest of a
// seed's sequence.
struct MonkeyRun {
    const char *name;
    std::uint32_t seed;
    Locale locale;
    int actions;
};

// Short enough together to keep the whole monkey around a minute.
const MonkeyRun Runs[] = {
    {"Seed17Point", 17, Locale::Point, 3000},
    {"Seed4242Comma", 4242, Locale::Comma, 3000},
    {"Seed90210Point", 90210, Locale::Point, 3000},
    {"Seed31337Comma", 31337, Locale::Comma, 3000},
};

// GoogleTest finds this function through the argument's namespace and prints the row's name in its
// reports instead of the raw bytes of the struct.
void PrintTo(const MonkeyRun &run, std::ostream *out) {
    *out << run.name;
}

std::string runName(const ::testing::TestParamInfo<MonkeyRun> &info) {
    return info.param.name;
}

// toUInt leaves ok false for a variable that is unset, empty, negative or no number, and then the
// row's own seed stands. A value that can be read, 0 included, replaces the seed alone: notation
// and number of actions remain the row's, so a replay has to name the right row as well.
std::uint32_t seedOf(const MonkeyRun &run) {
    bool ok = false;
    const uint seed = qEnvironmentVariable("KARVELA_MONKEY_SEED").toUInt(&ok);
    return ok ? seed : run.seed;
}

// Characters a user may type or paste: mostly digits, both separators, a
// sign, letters (among them an exponent), a blank and characters beyond
// 7-bit ASCII.
const QString Alphabet = QStringLiteral("0123456789012345678901234567890..,,-aeEx é€µ");

// Texts that sit on the edges of the fields' rules and of the arithmetic.
const QString EdgeTexts[] = {
    QString(),
    QStringLiteral("0"),
    QStringLiteral("00"),
    QStringLiteral("000000"),
    QStringLiteral("0.0"),
    QStringLiteral("0,0"),
    QStringLiteral("."),
    QStringLiteral(","),
    QStringLiteral("1"),
    QStringLiteral("3"),
    QStringLiteral("4"),
    QStringLiteral("20"),
    QStringLiteral("100"),
    QStringLiteral("2"),
    QStringLiteral("999999"),
    QStringLiteral("1000000"),
    QStringLiteral("2147483648"),
    QStringLiteral("0.0001"),
    QStringLiteral("0,0001"),
    QStringLiteral(".00001"),
    QStringLiteral(",00001"),
    QStringLiteral(".000000001"),
    QStringLiteral(",000000001"),
    QStringLiteral("99999.9"),
    QStringLiteral("99999,9"),
    QStringLiteral("1.5"),
    QStringLiteral("1,5"),
    QStringLiteral("5."),
    QStringLiteral("5,"),
    QStringLiteral("0.04925"),
    QStringLiteral("0,04925"),
    QStringLiteral("-0.5"),
    QStringLiteral("1e5"),
    QStringLiteral(" 7"),
    QStringLiteral("1.2.3"),
    QStringLiteral("1,2,3"),
    QStringLiteral("12345678901"),
    QStringLiteral("µ"),
};

// One page's controls and state, as the invariants need them.
struct PageView {
    // The view owns nothing: it points at widgets and state of the form and is valid only while
    // the form lives. Values are read through the pointers at each check, so a check sees the
    // state as it is then and not as it was when the view was filled.
    QString name;
    QWidget *sheet = nullptr;
    // n, N, beta, alpha, A, t, t0
    std::array<QLineEdit *, 7> fields{};
    QPushButton *calculate = nullptr;
    QPushButton *plotting = nullptr;
    // Plotting... must leave this set and Calculate must leave it clear; checkWindow holds the
    // page to both.
    const bool *plotRequested = nullptr;
    // D(lower), D, D(upper)
    std::array<karvela::ResultLabel *, 3> doseLabels{};
    // Runs index for index beside doseLabels, lower bound first and upper bound last. checkDoses
    // takes the order for granted, and checkCalculation pairs label i with dose i.
    std::array<const double *, 3> doses{};
    // Every label a calculation that computed writes, with the value it shows.
    std::vector<std::pair<karvela::ResultLabel *, const double *>> computed;
    // The labels a refused calculation sets to a plain "0".
    std::vector<karvela::ResultLabel *> zeroedWhenRefused;
    // The result labels that lie on this page's sheet. copyResult picks one of them at random, so
    // the list must not be empty.
    std::vector<karvela::ResultLabel *> labels;

    // These positions follow the order in which describePages fills fields: 0 is n, 5 is t and 6
    // is t0. A change of that order has to be made here and in isCountField too.
    QLineEdit *counted() const { return fields[0]; }
    QLineEdit *time() const { return fields[5]; }
    QLineEdit *time0() const { return fields[6]; }
};

// n and N, the first two fields, take whole numbers; the five after them take decimals and so
// admit one separator.
bool isCountField(int index) {
    return index < 2;
}

// The digits of a field that the validation let through, all zeros.
bool readsZero(const QString &text) {
    // Tells a zero from a text without any digit. "000" and "0,00" read as zero because separators
    // are passed over; "" and "," do not, since no digit was met; "0.01" is turned down at its 1.
    bool digit = false;
    for (QChar c : text) {
        if (c.isDigit()) {
            if (c != QLatin1Char('0'))
                return false;
            digit = true;
        }
    }
    return digit;
}

QString quoted(const QString &text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString keyName(int key) {
    switch (key) {
    case Qt::Key_Backspace:
        return QStringLiteral("<BS>");
    case Qt::Key_Delete:
        return QStringLiteral("<Del>");
    case Qt::Key_Left:
        return QStringLiteral("<Left>");
    case Qt::Key_Right:
        return QStringLiteral("<Right>");
    case Qt::Key_Up:
        return QStringLiteral("<Up>");
    case Qt::Key_Down:
        return QStringLiteral("<Down>");
    case Qt::Key_Home:
        return QStringLiteral("<Home>");
    case Qt::Key_End:
        return QStringLiteral("<End>");
    case Qt::Key_PageUp:
        return QStringLiteral("<PgUp>");
    case Qt::Key_PageDown:
        return QStringLiteral("<PgDn>");
    case Qt::Key_Tab:
        return QStringLiteral("<Tab>");
    case Qt::Key_Backtab:
        return QStringLiteral("<Shift+Tab>");
    case Qt::Key_Space:
        return QStringLiteral("<Space>");
    default:
        return QStringLiteral("<?>");
    }
}

// What one directory holds: names with size and time of change.
QStringList listing(const QString &path) {
    QStringList entries;
    // Hidden and system entries are asked for as well, so that a dot file, a FIFO or a broken link
    // left behind is listed too.
    const QFileInfoList infos = QDir(path).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &info : infos)
        entries << info.fileName() + QLatin1Char(' ') + QString::number(info.size()) +
                       QLatin1Char(' ') + info.lastModified().toString(Qt::ISODateWithMs);
    return entries;
}

// The offscreen platform says for every menu that opens that it cannot raise
// it or grab the keyboard; thousands of those lines would bury a report. This
// keeps them out while it lives.
class PopupNoiseFilter {
public:
    // A Qt message handler is a plain function with no object behind it, so the handler to go back
    // to is kept in a static member. Only one filter may live at a time: a second would store
    // filter() itself as the previous handler, and the first message passed on would make it call
    // itself without end.
    PopupNoiseFilter() { s_previous = qInstallMessageHandler(&PopupNoiseFilter::filter); }
    ~PopupNoiseFilter() { qInstallMessageHandler(s_previous); }
    PopupNoiseFilter(const PopupNoiseFilter &) = delete;
    PopupNoiseFilter &operator=(const PopupNoiseFilter &) = delete;

private:
    static void filter(QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (message.startsWith(QStringLiteral("This plugin does not support")))
            return;
        if (s_previous)
            s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace

class Monkey : public WindowTest, public ::testing::WithParamInterface<MonkeyRun> {
protected:
    // Members are initialised in the order they are declared, not in the order listed here: m_seed
    // has to stay declared before m_random, which is seeded from it. The base class has built the
    // form in the row's notation by the time the body runs, so the separator and the pages can be
    // read from it.
    Monkey()
        : WindowTest(GetParam().locale), m_seed(seedOf(GetParam())), m_random(m_seed),
          m_previousDirectory(QDir::currentPath()) {
        // Anything written by a relative name would land here and be seen.
        QDir::setCurrent(m_workingDirectory.path());
        m_log = !qEnvironmentVariableIsEmpty("KARVELA_MONKEY_LOG");
        m_separator = QLatin1Char(form().decimalSeparator());
        describePages();
        // At least one digit, the separator and exactly six decimals: with the point "3.180000"
        // passes, while "3.18" and ".180000" do not. The separator is escaped because a bare point
        // in a pattern would match any character.
        m_number =
            QRegularExpression(QStringLiteral("^[0-9]+") + QRegularExpression::escape(m_separator) +
                               QStringLiteral("[0-9]{6}$"));
        m_countText = QRegularExpression(QStringLiteral("^[0-9]*$"));
        // A field may be left half filled, so nothing is demanded on either side of the separator:
        // "", "5." and ".00001" all pass with the point, "1.2.3" and "-0.5" do not.
        m_decimalText =
            QRegularExpression(QStringLiteral("^[0-9]*") + QRegularExpression::escape(m_separator) +
                               QStringLiteral("?[0-9]*$"));
    }
    // The body runs before the members are destroyed, so the process has already left the
    // temporary working directory when m_workingDirectory removes it, and the next test starts
    // from the folder this one found.
    ~Monkey() override { QDir::setCurrent(m_previousDirectory); }

    // Runs the actions; the first broken invariant ends the run.
    void run();
    // Nothing was written outside the folder the save dialogs pointed into.
    void checkFiles();

    PopupNoiseFilter m_popupNoise;
    QTemporaryDir m_workingDirectory;
    QTemporaryDir m_saveFolder;

private:
    // The kind decides what act() does and also which rules checkWindow applies afterwards. A new
    // kind needs a case in act(), a weight in run() and, if it may alter a result label, a place
    // in changesResults.
    enum class Kind {
        Type,
        Paste,
        Clear,
        Calculate,
        Plotting,
        Chromosome,
        Colour,
        Sex,
        EnteredBackground,
        Age,
        SwitchPage,
        Resize,
        Copy,
        SavePlot,
        Keyboard,
    };

    // The weight is a share of the sum for the page in front and not a percentage. The common
    // weights add up to 68, so on the dicentric page typing, with 16, is about 24 actions in 100.
    struct Action {
        Kind kind;
        int weight;
    };

    // Both ends can be drawn, and low must not be above high. The distribution is made anew for
    // each call and keeps nothing between calls, so a result depends on the state of m_random
    // alone.
    int uniform(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(m_random);
    }
    // The draw runs from 1 to 100, so chance(0) is never true and chance(100) always is;
    // chance(35) is true for the draws 1 to 35. It takes a draw whatever the outcome.
    bool chance(int percent) { return uniform(1, 100) <= percent; }
    // The caller must pass at least one item: an empty list would ask for a number from 0 to -1,
    // which the distribution does not allow. The result refers into the list and lives no longer
    // than the list does.
    template <typename T> const T &pick(const std::vector<T> &items) {
        return items[static_cast<std::size_t>(uniform(0, static_cast<int>(items.size()) - 1))];
    }

    void describePages();
    PageView &pageInFront();
    QString randomText();
    QString pasteText();

    // Each action does what a user does and says in a few words what it did.
    QString act(Kind kind, PageView &page);
    QString typeIntoField(PageView &page);
    QString pasteIntoField(PageView &page);
    QString clearField(PageView &page);
    QString press(QPushButton *button);
    QString markChromosome();
    QString pickColour();
    QString chooseSex(PageView &page);
    QString toggleEnteredBackground(PageView &page);
    QString changeAge(PageView &page);
    QString switchPage();
    QString resizeWindow();
    QString copyResult(PageView &page);
    QString savePlot(PageView &page);
    QString pressKeyOnFocus();
    void clickField(QLineEdit *field);

    // The invariants; each adds what it finds broken to m_faults.
    void checkWindow(Kind kind, const PageView &page, const QStringList &labelsBefore,
                     std::size_t messagesBefore);
    void checkLabels();
    void checkPaintingLabels();
    void checkDoses();
    void checkFields();
    void checkMessages(Kind kind, std::size_t messagesBefore);
    void checkCalculation(const PageView &page, bool anyMessage);
    void checkSave(std::size_t messagesBefore);

    QStringList labelTexts();
    void fault(const QString &what) { m_faults << what; }
    std::string report(int index, const QString &what) const;

    std::uint32_t m_seed;
    bool m_log = false;
    std::mt19937 m_random;
    QString m_previousDirectory;
    // Names relative to m_saveFolder, entered when the dialog is answered and not when a file
    // appears. checkFiles accepts nothing in the folder that is not in this set.
    std::set<QString> m_savedNames;
    QChar m_separator;
    QRegularExpression m_number;
    QRegularExpression m_countText;
    QRegularExpression m_decimalText;
    // Filled once by describePages in the order dicentric, FISH, M-FISH. The action functions do
    // not count on the order: they tell the pages apart by their sheet.
    std::array<PageView, 3> m_pages;
    std::deque<QString> m_recent;
    QStringList m_faults;

    // What the last save asked the dialog to answer, checked afterwards.
    std::optional<QString> m_saveAnswer;
    // dialogsShown only grows during a run, so a larger size after the command means that this
    // save opened a dialog. Like m_pictureHadImage it is taken just before the command and has a
    // meaning for that one action only.
    std::size_t m_dialogsBefore = 0;
    bool m_pictureHadImage = false;
    QString m_copiedFrom;
};

INSTANTIATE_TEST_SUITE_P(Window, Monkey, ::testing::ValuesIn(Runs), runName);

void Monkey::describePages() {
    // Runs once, from the constructor. The three blocks below have to stay alike in layout: fields
    // in the order n, N, beta, alpha, A, t, t0, and doses from lower to upper, since the checks
    // treat the pages alike and address these arrays by index.
    TForm1 &f = form();
    PageView &dic = m_pages[0];
    dic.name = QStringLiteral("dicentric");
    dic.sheet = f.TabSheet3;
    dic.fields = {dicentricPage().Edit1dic, dicentricPage().Edit2dic, dicentricPage().Edit3dic,
                  dicentricPage().Edit4dic, dicentricPage().Edit5dic, dicentricPage().Edit6dic,
                  dicentricPage().EditT0dic};
    dic.calculate = dicentricPage().Button1dic;
    dic.plotting = dicentricPage().Button2dic;
    dic.plotRequested = &dicentricPage().state.PlotRequestedDic;
    dic.doseLabels = {dicentricPage().LabelDL2dic, dicentricPage().LabelD2dic,
                      dicentricPage().LabelDU2dic};
    dic.doses = {&dicentricPage().state.DoseLowerDic, &dicentricPage().state.DoseDic,
                 &dicentricPage().state.DoseUpperDic};
    dic.computed = {{dicentricPage().LabelFgDic, &dicentricPage().state.FDic},
                    {dicentricPage().LabelFgLDic, &dicentricPage().state.FLowerDic},
                    {dicentricPage().LabelFgUDic, &dicentricPage().state.FUpperDic},
                    {dicentricPage().LabelD2dic, &dicentricPage().state.DoseDic},
                    {dicentricPage().LabelDL2dic, &dicentricPage().state.DoseLowerDic},
                    {dicentricPage().LabelDU2dic, &dicentricPage().state.DoseUpperDic}};
    // Only the doses are demanded to read "0" after a refusal on this page. Nothing is said of its
    // other computed labels, so they may keep what an earlier calculation put there.
    dic.zeroedWhenRefused = {dicentricPage().LabelD2dic, dicentricPage().LabelDL2dic,
                             dicentricPage().LabelDU2dic};

    PageView &fish = m_pages[1];
    fish.name = QStringLiteral("FISH");
    fish.sheet = f.TabSheet1;
    fish.fields = {fishPage().Edit1, fishPage().Edit2, fishPage().Edit3, fishPage().Edit4,
                   fishPage().Edit5, fishPage().Edit6, fishPage().EditT0};
    fish.calculate = fishPage().Button1;
    fish.plotting = fishPage().Button2;
    fish.plotRequested = &fishPage().state.PlotRequested;
    fish.doseLabels = {fishPage().LabelDL2, fishPage().LabelD2, fishPage().LabelDU2};
    fish.doses = {&fishPage().state.DoseLower, &fishPage().state.Dose, &fishPage().state.DoseUpper};
    fish.computed = {{fishPage().LabelFf2, &fishPage().state.FFish},
                     {fishPage().LabelFfLower, &fishPage().state.FFishLower},
                     {fishPage().LabelFfUpper, &fishPage().state.FFishUpper},
                     {fishPage().LabelFg2, &fishPage().state.FGenome},
                     {fishPage().LabelFgL, &fishPage().state.FGenomeLower},
                     {fishPage().LabelFgU, &fishPage().state.FGenomeUpper},
                     {fishPage().LabelD2, &fishPage().state.Dose},
                     {fishPage().LabelDL2, &fishPage().state.DoseLower},
                     {fishPage().LabelDU2, &fishPage().state.DoseUpper}};
    // LabelFgL and LabelFgU belong to the computed labels but are not listed here, and their
    // counterparts are absent from the M-FISH list too: after a refusal the check demands nothing
    // of those two.
    fish.zeroedWhenRefused = {fishPage().LabelFf2, fishPage().LabelFfLower, fishPage().LabelFfUpper,
                              fishPage().LabelFg2, fishPage().LabelD2,      fishPage().LabelDL2,
                              fishPage().LabelDU2};

    PageView &multi = m_pages[2];
    multi.name = QStringLiteral("M-FISH");
    multi.sheet = f.TabSheet2;
    multi.fields = {multiPage().Edit1multi, multiPage().Edit2multi, multiPage().Edit3multi,
                    multiPage().Edit4multi, multiPage().Edit5multi, multiPage().Edit6multi,
                    multiPage().EditT0multi};
    multi.calculate = multiPage().Button1multi;
    multi.plotting = multiPage().Button2multi;
    multi.plotRequested = &multiPage().state.PlotRequestedMulti;
    multi.doseLabels = {multiPage().LabelDL2multi, multiPage().LabelD2multi,
                        multiPage().LabelDU2multi};
    multi.doses = {&multiPage().state.DoseLowerMulti, &multiPage().state.DoseMulti,
                   &multiPage().state.DoseUpperMulti};
    multi.computed = {{multiPage().LabelFf2multi, &multiPage().state.FFishMulti},
                      {multiPage().LabelFfLowermulti, &multiPage().state.FFishLowerMulti},
                      {multiPage().LabelFfUppermulti, &multiPage().state.FFishUpperMulti},
                      {multiPage().LabelFg2multi, &multiPage().state.FGenomeMulti},
                      {multiPage().LabelFgLmulti, &multiPage().state.FGenomeLowerMulti},
                      {multiPage().LabelFgUmulti, &multiPage().state.FGenomeUpperMulti},
                      {multiPage().LabelD2multi, &multiPage().state.DoseMulti},
                      {multiPage().LabelDL2multi, &multiPage().state.DoseLowerMulti},
                      {multiPage().LabelDU2multi, &multiPage().state.DoseUpperMulti}};
    multi.zeroedWhenRefused = {multiPage().LabelFf2multi,     multiPage().LabelFfLowermulti,
                               multiPage().LabelFfUppermulti, multiPage().LabelFg2multi,
                               multiPage().LabelD2multi,      multiPage().LabelDL2multi,
                               multiPage().LabelDU2multi};

    // Sorts the form's labels by the sheet they lie on, at whatever depth of layout. checkWindow
    // uses the same isAncestorOf test when it decides whether a changed label belongs to the page
    // of the action.
    for (karvela::ResultLabel *label : f.resultLabels()) {
        for (PageView &page : m_pages) {
            if (page.sheet->isAncestorOf(label))
                page.labels.push_back(label);
        }
    }
}

PageView &Monkey::pageInFront() {
    // Looked up again for every action, since a click on a tab or an arrow key may have changed
    // the page. run() calls this outside its try block, so the exception below ends the test at
    // once instead of becoming a fault in the report.
    for (PageView &page : m_pages) {
        if (form().TabControl1->currentWidget() == page.sheet)
            return page;
    }
    throw std::logic_error("no page in front");
}

QString Monkey::randomText() {
    // About one text in three is taken whole from the edge cases, which random characters would
    // hardly ever hit. The others have 0 to 9 characters, so an empty text can come from either
    // branch.
    if (chance(35))
        return EdgeTexts[uniform(0, static_cast<int>(std::size(EdgeTexts)) - 1)];
    QString text;
    const int length = uniform(0, 9);
    for (int i = 0; i < length; ++i)
        text += Alphabet[uniform(0, static_cast<int>(Alphabet.size()) - 1)];
    return text;
}

// Now and then the user pastes a result copied before.
QString Monkey::pasteText() {
    // With nothing copied yet the && stops before chance() and takes no draw. Swapping the two
    // conditions would keep the behaviour but give every seed another sequence from here on.
    if (!desktop().clipboard.isEmpty() && chance(15))
        return desktop().clipboard;
    return randomText();
}

void Monkey::clickField(QLineEdit *field) {
    // A click somewhere along the text puts the caret there.
    const int x = uniform(1, std::max(2, field->width() - 2));
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(x, field->height() / 2));
}

QString Monkey::typeIntoField(PageView &page) {
    QLineEdit *field = page.fields[static_cast<std::size_t>(uniform(0, 6))];
    // The click moves the focus and puts the caret somewhere in the old text, so the strokes that
    // follow land in front of, inside or behind what is there.
    clickField(field);
    QString keys;
    const int strokes = uniform(1, 7);
    for (int i = 0; i < strokes; ++i) {
        // One stroke in four deletes or moves the caret instead of typing. Mixed with characters
        // this reaches orders that typing at the end would not, such as a second separator put in
        // front of the first.
        if (chance(25)) {
            static const int Editing[] = {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Left,
                                          Qt::Key_Right,     Qt::Key_Home,   Qt::Key_End};
            const int key = Editing[uniform(0, static_cast<int>(std::size(Editing)) - 1)];
            QTest::keyClick(field, static_cast<Qt::Key>(key));
            keys += keyName(key);
            continue;
        }
        const QChar c = Alphabet[uniform(0, static_cast<int>(Alphabet.size()) - 1)];
        if (c.unicode() < 128) {
            QTest::keyClick(field, c.toLatin1());
        } else {
            // No key code of its own: what a keyboard layout or an input
            // method delivers as plain text.
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        keys += c;
    }
    return QStringLiteral("type %1 into %2").arg(quoted(keys), field->objectName());
}

QString Monkey::pasteIntoField(PageView &page) {
    QLineEdit *field = page.fields[static_cast<std::size_t>(uniform(0, 6))];
    const QString text = pasteText();
    // Ctrl+V reads Qt's clipboard, whereas copies made by the program are recorded in
    // desktop().clipboard. The text therefore has to be put here before the key is sent, even when
    // it came from the program's own copy.
    QGuiApplication::clipboard()->setText(text);
    clickField(field);
    // Three times in four the old text is selected first and replaced by the paste. Otherwise the
    // text goes in at the caret, where it joins what is already there and may run into the field's
    // greatest length.
    const bool replace = chance(75);
    if (replace)
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    return QStringLiteral("paste %1 %2 %3")
        .arg(quoted(text), replace ? QStringLiteral("over") : QStringLiteral("into"),
             field->objectName());
}

QString Monkey::clearField(PageView &page) {
    QLineEdit *field = page.fields[static_cast<std::size_t>(uniform(0, 6))];
    clickField(field);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    return QStringLiteral("clear ") + field->objectName();
}

QString Monkey::press(QPushButton *button) {
    QTest::mouseClick(button, Qt::LeftButton);
    return QStringLiteral("click ") + button->objectName();
}

QString Monkey::markChromosome() {
    // Boxes count from 1 in the log and from 0 in the array, so box 24 is index 23. The function
    // does not look which page is in front: run() offers this action on the FISH page only.
    const int k = uniform(1, 24);
    QCheckBox *box = fishPage().ChromosomeCheckBoxes[static_cast<std::size_t>(k - 1)];
    // On the box itself, not on the blank right of its caption.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
    return QStringLiteral("click chromosome box %1 -> %2")
        .arg(QString::number(k), !box->isEnabled()  ? QStringLiteral("disabled")
                                 : box->isChecked() ? QStringLiteral("marked")
                                                    : QStringLiteral("unmarked"));
}

QString Monkey::pickColour() {
    const int k = uniform(1, 24);
    TColorButton *button = multiPage().ColorButtons[static_cast<std::size_t>(k - 1)];
    // Stays empty when the user cancels the dialog, which is a different answer from any colour.
    std::optional<QColor> answer;
    QString chosen = QStringLiteral("cancel");
    if (!chance(15)) {
        // Fixed colours come up again and again, blue has a near neighbour one step away, and the
        // last entry is a colour some button already shows, so equal and barely different colours
        // both occur. The whole list is built even though one entry is used. C++ leaves open in
        // which order the three random components are drawn, so a replay in detail holds within
        // one build.
        const std::vector<QColor> colours = {
            QColor(0, 128, 0),
            QColor(255, 0, 0),
            QColor(0, 0, 255),
            QColor(255, 255, 0),
            QColor(0, 0, 254),
            QColor(uniform(0, 255), uniform(0, 255), uniform(0, 255)),
            multiPage().ColorButtons[static_cast<std::size_t>(uniform(0, 23))]->ButtonColor(),
        };
        answer = pick(colours);
        chosen = answer->name();
    }
    // Queued before the click, because the answer is wanted while the click is being handled. A
    // disabled button opens no dialog and leaves the answer unused; run() empties the queue before
    // the next action.
    desktop().colourAnswers.push_back(answer);
    QTest::mouseClick(button, Qt::LeftButton);
    return QStringLiteral("colour button %1 -> %2%3")
        .arg(QString::number(k), chosen,
             button->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
}

QString Monkey::chooseSex(PageView &page) {
    // The action is offered on the two painting pages only, so a page that is not FISH is taken to
    // be M-FISH here and in the next two functions.
    const bool fish = page.sheet == form().TabSheet1;
    QRadioButton *male = fish ? fishPage().RadioButton1 : multiPage().RadioButton1multi;
    QRadioButton *female = fish ? fishPage().RadioButton2 : multiPage().RadioButton2multi;
    QRadioButton *button = chance(50) ? male : female;
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
    return QStringLiteral("click %1 -> %2")
        .arg(button->objectName(),
             male->isChecked() ? QStringLiteral("male") : QStringLiteral("female"));
}

QString Monkey::toggleEnteredBackground(PageView &page) {
    QCheckBox *box =
        page.sheet == form().TabSheet1 ? fishPage().CheckBoxA : multiPage().CheckBoxAmulti;
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
    return QStringLiteral("click %1 -> %2")
        .arg(box->objectName(),
             box->isChecked() ? QStringLiteral("entered A") : QStringLiteral("A by age"));
}

QString Monkey::changeAge(PageView &page) {
    QComboBox *ages =
        page.sheet == form().TabSheet1 ? fishPage().ComboBoxAge : multiPage().ComboBoxAgeMulti;
    // Leaves before anything is drawn: on a disabled list this action costs the sequence no random
    // number.
    if (!ages->isEnabled())
        return QStringLiteral("%1 disabled, left alone").arg(ages->objectName());
    // The keyboard walks the list without opening it; a digit jumps to the
    // first item that begins with it.
    static const int Keys[] = {Qt::Key_Up,       Qt::Key_Down, Qt::Key_PageUp,
                               Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
    if (chance(25)) {
        const char digit = static_cast<char>('0' + uniform(1, 9));
        QTest::keyClick(ages, digit);
        return QStringLiteral("type %1 on %2 -> %3")
            .arg(QString(QLatin1Char(digit)), ages->objectName(), ages->currentText());
    }
    const int key = Keys[uniform(0, static_cast<int>(std::size(Keys)) - 1)];
    QTest::keyClick(ages, static_cast<Qt::Key>(key));
    return QStringLiteral("%1 on %2 -> %3")
        .arg(keyName(key), ages->objectName(), ages->currentText());
}

QString Monkey::switchPage() {
    QTabBar *tabs = form().TabControl1->tabBar();
    // The tab already in front may be drawn as well; the click then changes nothing, which the
    // checks accept.
    const int index = uniform(0, tabs->count() - 1);
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
    return QStringLiteral("click tab ") + tabs->tabText(index);
}

QString Monkey::resizeWindow() {
    if (chance(15)) {
        form().showMaximized();
        return QStringLiteral("maximize");
    }
    const int width = uniform(900, 1600);
    const int height = uniform(600, 1000);
    // The window may still be maximized from an earlier action, so it goes back to its normal
    // state before the new size is asked for.
    form().showNormal();
    form().resize(width, height);
    return QStringLiteral("resize to %1x%2").arg(QString::number(width), QString::number(height));
}

QString Monkey::copyResult(PageView &page) {
    karvela::ResultLabel *label = pick(page.labels);
    const QPoint at(label->width() / 2, label->height() / 2);
    // Goes to the label as an event, with its centre in the label's own and in screen coordinates,
    // so that the label's handling of context menus is exercised and not just the slot behind it.
    // The menu has to be open when sendEvent returns, as the next click is aimed at one of its
    // entries.
    QContextMenuEvent menuRequest(QContextMenuEvent::Mouse, at, label->mapToGlobal(at));
    QApplication::sendEvent(label, &menuRequest);
    // Choose "Copy" in the menu that opened, as the user would.
    QTest::mouseClick(form().PopupMenu1, Qt::LeftButton, Qt::NoModifier,
                      form().PopupMenu1->actionGeometry(form().MenuItem8).center());
    m_copiedFrom = label->objectName();
    return QStringLiteral("copy ") + label->objectName();
}

QString Monkey::savePlot(PageView &page) {
    const PlotPicture *picture = page.sheet == form().TabSheet1   ? fishPage().ImagePlot
                                 : page.sheet == form().TabSheet2 ? multiPage().ImagePlotMulti
                                                                  : dicentricPage().ImagePlotDic;
    // Read before the command, so that checkSave can tell whether a "No image" message was due.
    m_pictureHadImage = picture->hasImage();
    // The endings vary and one name has none, yet checkSave looks for JPEG contents under each of
    // them. The last name lies in a folder that must never come into being, so that save has to
    // fail with a message.
    static const QString Names[] = {
        QStringLiteral("plot.jpg"),           QStringLiteral("plot.png"),
        QStringLiteral("plot.bmp"),           QStringLiteral("plot"),
        QStringLiteral("Dose plot (2).jpeg"), QStringLiteral("Doza ΓΔ é.jpg"),
        QStringLiteral("missing/plot.jpg"),
    };
    m_saveAnswer.reset();
    QString answerText = QStringLiteral("cancel");
    if (!chance(15)) {
        const QString name = Names[uniform(0, static_cast<int>(std::size(Names)) - 1)];
        // Entered before it is known whether the save works: a name that was given may exist
        // afterwards but does not have to.
        m_savedNames.insert(name);
        m_saveAnswer = m_saveFolder.filePath(name);
        answerText = quoted(name);
    }
    desktop().fileAnswers.push_back(m_saveAnswer);
    m_dialogsBefore = desktop().dialogsShown.size();
    form().MenuItem6->trigger();
    return QStringLiteral("save %1 plot as %2").arg(page.name, answerText);
}

QString Monkey::pressKeyOnFocus() {
    static const int Keys[] = {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Space, Qt::Key_Space,
                               Qt::Key_Up,  Qt::Key_Down,    Qt::Key_Left,  Qt::Key_Right};
    // Space stands twice among the eight entries and so comes up in one stroke out of four; it is
    // the key that presses buttons and turns boxes.
    const int key = Keys[uniform(0, static_cast<int>(std::size(Keys)) - 1)];
    // The widget with the focus may have been disabled or hidden since, by a page switch or by a
    // box that governs it. The tab control takes the key in its place, and also when nothing has
    // the focus.
    QWidget *focus = form().focusWidget();
    if (!focus || !focus->isEnabled() || !focus->isVisible())
        focus = form().TabControl1;
    // Space on a colour button opens its dialog.
    desktop().colourAnswers.push_back(QColor(uniform(0, 255), uniform(0, 255), uniform(0, 255)));
    const QString where = focus->objectName().isEmpty()
                              ? QString::fromLatin1(focus->metaObject()->className())
                              : focus->objectName();
    // Qt reports Shift+Tab as the separate key Backtab with the shift modifier still set, so the
    // stroke is sent in that form.
    QTest::keyClick(focus, static_cast<Qt::Key>(key),
                    key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    return QStringLiteral("%1 on %2").arg(keyName(key), where);
}

QString Monkey::act(Kind kind, PageView &page) {
    switch (kind) {
    case Kind::Type:
        return typeIntoField(page);
    case Kind::Paste:
        return pasteIntoField(page);
    case Kind::Clear:
        return clearField(page);
    case Kind::Calculate:
        return press(page.calculate);
    case Kind::Plotting:
        return press(page.plotting);
    case Kind::Chromosome:
        return markChromosome();
    case Kind::Colour:
        return pickColour();
    case Kind::Sex:
        return chooseSex(page);
    case Kind::EnteredBackground:
        return toggleEnteredBackground(page);
    case Kind::Age:
        return changeAge(page);
    case Kind::SwitchPage:
        return switchPage();
    case Kind::Resize:
        return resizeWindow();
    case Kind::Copy:
        return copyResult(page);
    case Kind::SavePlot:
        return savePlot(page);
    case Kind::Keyboard:
        return pressKeyOnFocus();
    }
    // Each kind above returns, so this only gives the function a value on every path. There is no
    // default case, which lets a compiler warn about a kind that was forgotten.
    return {};
}

void Monkey::run() {
    const std::vector<Action> common = {
        {Kind::Type, 16},    {Kind::Paste, 9},      {Kind::Clear, 3},  {Kind::Calculate, 14},
        {Kind::Plotting, 7}, {Kind::SwitchPage, 6}, {Kind::Resize, 2}, {Kind::Copy, 5},
        {Kind::SavePlot, 2}, {Kind::Keyboard, 4},
    };
    const std::vector<Action> painting = {
        {Kind::Sex, 3},
        {Kind::EnteredBackground, 3},
        {Kind::Age, 4},
    };
    const int actions = GetParam().actions;
    for (int index = 0; index < actions; ++index) {
        PageView &page = pageInFront();
        // A copy for this action, widened by what the page in front offers. The weights add up to
        // 68 on the dicentric page and to 68 + 10 + 10 = 88 on each painting page, so one action
        // in nearly nine marks a chromosome on the FISH page or picks a colour on the M-FISH page.
        std::vector<Action> choices = common;
        if (page.sheet != form().TabSheet3)
            choices.insert(choices.end(), painting.begin(), painting.end());
        if (page.sheet == form().TabSheet1)
            choices.push_back({Kind::Chromosome, 10});
        if (page.sheet == form().TabSheet2)
            choices.push_back({Kind::Colour, 10});
        std::vector<int> weights;
        for (const Action &a : choices)
            weights.push_back(a.weight);
        // Draws an index with a chance of its weight over the sum. The index is used on choices,
        // so weights must hold one entry for each choice in the same order.
        std::discrete_distribution<std::size_t> choose(weights.begin(), weights.end());
        const Kind kind = choices[choose(m_random)].kind;

        // The labels and the message count are taken before the action and are all the checks know
        // of the earlier state; they have to stay ahead of act().
        const QStringList labelsBefore = labelTexts();
        const std::size_t messagesBefore = desktop().messages.size();
        // An answer that was queued but not asked for, such as a colour for a disabled button,
        // would otherwise be taken by the first dialog of a later action, and the log would no
        // longer say what happened.
        desktop().colourAnswers.clear();
        desktop().fileAnswers.clear();
        desktop().questionAnswers.clear();
        QString what;
        try {
            what = act(kind, page);
            // Lets the events that the action posted, such as layouts and repaints, run now, so
            // that the checks see their effect and the next action does not get the blame for it.
            QCoreApplication::processEvents();
        } catch (const std::exception &error) {
            // After an exception what is still empty and the step shows its number alone; the
            // fault then says what was thrown. The checks below run all the same.
            fault(QStringLiteral("exception: ") + QString::fromUtf8(error.what()));
        }
        // A menu or list left open would take the next click.
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        QString step = QString::number(index) + QStringLiteral(": ") + what;
        // Whatever was shown since the count was taken is put behind the step in brackets, so the
        // report tells which action raised which message.
        for (std::size_t i = messagesBefore; i < desktop().messages.size(); ++i)
            step += QStringLiteral(" [") + desktop().messages[i].text + QLatin1Char(']');
        if (m_log)
            std::fputs(qPrintable(step + QLatin1Char('\n')), stderr);
        m_recent.push_back(step);
        if (m_recent.size() > 15)
            m_recent.pop_front();

        checkWindow(kind, page, labelsBefore, messagesBefore);
        // FAIL returns from run() only. The test body goes on to checkFiles, so files written in
        // the wrong place are reported for a broken run as well.
        if (!m_faults.isEmpty())
            FAIL() << report(index, m_faults.join(QStringLiteral("\n  ")));
    }
}

QStringList Monkey::labelTexts() {
    // The texts follow the order of resultLabels(). checkWindow compares two such lists and the
    // labels themselves index by index, so the form has to return its labels in one fixed order.
    QStringList texts;
    for (const karvela::ResultLabel *label : form().resultLabels())
        texts << label->text();
    return texts;
}

void Monkey::checkWindow(Kind kind, const PageView &page, const QStringList &labelsBefore,
                         std::size_t messagesBefore) {
    if (!form().isVisible())
        fault(QStringLiteral("the window is no longer visible"));
    // None of the checks stops at a fault, so one report can hold several: a wrong dose, for
    // instance, may show up both in the order of the doses and in a label.
    checkLabels();
    checkPaintingLabels();
    checkDoses();
    checkFields();
    checkMessages(kind, messagesBefore);

    // Editing, switching, resizing, copying and saving change no result;
    // nothing a page does changes another page's results.
    const bool changesResults = kind == Kind::Calculate || kind == Kind::Plotting ||
                                kind == Kind::Chromosome || kind == Kind::Colour ||
                                kind == Kind::Sex || kind == Kind::EnteredBackground ||
                                kind == Kind::Age || kind == Kind::Keyboard;
    const QStringList labelsAfter = labelTexts();
    const auto labels = form().resultLabels();
    // page is the page the action began on. A key counts as able to change results because Space
    // may press the button or box that has the focus, but even then a label on another sheet must
    // stay as it was.
    for (int i = 0; i < labels.size(); ++i) {
        const bool onPage = page.sheet->isAncestorOf(labels[i]);
        if (labelsAfter[i] != labelsBefore[i] && (!changesResults || !onPage))
            fault(
                QStringLiteral("%1 changed from %2 to %3")
                    .arg(labels[i]->objectName(), quoted(labelsBefore[i]), quoted(labelsAfter[i])));
    }

    // The flag is held to its rule whether or not a message came up, so a refused calculation has
    // to clear it as well. What the labels read is judged only for a Calculate without a message.
    if (kind == Kind::Calculate) {
        if (*page.plotRequested)
            fault(page.name + QStringLiteral(": Calculate left the plot flag set"));
        checkCalculation(page, desktop().messages.size() != messagesBefore);
    }
    if (kind == Kind::Plotting && !*page.plotRequested)
        fault(page.name + QStringLiteral(": Plotting... left the plot flag clear"));
    if (kind == Kind::Copy &&
        desktop().clipboard != form().findChild<QLabel *>(m_copiedFrom)->text())
        fault(QStringLiteral("the clipboard holds %1, %2 reads %3")
                  .arg(quoted(desktop().clipboard), m_copiedFrom,
                       quoted(form().findChild<QLabel *>(m_copiedFrom)->text())));
    if (kind == Kind::SavePlot)
        checkSave(messagesBefore);
}

// Every result label reads "0" or a number with six decimals in the notation
// in effect; only fp reads "1", when all chromosomes are marked.
void Monkey::checkLabels() {
    for (const karvela::ResultLabel *label : form().resultLabels()) {
        const QString text = label->text();
        if (text == QStringLiteral("0") || m_number.match(text).hasMatch())
            continue;
        if (label == fishPage().LabelFPValue && text == QStringLiteral("1"))
            continue;
        fault(QStringLiteral("%1 reads %2").arg(label->objectName(), quoted(text)));
    }
}

// fp, K and A_age always show the painting state of their page.
void Monkey::checkPaintingLabels() {
    TForm1 &f = form();
    const auto expect = [this](const QLabel *label, const QString &text) {
        if (label->text() != text)
            fault(QStringLiteral("%1 reads %2, its state says %3")
                      .arg(label->objectName(), quoted(label->text()), quoted(text)));
    };
    const QString zero = QStringLiteral("0");
    // With K at 0 the labels do not go through ResultText: K reads a plain "0", and fp reads "1"
    // or "0". The bound leaves room for rounding in Fp, so that 0.999999 still counts as all
    // chromosomes while 0.9999 does not.
    if (fishPage().state.K != 0) {
        expect(fishPage().LabelFPValue, f.ResultText(fishPage().state.Fp));
        expect(fishPage().LabelKValue, f.ResultText(fishPage().state.K));
    } else {
        expect(fishPage().LabelFPValue, fishPage().state.Fp > 0.99999 ? QStringLiteral("1") : zero);
        expect(fishPage().LabelKValue, zero);
    }
    expect(multiPage().LabelKValuemulti,
           multiPage().state.KMulti != 0 ? f.ResultText(multiPage().state.KMulti) : zero);
    expect(multiPage().ColourCountLabel, QString::number(multiPage().state.CountOfColours));
    expect(fishPage().LabelCRTValue, f.ResultText(fishPage().state.AAge));
    expect(multiPage().LabelCRTValueMulti, f.ResultText(multiPage().state.AAgeMulti));
}

void Monkey::checkDoses() {
    for (const PageView &page : m_pages) {
        const double lower = *page.doses[0];
        const double dose = *page.doses[1];
        const double upper = *page.doses[2];
        for (double d : {lower, dose, upper}) {
            // Tested before the order, so that a value that is not a number gets a message of its
            // own. An infinite bound could otherwise pass as well in order.
            if (!std::isfinite(d) || d < 0) {
                fault(page.name + QStringLiteral(": a dose is negative or not finite"));
                return;
            }
        }
        // Equal values are in order, which lets through the three zeros of a page that has not
        // computed anything yet.
        if (!(lower <= dose && dose <= upper))
            fault(page.name + QStringLiteral(": the doses are out of order: %1, %2, %3")
                                  .arg(form().ResultText(lower), form().ResultText(dose),
                                       form().ResultText(upper)));
    }
}

// Whatever was typed or pasted, a field keeps only what its validation
// lets stand: digits, and in a decimal field one separator of the notation.
void Monkey::checkFields() {
    for (const PageView &page : m_pages) {
        for (std::size_t i = 0; i < page.fields.size(); ++i) {
            const QLineEdit *field = page.fields[i];
            const QRegularExpression &allowed =
                isCountField(static_cast<int>(i)) ? m_countText : m_decimalText;
            // The length is tested apart from the pattern, because a pasted text could have the
            // right form and still be longer than the field allows.
            if (!allowed.match(field->text()).hasMatch() ||
                field->text().size() > field->maxLength())
                fault(
                    QStringLiteral("%1 holds %2").arg(field->objectName(), quoted(field->text())));
        }
    }
}

void Monkey::checkMessages(Kind kind, std::size_t messagesBefore) {
    // Messages are compared letter for letter, blanks included: the two "Cell" texts differ in
    // nothing but the blank at the end. A change to the wording in the program has to be made here
    // too.
    static const QStringList Known = {
        QStringLiteral("Sorry, It is not entered one or more parametres."),
        QStringLiteral("Sorry, \"Cell\" it can not be equal to zero. "),
        QStringLiteral("Sorry, \"Cell\" it can not be equal to zero."),
        QStringLiteral("Sorry, \"Beta\" it can not be equal to zero. "),
        QStringLiteral("Sorry, \"t0\" it can not be equal to zero."),
        QStringLiteral("Sorry, Any chromosome is noted."),
        QStringLiteral("Sorry, All chromosomes cannot be noted."),
        QStringLiteral("It is not entered one or more parametres."),
    };
    // The first character is whatever the user typed, so any single one is accepted in front of
    // the fixed words.
    static const QRegularExpression Inadmissible(QStringLiteral("^.- an inadmissible symbol$"));
    static const QRegularExpression Unreadable(QStringLiteral(
        "^Sorry, the value of \"(Beta|Alpha|A|t|t0)\" cannot be read as a number\\.$"));
    const QString manyTimes =
        QString(m_separator) + QStringLiteral("- this symbol is entered many times");
    const auto &messages = desktop().messages;
    for (std::size_t i = messagesBefore; i < messages.size(); ++i) {
        const FakePlatform::Message &m = messages[i];
        if (m.kind == FakePlatform::Message::Kind::Error) {
            // Error boxes are accepted from a save alone, and only with the caption and text that
            // belong together. The same box after any other action is a fault, however well its
            // text is known.
            const bool known = kind == Kind::SavePlot &&
                               ((m.caption == QStringLiteral("No image") &&
                                 m.text == QStringLiteral("Please draw the plot, before save")) ||
                                (m.caption == QStringLiteral("Error") &&
                                 m.text.startsWith(QStringLiteral("Error: "))));
            if (!known)
                fault(QStringLiteral("unexpected error box %1: %2")
                          .arg(quoted(m.caption), quoted(m.text)));
            continue;
        }
        if (Known.contains(m.text) || m.text == manyTimes ||
            Inadmissible.match(m.text).hasMatch() || Unreadable.match(m.text).hasMatch())
            continue;
        fault(QStringLiteral("unexpected warning ") + quoted(m.text));
    }
}

// A Calculate that said nothing either computed, met n = 0, or was refused
// for a protracted time that reads zero; each leaves its own trace.
void Monkey::checkCalculation(const PageView &page, bool anyMessage) {
    // After a message the labels depend on where the calculation stopped, so nothing is asked of
    // them here; the checks that hold at all times have already run.
    if (anyMessage)
        return;
    const auto expect = [this, &page](const karvela::ResultLabel *label, const QString &text,
                                      const char *why) {
        if (label->text() != text)
            fault(QStringLiteral("%1: after a Calculate without message (%2), %3 reads %4, "
                                 "expected %5")
                      .arg(page.name, QLatin1String(why), label->objectName(),
                           quoted(label->text()), quoted(text)));
    };
    // Looked at before the time, so a page with both n = 0 and t = 0 is judged by this rule. A
    // computed zero goes through ResultText, whereas the refusal further down must write the bare
    // text "0".
    if (readsZero(page.counted()->text())) {
        for (std::size_t i = 0; i < 3; ++i) {
            expect(page.doseLabels[i], form().ResultText(0), "n = 0");
            if (*page.doses[i] != 0)
                fault(page.name + QStringLiteral(": n = 0 left a dose"));
        }
        return;
    }
    const QString t = page.time()->text();
    const bool protracted =
        !t.isEmpty() && t != QStringLiteral("0") && !page.time0()->text().isEmpty();
    // A bare "0" in t, or an empty t or t0, does not count as protracted, and the page must have
    // computed as usual. What is left are texts like "00" or "0,0": not the bare "0", yet zero in
    // value. Those are refused without a message, with the listed labels at "0" and all three
    // doses at 0.
    if (protracted && readsZero(t)) {
        for (const karvela::ResultLabel *label : page.zeroedWhenRefused)
            expect(label, QStringLiteral("0"), "t = 0");
        for (const double *dose : page.doses) {
            if (*dose != 0)
                fault(page.name + QStringLiteral(": t = 0 left a dose"));
        }
        return;
    }
    // After a real computation each label must show the state's present value, so a label that was
    // not refreshed is found even if its text has the right form.
    for (const auto &[label, value] : page.computed)
        expect(label, form().ResultText(*value), "computed");
}

void Monkey::checkSave(std::size_t messagesBefore) {
    const auto &messages = desktop().messages;
    const bool noImage = messages.size() > messagesBefore &&
                         messages[messagesBefore].caption == QStringLiteral("No image");
    const bool dialogShown = desktop().dialogsShown.size() > m_dialogsBefore;
    // Exactly one of the two has to happen. Equal flags mean that the command either did both or
    // did nothing the user could see, and the checks below would make no sense then.
    if (noImage == dialogShown) {
        fault(QStringLiteral("Save Plot As Picture... showed %1")
                  .arg(noImage ? QStringLiteral("both the dialog and \"No image\"")
                               : QStringLiteral("neither the dialog nor a message")));
        return;
    }
    // Goes both ways: the message with a picture present is as wrong as a dialog without one.
    if (noImage != !m_pictureHadImage)
        fault(QStringLiteral("\"No image\" does not match the picture's state"));
    // A cancelled dialog ends the matter here, since no file was named that could be looked at.
    if (!dialogShown || !m_saveAnswer)
        return;
    const QFileInfo target(*m_saveAnswer);
    // QFileInfo works on the path alone, so its folder can be asked about although the file does
    // not exist. Staying silent in this case would leave the user believing that the plot was
    // saved.
    if (!target.dir().exists()) {
        if (messages.size() == messagesBefore)
            fault(QStringLiteral("a save into a missing folder said nothing"));
        return;
    }
    // A save into an existing folder may still fail, and then no file is promised. The wording of
    // the message was already judged by checkMessages, which runs earlier.
    if (messages.size() != messagesBefore)
        return;
    QFile file(*m_saveAnswer);
    // Every JPEG file begins with the bytes FF D8. Two bytes are enough to tell it from a PNG or
    // BMP file written because of the name's ending.
    if (!file.open(QIODevice::ReadOnly) || file.read(2) != QByteArray("\xFF\xD8", 2))
        fault(QStringLiteral("the saved plot %1 is no JPEG file").arg(quoted(*m_saveAnswer)));
}

void Monkey::checkFiles() {
    const QStringList stray = listing(m_workingDirectory.path());
    EXPECT_TRUE(stray.isEmpty()) << "written into the working directory: "
                                 << stray.join(QStringLiteral(", ")).toStdString();
    const QStringList saved =
        QDir(m_saveFolder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // The listing goes one level deep. "missing/plot.jpg" is among the given names, but a save
    // that created it would show here as the folder "missing", which is not. A temporary file left
    // by a save is caught in the same way.
    for (const QString &name : saved)
        EXPECT_TRUE(m_savedNames.count(name) == 1)
            << "a file the user never named: " << name.toStdString();
    EXPECT_FALSE(QDir(m_saveFolder.filePath(QStringLiteral("missing"))).exists());
}

std::string Monkey::report(int index, const QString &what) const {
    // Actions count from 0, so action 0 of 3000 is the first. All values go in through one arg()
    // call, which replaces the markers in a single pass: a "%1" typed by the monkey and quoted in
    // a fault is not taken for a marker.
    QString text = QStringLiteral("seed %1 (%2 notation), action %3 of %4:\n  %5\nlast actions:")
                       .arg(QString::number(m_seed), QString(m_separator), QString::number(index),
                            QString::number(GetParam().actions), what);
    for (const QString &step : m_recent)
        text += QStringLiteral("\n  ") + step;
    text += QStringLiteral("\nreplay: KARVELA_MONKEY_SEED=%1 karvela_ui_tests "
                           "--gtest_filter='Window/Monkey.*/%2'")
                .arg(QString::number(m_seed), QString::fromLatin1(GetParam().name));
    return text.toStdString();
}

TEST_P(Monkey, KeepsEveryInvariantThroughRandomUse) {
    ASSERT_TRUE(m_workingDirectory.isValid());
    ASSERT_TRUE(m_saveFolder.isValid());
    run();
    checkFiles();
}

// The two analysis windows under a monkey of their own: the Calibration
// window's imports, fits and curves, and the Case Assessment window's
// imports, edits, adds and removes while every case is recomputed, reports
// and exports (some cancelled), and closing either window while it works.
// Besides no crash, after every action: the GUI thread never stood still for
// more than a second (a watchdog thread of its own, since a frozen GUI thread
// runs no timers), the memory stays bounded, and no stale result is shown: a
// result the window holds or shows for a case is that of its counts under the
// plan as it now is.

namespace {

const MonkeyRun AnalysisRuns[] = {
    {"Analysis7Point", 7, Locale::Point, 500},
    {"Analysis2024Comma", 2024, Locale::Comma, 500},
};

// The address sanitizer runs the code several times slower and keeps freed
// memory in quarantine: its build gets the bounds of time and memory widened
// by this much.
#if defined(__SANITIZE_ADDRESS__)
constexpr int SanitizerSlack = 4;
#else
constexpr int SanitizerSlack = 1;
#endif

// The GUI thread's heartbeat, watched from another thread.
class Watchdog {
public:
    // Longer than this without a beat is a freeze.
    static constexpr std::int64_t FreezeMs = 1000 * SanitizerSlack;
    // A freeze this long is a hang: there is no run left to finish.
    static constexpr std::int64_t HangMs = 120000;

    // The first beat has to come before the thread starts. m_lastBeat begins at 0, and measured
    // against that the clock could show a stand-still beyond HangMs, which would abort the process
    // on the first look.
    explicit Watchdog(std::string seedLine) : m_seedLine(std::move(seedLine)) {
        beat();
        m_thread = std::thread([this] { watch(); });
    }
    // The loop sees m_stop at its next turn, about 20 ms later at most. The join has to happen
    // here, before the members go: the thread uses them until its end, and destroying a thread
    // that was not joined terminates the program.
    ~Watchdog() {
        m_stop = true;
        m_thread.join();
    }

    // Called by a timer, and so only while the GUI thread handles events, and once directly at the
    // start of each action. The value is atomic and needs no lock.
    void beat() { m_lastBeat = nowMs(); }
    void doing(const QString &what) {
        // The watching thread copies this text when it notes a freeze and prints it on a hang, so
        // the two threads take turns through the mutex.
        const std::lock_guard lock(m_mutex);
        m_doing = what.toStdString();
    }
    // The longest stand-still above FreezeMs since the last call, with what
    // was going on.
    std::optional<std::pair<std::int64_t, std::string>> takeFreeze() {
        const std::lock_guard lock(m_mutex);
        auto found = std::move(m_freeze);
        // Moving out of an optional leaves it engaged with an emptied value. Without the reset the
        // next call would hand out the same freeze again, with its text gone.
        m_freeze.reset();
        return found;
    }

private:
    static std::int64_t nowMs() {
        // The steady clock does not jump when the time of day is set, which would otherwise look
        // like a freeze or hide one.
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    void watch() {
        while (!m_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const std::int64_t still = nowMs() - m_lastBeat;
            const std::lock_guard lock(m_mutex);
            // One stand-still is measured again on every turn and grows: one of 1500 ms is first
            // seen a little above 1000 and then replaced by longer readings up to about 1500. The
            // text is that of the longest reading, so it may already name a later stage of the
            // same action.
            if (still > FreezeMs && (!m_freeze || still > m_freeze->first))
                m_freeze = std::pair{still, m_doing};
            if (still > HangMs) {
                // Written straight to stderr, with the replay command, because the GUI thread will
                // not come back to report anything and abort() ends the process without any test
                // output.
                std::fprintf(stderr, "the GUI thread hangs (%lld ms) in: %s\n%s\n",
                             static_cast<long long>(still), m_doing.c_str(), m_seedLine.c_str());
                std::abort();
            }
        }
    }

    std::string m_seedLine;
    std::atomic<std::int64_t> m_lastBeat{0};
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::string m_doing;
    std::optional<std::pair<std::int64_t, std::string>> m_freeze;
    std::thread m_thread;
};

// The resident size of this process, in MiB.
long residentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    // Where this file does not exist the size is given as 0, which lies below any bound: the
    // memory check then passes without having measured anything.
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The line gives the size in kB. From "VmRSS: 204800 kB" the label is cut off, the first
        // word is 204800, and divided by 1024 that makes 200 MiB.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toLong() / 1024;
    }
    return 0;
}

} // namespace

class AnalysisMonkey : public WindowTest, public ::testing::WithParamInterface<MonkeyRun> {
protected:
    // Generous: a few thousand cases with every method take tens of MiB; a
    // copy of them per overtaken run, kept, would pass it within a minute.
    static constexpr long MemoryBoundMiB = 1024 * SanitizerSlack;

    // replayLine() reads m_seed while the watchdog is being built, so m_seed has to stay declared
    // before m_watchdog. The text is made once at this point because the watching thread must not
    // call into the fixture.
    AnalysisMonkey()
        : WindowTest(GetParam().locale), m_seed(seedOf(GetParam())), m_random(m_seed),
          m_watchdog(replayLine()) {
        m_log = !qEnvironmentVariableIsEmpty("KARVELA_MONKEY_LOG");
        m_separator = QLatin1Char(form().decimalSeparator());
        // Far shorter than FreezeMs, so an event loop that turns at all keeps the beat fresh. A
        // nested loop, such as that of a dialog or of qWait, lets the timer fire as well and does
        // not count as a freeze.
        m_heartbeat.setInterval(20);
        QObject::connect(&m_heartbeat, &QTimer::timeout, [this] { m_watchdog.beat(); });
        m_heartbeat.start();
    }
    ~AnalysisMonkey() override { m_heartbeat.stop(); }

    void run();

    PopupNoiseFilter m_popupNoise;
    QTemporaryDir m_folder;

private:
    int uniform(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(m_random);
    }
    bool chance(int percent) { return uniform(1, 100) <= percent; }

    std::string replayLine() const {
        return QStringLiteral("replay: KARVELA_MONKEY_SEED=%1 karvela_ui_tests "
                              "--gtest_filter='Window/AnalysisMonkey.*/%2'")
            .arg(QString::number(m_seed), QString::fromLatin1(GetParam().name))
            .toStdString();
    }

    // The windows as the menu opens them; closed, they are kept and opened
    // again by the menu.
    TCaseAssessmentWindow &assessment() {
        if (!m_assessment) {
            form().MenuCaseAssessment->trigger();
            m_assessment =
                form().findChild<TCaseAssessmentWindow *>(QStringLiteral("CaseAssessmentWindow"));
        }
        return *m_assessment;
    }
    TCalibrationWindow &calibration() {
        if (!m_calibration) {
            form().MenuCalibrationCurve->trigger();
            m_calibration = form().findChild<TCalibrationWindow *>();
        }
        return *m_calibration;
    }

    // Takes a value written with a point and gives it in the notation of the run: "0.03" becomes
    // "0,03" with the comma. A text without a point, such as "abc" or "2", comes back unchanged.
    QString number(const char *pointText) const {
        QString text = QString::fromLatin1(pointText);
        text.replace(QLatin1Char('.'), m_separator);
        return text;
    }
    QString countText();
    QString casesFile();

    QString act();
    QString importCases();
    QString typeCell();
    QString addOrRemove();
    QString changeCurve();
    QString restorePlan();
    QString toggleMethod();
    QString changeAssay();
    QString changeHighestCount();
    QString pause();
    QString cancelRecompute();
    QString writeReportOrExport();
    QString closeAndReopen();
    QString calibrationAction();

    void check();
    void checkCase(int row);

    std::uint32_t m_seed;
    bool m_log = false;
    std::mt19937 m_random;
    TCaseAssessmentWindow *m_assessment = nullptr;
    TCalibrationWindow *m_calibration = nullptr;
    Watchdog m_watchdog;
    // Declared after the watchdog and therefore destroyed before it: the timer's handler calls
    // beat() and must not outlive the object it calls.
    QTimer m_heartbeat;
    QChar m_separator;
    int m_files = 0;
    std::deque<QString> m_recent;
    QStringList m_faults;
};

INSTANTIATE_TEST_SUITE_P(Window, AnalysisMonkey, ::testing::ValuesIn(AnalysisRuns), runName);

QString AnalysisMonkey::countText() {
    static const char *const Texts[] = {
        "",    "0",    "1",     "2",   "5",  "12",  "100",
        "361", "1000", "99999", "12a", "-3", "1.5", "9007199254740993"};
    // Seven texts in ten are ordinary counts from 0 to 400. The others are empty, at the edges, or
    // no counts at all; 9007199254740993 is 2 to the power of 53 plus 1, the first whole number
    // that a double cannot hold exactly.
    if (chance(70))
        return QString::number(uniform(0, 400));
    return QString::fromLatin1(Texts[uniform(0, static_cast<int>(std::size(Texts)) - 1)]);
}

// A cases file: mostly good rows, now and then bad ones or a bad header, and
// now and then thousands of rows, enough for a recomputation to take a while.
QString AnalysisMonkey::casesFile() {
    const int rows = chance(35) ? uniform(2000, 8000) : uniform(1, 60);
    // The rarer header names three columns while the rows below it have five, so such a file fits
    // in neither names nor width.
    QByteArray csv = chance(5) ? "ID,Cells,Dicentrics\n" : "ID,C0,C1,C2,C3\n";
    for (int i = 0; i < rows; ++i) {
        // A bad row now and then among good ones: its cell count is no number and its later
        // columns are empty.
        if (chance(2)) {
            csv += "bad,1x0,,\n";
            continue;
        }
        csv += QStringLiteral("m%1,%2,%3,%4,%5\n")
                   .arg(i + 1)
                   .arg(uniform(1, 800))
                   .arg(uniform(0, 90))
                   .arg(uniform(0, 20))
                   .arg(uniform(0, 4))
                   .toUtf8();
    }
    // The running number gives each import a file of its own, and the name in the log tells which
    // file a failed run had read.
    const QString path = m_folder.filePath(QStringLiteral("cases%1.csv").arg(++m_files));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(csv);
    return path;
}

QString AnalysisMonkey::importCases() {
    const QString path = casesFile();
    desktop().fileAnswers.push_back(path);
    // Append, Replace or Cancel, when the table holds cases.
    const int answer = uniform(0, 2);
    // Set afresh and emptied after the call, because the question is asked only when the table
    // holds cases. An answer left over would be taken by the next question, whichever action
    // brought that up.
    desktop().questionAnswers = {answer};
    assessment().ImportCasesClick();
    desktop().questionAnswers.clear();
    return QStringLiteral("import %1 (%2 bytes, answer %3)")
        .arg(QFileInfo(path).fileName())
        .arg(QFileInfo(path).size())
        .arg(answer);
}

QString AnalysisMonkey::typeCell() {
    TCaseAssessmentWindow &w = assessment();
    CasesModel &cases = w.cases();
    // Needs at least one row. check() makes sure of that after every action, so the range cannot
    // be empty when this one begins.
    const int row = uniform(0, cases.rowCount() - 1);
    // Ten edits in 100 go to the id. Of the other 90, three in ten, so 27, go to the columns from
    // cells to aberrations, and the remaining 63 to a count. The columns are asked of the model
    // each time.
    const int column = chance(10) ? CasesModel::IdColumn
                       : chance(30)
                           ? uniform(CasesModel::CellsColumn, CasesModel::AberrationsColumn)
                           : uniform(CasesModel::FirstCountColumn, cases.columnCount() - 1);
    const QString text =
        column == CasesModel::IdColumn ? QStringLiteral("id %1").arg(uniform(1, 9)) : countText();
    cases.setData(cases.index(row, column), text);
    // Half of the time the edited row is also selected, so that its result table is on show while
    // the new counts are being worked out. Otherwise the edit may touch a row nobody looks at.
    if (chance(50))
        w.selectCase(row);
    return QStringLiteral("type \"%1\" in row %2, column %3").arg(text).arg(row).arg(column);
}

QString AnalysisMonkey::addOrRemove() {
    TCaseAssessmentWindow &w = assessment();
    if (chance(50)) {
        w.AddCaseButton->click();
        return QStringLiteral("add a case");
    }
    const int row = uniform(0, w.cases().rowCount() - 1);
    // The button removes the selected case, so the row has to be selected first. Removing the only
    // row is tried as well; check() then insists that the table still has one.
    w.selectCase(row);
    w.RemoveCaseButton->click();
    return QStringLiteral("remove row %1").arg(row);
}

QString AnalysisMonkey::changeCurve() {
    TCaseAssessmentWindow &w = assessment();
    static const char *const Values[] = {"0.00128033", "0.0210387", "0.0630326", "0.001",
                                         "0.03",       "0.05",      "0.02",      "0",
                                         "-0.01",      "abc",       ""};
    if (chance(10)) {
        const int source = uniform(0, 2);
        // The calibration window's curve is taken through the handler that fetches the fit, while
        // the other sources are chosen in the box alone.
        if (source == TCaseAssessmentWindow::CurveFromCalibration)
            w.TakeFitClick();
        else
            w.CurveSourceBox->setCurrentIndex(source);
        return QStringLiteral("curve source %1").arg(source);
    }
    if (chance(20)) {
        // The covariance whole, or none, or (rarely) one value alone.
        static const char *const Covariance[] = {"0.00000022222", "-0.0000015", "0.0000006",
                                                 "0.000026601",   "-0.000016",  "0.000016059"};
        // 0 to 4 type all six values and 5 to 8 clear all six. 9 clears the first and stops, which
        // leaves a covariance with a gap if the others were filled. The text returned for the log
        // follows the same split.
        const int choice = uniform(0, 9);
        for (std::size_t i = 0; i < 6; ++i) {
            if (choice == 9 && i > 0)
                break;
            w.CovarianceEdits[i]->setText(choice < 5 ? number(Covariance[i]) : QString());
        }
        return choice < 5    ? QStringLiteral("type the covariance")
               : choice == 9 ? QStringLiteral("clear one covariance")
                             : QStringLiteral("clear the covariance");
    }
    QLineEdit *fields[] = {w.CoefficientCEdit, w.CoefficientAlphaEdit, w.CoefficientBetaEdit};
    QLineEdit *field = fields[uniform(0, 2)];
    // Some of the values cannot give a curve: a word, an empty text, a negative number. The window
    // may be without a plan from then on, until restorePlan or a better value comes along.
    const QString text = number(Values[uniform(0, static_cast<int>(std::size(Values)) - 1)]);
    field->setText(text);
    return QStringLiteral("set %1 to \"%2\"").arg(field->objectName(), text);
}

// Back to inputs that make a plan, so that most actions meet a recomputation.
QString AnalysisMonkey::restorePlan() {
    TCaseAssessmentWindow &w = assessment();
    w.CurveSourceBox->setCurrentIndex(TCaseAssessmentWindow::CurveTyped);
    w.CoefficientCEdit->setText(number("0.00128033"));
    w.CoefficientAlphaEdit->setText(number("0.0210387"));
    w.CoefficientBetaEdit->setText(number("0.0630326"));
    // changeCurve fills all six fields, clears all six or clears the first alone, so comparing the
    // first with the last is enough to find a set with a gap. Such a set is emptied; a whole
    // covariance is kept.
    if (w.CovarianceEdits[0]->text().isEmpty() != w.CovarianceEdits[5]->text().isEmpty())
        for (QLineEdit *field : w.CovarianceEdits)
            field->clear();
    w.ExposureBox->setCurrentIndex(0);
    w.AssayBox->setCurrentIndex(0);
    // A click toggles the box, so it is sent only when the method is off. Unlike setChecked it
    // also emits clicked(), as a user's click would.
    if (!w.Merkle83Box->isChecked())
        w.Merkle83Box->click();
    return QStringLiteral("typed reference curve, acute, dicentrics, merkle-83");
}

QString AnalysisMonkey::toggleMethod() {
    TCaseAssessmentWindow &w = assessment();
    QCheckBox *boxes[] = {w.NormalBox,   w.ExactPoissonBox, w.Merkle83Box,
                          w.Merkle95Box, w.DeltaBox,        w.PartialBox};
    QCheckBox *box = boxes[uniform(0, 5)];
    // Any combination can come about, one with no method at all included. click() does nothing on
    // a disabled box, and the step is logged all the same.
    box->click();
    return QStringLiteral("click %1").arg(box->objectName());
}

QString AnalysisMonkey::changeAssay() {
    TCaseAssessmentWindow &w = assessment();
    // Good values outweigh the doubtful ones: a time of 0, a painted chromosome 99 and an age
    // above 100 are each the rarer choice. They stay in their fields afterwards, so later actions
    // run with them too.
    switch (uniform(0, 3)) {
    case 0:
        w.AssayBox->setCurrentIndex(uniform(0, 1));
        return QStringLiteral("assay %1").arg(w.AssayBox->currentIndex());
    case 1:
        w.ExposureBox->setCurrentIndex(uniform(0, 1));
        w.TimeEdit->setText(number(chance(80) ? "2.5" : "0"));
        w.Time0Edit->setText(number("2"));
        return QStringLiteral("exposure %1").arg(w.ExposureBox->currentIndex());
    case 2:
        w.PaintEdit->setText(chance(80) ? QStringLiteral("1,2,4") : QStringLiteral("1,99"));
        return QStringLiteral("paint \"%1\"").arg(w.PaintEdit->text());
    default:
        w.AgeEdit->setText(QString::number(chance(90) ? uniform(0, 100) : uniform(0, 160)));
        return QStringLiteral("age %1").arg(w.AgeEdit->text());
    }
}

QString AnalysisMonkey::changeHighestCount() {
    TCaseAssessmentWindow &w = assessment();
    const int k = uniform(1, 12);
    w.HighestCountBox->setValue(k);
    return QStringLiteral("highest count %1").arg(k);
}

// A user who stops for a moment: the recomputation may arrive, or not.
QString AnalysisMonkey::pause() {
    const int ms = uniform(1, 400);
    // qWait goes on handling events, so results from other threads can arrive and the heartbeat
    // goes on. A plain sleep of this thread would delay both and count as standing still.
    QTest::qWait(ms);
    return QStringLiteral("wait %1 ms").arg(ms);
}

QString AnalysisMonkey::cancelRecompute() {
    TCaseAssessmentWindow &w = assessment();
    // Read before the click, which may hide the button at once: the text for the log needs to know
    // whether there was anything to cancel.
    const bool shown = w.CancelRecomputeButton->isVisible();
    if (shown)
        w.CancelRecomputeButton->click();
    return shown ? QStringLiteral("cancel the recomputation")
                 : QStringLiteral("(no recomputation to cancel)");
}

// A report or an export into the scratch folder, now and then cancelled as
// soon as its progress dialog shows.
QString AnalysisMonkey::writeReportOrExport() {
    TCaseAssessmentWindow &w = assessment();
    const bool report = chance(60);
    const QString path =
        m_folder.filePath(report ? QStringLiteral("out.pdf") : QStringLiteral("out.csv"));
    const bool cancel = chance(40);
    desktop().fileAnswers.push_back(path);
    w.ReportScopeBox->setCurrentIndex(uniform(0, 1));
    QTimer canceller;
    bool cancelled = false;
    // The click that starts the work does not return before the work is over, so the cancelling
    // has to come from inside. A timer can fire whenever events are handled meanwhile. If the work
    // ends before a dialog is found, nothing is cancelled and the log says "to the end".
    if (cancel) {
        canceller.setInterval(5);
        QObject::connect(&canceller, &QTimer::timeout, [&] {
            auto *dialog = w.findChild<QProgressDialog *>(QStringLiteral("ProgressDialog"));
            // The timer goes on firing every 5 ms until it is stopped below. The flag limits it to
            // one click, since the dialog may still be there while the work winds up.
            if (dialog && !cancelled) {
                cancelled = true;
                dialog->findChild<QPushButton *>()->click();
            }
        });
        canceller.start();
    }
    if (report)
        w.SaveReportButton->click();
    else
        w.ExportResultsButton->click();
    // The handler holds references to locals of this function, so the timer is stopped as soon as
    // the work is done. File answers are emptied next, in case no dialog asked for one.
    canceller.stop();
    desktop().fileAnswers.clear();
    return QStringLiteral("%1 (%2)").arg(
        report ? QStringLiteral("save report") : QStringLiteral("export results"),
        cancelled ? QStringLiteral("cancelled") : QStringLiteral("to the end"));
}

QString AnalysisMonkey::closeAndReopen() {
    const bool theAssessment = chance(70);
    // Both sides are cast to the common base, since the conditional operator cannot join
    // references to two unrelated window classes.
    QWidget &window = theAssessment ? static_cast<QWidget &>(assessment())
                                    : static_cast<QWidget &>(calibration());
    const bool working = assessment().recomputing();
    // Discard the cases when asked: the window must close.
    desktop().questionAnswers = {1};
    window.close();
    desktop().questionAnswers.clear();
    // Half of the time the window stays closed for a moment, long enough for a running
    // recomputation to finish with no window on show. Otherwise it is opened again at once,
    // perhaps in the middle of that work.
    if (chance(50))
        QTest::qWait(uniform(1, 100));
    // The question was answered with "discard", so nothing could justify a window that is still
    // there. It is noted as a fault before the menu shows the window again.
    if (window.isVisible())
        m_faults << QStringLiteral("%1 stayed open").arg(window.objectName());
    (theAssessment ? form().MenuCaseAssessment : form().MenuCalibrationCurve)->trigger();
    if (theAssessment)
        return QStringLiteral("close the Case Assessment window%1 and open it again")
            .arg(working ? QStringLiteral(" while it computes") : QString());
    return QStringLiteral("close the Calibration window and open it again");
}

QString AnalysisMonkey::calibrationAction() {
    TCalibrationWindow &c = calibration();
    switch (uniform(0, 4)) {
    case 0:
        desktop().questionAnswers.push_back(uniform(0, 2)); // append, replace or cancel
        desktop().fileAnswers.push_back(
            QStringLiteral(KARVELA_SOURCE_DIR "/examples/barquinero-1995-co60.csv"));
        c.ImportClick();
        return QStringLiteral("calibration: import the reference counts");
    case 1:
        c.FitClick();
        return QStringLiteral("calibration: fit");
    case 2:
        c.ModelBox->setCurrentIndex(uniform(0, c.ModelBox->count() - 1));
        return QStringLiteral("calibration: model %1").arg(c.ModelBox->currentIndex());
    case 3:
        if (chance(50))
            c.AddRowClick();
        else
            c.RemoveRowClick();
        return QStringLiteral("calibration: add or remove a row");
    default: {
        const QString path = m_folder.filePath(QStringLiteral("lab.kvcurve"));
        // Up to two dialogs follow, one for the save and one for the opening. Both get the same
        // path, so it does no harm if the save asks for nothing and the opening takes the first
        // answer. The file may then be one from an earlier save, or not exist at all.
        desktop().fileAnswers.push_back(path);
        c.SaveCurveClick();
        desktop().fileAnswers.push_back(path);
        assessment().OpenCurveClick();
        desktop().fileAnswers.clear();
        return QStringLiteral("calibration: save the curve, open it in Case Assessment");
    }
    }
}

QString AnalysisMonkey::act() {
    struct Choice {
        QString (AnalysisMonkey::*action)();
        int weight;
    };
    // The weights add up to 101, so each is close to a percentage. Edits, adds and removes make up
    // 43 of them, which keeps recomputations being overtaken by new input.
    static const Choice Choices[] = {
        {&AnalysisMonkey::importCases, 6},
        {&AnalysisMonkey::typeCell, 25},
        {&AnalysisMonkey::addOrRemove, 18},
        {&AnalysisMonkey::changeCurve, 10},
        {&AnalysisMonkey::restorePlan, 8},
        {&AnalysisMonkey::toggleMethod, 8},
        {&AnalysisMonkey::changeAssay, 4},
        {&AnalysisMonkey::changeHighestCount, 2},
        {&AnalysisMonkey::pause, 5},
        {&AnalysisMonkey::cancelRecompute, 4},
        {&AnalysisMonkey::writeReportOrExport, 3},
        {&AnalysisMonkey::closeAndReopen, 3},
        {&AnalysisMonkey::calibrationAction, 5},
    };
    std::vector<int> weights;
    for (const Choice &c : Choices)
        weights.push_back(c.weight);
    std::discrete_distribution<std::size_t> choose(weights.begin(), weights.end());
    // The index drawn belongs to the table above, as weights is filled from it in order. The entry
    // is a pointer to a member function and is called on this object.
    return (this->*Choices[choose(m_random)].action)();
}

// A result held for a row is that of its counts under the plan now, to the
// bit; the selected case's table and the cases table show it.
void AnalysisMonkey::checkCase(int row) {
    TCaseAssessmentWindow &w = assessment();
    CasesModel &cases = w.cases();
    const auto &plan = w.plan();
    // Empty when the row's texts cannot be read as counts; such a row must not hold a result.
    const auto &counts = cases.reading(row).counts;
    const auto &held = cases.result(row);
    // A row that waits for its result must have dropped the old one, in the model as well as on
    // the screen, where an ellipsis stands in the dose column. There is nothing to compare beyond
    // that, so the function ends here.
    if (cases.pending(row)) {
        if (held)
            m_faults << QStringLiteral("row %1 is pending and holds a result").arg(row);
        if (cases.data(cases.index(row, cases.doseColumn())).toString() != QStringLiteral("\u2026"))
            m_faults << QStringLiteral("row %1 is pending and shows a dose").arg(row);
        return;
    }
    // Neither waiting nor holding anything is a proper state: the counts may be unreadable, there
    // may be no plan, or the recomputation was cancelled.
    if (!held)
        return;
    if (!plan || !counts) {
        m_faults << QStringLiteral("row %1 holds a result without a plan or counts").arg(row);
        return;
    }
    // Worked out here from the plan and the counts as they are at this moment. A result that
    // belongs to earlier counts or an earlier plan differs from this one, whatever order the
    // background work finished in.
    const CaseAssessment fresh = assessCase(*plan, *counts);
    // Compared before the loop, which uses one index for both lists. A different number of methods
    // already means that the result belongs to another plan.
    if (held->estimates.size() != fresh.estimates.size()) {
        m_faults << QStringLiteral("row %1 holds %2 methods, the plan has %3")
                        .arg(row)
                        .arg(held->estimates.size())
                        .arg(fresh.estimates.size());
        return;
    }
    for (std::size_t i = 0; i < fresh.estimates.size(); ++i) {
        // Compared exactly and without a tolerance: the same function on the same input must give
        // the same numbers, and a small difference would already point to other inputs.
        if (!(held->estimates[i].dose == fresh.estimates[i].dose) ||
            !(held->estimates[i].yield == fresh.estimates[i].yield))
            m_faults << QStringLiteral("row %1, method %2: the result is not that of its inputs")
                            .arg(row)
                            .arg(i);
    }
    const char separator = m_separator.toLatin1();
    // Null when the plan's primary method is not among the estimates; the dose column is left
    // unchecked in that case.
    if (const DoseEstimate *primary = fresh.estimateBy(plan->primary)) {
        const QString dose = resultText(primary->dose.value, 4, separator);
        const QString shown = cases.data(cases.index(row, cases.doseColumn())).toString();
        if (shown != dose)
            m_faults << QStringLiteral("row %1 shows dose %2, its inputs give %3")
                            .arg(row)
                            .arg(shown, dose);
    }
    if (row == w.selectedCase()) {
        const int methods = static_cast<int>(fresh.estimates.size());
        // Stops at the shorter of the two, so a table with fewer rows than methods is no fault in
        // itself. Each row that is there has to show the dose of the method with the same index.
        for (int i = 0; i < methods && i < w.ResultsTable->rowCount(); ++i) {
            const QTableWidgetItem *item =
                w.ResultsTable->item(i, TCaseAssessmentWindow::DoseColumn);
            const QString dose =
                resultText(fresh.estimates[static_cast<std::size_t>(i)].dose.value, 4, separator);
            if (!item || item->text() != dose)
                m_faults << QStringLiteral("the selected case (row %1) shows %2 for method %3, "
                                           "its inputs give %4")
                                .arg(row)
                                .arg(item ? item->text() : QStringLiteral("nothing"))
                                .arg(i)
                                .arg(dose);
        }
    }
}

void AnalysisMonkey::check() {
    // Taking the freeze also clears it, so a stand-still is reported once. One that began in an
    // earlier check is found here as well, with the text that was set at the time.
    if (const auto freeze = m_watchdog.takeFreeze())
        m_faults << QStringLiteral("the GUI thread stood still for %1 ms in: %2")
                        .arg(freeze->first)
                        .arg(QString::fromStdString(freeze->second));
    const long resident = residentMiB();
    if (resident > MemoryBoundMiB)
        m_faults << QStringLiteral("resident size %1 MiB, above %2 MiB")
                        .arg(resident)
                        .arg(MemoryBoundMiB);
    TCaseAssessmentWindow &w = assessment();
    const int rows = w.cases().rowCount();
    // Ends the check here, because the rows picked below would otherwise be 0 and -1 in a table
    // that has neither.
    if (rows == 0) {
        m_faults << QStringLiteral("the cases table has no row");
        return;
    }
    // The selected row, both ends and one at random keep the cost small when the table holds
    // thousands. The set drops duplicates: with a single row, selected or not, row 0 is worked out
    // once. A negative selection means none and is passed over below.
    std::set<int> checked = {w.selectedCase(), 0, rows - 1, uniform(0, rows - 1)};
    for (const int row : checked) {
        if (row >= 0)
            checkCase(row);
    }
    // A result shown in the selected case's table while none is held, or
    // while the case waits for one, is stale.
    const int selected = w.selectedCase();
    if (selected >= 0 && (w.cases().pending(selected) || !w.cases().result(selected)) &&
        w.ResultsTable->rowCount() != 0)
        m_faults << QStringLiteral("the selected case (row %1) shows results it does not hold")
                        .arg(selected);
}

void AnalysisMonkey::run() {
    // Both windows open, a curve to start from.
    TCaseAssessmentWindow &w = assessment();
    w.CoefficientCEdit->setText(number("0.00128033"));
    w.CoefficientAlphaEdit->setText(number("0.0210387"));
    w.CoefficientBetaEdit->setText(number("0.0630326"));
    // Called for its effect: the first call opens the window through the menu.
    calibration();
    const int actions = GetParam().actions;
    for (int index = 0; index < actions; ++index) {
        desktop().fileAnswers.clear();
        const std::size_t messagesBefore = desktop().messages.size();
        // Starts the count afresh, so that this action is not charged with the time that has
        // passed since the timer last fired.
        m_watchdog.beat();
        // What the action will be is known only once act() has returned. A freeze inside it is
        // therefore reported by number, and the steps in the report give the rest.
        m_watchdog.doing(QStringLiteral("action %1").arg(index));
        // Asked before the action, because the action itself may start, finish or cancel a
        // recomputation.
        const bool duringRecomputation = w.recomputing();
        QString what;
        try {
            what = act();
            if (duringRecomputation)
                what += QStringLiteral(" (during a recomputation)");
            // From here on the watchdog can name the action in full, which covers a freeze in the
            // handling of the events it left behind.
            m_watchdog.doing(QStringLiteral("action %1: %2").arg(index).arg(what));
            QCoreApplication::processEvents();
        } catch (const std::exception &error) {
            m_faults << QStringLiteral("exception: ") + QString::fromUtf8(error.what());
        }
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        QString step = QString::number(index) + QStringLiteral(": ") + what;
        // Messages are cut at 120 characters, so that a long one about a faulty file does not bury
        // the steps around it.
        for (std::size_t i = messagesBefore; i < desktop().messages.size(); ++i)
            step += QStringLiteral(" [") + desktop().messages[i].text.left(120) + QLatin1Char(']');
        if (m_log)
            std::fputs(qPrintable(step + QLatin1Char('\n')), stderr);
        m_recent.push_back(step);
        if (m_recent.size() > 15)
            m_recent.pop_front();
        // Runs while a recomputation may still be going on. Rows that wait are judged by what they
        // must not show, finished ones by their numbers.
        check();
        if (!m_faults.isEmpty()) {
            QString text =
                QStringLiteral("seed %1 (%2 notation), action %3 of %4:\n  %5\nlast "
                               "actions:")
                    .arg(QString::number(m_seed), QString(m_separator), QString::number(index),
                         QString::number(actions), m_faults.join(QStringLiteral("\n  ")));
            for (const QString &s : m_recent)
                text += QStringLiteral("\n  ") + s;
            FAIL() << text.toStdString() << "\n" << replayLine();
        }
    }
    // Idle at the end: every row's result is there or was cancelled, and
    // each is its inputs'.
    ASSERT_TRUE(w.waitForResults());
    // Every row this time, not the few that check() takes after an action. No fault can be left
    // over from before, since any would have ended the run in the loop; what is found now is
    // reported below.
    for (int row = 0; row < w.cases().rowCount(); ++row)
        checkCase(row);
    EXPECT_TRUE(m_faults.isEmpty()) << m_faults.join(QStringLiteral("\n  ")).toStdString() << "\n"
                                    << replayLine();
}

TEST_P(AnalysisMonkey, KeepsItsResultsCurrentWithoutFreezing) {
    ASSERT_TRUE(m_folder.isValid());
    run();
}
