// SPDX-License-Identifier: GPL-3.0-or-later
// The Interlaboratory Comparison window: its controls, their wiring, and the
// comparison shown. The files and the report are in interlab_files.cpp.
#include "gui/interlab/interlab_window.h"

#include "core/chart/interlab_chart.h"
#include "core/interlab/interlab_words.h"
#include "core/report/interlab_report.h"
#include "core/text/number_text.h"
#include "gui/chart/chart_view.h"
#include "gui/platform/notation.h"
#include "gui/widgets/named.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

using namespace karvela;

namespace {

constexpr int ResultDigits = 6;

QString text(const std::string &s) {
    return QString::fromStdString(s);
}

} // namespace

TInterlabWindow::TInterlabWindow(QWidget *parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("InterlabWindow"));
    setWindowTitle(QStringLiteral("Interlaboratory Comparison"));
    m_source = QStringLiteral("typed in the window");
    buildControls();
    OpenLabsDialog = openFileDialog(
        QStringLiteral("OpenLabsDialog"), QStringLiteral("Open Laboratories' Doses"),
        QStringLiteral("CSV files (*.csv)|*.csv|All files (*.*)|*.*"), QStringLiteral(".csv"));
    SaveLabsDialog = saveFileDialog(
        QStringLiteral("SaveLabsDialog"), QStringLiteral("Save Laboratories' Doses"),
        QStringLiteral("CSV files (*.csv)|*.csv|All files (*.*)|*.*"), QStringLiteral(".csv"));
    SaveReportDialog = reportDialog();
    connectInputs();
    compare();
    resize(980, 640);
}

TInterlabWindow::~TInterlabWindow() = default;

void TInterlabWindow::buildControls() {
    ComparisonNameEdit = new QLineEdit;
    ComparisonNameEdit->setObjectName(QStringLiteral("ComparisonNameEdit"));
    ComparisonNameEdit->setPlaceholderText(QStringLiteral("the round's name, for the report"));

    LabsTable = new QTableWidget(0, 3);
    LabsTable->setObjectName(QStringLiteral("LabsTable"));
    LabsTable->setHorizontalHeaderLabels(
        {QStringLiteral("Laboratory"), QStringLiteral("Dose (Gy)"), QStringLiteral("z")});
    LabsTable->horizontalHeader()->setSectionResizeMode(LabColumn, QHeaderView::Stretch);
    LabsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    LabsTable->setToolTip(QStringLiteral("Each laboratory's name and dose; z is computed"));
    OpenLabsButton = namedButton(QStringLiteral("OpenLabsButton"), QStringLiteral("Open..."));
    SaveLabsButton = namedButton(QStringLiteral("SaveLabsButton"), QStringLiteral("Save As..."));
    AddLabButton = namedButton(QStringLiteral("AddLabButton"), QStringLiteral("Add"));
    RemoveLabButton = namedButton(QStringLiteral("RemoveLabButton"), QStringLiteral("Remove"));
    giveShortcut(OpenLabsButton, QKeySequence::Open,
                 QStringLiteral("Open the laboratories' doses from a lab,dose CSV file"));
    giveShortcut(SaveLabsButton, QKeySequence::Save,
                 QStringLiteral("Save the laboratories' doses as a lab,dose CSV file"));

    auto *files = new QHBoxLayout;
    for (QPushButton *b : {OpenLabsButton, SaveLabsButton, AddLabButton, RemoveLabButton})
        files->addWidget(b);
    files->addStretch();
    auto *name = new QHBoxLayout;
    name->addWidget(new QLabel(QStringLiteral("Comparison:")));
    name->addWidget(ComparisonNameEdit);
    auto *left = new QVBoxLayout;
    left->addLayout(name);
    left->addLayout(files);
    left->addWidget(LabsTable);
    auto *leftSide = new QWidget;
    leftSide->setLayout(left);

    AlgorithmBox = namedChoices(QStringLiteral("AlgorithmBox"),
                                {text(std::string(titleOf(InterlabAlgorithm::A))),
                                 text(std::string(titleOf(InterlabAlgorithm::QHampel)))});
    ReferenceDoseBox = new QCheckBox(QStringLiteral("Reference dose (Gy):"));
    ReferenceDoseBox->setObjectName(QStringLiteral("ReferenceDoseBox"));
    ReferenceDoseBox->setToolTip(
        QStringLiteral("The dose the samples were given, as the assigned value x*"));
    ReferenceDoseEdit = new QLineEdit;
    ReferenceDoseEdit->setObjectName(QStringLiteral("ReferenceDoseEdit"));
    ReferenceDoseEdit->setEnabled(false);
    auto *method = new QHBoxLayout;
    method->addWidget(new QLabel(QStringLiteral("Algorithm:")));
    method->addWidget(AlgorithmBox);
    method->addSpacing(16);
    method->addWidget(ReferenceDoseBox);
    method->addWidget(ReferenceDoseEdit);
    method->addStretch();

    ResultsLabel = new QLabel;
    ResultsLabel->setObjectName(QStringLiteral("ResultsLabel"));
    ResultsLabel->setWordWrap(true);
    ResultsLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ResultsLabel->setTextFormat(Qt::PlainText);
    NotesLabel = new QLabel;
    NotesLabel->setObjectName(QStringLiteral("NotesLabel"));
    NotesLabel->setWordWrap(true);
    NotesLabel->setTextFormat(Qt::PlainText);
    auto *results = new QGroupBox(QStringLiteral("Results"));
    auto *resultsLayout = new QVBoxLayout(results);
    resultsLayout->addWidget(ResultsLabel);
    resultsLayout->addWidget(NotesLabel);

    ZScoreChart = new ChartView;
    ZScoreChart->setObjectName(QStringLiteral("ZScoreChart"));
    SaveReportButton =
        namedButton(QStringLiteral("SaveReportButton"), QStringLiteral("Save Report As PDF..."));
    giveShortcut(SaveReportButton, QKeySequence::Print,
                 QStringLiteral("Save the comparison's report as a PDF"));
    auto *report = new QHBoxLayout;
    report->addStretch();
    report->addWidget(SaveReportButton);

    auto *right = new QVBoxLayout;
    right->addLayout(method);
    right->addWidget(results);
    right->addWidget(ZScoreChart, 1);
    right->addLayout(report);
    auto *rightSide = new QWidget;
    rightSide->setLayout(right);

    auto *splitter = new QSplitter;
    splitter->addWidget(leftSide);
    splitter->addWidget(rightSide);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
}

