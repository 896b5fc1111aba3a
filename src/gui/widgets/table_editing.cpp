// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/table_editing.h"

#include "gui/platform/platform.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QUndoCommand>
#include <QUndoStack>
#include <QUrl>

#include <algorithm>
#include <utility>
#include <vector>

namespace karvela {

namespace {

// Adds undoable editing, copy, paste and file drops to a table view. A value from an open editor
// passes through the recording delegate, which compares the model's data before and after the
// write and has the kit push a command. A paste writes to the model directly and pushes one
// command for all its cells. Commands are pushed only after the model holds the new values, and
// undo and redo write to the model without passing the delegate, so they are not recorded again.
// Copy and paste share one quoting scheme for tab-separated text.
QString text(const char *source) {
    return QCoreApplication::translate("karvela::TableEditing", source);
}

// An empty cell may read back as no value at all or as an empty text; both
// are the same to the user, and an edit from one to the other is no change.
bool sameValue(const QVariant &a, const QVariant &b) {
    // A number 0 is not empty here: going from an empty text to 0 is a change and gets recorded.
    const auto empty = [](const QVariant &v) {
        return !v.isValid() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
    };
    if (empty(a) || empty(b))
        return empty(a) && empty(b);
    return a == b;
}

// One cell's value before and after an edit. The index is persistent, so a
// command still finds its cell after rows above it were inserted or removed,
// and knows when the cell itself is gone.
struct CellChange {
    QPersistentModelIndex index;
    // Both values are what the model returned for Qt::EditRole, not what was typed, so undo and
    // redo hand the model values it has held itself.
    QVariant before;
    QVariant after;
};

// One undo step over one or many cells. A cell that has since been removed is skipped, and the
// rest of the step still works.
class CellsCommand : public QUndoCommand {
public:
    // The changes are already in the model when the command is pushed, so
    // the stack's first redo has nothing to do.
    CellsCommand(const QString &name, std::vector<CellChange> changes, QTableView *table)
        : QUndoCommand(name), m_changes(std::move(changes)), m_table(table) {}

    // Goes backwards so that the oldest value wins: if a cell were listed twice, as 1 to 2 and
    // then 2 to 3, undoing from the end leaves 1, while going forwards would leave 2.
    void undo() override {
        for (auto change = m_changes.rbegin(); change != m_changes.rend(); ++change)
            apply(*change, change->before);
        showChangedCells();
    }
    void redo() override {
        // QUndoStack::push() calls redo() at once. Returning here also leaves the user's selection
        // alone after an edit or paste; from the next redo on, the values are written and the
        // cells shown.
        if (m_applied) {
            m_applied = false;
            return;
        }
        for (const CellChange &change : m_changes)
            apply(change, change.after);
        showChangedCells();
    }

private:
    static void apply(const CellChange &change, const QVariant &value) {
        if (!change.index.isValid())
            return;
        // An index hands out its model as const, though writing needs the mutable one. Taking the
        // model from the index, not from the table, keeps the write right even if the table shows
        // another model by now.
        auto *model = const_cast<QAbstractItemModel *>(change.index.model());
        model->setData(change.index, value, Qt::EditRole);
    }

    // Selects the cells an undo or redo changed and brings them into view,
    // so that the user sees what came back or went.
    void showChangedCells() const {
        if (m_table == nullptr || m_table->selectionModel() == nullptr)
            return;
        // Grows a bounding rectangle over the cells that still exist; -1 in top means none was
        // found yet. Changes at (2,1) and (4,3) give rows 2 to 4 and columns 1 to 3, so unchanged
        // cells in between are selected too.
        int top = -1, left = -1, bottom = -1, right = -1;
        for (const CellChange &change : m_changes) {
            if (!change.index.isValid() || change.index.model() != m_table->model())
                continue;
            const int row = change.index.row();
            const int column = change.index.column();
            if (top < 0) {
                top = bottom = row;
                left = right = column;
            }
            top = std::min(top, row);
            bottom = std::max(bottom, row);
            left = std::min(left, column);
            right = std::max(right, column);
        }
        if (top < 0)
            return;
        const QAbstractItemModel *model = m_table->model();
        const QModelIndex root = m_table->rootIndex();
        const QModelIndex first = model->index(top, left, root);
        // NoUpdate moves the current cell without touching the selection, which the next call then
        // replaces as a whole. With the current cell inside the selection, a following paste
        // starts at its top-left.
        m_table->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
        m_table->selectionModel()->select(QItemSelection(first, model->index(bottom, right, root)),
                                          QItemSelectionModel::ClearAndSelect);
        m_table->scrollTo(first);
    }

