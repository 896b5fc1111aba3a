// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Calibration window: a laboratory's dose points, the fit of its own
// calibration curve with the curve's uncertainty, curve files, and handing the
// coefficients to a page. Not modal; the main window keeps one.
//
// Its code by what it does: the controls and their wiring in
// calibration_window.cpp; the dose-point table (a DosePointsModel), counts
// files and closing in calibration_points.cpp; curve files, the record fields
// and "Use Coefficients" in calibration_curve_files.cpp; the fit, its summary
// and its chart in calibration_fit.cpp; the fit report in
// fit_report_command.cpp.

#include "core/calibration/calibration_curve.h"
#include "core/calibration/curve_fit.h"
#include "core/calibration/dose_point.h"
#include "gui/calibration/dose_points_model.h"
#include "gui/platform/platform.h"

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableView;

namespace karvela {
class ChartView;
class RecentFiles;
class TableEditing;
} // namespace karvela

class TCalibrationWindow : public QWidget {
    Q_OBJECT
public:
    // The pages a curve's coefficients can go to, with their captions.
    explicit TCalibrationWindow(const QStringList &pageNames, QWidget *parent = nullptr);

    // The table's columns: the dose, N and X, the derived y, DI and u, then
    // C0 ... Ck.
    static constexpr int DoseColumn = karvela::DosePointsModel::DoseColumn;
    static constexpr int CellsColumn = karvela::DosePointsModel::CellsColumn;
    static constexpr int AberrationsColumn = karvela::DosePointsModel::AberrationsColumn;
    static constexpr int YieldColumn = karvela::DosePointsModel::YieldColumn;
    static constexpr int IndexColumn = karvela::DosePointsModel::IndexColumn;
    static constexpr int UColumn = karvela::DosePointsModel::UColumn;
    static constexpr int FirstCountColumn = karvela::DosePointsModel::FirstCountColumn;

    // Reads a curve file and shows its curve, its points and its choices, as
    // "Open Curve..." does with the file chosen; a file that cannot be read or
    // holds no curve is reported and changes nothing.
    void openCurve(const QString &fileName);
    // Reads a counts file into the table, as "Import Counts..." does with the
    // file chosen (asking first whether to append or replace points the table
    // holds); what a counts file dropped on the table does.
    void importCounts(const QString &fileName);

    // The points table's rows, as PointsTable shows them.
    karvela::DosePointsModel *pointsModel() const { return m_points; }
    // Undo, redo, copy and paste of the points table.
    karvela::TableEditing *pointsEditing() const { return m_editing; }
    // The counts files and the curve files opened or saved lately.
    karvela::RecentFiles *recentCounts() const { return m_recentCounts; }
    karvela::RecentFiles *recentCurves() const { return m_recentCurves; }

    // The curve fitted or opened last, if any.
    const std::optional<karvela::CalibrationCurve> &curve() const { return m_curve; }

    // Whether dose points were typed or edited since they were last read from,
    // or saved to, a counts file or a curve file: what closing the window
    // would lose.
    bool hasUnsavedPoints() const { return m_unsavedPoints; }

    QTableView *PointsTable = nullptr;
    QSpinBox *HighestCountBox = nullptr;
    QPushButton *ImportButton = nullptr;
    QPushButton *SaveCountsButton = nullptr;
    QPushButton *AddRowButton = nullptr;
    QPushButton *RemoveRowButton = nullptr;
    QComboBox *ModelBox = nullptr;
    QComboBox *FamilyBox = nullptr;
    QComboBox *WeightsBox = nullptr;
    QComboBox *AssayBox = nullptr;
    QCheckBox *FixedBackgroundBox = nullptr;
    QLineEdit *BackgroundEdit = nullptr;
    QPushButton *FitButton = nullptr;
    QPlainTextEdit *ResultsText = nullptr;
    // The dose points with their error bars and the curve with its band.
    karvela::ChartView *CurvePlot = nullptr;
    QPushButton *OpenCurveButton = nullptr;
    QPushButton *SaveCurveButton = nullptr;
    QPushButton *SaveReportButton = nullptr; // the fit report; enabled with a curve
    // What the curve file records about the curve for the laboratory.
    QLineEdit *RadiationEdit = nullptr;
    QLineEdit *DoseRateEdit = nullptr;
    QLineEdit *LaboratoryEdit = nullptr;
    QPlainTextEdit *NotesEdit = nullptr;
    QComboBox *TargetPageBox = nullptr;
    QPushButton *UseButton = nullptr;

    karvela::FileDialogSetup ImportDialog;
    karvela::FileDialogSetup SaveCountsDialog;
    karvela::FileDialogSetup OpenCurveDialog;
    karvela::FileDialogSetup SaveCurveDialog;
    karvela::FileDialogSetup SaveReportDialog;

Q_SIGNALS:
    // "Use Coefficients": the curve's C, alpha and beta for the page of that
    // index.
    void coefficientsChosen(int page, double background, double alpha, double beta);

public Q_SLOTS:
    void ImportClick();
    // The points of the table as a counts file.
    void SaveCountsClick();
    void AddRowClick();
    void RemoveRowClick();
    void FitClick();
    void OpenCurveClick();
    void SaveCurveClick();
    void SaveReportClick();
    void UseClick();

protected:
    // Typed points that would be lost are saved, discarded or kept open, as
    // the user answers.
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls(const QStringList &pageNames);
    void connectControls();
    void setHighestCount(int k);
    void highestCountChanged(int k);
    // The derived columns grow to show their longest text whole.
    void fitDerivedColumns();
    // Replaces the rows with the points, or appends them below the last row
    // that holds anything.
    void fillTable(const std::vector<karvela::DosePoint> &points, bool append = false);
    // The assay the Assay box names.
    karvela::Assay chosenAssay() const;
    void showCurve();
    void showPoints();
    void warn(const QString &text);
    // Reads a file whole; tells the user when it cannot be read.
    std::optional<std::string> readWhole(const QString &fileName);
    // The points changed: a curve shown would no longer be theirs.
    void forgetCurve();
    // Whether imported points go below those in the table (true), replace
    // them (false), or nothing is imported.
    std::optional<bool> askAppend();
    void readCounts(const QString &fileName, bool append);
    // Before the points are replaced: true when they may go (saved, nothing
    // to lose, or discarded by the user), false when the user cancelled.
    bool mayReplacePoints();
    // The points of the rows that read as points; a row that does not, with
    // its reason, when there is one.
    std::optional<std::vector<karvela::DosePoint>> readPoints(std::vector<int> *rows);
    // The curve with what the record fields say.
    karvela::CalibrationCurve curveWithRecord() const;
    void showRecord(const karvela::CalibrationCurve &curve);

    std::optional<karvela::CalibrationCurve> m_curve;
    std::optional<double> m_pValue;
    // What the fit shown asks to be read with.
    std::vector<karvela::FitWarning> m_warnings;
    // The weights of the fit shown, for its report; none for a curve opened.
    std::optional<karvela::PriorWeights> m_weights;
    bool m_updating = false;
    bool m_unsavedPoints = false;
    karvela::DosePointsModel *m_points = nullptr;
    karvela::TableEditing *m_editing = nullptr;
    karvela::RecentFiles *m_recentCounts = nullptr;
    karvela::RecentFiles *m_recentCurves = nullptr;
};