void TInterlabWindow::connectInputs() {
    connect(LabsTable, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_filling || item->column() == ZColumn)
            return;
        m_edited = true;
        compare();
    });
    connect(AlgorithmBox, &QComboBox::currentIndexChanged, this, [this] { compare(); });
    connect(ReferenceDoseBox, &QCheckBox::toggled, this, [this](bool on) {
        ReferenceDoseEdit->setEnabled(on);
        compare();
    });
    connect(ReferenceDoseEdit, &QLineEdit::textChanged, this, [this] { compare(); });
    connect(OpenLabsButton, &QPushButton::clicked, this, &TInterlabWindow::OpenLabsClick);
    connect(SaveLabsButton, &QPushButton::clicked, this, &TInterlabWindow::SaveLabsClick);
    connect(AddLabButton, &QPushButton::clicked, this, &TInterlabWindow::AddLabClick);
    connect(RemoveLabButton, &QPushButton::clicked, this, &TInterlabWindow::RemoveLabClick);
    connect(SaveReportButton, &QPushButton::clicked, this, &TInterlabWindow::SaveReportClick);
}

std::vector<TypedLab> TInterlabWindow::typedRows() const {
    std::vector<TypedLab> rows;
    rows.reserve(static_cast<std::size_t>(LabsTable->rowCount()));
    for (int r = 0; r < LabsTable->rowCount(); ++r) {
        const auto cell = [&](int column) {
            const QTableWidgetItem *item = LabsTable->item(r, column);
            return item ? item->text().toStdString() : std::string();
        };
        rows.push_back({cell(LabColumn), cell(DoseColumn)});
    }
    return rows;
}

CsvDialect TInterlabWindow::dialect() const {
    return decimalSeparator() == ',' ? CsvDialect::Semicolon : CsvDialect::Comma;
}

void TInterlabWindow::fillTable(const std::vector<LabResult> &labs) {
    const char separator = decimalSeparator();
    m_filling = true;
    LabsTable->setRowCount(0);
    LabsTable->setRowCount(static_cast<int>(labs.size()));
    for (std::size_t i = 0; i < labs.size(); ++i) {
        const int r = static_cast<int>(i);
        LabsTable->setItem(r, LabColumn, new QTableWidgetItem(text(labs[i].lab)));
        LabsTable->setItem(r, DoseColumn,
                           new QTableWidgetItem(text(shortestText(labs[i].dose, separator))));
    }
    m_filling = false;
    compare();
}

