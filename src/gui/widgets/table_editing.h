// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QModelIndex;
class QTableView;
class QUndoStack;
class QVariant;

namespace karvela {

class RecordingDelegate;

// Gives a table the editing a spreadsheet user expects: undo and redo of cell
// edits and pastes, copy of the selected range as tab-separated text, paste of
// tab-separated text (from a spreadsheet) at the current cell, Tab that leaves
// the table instead of cycling its cells, and CSV files dropped on the table
// handed to the window.
//
// Every value goes into the model through setData(index, text, Qt::EditRole),
// as a typed edit does, so the model keeps the last word on what a cell takes.
class TableEditing : public QObject {
    Q_OBJECT

public:
    struct Hooks {
        // A file dropped on the table (a local .csv/.txt file); none: drops are refused.
        std::function<void(const QString &path)> dropFile;
        // Make the model hold at least `rows` rows before a paste that runs past the last one;
        // false when it cannot (the paste is then cut at the last row, and says so through
        // refused()).
        std::function<bool(int rows)> ensureRows;
    };

    // Parented to the table. Wraps the table's item delegate, so a window that
    // sets its own delegate does so before it makes the kit.
    TableEditing(QTableView *table, Hooks hooks);
    ~TableEditing() override;

    QUndoStack *undoStack() const { return m_stack; }

    // The selected range (its bounding rectangle) as tab-separated lines, as a
    // spreadsheet copies it: the cells' shown text, rows by "\n", no line feed
    // after the last row. The current cell alone when nothing is selected.
    QString selectionText() const;
    // selectionText() to the clipboard.
    void copy();
    // Pastes tab-separated text (lines by \n or \r\n, a trailing line feed
    // ignored) with its top-left at the current cell (at the top-left of the
    // selection when the current cell is in it), as one undoable step; returns
    // the cells it changed. A single value pasted onto a selection of several
    // cells fills them all.
    int paste(const QString &text);
    void pasteFromClipboard();
    // A paste is under way: the model's own complaints about single cells can
    // wait for the one summary that refused() gives at its end.
    bool pasting() const { return m_pasting; }
    // Forget the history (after a file is opened, say).
    void clearHistory();

Q_SIGNALS:
    // A cell that could not take a pasted value (model's setData false), or
    // rows or columns that would not fit.
    void refused(const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class RecordingDelegate;
    void recordEdit(const QModelIndex &index, const QVariant &before, const QVariant &after);
    QString shownText(const QModelIndex &index) const;

    QTableView *m_table;
    Hooks m_hooks;
    QUndoStack *m_stack;
    RecordingDelegate *m_delegate;
    QObject *m_viewport = nullptr;
    bool m_pasting = false;
};

} // namespace karvela
