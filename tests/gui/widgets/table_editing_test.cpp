// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/table_editing.h"

#include "fake_platform.h"
#include "gui/assessment/cases_model.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTest>
#include <QUndoStack>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>

namespace karvela::test {
namespace {

// A model that, like the program's own, refuses a value it cannot read: here
// anything but a number or an empty cell.
class NumbersModel : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;
    // Returning false without calling the base class leaves the cell as it was and sends no change
    // signal. The check covers the edit role alone: "ten" is refused, "3.5" and an empty text are
    // taken, and values for other roles pass through.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override {
        bool number = false;
        value.toString().toDouble(&number);
        if (role == Qt::EditRole && !number && !value.toString().isEmpty())
            return false;
        return QStandardItemModel::setData(index, value, role);
    }
};

// The parameter of the tests: ItemModel gives a QTableView over NumbersModel, which can refuse a
// value, and Widget gives a QTableWidget, which takes any text.
enum class Kind { ItemModel, Widget };

// A table between two line edits, three columns by four rows, cell (r, c)
// holding the number 10 * r + c: over a model of its own, or a QTableWidget.
class TableEditingTest : public ::testing::TestWithParam<Kind> {
protected:
    TableEditingTest() {
        // The plain pointer is taken before installPlatform receives ownership, so that tests can
        // still look into the fake through desktop(). The platform that was in place is kept for
        // the destructor to put back.
        auto fake = std::make_unique<FakePlatform>();
        m_desktop = fake.get();
        m_previous = installPlatform(std::move(fake));
        auto *layout = new QHBoxLayout(&m_window);
        before = new QLineEdit;
        layout->addWidget(before);
        if (GetParam() == Kind::Widget) {
            auto *widget = new QTableWidget(4, 3);
            widget->setHorizontalHeaderLabels(
                {QStringLiteral("Dose"), QStringLiteral("Cells"), QStringLiteral("Dicentrics")});
            table = widget;
        } else {
            // A view does not take ownership of the model set on it, so the fixture holds this one
            // itself. A QTableWidget brings its own.
            m_model = std::make_unique<NumbersModel>(4, 3);
            m_model->setHorizontalHeaderLabels(
                {QStringLiteral("Dose"), QStringLiteral("Cells"), QStringLiteral("Dicentrics")});
            table = new QTableView;
            table->setModel(m_model.get());
        }
        layout->addWidget(table);
        after = new QLineEdit;
        layout->addWidget(after);
        // The cells are filled before any TableEditing exists, so the starting values are in no
        // undo history. In a QTableWidget this also creates the items, which a later test looks up
        // with item().
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 3; ++column)
                model()->setData(model()->index(row, column), QString::number(10 * row + column));
    }
    ~TableEditingTest() override { installPlatform(std::move(m_previous)); }

    // Each test calls this itself, with the hooks it needs. A second call points editing at a new
    // object with its own undo stack, so a signal spy has to be made again after it.
    void make(TableEditing::Hooks hooks = {}) {
        editing = new TableEditing(table, std::move(hooks));
    }
    // Needed by tests that depend on keyboard focus or an open cell editor. A failed assertion
    // here returns from this helper and not from the test that called it.
    void show() {
        m_window.show();
        QApplication::setActiveWindow(&m_window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }
    QAbstractItemModel *model() const { return table->model(); }
    QString cell(int row, int column) const {
        return model()->data(model()->index(row, column)).toString();
    }
    // The current cell is set first because that also changes the selection; the range then
    // replaces it. The current cell stays at the range's top left.
    void select(int top, int left, int bottom, int right) {
        table->setCurrentIndex(model()->index(top, left));
        table->selectionModel()->select(
            QItemSelection(model()->index(top, left), model()->index(bottom, right)),
            QItemSelectionModel::ClearAndSelect);
    }
    // Types into the cell's editor and presses Enter, as a user edits a cell.
    void type(int row, int column, const QString &text) {
        // The editor opens with its old text selected, so the typed keys replace that text and are
        // not added to it.
        QLineEdit *editor = openEditor(row, column);
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits a line edit on Return from the event loop.
        QCoreApplication::processEvents();
        // With no event loop running, processEvents leaves deferred deletions waiting, so the
        // closed editor is deleted here and is gone before the next one is opened.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // indexWidget also finds the editor that edit() has just opened. The result is null if no line
    // edit came up, so callers have to check it before sending keys.
    QLineEdit *openEditor(int row, int column) {
        const QModelIndex index = model()->index(row, column);
        table->setFocus();
        table->setCurrentIndex(index);
        table->edit(index);
        auto *editor = qobject_cast<QLineEdit *>(table->indexWidget(index));
        if (editor != nullptr)
            editor->selectAll();
        return editor;
    }
    FakePlatform &desktop() { return *m_desktop; }

    // Adding the line edits and the table to this window's layout makes them its children; they
    // are deleted with it, and the plain pointers below own nothing.
    QWidget m_window;
    QLineEdit *before = nullptr;
    QTableView *table = nullptr;
    QLineEdit *after = nullptr;
    TableEditing *editing = nullptr;

private:
    std::unique_ptr<NumbersModel> m_model;
    FakePlatform *m_desktop = nullptr;
    std::unique_ptr<Platform> m_previous;
};

// Runs each test of the fixture once for each kind. The generator puts a readable word instead of
// a number into the test's name; such names have to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Tables, TableEditingTest, ::testing::Values(Kind::ItemModel, Kind::Widget),
                         [](const auto &info) {
                             return info.param == Kind::Widget ? "TableWidget" : "ItemModel";
                         });

