// SPDX-License-Identifier: GPL-3.0-or-later
// A laboratory's whole sheet pasted into a table, undone, and copied back:
// rows of a case number and two counts, as the spreadsheet puts them on the
// clipboard, into the two kinds of table the windows have.

#include "gui/widgets/table_editing.h"

#include <QStandardItemModel>
#include <QTableWidget>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Builds tab-separated rows that each end in \r\n, the last one included. Row 100 (counted from 0)
// gives "case 101", 503 and 7, since 100 % 97 is 3 and 100 % 31 is 7.
QString sheet(int rows) {
    QString text;
    for (int row = 0; row < rows; ++row) {
        text +=
            QStringLiteral("case %1\t%2\t%3\r\n").arg(row + 1).arg(500 + row % 97).arg(row % 31);
    }
    return text;
}

// A fresh table for every run; the rows come from the paste asking for them.
struct Table {
    // Either branch leaves a view of three columns and no rows. In the model branch the hook
    // captures this, so a Table has to stay at the address where it was built; moving it would
    // leave the hook pointing at the old object.
    explicit Table(bool widget) {
        if (widget) {
            auto *table = new QTableWidget(0, 3);
            view.reset(table);
            hooks.ensureRows = [table](int rows) {
                table->setRowCount(rows);
                return true;
            };
        } else {
            model = std::make_unique<QStandardItemModel>(0, 3);
            view = std::make_unique<QTableView>();
            view->setModel(model.get());
            hooks.ensureRows = [this](int rows) {
                model->setRowCount(rows);
                return true;
            };
        }
        editing = new karvela::TableEditing(view.get(), hooks);
    }
    // Declared before view so that it is destroyed after it: the view never outlives the model it
    // shows.
    std::unique_ptr<QStandardItemModel> model;
    std::unique_ptr<QTableView> view;
    karvela::TableEditing::Hooks hooks;
    karvela::TableEditing *editing = nullptr;
};

void BM_PasteSheet(benchmark::State &state, bool widget) {
    const int rows = static_cast<int>(state.range(0));
    const QString text = sheet(rows);
    for (auto _ : state) {
        // Building and destroying the table happen with the clock stopped, so only the paste is
        // measured.
        state.PauseTiming();
        auto table = std::make_unique<Table>(widget);
        state.ResumeTiming();
        benchmark::DoNotOptimize(table->editing->paste(text));
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
    // Counts rows as items, which makes the reported rate rows per second.
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK_CAPTURE(BM_PasteSheet, item_model, false)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PasteSheet, table_widget, true)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

void BM_UndoAndRedoPaste(benchmark::State &state) {
    const int rows = static_cast<int>(state.range(0));
    Table table(false);
    table.editing->paste(sheet(rows));
    for (auto _ : state) {
        // Each pass ends in the pasted state it began with, so one paste before the loop serves
        // every iteration. An undo and redo pair counts each row once.
        table.editing->undoStack()->undo();
        table.editing->undoStack()->redo();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_UndoAndRedoPaste)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_CopyAll(benchmark::State &state) {
    const int rows = static_cast<int>(state.range(0));
    Table table(false);
    table.editing->paste(sheet(rows));
    // Selected once, outside the timed loop, which then measures only the building of the text.
    table.view->selectAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(table.editing->selectionText());
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_CopyAll)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