    std::vector<CellChange> m_changes;
    // Turns null when the table is destroyed, which showChangedCells() checks before it selects
    // anything.
    QPointer<QTableView> m_table;
    bool m_applied = true;
};

// Tab-separated text split into rows of fields. A field a spreadsheet had to
// quote (one holding a tab, a line feed or a quote) comes in quotes with its
// quotes doubled; a quote that does not open such a field is taken as it is.
std::vector<QStringList> splitTabText(const QString &source) {
    std::vector<QStringList> rows;
    if (source.isEmpty())
        return rows;
    QStringView rest(source);
    // Drops one closing line end, so "a\n" is one row and not two. A text of just "\n" still
    // yields one row with one empty field, and pasting it empties a cell.
    if (rest.endsWith(u'\n'))
        rest.chop(1);
    if (rest.endsWith(u'\r'))
        rest.chop(1);
    const qsizetype size = rest.size();
    // The end of the text, a tab, "\n" and "\r\n" end a field; a "\r" on its own is part of the
    // field.
    const auto fieldEndsAt = [&](qsizetype at) {
        return at >= size || rest[at] == u'\t' || rest[at] == u'\n' ||
               (rest[at] == u'\r' && at + 1 < size && rest[at + 1] == u'\n');
    };

    QStringList row;
    QString field;
    qsizetype at = 0;
    bool fieldStart = true;
    while (true) {
        // Reads ahead without moving `at`, and takes the result only if the closing quote is
        // followed by a field end. So "a""b" in quotes becomes a"b, whereas "ab"c fails the test
        // and is read again below, character by character, with its quotes kept.
        if (fieldStart && at < size && rest[at] == u'"') {
            QString quoted;
            qsizetype scan = at + 1;
            bool closed = false;
            while (scan < size) {
                if (rest[scan] == u'"') {
                    if (scan + 1 < size && rest[scan + 1] == u'"') {
                        quoted += u'"';
                        scan += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                quoted += rest[scan++];
            }
            if (closed && fieldEndsAt(scan + 1)) {
                field = quoted;
                at = scan + 1;
            }
        }
        fieldStart = false;
        // The last field has no separator after it, so it is stored here. This also gives "a\t"
        // its second, empty field.
        if (at >= size) {
            row << field;
            rows.push_back(row);
            break;
        }
        const QChar c = rest[at];
        if (c == u'\t') {
            row << field;
            field.clear();
            fieldStart = true;
            ++at;
        } else if (c == u'\n' || (c == u'\r' && at + 1 < size && rest[at + 1] == u'\n')) {
            row << field;
            field.clear();
            rows.push_back(row);
            row.clear();
            fieldStart = true;
            at += c == u'\r' ? 2 : 1;
        } else {
            field += c;
            ++at;
        }
    }
    return rows;
}

// Mirrors what splitTabText() reads. A leading quote needs quoting because it would otherwise open
// a quoted field, but a quote further on is harmless: 5" stays as it is, while "a" becomes
// """a""".
QString quotedForCopy(const QString &field) {
    if (!field.contains(u'\t') && !field.contains(u'\n') && !field.contains(u'\r') &&
        !field.startsWith(u'"'))
        return field;
    QString quoted = field;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// What a paste had to leave out at the table's edge.
QString leftOut(int wanted, int fitted, const QString &one, const QString &many) {
    // Callers come here only when fitted is less than wanted, so a single wanted row or column is
    // one that did not fit. With 5 wanted and 2 fitted, the other message says "3 of the 5".
    if (wanted == 1)
        return text("The %1 did not fit in the table and was left out.").arg(one);
    return text("%1 of the %2 %3 did not fit in the table and were left out.")
        .arg(wanted - fitted)
        .arg(wanted)
        .arg(many);
}

// The local file a drag carries first, or nothing.
QString firstLocalFile(const QMimeData *mime) {
    if (mime == nullptr || !mime->hasUrls())
        return {};
    const QList<QUrl> urls = mime->urls();
    // Only the first URL counts: a web address followed by a local file gives nothing.
    if (urls.isEmpty() || !urls.front().isLocalFile())
        return {};
    return urls.front().toLocalFile();
}

} // namespace

// Stands in front of the table's own delegate: the editors, their painting
// and their keys stay the delegate's, and every value an editor writes into
// the model is recorded for undo.
class RecordingDelegate : public QStyledItemDelegate {
public:
    // The view listens to the delegate set on it, which is now this one, so the inner delegate's
    // signals are passed on. Without that, an editor finished through the inner delegate would
    // neither be committed nor closed.
    RecordingDelegate(QAbstractItemDelegate *inner, TableEditing *owner, QTableView *table)
        : QStyledItemDelegate(owner), m_inner(inner), m_owner(owner), m_table(table) {
        connect(inner, &QAbstractItemDelegate::commitData, this,
                &QAbstractItemDelegate::commitData);
        connect(inner, &QAbstractItemDelegate::closeEditor, this,
                &QAbstractItemDelegate::closeEditor);
        connect(inner, &QAbstractItemDelegate::sizeHintChanged, this,
                &QAbstractItemDelegate::sizeHintChanged);
    }

    QAbstractItemDelegate *inner() const { return m_inner; }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override {
        return m_inner->createEditor(parent, option, index);
    }
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override {
        m_inner->destroyEditor(editor, index);
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override {
        m_inner->setEditorData(editor, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override {
        // The model is read on both sides of the write because it may refuse or alter the value.
        // If it stores a typed 1.234 as 1.23, then 1.23 is recorded; if it refuses, both readings
        // match and no undo step appears.
        const QVariant before = model->data(index, Qt::EditRole);
        m_inner->setModelData(editor, model, index);
        const QVariant after = model->data(index, Qt::EditRole);
        if (!sameValue(before, after))
            m_owner->recordEdit(index, before, after);
    }
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override {
        m_inner->updateEditorGeometry(editor, option, index);
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        m_inner->paint(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        return m_inner->sizeHint(option, index);
    }
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override {
        return m_inner->editorEvent(event, model, option, index);
    }
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override {
        return m_inner->helpEvent(event, view, option, index);
    }
    QString displayText(const QVariant &value, const QLocale &locale) const override {
        // displayText() belongs to QStyledItemDelegate and not to the abstract base, so an inner
        // delegate of another kind falls back to the plain conversion, without the locale.
        if (const auto *styled = qobject_cast<const QStyledItemDelegate *>(m_inner))
            return styled->displayText(value, locale);
        return value.toString();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // Tab in an open editor keeps the typed value and leaves the table,
        // as Tab does when no editor is open.
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
            if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                if (auto *editor = qobject_cast<QWidget *>(watched)) {
                    // The order matters: the view answers commitData by calling setModelData(),
                    // which needs the editor still open. NoHint keeps the view from opening an
                    // editor in the next cell.
                    Q_EMIT commitData(editor);
                    Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
                    // A fresh key event goes to the table, which moves the focus on, since its own
                    // Tab navigation is off. Shift is carried along, so Backtab goes the other
                    // way.
                    QKeyEvent leave(QEvent::KeyPress, key->key(), key->modifiers());
                    QCoreApplication::sendEvent(m_table, &leave);
                    return true;
                }
            }
        }
        // eventFilter() is protected in the delegate classes but public in QObject; the cast makes
        // the call possible, and being virtual it still reaches the inner delegate's own version.
        return static_cast<QObject *>(m_inner)->eventFilter(watched, event);
    }

private:
    // The inner delegate is not owned here; it stays with whoever made it.
    QPointer<QAbstractItemDelegate> m_inner;
    TableEditing *m_owner;
    QTableView *m_table;
};

// The table's present delegate is read while the members are initialised, before the body replaces
// it. The stack, the delegate and the actions are children of this object, and so go with the
// table.
TableEditing::TableEditing(QTableView *table, Hooks hooks)
    : QObject(table), m_table(table), m_hooks(std::move(hooks)), m_stack(new QUndoStack(this)),
      m_delegate(new RecordingDelegate(table->itemDelegate(), this, table)) {
    table->setItemDelegate(m_delegate);
    // Makes Tab move the focus out of the table; the delegate's handling of Tab in an open editor
    // relies on it.
    table->setTabKeyNavigation(false);

    // On the table and its editors only, so that the window's line edits
    // keep their own undo, copy and paste; an open editor takes these keys
    // for itself before the table sees them.
    // With their names, so that a window can also offer them in a context menu.
    const auto addAction = [&](QAction *action, QList<QKeySequence> keys) {
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        table->addAction(action);
    };
    // Starts from the platform's own redo keys and adds whichever of Ctrl+Shift+Z and Ctrl+Y is
    // not among them, so both work everywhere and neither is listed twice.
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    for (const QKeySequence &key :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}) {
        if (!redoKeys.contains(key))
            redoKeys << key;
    }
    addAction(m_stack->createUndoAction(this, text("Undo")),
              QKeySequence::keyBindings(QKeySequence::Undo));
    addAction(m_stack->createRedoAction(this, text("Redo")), redoKeys);
    auto *copyAction = new QAction(text("Copy"), this);
    connect(copyAction, &QAction::triggered, this, &TableEditing::copy);
    addAction(copyAction, QKeySequence::keyBindings(QKeySequence::Copy));
    auto *pasteAction = new QAction(text("Paste"), this);
    connect(pasteAction, &QAction::triggered, this, &TableEditing::pasteFromClipboard);
    addAction(pasteAction, QKeySequence::keyBindings(QKeySequence::Paste));

    // Without the hook the table's drop settings stay untouched. Drag events reach the viewport
    // rather than the table itself, hence the filter there.
    if (m_hooks.dropFile) {
        table->setAcceptDrops(true);
        table->viewport()->setAcceptDrops(true);
        m_viewport = table->viewport();
        m_viewport->installEventFilter(this);
    }
}

TableEditing::~TableEditing() = default;

void TableEditing::clearHistory() {
    m_stack->clear();
}

void TableEditing::recordEdit(const QModelIndex &index, const QVariant &before,
                              const QVariant &after) {
    m_stack->push(new CellsCommand(text("Edit Cell"), {{index, before, after}}, m_table));
}

QString TableEditing::shownText(const QModelIndex &index) const {
    // A text as it is (the delegate would turn its line feeds into line
    // separators); a number as the table shows it.
    const QVariant value = index.data(Qt::DisplayRole);
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    return m_delegate->displayText(value, m_table->locale());
}

QString TableEditing::selectionText() const {
    const QAbstractItemModel *model = m_table->model();
    if (model == nullptr)
        return {};
    QModelIndexList cells;
    if (const QItemSelectionModel *selection = m_table->selectionModel())
        cells = selection->selectedIndexes();
    // The current cell stands in only when nothing is selected.
    if (cells.isEmpty() && m_table->currentIndex().isValid())
        cells << m_table->currentIndex();
    if (cells.isEmpty())
        return {};
    int top = cells.front().row(), bottom = top;
    int left = cells.front().column(), right = left;
    for (const QModelIndex &cell : std::as_const(cells)) {
        top = std::min(top, cell.row());
        bottom = std::max(bottom, cell.row());
        left = std::min(left, cell.column());
        right = std::max(right, cell.column());
    }
    QStringList lines;
    lines.reserve(bottom - top + 1);
    for (int row = top; row <= bottom; ++row) {
        QStringList fields;
        fields.reserve(right - left + 1);
        // Walks the whole bounding rectangle, so cells inside it that are not selected are copied
        // as well: selecting (0,0) and (2,1) gives three lines of two fields.
        for (int column = left; column <= right; ++column)
            fields << quotedForCopy(shownText(model->index(row, column, m_table->rootIndex())));
        lines << fields.join(u'\t');
    }
    return lines.join(u'\n');
}

void TableEditing::copy() {
    // An empty cell copied is an empty clipboard, not the one copied before.
    const QItemSelectionModel *selection = m_table->selectionModel();
    const bool anyCell =
        (selection != nullptr && selection->hasSelection()) || m_table->currentIndex().isValid();
    // With no model, or with neither a selection nor a current cell, the clipboard keeps what it
    // holds.
    if (m_table->model() != nullptr && anyCell)
        platform().setClipboardText(selectionText());
}

void TableEditing::pasteFromClipboard() {
    if (const QClipboard *clipboard = QGuiApplication::clipboard())
        paste(clipboard->text());
}

// Splits the text, writes each value through setCell, which collects changes and refusals, then
// pushes one command and sends at most one refused() message. Returns how many cells ended up
// different, which can be fewer than were written.
int TableEditing::paste(const QString &source) {
    QAbstractItemModel *model = m_table->model();
    const std::vector<QStringList> rows = splitTabText(source);
    if (model == nullptr || rows.empty())
        return 0;
    if (m_table->editTriggers() == QAbstractItemView::NoEditTriggers) {
        Q_EMIT refused(text("This table cannot be edited."));
        return 0;
    }

    // Resets the flag on every return. It is still set while ensureRows runs and while refused()
    // is emitted, so directly connected slots see pasting() as true.
    const QScopedValueRollback pasting(m_pasting, true);
    const QModelIndex root = m_table->rootIndex();
    std::vector<CellChange> changes;
    QStringList messages;
    int refusedCells = 0;
    QString firstRefusal;
    const auto setCell = [&](const QModelIndex &index, const QString &value) {
        const QVariant before = model->data(index, Qt::EditRole);
        const auto refuse = [&](const char *why) {
            // Only the first refusal is worded; later ones just raise the count used in the
            // summary.
            if (refusedCells++ > 0)
                return;
            const QString column =
                model->headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString();
            // Rows and columns are counted from 1 for the user. The column and value go in with
            // one call, so a "%3" inside a header is not mistaken for a place to fill.
            firstRefusal =
                text(why)
                    .arg(index.row() + 1)
                    .arg(column.isEmpty() ? QString::number(index.column() + 1) : column, value);
        };
        if (!(model->flags(index) & Qt::ItemIsEditable)) {
            // A cell the table works out itself: a row copied whole from the
            // table pastes back without a word about it.
            if (!value.isEmpty() && value != shownText(index))
                refuse("Row %1, column \"%2\" cannot be typed in; \"%3\" was left out.");
            return;
        }
        if (!model->setData(index, value, Qt::EditRole)) {
            refuse("Row %1, column \"%2\" did not take \"%3\".");
            return;
        }
        // Read back, as the model may store something other than the pasted text. A cell that
        // comes out the same is neither counted nor made part of the undo step.
        const QVariant after = model->data(index, Qt::EditRole);
        if (!sameValue(before, after))
            changes.push_back({QPersistentModelIndex(index), before, after});
    };

    QModelIndexList selected;
    if (const QItemSelectionModel *selection = m_table->selectionModel())
        selected = selection->selectedIndexes();
    // Model indexes sort by row, then column, so the refusal that gets worded is the topmost one,
    // whatever order the cells were selected in.
    std::sort(selected.begin(), selected.end());

    // One value fills every selected cell; with a single selected cell the ordinary path below
    // does the same job.
    if (rows.size() == 1 && rows.front().size() == 1 && selected.size() > 1) {
        for (const QModelIndex &cell : std::as_const(selected))
            setCell(cell, rows.front().front());
    } else {
        QModelIndex anchor = m_table->currentIndex();
        // A current cell outside the selection stays the anchor. Otherwise the corner of the
        // selection's bounding rectangle is used, which need not be selected itself: (1,3) and
        // (4,0) give (1,0).
        if (!selected.isEmpty() && (!anchor.isValid() || selected.contains(anchor))) {
            int top = selected.front().row(), left = selected.front().column();
            for (const QModelIndex &cell : std::as_const(selected)) {
                top = std::min(top, cell.row());
                left = std::min(left, cell.column());
            }
            anchor = model->index(top, left, root);
        }
        // Kept as plain numbers because ensureRows may change the model, after which an ordinary
        // index is no longer reliable. With no current cell and no selection, the paste starts at
        // the first cell.
        const int anchorRow = anchor.isValid() ? anchor.row() : 0;
        const int anchorColumn = anchor.isValid() ? anchor.column() : 0;
        const int wantedRows = static_cast<int>(rows.size());
        int wantedColumns = 0;
        for (const QStringList &row : rows)
            wantedColumns = std::max(wantedColumns, static_cast<int>(row.size()));

        // The hook gets the total row count needed, not the number to add: 5 rows pasted at row
        // index 8 of a 10-row table ask for 13.
        if (anchorRow + wantedRows > model->rowCount(root) && m_hooks.ensureRows)
            m_hooks.ensureRows(anchorRow + wantedRows);
        // The row count is read again, so the hook's return value is not needed. If those 10 rows
        // did not grow, 2 fit and 3 are reported as left out.
        const int fitRows = std::clamp(model->rowCount(root) - anchorRow, 0, wantedRows);
        const int fitColumns =
            std::clamp(model->columnCount(root) - anchorColumn, 0, wantedColumns);
        if (fitRows < wantedRows)
            messages << leftOut(wantedRows, fitRows, text("pasted row"), text("pasted rows"));
        if (fitColumns < wantedColumns)
            messages << leftOut(wantedColumns, fitColumns, text("pasted column"),
                                text("pasted columns"));
        for (int row = 0; row < fitRows; ++row) {
            const QStringList &fields = rows[static_cast<std::size_t>(row)];
            // Pasted rows may differ in length; a short one leaves the cells beyond its last field
            // as they were.
            const int columns = std::min(fitColumns, static_cast<int>(fields.size()));
            for (int column = 0; column < columns; ++column)
                setCell(model->index(anchorRow + row, anchorColumn + column, root), fields[column]);
        }
    }

    // The refusals go before the messages about rows and columns. The count includes the one
    // already worded, so 4 refusals read as the first plus "3 more".
    if (refusedCells == 2)
        messages.prepend(firstRefusal + u' ' + text("One more pasted value was refused."));
    else if (refusedCells > 2)
        messages.prepend(firstRefusal + u' ' +
                         text("%1 more pasted values were refused.").arg(refusedCells - 1));
    else if (refusedCells == 1)
        messages.prepend(firstRefusal);
    // Taken before the list is moved into the command, which leaves `changes` without dependable
    // contents.
    const int changed = static_cast<int>(changes.size());
    // A paste that changed nothing adds no undo step, and so does not discard steps waiting to be
    // redone.
    if (!changes.empty())
        m_stack->push(new CellsCommand(text("Paste"), std::move(changes), m_table));
    if (!messages.isEmpty())
        Q_EMIT refused(messages.join(u'\n'));
    return changed;
}

bool TableEditing::eventFilter(QObject *watched, QEvent *event) {
    // The viewport as it was at the start: the filter still sees its events
    // while the table around it is being taken down.
    if (!m_hooks.dropFile || watched != m_viewport)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Qt derives the drag enter and move events from QDropEvent, so one cast serves both.
        // Accepting them is what lets the drop itself arrive later.
        auto *drag = static_cast<QDropEvent *>(event);
        // Returning false lets the viewport handle the drag as usual; returning true below keeps
        // the table from judging the event again.
        if (firstLocalFile(drag->mimeData()).isEmpty())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QString path = firstLocalFile(drop->mimeData());
        if (path.isEmpty())
            return false;
        // Accepted before the hook runs, and the path is already a string of its own, so the hook
        // does not depend on the drag's data.
        drop->acceptProposedAction();
        m_hooks.dropFile(path);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace karvela