void TInterlabWindow::showRefusal(const QString &reason) {
    m_comparison.reset();
    m_labs.clear();
    m_rowOfLab.clear();
    m_reason = reason;
    ResultsLabel->setText(QStringLiteral("No comparison: ") + reason);
    NotesLabel->clear();
    ZScoreChart->setChart(zScoreChart({}, "z-scores: no comparison", decimalSeparator()));
    m_filling = true;
    for (int r = 0; r < LabsTable->rowCount(); ++r)
        delete LabsTable->takeItem(r, ZColumn);
    m_filling = false;
}

void TInterlabWindow::compare() {
    const char separator = decimalSeparator();
    const std::vector<TypedLab> rows = typedRows();
    auto labs = typedLabResults(rows, separator);
    if (!labs)
        return showRefusal(text(labs.error()));
    std::optional<double> reference;
    if (ReferenceDoseBox->isChecked()) {
        const auto dose = typedDose(ReferenceDoseEdit->text().toStdString(), separator);
        if (!dose)
            return showRefusal(QStringLiteral("reference dose: ") + text(dose.error()));
        reference = *dose;
    }
    std::vector<double> doses;
    doses.reserve(labs->size());
    for (const LabResult &l : *labs)
        doses.push_back(l.dose);
    const auto algorithm = AlgorithmBox->currentIndex() == AlgorithmQHampel
                               ? InterlabAlgorithm::QHampel
                               : InterlabAlgorithm::A;
    auto result = compareLaboratories(doses, algorithm, reference);
    if (!result)
        return showRefusal(text(result.error()));

    m_reason.clear();
    m_comparison = std::move(*result);
    m_labs = std::move(*labs);
    m_rowOfLab.clear();
    for (const LabResult &l : m_labs)
        m_rowOfLab.push_back(l.line - 1);
    const InterlabComparison &c = *m_comparison;
    const auto gray = [&](double x) { return significantText(x, ResultDigits, separator) + " Gy"; };
    const QString lines =
        text(assignedInWords(c) + ": " + gray(c.assigned)) + QLatin1Char('\n') +
        text(robustSdInWords(c) + ": " + gray(c.robustSd)) + QLatin1Char('\n') +
        text(uncertaintyInWords(c, separator) + ": " + gray(c.uAssigned)) + QLatin1Char('\n') +
        text(zScoreInWords(c) + " for a laboratory's dose x; |z| \u2264 2 satisfactory, "
                                "2 < |z| < 3 questionable, |z| \u2265 3 unsatisfactory");
    ResultsLabel->setText(lines);
    QStringList notes;
    for (const std::string &note : comparisonNotes(c, m_labs.size(), separator))
        notes << text(note);
    NotesLabel->setText(notes.join(QLatin1Char('\n')));

    std::vector<ZScoreBar> bars;
    bars.reserve(m_labs.size());
    m_filling = true;
    std::set<int> scored;
    for (std::size_t i = 0; i < m_labs.size() && i < m_rowOfLab.size(); ++i) {
        bars.push_back({m_labs[i].lab, c.z[i]});
        auto *item = new QTableWidgetItem(text(zScoreText(c.z[i], separator)));
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        item->setToolTip(text(std::string(nameOf(verdictOf(c.z[i])))));
        LabsTable->setItem(m_rowOfLab[i], ZColumn, item);
        scored.insert(m_rowOfLab[i]);
    }
    for (int r = 0; r < LabsTable->rowCount(); ++r)
        if (!scored.count(r))
            delete LabsTable->takeItem(r, ZColumn);
    m_filling = false;
    ZScoreChart->setChart(
        zScoreChart(bars, "z-scores, " + std::string(titleOf(c.algorithm)), separator));
}

void TInterlabWindow::AddLabClick() {
    const int row = LabsTable->rowCount();
    LabsTable->insertRow(row);
    LabsTable->setCurrentCell(row, LabColumn);
    LabsTable->editItem(LabsTable->item(row, LabColumn));
    compare();
}

void TInterlabWindow::RemoveLabClick() {
    std::set<int> rows;
    for (const QModelIndex &index : LabsTable->selectionModel()->selectedIndexes())
        rows.insert(index.row());
    if (rows.empty() && LabsTable->currentRow() >= 0)
        rows.insert(LabsTable->currentRow());
    if (rows.empty())
        return;
    m_filling = true;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        LabsTable->removeRow(*it);
    m_filling = false;
    m_edited = true;
    compare();
}