TEST_P(TableEditingTest, TypedEditsAreUndoneAndRedoneOneAtATime) {
    make();
    show();
    type(1, 1, QStringLiteral("250"));
    type(2, 0, QStringLiteral("3.5"));
    ASSERT_EQ(cell(1, 1), QStringLiteral("250"));
    // Each committed edit is a step of its own, so the undo below first takes back 3.5 in row 2
    // and leaves the 250 in row 1 alone.
    ASSERT_EQ(editing->undoStack()->count(), 2);

    editing->undoStack()->undo();
    EXPECT_EQ(cell(2, 0), QStringLiteral("20"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("250"));
    editing->undoStack()->undo();
    EXPECT_EQ(cell(1, 1), QStringLiteral("11"));
    editing->undoStack()->redo();
    editing->undoStack()->redo();
    EXPECT_EQ(cell(1, 1), QStringLiteral("250"));
    EXPECT_EQ(cell(2, 0), QStringLiteral("3.5"));

    // The same value typed again is no edit.
    type(2, 0, QStringLiteral("3.5"));
    EXPECT_EQ(editing->undoStack()->count(), 2);
}

TEST_P(TableEditingTest, UndoRestoresAnEmptyCellExactly) {
    make();
    show();
    // Set on the model directly and not through an editor, so it makes no undo step: the count
    // after typing is 1 and not 2.
    model()->setData(model()->index(0, 2), QVariant());
    type(0, 2, QStringLiteral("7"));
    ASSERT_EQ(editing->undoStack()->count(), 1);
    editing->undoStack()->undo();
    EXPECT_EQ(model()->data(model()->index(0, 2), Qt::EditRole).toString(), QString());
}

TEST_P(TableEditingTest, PasteIsOneStepAtTheCurrentCell) {
    make();
    // From (1, 1) the three rows of two values fill rows 1 to 3 and columns 1 and 2, right up to
    // the table's last cell. The final line end closes the third row and does not open a fourth,
    // which would no longer fit.
    table->setCurrentIndex(model()->index(1, 1));
    // As a spreadsheet puts it on the clipboard: CR LF, a last line feed.
    EXPECT_EQ(editing->paste(QStringLiteral("1\t2\r\n3\t4\r\n5\t6\r\n")), 6);
    EXPECT_EQ(cell(1, 1), QStringLiteral("1"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("2"));
    EXPECT_EQ(cell(3, 2), QStringLiteral("6"));
    EXPECT_EQ(cell(1, 0), QStringLiteral("10"));
    ASSERT_EQ(editing->undoStack()->count(), 1);

    editing->undoStack()->undo();
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(cell(row, column), QString::number(10 * row + column)) << row << column;
    // What came back is selected, for the user to see.
    EXPECT_EQ(editing->selectionText(), QStringLiteral("11\t12\n21\t22\n31\t32"));
    EXPECT_EQ(table->currentIndex(), model()->index(1, 1));
    editing->undoStack()->redo();
    EXPECT_EQ(cell(3, 1), QStringLiteral("5"));
    EXPECT_EQ(cell(2, 2), QStringLiteral("4"));
}

TEST_P(TableEditingTest, PasteStartsAtTheTopLeftOfTheSelection) {
    make();
    // Selected upwards: the current cell is the range's bottom-right.
    table->selectionModel()->select(QItemSelection(model()->index(1, 0), model()->index(2, 1)),
                                    QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the current cell to (2, 1) without touching the selection. A paste that
    // started from the current cell would write its 8 there and not into (1, 0).
    table->selectionModel()->setCurrentIndex(model()->index(2, 1), QItemSelectionModel::NoUpdate);
    EXPECT_EQ(editing->paste(QStringLiteral("8\t9")), 2);
    EXPECT_EQ(cell(1, 0), QStringLiteral("8"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("9"));
    // The clipboard's one row is not repeated to fill the selected second row; the block keeps its
    // own size when it holds more than one value.
    EXPECT_EQ(cell(2, 1), QStringLiteral("21"));
}

TEST_P(TableEditingTest, OneValueFillsASelection) {
    make();
    select(0, 1, 2, 2);
    // The line feed at the end does not make this two rows, so it counts as a single value and
    // goes into all 3 x 2 = 6 selected cells.
    EXPECT_EQ(editing->paste(QStringLiteral("0\n")), 6);
    for (int row = 0; row <= 2; ++row) {
        EXPECT_EQ(cell(row, 0), QString::number(10 * row));
        EXPECT_EQ(cell(row, 1), QStringLiteral("0"));
        EXPECT_EQ(cell(row, 2), QStringLiteral("0"));
    }
    EXPECT_EQ(cell(3, 1), QStringLiteral("31"));
    editing->undoStack()->undo();
    EXPECT_EQ(cell(2, 2), QStringLiteral("22"));
}

TEST_P(TableEditingTest, PastePastTheLastRowAndColumnIsCutAndSaysSo) {
    make();
    QSignalSpy refused(editing, &TableEditing::refused);
    table->setCurrentIndex(model()->index(2, 1));
    // From (2, 1) there is room for two rows and two columns, so of the 3 x 3 block the values 1,
    // 2, 4 and 5 go in. That is why 5, the middle value, ends up in the table's last cell.
    EXPECT_EQ(editing->paste(QStringLiteral("1\t2\t3\n4\t5\t6\n7\t8\t9")), 4);
    EXPECT_EQ(cell(2, 1), QStringLiteral("1"));
    EXPECT_EQ(cell(3, 2), QStringLiteral("5"));
    EXPECT_EQ(model()->rowCount(), 4);
    // The lost row and the lost column are reported together, in a single signal.
    ASSERT_EQ(refused.count(), 1);
    const QString message = refused.front().front().toString();
    EXPECT_TRUE(message.contains(QStringLiteral("1 of the 3 pasted rows")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("1 of the 3 pasted columns")))
        << message.toStdString();
}

TEST_P(TableEditingTest, PastePastTheLastRowAsksForMoreRows) {
    std::optional<int> asked;
    // The hook is given the total number of rows the table must have, not how many are lacking,
    // and its result says whether they are now there.
    make({.dropFile = {}, .ensureRows = [&](int rows) {
              asked = rows;
              model()->insertRows(model()->rowCount(), rows - model()->rowCount());
              return true;
          }});
    QSignalSpy refused(editing, &TableEditing::refused);
    table->setCurrentIndex(model()->index(3, 0));
    EXPECT_EQ(editing->paste(QStringLiteral("1\n2\n3")), 3);
    // Three values from row 3 on need rows 3, 4 and 5, so the table must have 6; the hook then
    // inserts 6 - 4 = 2.
    EXPECT_EQ(asked, 6);
    EXPECT_EQ(cell(5, 0), QStringLiteral("3"));
    EXPECT_EQ(refused.count(), 0);

    // A window that cannot add rows: the paste is cut and says so.
    make({.dropFile = {}, .ensureRows = [](int) { return false; }});
    QSignalSpy refusedAgain(editing, &TableEditing::refused);
    // Row 5 is by now the last of six, so 7 still fits and 8 is cut.
    table->setCurrentIndex(model()->index(5, 0));
    EXPECT_EQ(editing->paste(QStringLiteral("7\n8")), 1);
    EXPECT_EQ(refusedAgain.count(), 1);
}

TEST_P(TableEditingTest, CopyIsTheSelectedRangeAsTabSeparatedText) {
    make();
    select(1, 0, 2, 1);
    EXPECT_EQ(editing->selectionText(), QStringLiteral("10\t11\n20\t21"));
    editing->copy();
    // copy() hands its text to the installed platform, here the fake, so the result is read from
    // the fake and not from QApplication's clipboard.
    EXPECT_EQ(desktop().clipboard, QStringLiteral("10\t11\n20\t21"));

    // Two separate cells: their bounding rectangle, as a spreadsheet has it.
    table->selectionModel()->select(model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    table->selectionModel()->select(model()->index(1, 2), QItemSelectionModel::Select);
    // The rectangle spans rows 0 and 1 and columns 0 to 2, so four cells that are not selected are
    // copied along with the two that are.
    EXPECT_EQ(editing->selectionText(), QStringLiteral("0\t1\t2\n10\t11\t12"));
}

// Uses a plain item model in place of the fixture's tables, since NumbersModel would refuse these
// texts. The objects are destroyed in reverse order: the editing first, then the table, then the
// model.
TEST(TableEditingPaste, QuotedFieldsAndLiteralQuotes) {
    QStandardItemModel model(2, 3);
    QTableView table;
    table.setModel(&model);
    TableEditing editing(&table, {});
    table.setCurrentIndex(model.index(0, 0));
    // A quote has its special meaning only at the start of a field that is also closed: inside
    // such a field a doubled quote stands for one, and tabs and line feeds are text. The quote in
    // 5" x and the unclosed one before open stay as characters. Five fields arrive but four are
    // counted, because the empty one meets a cell that is already empty.
    EXPECT_EQ(
        editing.paste(QStringLiteral("\"a\tb \"\"c\"\"\"\t5\" x\t\"line\none\"\n\"\"\t\"open")), 4);
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("a\tb \"c\""));
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("5\" x"));
    EXPECT_EQ(model.index(0, 2).data().toString(), QStringLiteral("line\none"));
    EXPECT_EQ(model.index(1, 0).data().toString(), QString());
    EXPECT_EQ(model.index(1, 1).data().toString(), QStringLiteral("\"open"));

    // Copied back, what needs it is quoted again, so that it pastes back whole.
    table.selectionModel()->select(QItemSelection(model.index(0, 0), model.index(0, 2)),
                                   QItemSelectionModel::ClearAndSelect);
    // The first and third fields hold a tab or a line feed and are quoted. 5" x goes out bare, as
    // a quote that does not start the field is read back literally.
    EXPECT_EQ(editing.selectionText(), QStringLiteral("\"a\tb \"\"c\"\"\"\t5\" x\t\"line\none\""));
}

// Only the model of our own refuses a value: a QTableWidget takes any text.
class RefusingTableTest : public TableEditingTest {};
// A derived fixture does not inherit the instantiation of its base, so it needs its own, here for
// the one kind that can refuse.
INSTANTIATE_TEST_SUITE_P(Tables, RefusingTableTest, ::testing::Values(Kind::ItemModel));

TEST_P(RefusingTableTest, RefusedValuesAreNamedAndLeaveTheirCells) {
    make();
    QSignalSpy refused(editing, &TableEditing::refused);
    table->setCurrentIndex(model()->index(0, 0));
    EXPECT_EQ(editing->paste(QStringLiteral("1\tten\tzz")), 1);
    EXPECT_EQ(cell(0, 0), QStringLiteral("1"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("1"));
    // Two values were refused but one signal is sent: it names the first, with the row counted
    // from 1 and the column by its header, and gives the number of the others.
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(
        refused.front().front().toString(),
        QStringLiteral("Row 1, column \"Cells\" did not take \"ten\". One more pasted value was "
                       "refused."));

    // Nothing taken: nothing to undo.
    EXPECT_EQ(editing->paste(QStringLiteral("x")), 0);
    // The one step is that of the first paste, in which the 1 was taken.
    EXPECT_EQ(editing->undoStack()->count(), 1);

    // An edit the model refuses leaves the history alone.
    show();
    type(2, 2, QStringLiteral("abc"));
    EXPECT_EQ(cell(2, 2), QStringLiteral("22"));
    EXPECT_EQ(editing->undoStack()->count(), 1);
}

TEST_P(TableEditingTest, CellsThatCannotBeEditedAreNotPastedOver) {
    make();
    // The two kinds need different calls to make (0, 1) read-only. The item exists because the
    // fixture has filled each cell.
    if (auto *widget = qobject_cast<QTableWidget *>(table))
        widget->item(0, 1)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    else
        static_cast<QStandardItemModel *>(model())->item(0, 1)->setEditable(false);
    QSignalSpy refused(editing, &TableEditing::refused);
    table->setCurrentIndex(model()->index(0, 0));
    // 5 and 7 go in on either side of the read-only cell; the value meant for it is dropped, and
    // the ones after it do not move up to fill the gap.
    EXPECT_EQ(editing->paste(QStringLiteral("5\t6\t7")), 2);
    EXPECT_EQ(cell(0, 1), QStringLiteral("1"));
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.front().front().toString(),
              QStringLiteral("Row 1, column \"Cells\" cannot be typed in; \"6\" was left out."));

    // Its own value, or none, as when a row is copied whole from the table: no word.
    EXPECT_EQ(editing->paste(QStringLiteral("0\t1\t2\n")), 2);
    EXPECT_EQ(editing->paste(QStringLiteral("3\t\t4")), 2);
    EXPECT_EQ(refused.count(), 1);
}

TEST_P(TableEditingTest, UndoFollowsItsCellAndSkipsRemovedRows) {
    make();
    table->setCurrentIndex(model()->index(2, 0));
    editing->paste(QStringLiteral("a\nb"));
    // With row 0 gone, the rows that were 2 and 3 are now 1 and 2, so 20 and 30 are looked for one
    // row higher than where the paste was aimed.
    model()->removeRow(0);
    editing->undoStack()->undo();
    EXPECT_EQ(cell(1, 0), QStringLiteral("20"));
    EXPECT_EQ(cell(2, 0), QStringLiteral("30"));

    editing->undoStack()->redo();
    model()->removeRows(1, 2);
    // Four rows less one, less the two that held 20 and 30. The one left is the original row 1,
    // and undo and redo, whose cells are gone, must leave its 10 alone.
    ASSERT_EQ(model()->rowCount(), 1);
    editing->undoStack()->undo();
    editing->undoStack()->redo();
    EXPECT_EQ(cell(0, 0), QStringLiteral("10"));
}

TEST_P(TableEditingTest, KeysOnTheTableAndNotOnTheWindowsLineEdits) {
    make();
    show();
    table->setFocus();
    table->setCurrentIndex(model()->index(0, 0));
    // Pasting reads QApplication's clipboard, whereas copying writes to the platform; that is why
    // this test fills one and looks at the other.
    QApplication::clipboard()->setText(QStringLiteral("9\t8"));
    QTest::keyClick(table, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(cell(0, 1), QStringLiteral("8"));
    QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(cell(0, 1), QStringLiteral("1"));
    // Redo answers to two shortcuts, Ctrl+Shift+Z here and Ctrl+Y below, with an undo between them
    // so that each has something to redo.
    QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(cell(0, 1), QStringLiteral("8"));
    QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(table, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(cell(0, 1), QStringLiteral("8"));
    select(1, 1, 1, 2);
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(desktop().clipboard, QStringLiteral("11\t12"));

    // A line edit of the window keeps its own undo.
    after->setFocus();
    QTest::keyClicks(after, QStringLiteral("abc"));
    QTest::keyClick(after, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(after->text(), QString());
    EXPECT_EQ(cell(0, 1), QStringLiteral("8"));
    // An index of 1 means that the paste is still applied: Ctrl+Z reached the line edit and not
    // the table's history.
    EXPECT_EQ(editing->undoStack()->index(), 1);

    // And so does the line edit in which a cell is being typed.
    QLineEdit *editor = openEditor(2, 2);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("5"));
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    // The editor had its 22 selected, so the typed 5 replaced it, and the editor's own undo brings
    // the 22 back.
    EXPECT_EQ(editor->text(), QStringLiteral("22"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("8"));
    EXPECT_EQ(editing->undoStack()->index(), 1);
}

TEST_P(TableEditingTest, TabLeavesTheTable) {
    make();
    show();
    table->setFocus();
    table->setCurrentIndex(model()->index(0, 0));
    // A table view would by default move to the next cell on Tab. Here the focus goes on to the
    // next widget of the window, and with Backtab to the previous one.
    QTest::keyClick(table, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before);

    // Arrows still move between cells.
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Right);
    EXPECT_EQ(table->currentIndex(), model()->index(0, 1));

    // From an open editor too, keeping what was typed.
    QLineEdit *editor = openEditor(0, 1);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("44"));
    // One key does three things here: it commits the 44, which becomes one undo step, closes the
    // editor, and moves the focus out of the table and not just to the next cell.
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(cell(0, 1), QStringLiteral("44"));
    EXPECT_EQ(QApplication::focusWidget(), after);
    EXPECT_EQ(editing->undoStack()->count(), 1);
}

// Sends a drag of `mime` onto the table's cells and then drops it; whether
// the drag was accepted.
bool dragAndDrop(QTableView *table, QMimeData *mime) {
    // The events go to the viewport, since that is the widget of an item view that receives drags.
    const QPoint centre = table->viewport()->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(table->viewport(), &enter);
    // The drop is sent even if the drag was refused, so that a test can also see that a refused
    // drag does not reach the hook.
    QDropEvent drop(centre, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(table->viewport(), &drop);
    return enter.isAccepted();
}

TEST_P(TableEditingTest, DroppedFilesGoToTheWindow) {
    QStringList dropped;
    make({.dropFile = [&](const QString &path) { dropped << path; }, .ensureRows = {}});
    show();
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/data/counts.csv")),
                   QUrl::fromLocalFile(QStringLiteral("/data/other.csv"))});
    EXPECT_TRUE(dragAndDrop(table, &files));
    // Of several files just the first is handed over.
    EXPECT_EQ(dropped, QStringList{QStringLiteral("/data/counts.csv")});

    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://example.org/counts.csv"))});
    EXPECT_FALSE(dragAndDrop(table, &remote));
    QMimeData words;
    words.setText(QStringLiteral("/data/counts.csv"));
    EXPECT_FALSE(dragAndDrop(table, &words));
    // Neither the web address nor the plain text that looks like a path has reached the hook,
    // though both were dropped.
    EXPECT_EQ(dropped.size(), 1);
}

TEST_P(TableEditingTest, WithoutAHookDropsAreRefused) {
    make();
    show();
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/data/counts.csv"))});
    EXPECT_FALSE(dragAndDrop(table, &files));
}

// The Case Assessment window's own model, whose count cells are worked out
// once a row has a distribution: a pasted sheet of distributions, and its
// undo, which must give the totals back their cells.
TEST(TableEditingCases, PastedDistributionsAndTheirUndo) {
    CasesModel cases;
    cases.addCase();
    QTableView table;
    table.setModel(&cases);
    TableEditing editing(&table, {.dropFile = {}, .ensureRows = [&](int rows) {
                                      // addCase adds one row at a time, so the hook repeats it
                                      // until the total asked for is reached.
                                      while (cases.rowCount() < rows)
                                          cases.addCase();
                                      return true;
                                  }});
    table.setCurrentIndex(cases.index(0, CasesModel::CellsColumn));
    ASSERT_EQ(editing.paste(QStringLiteral("500\t20")), 2);
    ASSERT_TRUE(cases.reading(0).counts);

    QSignalSpy refused(&editing, &TableEditing::refused);
    table.setCurrentIndex(cases.index(0, CasesModel::FirstCountColumn));
    // Row 0 gets three values, row 1 two, and row 2 one, because "five" is refused: 3 + 2 + 1 = 6.
    // Two rows are added for it on the way.
    EXPECT_EQ(editing.paste(QStringLiteral("90\t8\t2\n100\t0\n95\tfive")), 6);
    EXPECT_EQ(cases.rowCount(), 3);
    ASSERT_TRUE(cases.reading(0).counts);
    EXPECT_EQ(cases.reading(0).counts->cells, 100);
    // The distribution replaces the totals typed before: 90 + 8 + 2 = 100 cells, and 90 x 0 + 8 x
    // 1 + 2 x 2 = 12 aberrations.
    EXPECT_EQ(cases.reading(0).counts->aberrations, 12);
    EXPECT_EQ(cases.reading(1).counts->cells, 100);
    ASSERT_EQ(refused.count(), 1);
    EXPECT_TRUE(refused.front().front().toString().contains(QStringLiteral("\"five\"")));

    editing.undoStack()->undo();
    ASSERT_TRUE(cases.reading(0).counts);
    EXPECT_EQ(cases.reading(0).counts->cells, 500);
    EXPECT_EQ(cases.reading(0).counts->aberrations, 20);
    EXPECT_TRUE(cases.reading(1).empty());
    editing.undoStack()->redo();
    EXPECT_EQ(cases.reading(0).counts->aberrations, 12);

    // A whole row, totals and distribution: undone, the row is empty again.
    cases.addCase();
    table.setCurrentIndex(cases.index(3, CasesModel::CellsColumn));
    // Nine fields, four of them empty, so five are counted. The row then reads 100 cells, from 90
    // + 8 + 2, and not the 400 pasted as its total.
    EXPECT_EQ(editing.paste(QStringLiteral("400\t10\t\t\t\t\t90\t8\t2")), 5);
    EXPECT_EQ(cases.reading(3).counts->cells, 100);
    editing.undoStack()->undo();
    EXPECT_TRUE(cases.reading(3).empty());
}

TEST_P(TableEditingTest, ClearHistoryForgetsEverything) {
    make();
    table->setCurrentIndex(model()->index(0, 0));
    editing->paste(QStringLiteral("5"));
    // Drops the undo steps but not what they did: the pasted 5 stays in its cell and can no longer
    // be taken back.
    editing->clearHistory();
    EXPECT_FALSE(editing->undoStack()->canUndo());
    EXPECT_EQ(cell(0, 0), QStringLiteral("5"));
}

} // namespace
} // namespace karvela::test
