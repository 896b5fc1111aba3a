// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Interlaboratory Comparison window: the doses the laboratories of a
// round found, typed or opened from a lab,dose CSV file, their assigned
// value, robust sd and u by the algorithm chosen (or against a reference
// dose), each laboratory's z-score in the table and on the chart, and the
// report. Not modal; the main window keeps one.
//
// Every number comes from compareLaboratories(), as the command line's do;
// any change of the table or the controls compares again at once, and what
// cannot be compared shows its reason in place of the numbers.
//
// One class over two files: interlab_window.cpp (the controls, their wiring
// and the comparison shown) and interlab_files.cpp (the CSV files and the
// report).

#include "core/interlab/interlab_comparison.h"
#include "core/interlab/lab_results_csv.h"
#include "core/interlab/typed_labs.h"
#include "gui/platform/platform.h"

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace karvela {
class ChartView;
}

class TInterlabWindow : public QWidget {
    Q_OBJECT
public:
    explicit TInterlabWindow(QWidget *parent = nullptr);
    ~TInterlabWindow() override;

    enum Column { LabColumn = 0, DoseColumn = 1, ZColumn = 2 };
    enum AlgorithmIndex { AlgorithmA = 0, AlgorithmQHampel = 1 };

    // The comparison shown, or nothing when the table and controls give
    // none; then reason() says why.
    const std::optional<karvela::InterlabComparison> &comparison() const { return m_comparison; }
    const QString &reason() const { return m_reason; }
    // The laboratories of the comparison shown, in the table's order.
    const std::vector<karvela::LabResult> &labs() const { return m_labs; }

    // Opens that file as "Open..." does.
    void openLabsFrom(const QString &fileName);

    QLineEdit *ComparisonNameEdit = nullptr;
    QTableWidget *LabsTable = nullptr;
    QPushButton *OpenLabsButton = nullptr;
    QPushButton *SaveLabsButton = nullptr;
    QPushButton *AddLabButton = nullptr;
    QPushButton *RemoveLabButton = nullptr;
    QComboBox *AlgorithmBox = nullptr;
    QCheckBox *ReferenceDoseBox = nullptr;
    QLineEdit *ReferenceDoseEdit = nullptr;
    QLabel *ResultsLabel = nullptr;
    QLabel *NotesLabel = nullptr;
    karvela::ChartView *ZScoreChart = nullptr;
    QPushButton *SaveReportButton = nullptr;

    karvela::FileDialogSetup OpenLabsDialog;
    karvela::FileDialogSetup SaveLabsDialog;
    karvela::FileDialogSetup SaveReportDialog;

public Q_SLOTS:
    void OpenLabsClick();
    void SaveLabsClick();
    void AddLabClick();
    void RemoveLabClick();
    void SaveReportClick();

private:
    void buildControls();
    void connectInputs();
    // Compares the table's laboratories again and shows the outcome.
    void compare();
    void showRefusal(const QString &reason);
    void fillTable(const std::vector<karvela::LabResult> &labs);
    // The table's rows as typed.
    std::vector<karvela::TypedLab> typedRows() const;
    karvela::CsvDialect dialect() const;

    std::optional<karvela::InterlabComparison> m_comparison;
    std::vector<karvela::LabResult> m_labs;
    // The table row of each laboratory of m_labs; rows left empty have none.
    std::vector<int> m_rowOfLab;
    QString m_reason;
    // Where the doses came from, as the report says it.
    QString m_source;
    QString m_fileName;
    bool m_edited = false;
    bool m_filling = false;
};
