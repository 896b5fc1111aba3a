// SPDX-License-Identifier: GPL-3.0-or-later
// The Case Assessment window's controls: the curve, the assay and the methods
// on the left, the cases with their charts and the selected case's results on
// the right; their names, captions, buddies and order.
#include "gui/assessment/case_assessment_window.h"

#include "gui/assessment/cases_model.h"
#include "gui/assessment/method_caption.h"
#include "gui/assessment/report_details_box.h"
#include "gui/chart/chart_view.h"
#include "gui/platform/notation.h"
#include "gui/widgets/named.h"
#include "gui/widgets/recent_files.h"
#include "gui/widgets/table_editing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

using namespace karvela;

namespace {

QLineEdit *edit(const QString &name, const QString &text = {}) {
    auto *e = new QLineEdit(text);
    e->setObjectName(name);
    return e;
}

QCheckBox *check(const QString &name, const QString &caption, bool checked = false) {
    auto *b = new QCheckBox(caption);
    b->setObjectName(name);
    b->setChecked(checked);
    return b;
}

QString decimalText(const char *pointText) {
    QString text = QString::fromLatin1(pointText);
    if (decimalSeparator() == ',')
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

struct CoefficientFields {
    QLineEdit *c = nullptr;
    QLineEdit *alpha = nullptr;
    QLineEdit *beta = nullptr;
    std::array<QLineEdit *, 6> covariance{};
    QLabel *inUse = nullptr;
};

// Rows 2 to 5 of a curve's grid of six columns: C, alpha and beta, the six
// values of their covariance and the line that says which curve is in use.
// The fields are named name + "CEdit" and so on, their covariance's
// covarianceName + "CCEdit" and so on.
CoefficientFields coefficientFields(QGridLayout *grid, const QString &name,
                                    const QString &covarianceName, const QString &inUseName) {
    CoefficientFields f;
    f.c = edit(name + QStringLiteral("CEdit"));
    f.alpha = edit(name + QStringLiteral("AlphaEdit"));
    f.beta = edit(name + QStringLiteral("BetaEdit"));
    const auto pair = [grid](int row, int column, const QString &caption, QLineEdit *field) {
        auto *label = new QLabel(caption);
        label->setBuddy(field);
        grid->addWidget(label, row, column, Qt::AlignRight);
        grid->addWidget(field, row, column + 1);
    };
    pair(2, 0, QStringLiteral("C:"), f.c);
    pair(2, 2, QStringLiteral("\u03b1:"), f.alpha);
    pair(2, 4, QStringLiteral("\u03b2:"), f.beta);
    grid->addWidget(new QLabel(QStringLiteral("Covariance (all six, or none):")), 3, 0, 1, 6);
    const char *names[] = {"CCEdit",         "CAlphaEdit",    "CBetaEdit",
                           "AlphaAlphaEdit", "AlphaBetaEdit", "BetaBetaEdit"};
    const QString captions[] = {QStringLiteral("C,C:"),           QStringLiteral("C,\u03b1:"),
                                QStringLiteral("C,\u03b2:"),      QStringLiteral("\u03b1,\u03b1:"),
                                QStringLiteral("\u03b1,\u03b2:"), QStringLiteral("\u03b2,\u03b2:")};
    // Two to a row: a covariance takes many digits.
    auto *covariance = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        QLineEdit *field = edit(covarianceName + QString::fromLatin1(names[i]));
        f.covariance[static_cast<std::size_t>(i)] = field;
        auto *label = new QLabel(captions[i]);
        label->setBuddy(field);
        covariance->addWidget(label, i / 2, 2 * (i % 2), Qt::AlignRight);
        covariance->addWidget(field, i / 2, 2 * (i % 2) + 1);
    }
    grid->addLayout(covariance, 4, 0, 1, 6);
    f.inUse = new QLabel;
    f.inUse->setObjectName(inUseName);
    f.inUse->setWordWrap(true);
    f.inUse->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(f.inUse, 5, 0, 1, 6);
    return f;
}

} // namespace

void TCaseAssessmentWindow::buildControls() {
    auto *inputs = new QWidget;
    auto *inputsLayout = new QVBoxLayout(inputs);
    inputsLayout->setContentsMargins(0, 0, 0, 0);
    inputsLayout->addWidget(buildCurveGroup());
    inputsLayout->addWidget(buildAssayGroup());
    inputsLayout->addWidget(buildMethodsGroup());
    inputsLayout->addWidget(buildMixedFieldGroup());
    inputsLayout->addStretch();
    // The inputs scroll on their own, so that a low screen still reaches
    // every field; the scroll area is as wide as they are.
    InputsScroll = new QScrollArea;
    InputsScroll->setObjectName(QStringLiteral("InputsScroll"));
    InputsScroll->setWidget(inputs);
    InputsScroll->setWidgetResizable(true);
    InputsScroll->setFrameShape(QFrame::NoFrame);
    InputsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    inputs->setFixedWidth(380);
    InputsScroll->setFixedWidth(380 + InputsScroll->verticalScrollBar()->sizeHint().width());

    auto *charts = new QWidget;
    auto *chartsLayout = new QVBoxLayout(charts);
    chartsLayout->setContentsMargins(0, 0, 0, 0);
    ChartTabs = new QTabWidget;
    ChartTabs->setObjectName(QStringLiteral("ChartTabs"));
    CurveChart = new ChartView;
    CurveChart->setObjectName(QStringLiteral("CurveChart"));
    TriageChart = new ChartView;
    TriageChart->setObjectName(QStringLiteral("TriageChart"));
    auto *triagePage = new QWidget;
    auto *triageLayout = new QVBoxLayout(triagePage);
    triageLayout->setContentsMargins(0, 0, 0, 0);
    triageLayout->addWidget(TriageChart, 1);
    auto *bands = new QHBoxLayout;
    LowBandEdit = edit(QStringLiteral("LowBandEdit"), decimalText("1"));
    HighBandEdit = edit(QStringLiteral("HighBandEdit"), decimalText("2"));
    LowBandEdit->setMaximumWidth(60);
    HighBandEdit->setMaximumWidth(60);
    auto *lowLabel = new QLabel(QStringLiteral("Bands (Gy): &low below"));
    lowLabel->setBuddy(LowBandEdit);
    auto *highLabel = new QLabel(QStringLiteral("&high from"));
    highLabel->setBuddy(HighBandEdit);
    bands->addWidget(lowLabel);
    bands->addWidget(LowBandEdit);
    bands->addWidget(highLabel);
    bands->addWidget(HighBandEdit);
    bands->addStretch();
    triageLayout->addLayout(bands);
    ChartTabs->addTab(CurveChart, QStringLiteral("Curve"));
    ChartTabs->addTab(triagePage, QStringLiteral("Triage"));
    chartsLayout->addWidget(ChartTabs);
    charts->setMinimumWidth(200);

    // The cases beside their charts, the selected case's results below both;
    // the splitters give either more room on a larger screen.
    auto *upper = new QSplitter(Qt::Horizontal);
    upper->setObjectName(QStringLiteral("CasesChartsSplitter"));
    upper->setChildrenCollapsible(false);
    upper->addWidget(buildCasesGroup());
    upper->addWidget(charts);
    // The cases' columns, the dose last, want more of the width than a chart.
    upper->setStretchFactor(0, 3);
    upper->setStretchFactor(1, 2);
    auto *right = new QSplitter(Qt::Vertical);
    right->setObjectName(QStringLiteral("ResultsSplitter"));
    right->setChildrenCollapsible(false);
    right->addWidget(upper);
    right->addWidget(buildResultsGroup());
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 2);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(InputsScroll);
    layout->addWidget(right, 1);
}

QWidget *TCaseAssessmentWindow::buildCurveGroup() {
    auto *group = new QGroupBox(QStringLiteral("Calibration curve"));
    auto *grid = new QGridLayout(group);
    CurveSourceBox =
        namedChoices(QStringLiteral("CurveSourceBox"),
                     {QStringLiteral("Typed coefficients"), QStringLiteral("Curve file"),
                      QStringLiteral("The Calibration window's fit")});
    OpenCurveButton =
        namedButton(QStringLiteral("OpenCurveButton"), QStringLiteral("Open Curve..."));
    TakeFitButton =
        namedButton(QStringLiteral("TakeFitButton"), QStringLiteral("Take Current Fit"));
    auto *sourceLabel = new QLabel(QStringLiteral("&Source:"));
    sourceLabel->setBuddy(CurveSourceBox);
    grid->addWidget(sourceLabel, 0, 0);
    grid->addWidget(CurveSourceBox, 0, 1, 1, 5);
    RecentCurvesButton = m_recentCurves->createButton(group);
    RecentCurvesButton->setObjectName(QStringLiteral("RecentCurvesButton"));
    RecentCurvesButton->setToolTip(QStringLiteral("Curve files opened lately"));
    auto *curveButtons = new QHBoxLayout;
    curveButtons->setSpacing(2);
    curveButtons->addWidget(OpenCurveButton);
    curveButtons->addWidget(RecentCurvesButton);
    curveButtons->addSpacing(6);
    curveButtons->addWidget(TakeFitButton);
    curveButtons->addStretch();
    grid->addLayout(curveButtons, 1, 0, 1, 6);

    const CoefficientFields gamma =
        coefficientFields(grid, QStringLiteral("Coefficient"), QStringLiteral("Covariance"),
                          QStringLiteral("CurveLabel"));
    CoefficientCEdit = gamma.c;
    CoefficientAlphaEdit = gamma.alpha;
    CoefficientBetaEdit = gamma.beta;
    CovarianceEdits = gamma.covariance;
    CurveLabel = gamma.inUse;
    for (int column : {1, 3, 5})
        grid->setColumnStretch(column, 1);

    ExposureBox = namedChoices(QStringLiteral("ExposureBox"),
                               {QStringLiteral("Acute"), QStringLiteral("Protracted")});
    TimeEdit = edit(QStringLiteral("TimeEdit"));
    Time0Edit = edit(QStringLiteral("Time0Edit"), decimalText("2"));
    auto *exposureLabel = new QLabel(QStringLiteral("&Exposure:"));
    exposureLabel->setBuddy(ExposureBox);
    grid->addWidget(exposureLabel, 6, 0);
    grid->addWidget(ExposureBox, 6, 1, 1, 2);
    auto *times = new QHBoxLayout;
    auto *timeLabel = new QLabel(QStringLiteral("&t (h):"));
    timeLabel->setBuddy(TimeEdit);
    auto *time0Label = new QLabel(QStringLiteral("t&0 (h):"));
    time0Label->setBuddy(Time0Edit);
    times->addWidget(timeLabel);
    times->addWidget(TimeEdit);
    times->addWidget(time0Label);
    times->addWidget(Time0Edit);
    grid->addLayout(times, 6, 3, 1, 3);
    return group;
}

QWidget *TCaseAssessmentWindow::buildAssayGroup() {
    auto *group = new QGroupBox(QStringLiteral("Assay"));
    auto *grid = new QGridLayout(group);
    AssayBox = namedChoices(QStringLiteral("AssayBox"),
                            {QStringLiteral("Dicentrics"), QStringLiteral("Translocations (FISH)"),
                             QStringLiteral("Micronuclei")});
    GenomeFactorBox =
        namedChoices(QStringLiteral("GenomeFactorBox"),
                     {QStringLiteral("From the painted chromosomes"), QStringLiteral("Typed fg")});
    PaintEdit = edit(QStringLiteral("PaintEdit"), QStringLiteral("1,2,4"));
    PaintEdit->setToolTip(QStringLiteral("One colour: 1,2,4; colour groups: 1,2,4/3,5,6; "
                                         "x and y for the sex chromosomes"));
    SexBox =
        namedChoices(QStringLiteral("SexBox"), {QStringLiteral("Female"), QStringLiteral("Male")});
    // As the FISH pages start.
    SexBox->setCurrentIndex(1);
    FgEdit = edit(QStringLiteral("FgEdit"));
    GenomeFactorLabel = new QLabel;
    GenomeFactorLabel->setObjectName(QStringLiteral("GenomeFactorLabel"));
    BackgroundBox =
        namedChoices(QStringLiteral("BackgroundBox"), {QStringLiteral("By age (Sigurdson et al.)"),
                                                       QStringLiteral("Typed count Xc")});
    AgeEdit = edit(QStringLiteral("AgeEdit"), QStringLiteral("18"));
    SmokerBox = check(QStringLiteral("SmokerBox"), QStringLiteral("S&moker"));
    EthnicityBox = namedChoices(QStringLiteral("EthnicityBox"),
                                {QStringLiteral("White"), QStringLiteral("Asian"),
                                 QStringLiteral("Black"), QStringLiteral("Other")});
    RegionBox = namedChoices(QStringLiteral("RegionBox"),
                             {QStringLiteral("North America"), QStringLiteral("Western Europe"),
                              QStringLiteral("Central & Eastern Europe"), QStringLiteral("Asia")});
    BackgroundCountEdit = edit(QStringLiteral("BackgroundCountEdit"));
    const auto row = [grid](int at, const QString &caption, QWidget *field, int span = 3) {
        auto *label = new QLabel(caption);
        label->setBuddy(field);
        grid->addWidget(label, at, 0);
        grid->addWidget(field, at, 1, 1, span);
    };
    row(0, QStringLiteral("&Assay:"), AssayBox);
    row(1, QStringLiteral("&Genome factor:"), GenomeFactorBox);
    row(2, QStringLiteral("&Painted:"), PaintEdit, 1);
    auto *sexLabel = new QLabel(QStringLiteral("Se&x:"));
    sexLabel->setBuddy(SexBox);
    grid->addWidget(sexLabel, 2, 2, Qt::AlignRight);
    grid->addWidget(SexBox, 2, 3);
    row(3, QStringLiteral("&fg:"), FgEdit, 1);
    grid->addWidget(GenomeFactorLabel, 3, 2, 1, 2);
    row(4, QStringLiteral("&Background:"), BackgroundBox);
    row(5, QStringLiteral("A&ge (years):"), AgeEdit, 1);
    grid->addWidget(SmokerBox, 5, 2, 1, 2);
    row(6, QStringLiteral("E&thnicity:"), EthnicityBox, 1);
    auto *regionLabel = new QLabel(QStringLiteral("&Region:"));
    regionLabel->setBuddy(RegionBox);
    grid->addWidget(regionLabel, 7, 0);
    grid->addWidget(RegionBox, 7, 1, 1, 3);
    row(8, QStringLiteral("&Count Xc:"), BackgroundCountEdit, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return group;
}

QWidget *TCaseAssessmentWindow::buildMethodsGroup() {
    auto *group = new QGroupBox(QStringLiteral("Methods"));
    auto *grid = new QGridLayout(group);
    PrimaryMethodBox =
        namedChoices(QStringLiteral("PrimaryMethodBox"),
                     {methodCaption(Method::Normal), methodCaption(Method::ExactPoisson),
                      methodCaption(Method::Merkle83), methodCaption(Method::Merkle95),
                      methodCaption(Method::Delta), methodCaption(Method::Bayes)});
    PrimaryMethodBox->setCurrentIndex(static_cast<int>(Method::Merkle83));
    PrimaryMethodBox->setToolTip(
        QStringLiteral("The method whose dose stands for the case: in the cases table, the "
                       "charts and the report. Merkle 83% when the curve has a covariance, the "
                       "exact Poisson limits without one, until you choose."));
    auto *primaryLabel = new QLabel(QStringLiteral("Primar&y method:"));
    primaryLabel->setBuddy(PrimaryMethodBox);
    auto *primary = new QHBoxLayout;
    primary->addWidget(primaryLabel);
    primary->addWidget(PrimaryMethodBox, 1);
    NormalBox = check(QStringLiteral("NormalBox"), QStringLiteral("&Normal"));
    ExactPoissonBox = check(QStringLiteral("ExactPoissonBox"), QStringLiteral("E&xact Poisson"));
    Merkle83Box = check(QStringLiteral("Merkle83Box"), QStringLiteral("Merkle &83%"));
    Merkle95Box = check(QStringLiteral("Merkle95Box"), QStringLiteral("Merkle &95%"));
    DeltaBox = check(QStringLiteral("DeltaBox"), QStringLiteral("&Delta"));
    BayesBox = check(QStringLiteral("BayesBox"), QStringLiteral("Ba&yes"));
    BayesBox->setToolTip(QStringLiteral(
        "The Bayesian posterior of the dose: its mode within its 95% "
        "highest-posterior-density interval, its mean and sd, and the probability "
        "of each dose band; with the curve's uncertainty when it has a covariance."));
    PriorEdit = edit(QStringLiteral("PriorEdit"),
                     QString::fromLatin1(DefaultBayesPriorText.data(),
                                         static_cast<qsizetype>(DefaultBayesPriorText.size())));
    PriorEdit->setToolTip(QStringLiteral(
        "The prior of the dose in Gy: uniform:LOW,HIGH (0 <= LOW < HIGH) or gamma:SHAPE,RATE "
        "(SHAPE >= 1, RATE > 0), with a point as the decimal separator."));
    DoseBandsEdit = edit(QStringLiteral("DoseBandsEdit"),
                         QString::fromLatin1(DefaultDoseBandsText.data(),
                                             static_cast<qsizetype>(DefaultDoseBandsText.size())));
    DoseBandsEdit->setToolTip(QStringLiteral(
        "The edges of the dose bands in Gy, positive and increasing, with a point as the "
        "decimal separator: 1,2 are the bands below 1 Gy, from 1 to 2 Gy and from 2 Gy up."));
    PartialBox = check(QStringLiteral("PartialBox"), QStringLiteral("&Partial body (Dolphin)"));
    HeterogeneousCheck = check(QStringLiteral("HeterogeneousCheck"),
                               QStringLiteral("Heter&ogeneous (mixed Poisson)"));
    HeterogeneousCheck->setToolTip(
        QStringLiteral("Two parts of the body with two doses: the fraction of the cells from the "
                       "part with the higher dose, both doses, and the fraction of the body "
                       "irradiated at the higher one, with the same D0."));
    D0Edit = edit(QStringLiteral("D0Edit"), decimalText("2.7"));
    grid->addLayout(primary, 0, 0, 1, 3);
    auto *others = new QLabel(QStringLiteral("Also shown in the results:"));
    grid->addWidget(others, 1, 0, 1, 3);
    grid->addWidget(NormalBox, 2, 0);
    grid->addWidget(ExactPoissonBox, 2, 1);
    grid->addWidget(Merkle83Box, 2, 2);
    grid->addWidget(Merkle95Box, 3, 0);
    grid->addWidget(DeltaBox, 3, 1);
    grid->addWidget(BayesBox, 3, 2);
    grid->addWidget(PartialBox, 5, 0, 1, 2);
    auto *d0 = new QHBoxLayout;
    auto *d0Label = new QLabel(QStringLiteral("D&0 (Gy):"));
    d0Label->setBuddy(D0Edit);
    d0->addWidget(d0Label);
    d0->addWidget(D0Edit);
    grid->addLayout(d0, 5, 2);
    grid->addWidget(HeterogeneousCheck, 6, 0, 1, 2);
    ControlAberrationsEdit = edit(QStringLiteral("ControlAberrationsEdit"));
    ControlCellsEdit = edit(QStringLiteral("ControlCellsEdit"));
    const QString controlTip =
        QStringLiteral("A control sample scored alongside: the screening tests each case against "
                       "its y0 aberrations in n0 cells rather than against the background. Leave "
                       "both empty for none.");
    ControlAberrationsEdit->setToolTip(controlTip);
    ControlCellsEdit->setToolTip(controlTip);
    auto *control = new QHBoxLayout;
    auto *controlLabel = new QLabel(QStringLiteral("Screening control: y0"));
    controlLabel->setBuddy(ControlAberrationsEdit);
    auto *cellsLabel = new QLabel(QStringLiteral("in n0"));
    cellsLabel->setBuddy(ControlCellsEdit);
    control->addWidget(controlLabel);
    control->addWidget(ControlAberrationsEdit, 1);
    control->addWidget(cellsLabel);
    control->addWidget(ControlCellsEdit, 1);
    control->addWidget(new QLabel(QStringLiteral("cells")));
    grid->addLayout(control, 7, 0, 1, 3);
    // Folded away until the Bayesian estimate is asked for, as the mixed
    // field's fields are.
    auto *bayesFields = new QWidget;
    bayesFields->setObjectName(QStringLiteral("BayesFields"));
    auto *bayes = new QHBoxLayout(bayesFields);
    bayes->setContentsMargins(0, 0, 0, 0);
    auto *priorLabel = new QLabel(QStringLiteral("Bayes pr&ior:"));
    priorLabel->setBuddy(PriorEdit);
    auto *bandsLabel = new QLabel(QStringLiteral("Ba&nds (Gy):"));
    bandsLabel->setBuddy(DoseBandsEdit);
    bayes->addWidget(priorLabel);
    bayes->addWidget(PriorEdit, 2);
    bayes->addWidget(bandsLabel);
    bayes->addWidget(DoseBandsEdit, 1);
    bayesFields->setVisible(false);
    grid->addWidget(bayesFields, 4, 0, 1, 3);
    return group;
}

QWidget *TCaseAssessmentWindow::buildMixedFieldGroup() {
    MixedFieldBox = new QGroupBox(QStringLiteral("M&ixed gamma + neutron field"));
    MixedFieldBox->setObjectName(QStringLiteral("MixedFieldBox"));
    MixedFieldBox->setCheckable(true);
    MixedFieldBox->setChecked(false);
    MixedFieldBox->setToolTip(QStringLiteral(
        "Dicentrics of an acute exposure to gamma rays and neutrons at once: the curve above is "
        "the gamma curve; give the neutron curve and the ratio of the two doses."));
    // The fields stay folded away until the field is asked for, so that the
    // window of a single kind of radiation looks as it did.
    auto *fields = new QWidget;
    fields->setObjectName(QStringLiteral("MixedFieldFields"));
    auto *grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);
    NeutronSourceBox =
        namedChoices(QStringLiteral("NeutronSourceBox"),
                     {QStringLiteral("Typed coefficients"), QStringLiteral("Curve file")});
    OpenNeutronCurveButton = namedButton(QStringLiteral("OpenNeutronCurveButton"),
                                         QStringLiteral("Open Neutron Curve..."));
    auto *sourceLabel = new QLabel(QStringLiteral("Ne&utron curve:"));
    sourceLabel->setBuddy(NeutronSourceBox);
    grid->addWidget(sourceLabel, 0, 0, 1, 2);
    grid->addWidget(NeutronSourceBox, 0, 2, 1, 4);
    auto *open = new QHBoxLayout;
    open->addWidget(OpenNeutronCurveButton);
    open->addStretch();
    grid->addLayout(open, 1, 0, 1, 6);
    const CoefficientFields neutron =
        coefficientFields(grid, QStringLiteral("Neutron"), QStringLiteral("NeutronCovariance"),
                          QStringLiteral("NeutronCurveLabel"));
    NeutronCEdit = neutron.c;
    NeutronAlphaEdit = neutron.alpha;
    NeutronBetaEdit = neutron.beta;
    NeutronBetaEdit->setToolTip(QStringLiteral("Empty for a linear neutron curve."));
    NeutronCovarianceEdits = neutron.covariance;
    NeutronCurveLabel = neutron.inUse;
    GammaNeutronRatioEdit = edit(QStringLiteral("GammaNeutronRatioEdit"));
    GammaNeutronRatioEdit->setToolTip(
        QStringLiteral("R: the gamma dose over the neutron dose, from the accident's physics."));
    PhotonFractionEdit = edit(QStringLiteral("PhotonFractionEdit"), decimalText("0"));
    PhotonFractionEdit->setToolTip(QStringLiteral(
        "P: the fraction of the neutron curve's beam dose that was photons; 0 for a pure beam."));
    auto *ratioLabel = new QLabel(QStringLiteral("R = D\u03b3/Dn:"));
    ratioLabel->setBuddy(GammaNeutronRatioEdit);
    auto *photonLabel = new QLabel(QStringLiteral("Beam's photon fraction P:"));
    photonLabel->setBuddy(PhotonFractionEdit);
    auto *ratios = new QHBoxLayout;
    ratios->addWidget(ratioLabel);
    ratios->addWidget(GammaNeutronRatioEdit, 1);
    ratios->addWidget(photonLabel);
    ratios->addWidget(PhotonFractionEdit, 1);
    grid->addLayout(ratios, 6, 0, 1, 6);
    for (int column : {1, 3, 5})
        grid->setColumnStretch(column, 1);
    fields->setVisible(false);
    connect(MixedFieldBox, &QGroupBox::toggled, fields, &QWidget::setVisible);
    auto *layout = new QVBoxLayout(MixedFieldBox);
    layout->addWidget(fields);
    return MixedFieldBox;
}

QWidget *TCaseAssessmentWindow::buildCasesGroup() {
    auto *group = new QGroupBox(QStringLiteral("Cases"));
    CasesTable = new QTableView;
    CasesTable->setObjectName(QStringLiteral("CasesTable"));
    CasesTable->setModel(m_cases);
    CasesTable->verticalHeader()->setDefaultSectionSize(24);
    CasesTable->horizontalHeader()->setDefaultSectionSize(48);
    const auto sizeColumns = [this] {
        CasesTable->setColumnWidth(CasesModel::IdColumn, 90);
        for (int column : {CasesModel::CellsColumn, CasesModel::AberrationsColumn,
                           m_cases->yieldColumn(), m_cases->uColumn()})
            CasesTable->setColumnWidth(column, 58);
        CasesTable->setColumnWidth(m_cases->doseColumn(), 150);
    };
    sizeColumns();
    connect(m_cases, &QAbstractItemModel::columnsInserted, this, sizeColumns);
    connect(m_cases, &QAbstractItemModel::columnsRemoved, this, sizeColumns);
    connect(m_cases, &QAbstractItemModel::modelReset, this, sizeColumns);
    CasesTable->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Undo, copy and paste as in a spreadsheet, Tab on to the next control; a
    // file dropped on the table is imported as one chosen in the dialog.
    TableEditing::Hooks hooks;
    hooks.dropFile = [this](const QString &path) { importCasesFrom(path); };
    hooks.ensureRows = [this](int rows) {
        // A paste of a whole spreadsheet, not of a slip of the mouse.
        constexpr int LargestPastedTable = 100000;
        if (rows > LargestPastedTable)
            return false;
        while (m_cases->rowCount() < rows)
            m_cases->addCase();
        m_unsaved = true;
        return true;
    };
    m_casesEditing = new TableEditing(CasesTable, hooks);
    ImportCasesButton =
        namedButton(QStringLiteral("ImportCasesButton"), QStringLiteral("Import Cases..."));
    SaveCasesButton =
        namedButton(QStringLiteral("SaveCasesButton"), QStringLiteral("Save Cases..."));
    AddCaseButton = namedButton(QStringLiteral("AddCaseButton"), QStringLiteral("Add Case"));
    RemoveCaseButton =
        namedButton(QStringLiteral("RemoveCaseButton"), QStringLiteral("Remove Case"));
    HighestCountBox = new QSpinBox;
    HighestCountBox->setObjectName(QStringLiteral("HighestCountBox"));
    HighestCountBox->setRange(1, CasesModel::LargestHighestCount);
    HighestCountBox->setValue(m_cases->highestCount());
    auto *highestLabel = new QLabel(QStringLiteral("Columns C0 ... C&k, k:"));
    highestLabel->setBuddy(HighestCountBox);
    RecentCasesButton = m_recentCases->createButton(group);
    RecentCasesButton->setObjectName(QStringLiteral("RecentCasesButton"));
    RecentCasesButton->setToolTip(QStringLiteral("Cases files opened or saved lately"));
    auto *files = new QHBoxLayout;
    files->setSpacing(2);
    files->addWidget(ImportCasesButton);
    files->addWidget(RecentCasesButton);
    files->addSpacing(6);
    files->addWidget(SaveCasesButton);
    files->addStretch();
    auto *rows = new QHBoxLayout;
    rows->addWidget(AddCaseButton);
    rows->addWidget(RemoveCaseButton);
    rows->addStretch();
    rows->addWidget(highestLabel);
    rows->addWidget(HighestCountBox);
    auto *hint = new QLabel(QStringLiteral("Each case with N and X, or C0 ... Ck. |u| > 1.96 in "
                                           "red; the dose is the primary method's."));
    hint->setWordWrap(true);
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(CasesTable, 1);
    layout->addLayout(files);
    layout->addLayout(rows);
    layout->addWidget(hint);
    return group;
}

QWidget *TCaseAssessmentWindow::buildResultsGroup() {
    auto *group = new QGroupBox(QStringLiteral("Results of the selected case"));
    StatusLabel = new QLabel;
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setWordWrap(true);
    StatusLabel->setStyleSheet(QStringLiteral("color: #b00000;"));
    RecomputeProgress = new QProgressBar;
    RecomputeProgress->setObjectName(QStringLiteral("RecomputeProgress"));
    RecomputeProgress->setFormat(QStringLiteral("Computing the cases: %v of %m"));
    RecomputeProgress->setVisible(false);
    CancelRecomputeButton =
        namedButton(QStringLiteral("CancelRecomputeButton"), QStringLiteral("Cancel"));
    CancelRecomputeButton->setVisible(false);
    auto *progress = new QHBoxLayout;
    progress->addWidget(RecomputeProgress, 1);
    progress->addWidget(CancelRecomputeButton);
    CaseLabel = new QLabel;
    CaseLabel->setObjectName(QStringLiteral("CaseLabel"));
    CaseLabel->setWordWrap(true);
    ResultsTable = new QTableWidget(0, ResultColumnCount);
    ResultsTable->setObjectName(QStringLiteral("ResultsTable"));
    ResultsTable->setHorizontalHeaderLabels({QStringLiteral("Method"), QStringLiteral("Yield"),
                                             QStringLiteral("Lower"), QStringLiteral("Upper"),
                                             QStringLiteral("Dose (Gy)"), QStringLiteral("Lower"),
                                             QStringLiteral("Upper"), QStringLiteral("Note")});
    ResultsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ResultsTable->setTabKeyNavigation(false);
    ResultsTable->verticalHeader()->hide();
    ResultsTable->verticalHeader()->setDefaultSectionSize(22);
    ResultsTable->horizontalHeader()->setDefaultSectionSize(64);
    ResultsTable->setColumnWidth(MethodColumn, 100);
    ResultsTable->horizontalHeader()->setStretchLastSection(true);
    CaseNotesLabel = new QLabel;
    CaseNotesLabel->setObjectName(QStringLiteral("CaseNotesLabel"));
    CaseNotesLabel->setWordWrap(true);
    CaseNotesLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    CaseNotesLabel->setTextFormat(Qt::PlainText);
    PartialLabel = new QLabel;
    PartialLabel->setObjectName(QStringLiteral("PartialLabel"));
    PartialLabel->setWordWrap(true);
    PartialLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    for (QLabel **label : {&HeterogeneousLabel, &BayesLabel, &MixedFieldLabel}) {
        *label = new QLabel;
        (*label)->setWordWrap(true);
        (*label)->setTextInteractionFlags(Qt::TextSelectableByMouse);
        (*label)->setVisible(false);
    }
    HeterogeneousLabel->setObjectName(QStringLiteral("HeterogeneousLabel"));
    BayesLabel->setObjectName(QStringLiteral("BayesLabel"));
    MixedFieldLabel->setObjectName(QStringLiteral("MixedFieldLabel"));
    ScreeningLabel = new QLabel;
    ScreeningLabel->setObjectName(QStringLiteral("ScreeningLabel"));
    ScreeningLabel->setWordWrap(true);
    ScreeningLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ExportResultsButton =
        namedButton(QStringLiteral("ExportResultsButton"), QStringLiteral("Export Results..."));
    ReportScopeBox = namedChoices(QStringLiteral("ReportScopeBox"),
                                  {QStringLiteral("Selected case"), QStringLiteral("All cases")});
    SaveReportButton =
        namedButton(QStringLiteral("SaveReportButton"), QStringLiteral("Save Report As PDF..."));
    ReportDetails = new ReportDetailsBox;
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ReportScopeBox);
    buttons->addWidget(SaveReportButton);
    buttons->addWidget(ExportResultsButton);
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(StatusLabel);
    layout->addLayout(progress);
    layout->addWidget(CaseLabel);
    // The case's lines of text below its table scroll on their own: with the
    // partial-body, heterogeneous and mixed-field methods asked for they
    // outgrow a laptop's screen, and a line cut off would hide a limit.
    auto *lines = new QWidget;
    auto *linesLayout = new QVBoxLayout(lines);
    linesLayout->setContentsMargins(0, 0, 0, 0);
    for (QLabel *label : {CaseNotesLabel, PartialLabel, HeterogeneousLabel, BayesLabel,
                          MixedFieldLabel, ScreeningLabel})
        linesLayout->addWidget(label);
    linesLayout->addStretch();
    auto *linesScroll = new QScrollArea;
    linesScroll->setObjectName(QStringLiteral("ResultLinesScroll"));
    linesScroll->setWidget(lines);
    // As the group's own background, not the window's that a scroll area paints.
    lines->setAutoFillBackground(false);
    linesScroll->viewport()->setAutoFillBackground(false);
    linesScroll->setWidgetResizable(true);
    linesScroll->setFrameShape(QFrame::NoFrame);
    linesScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *tableAndLines = new QSplitter(Qt::Vertical);
    // At the least the room the empty lines and the spacing above them took,
    // where a scroll area would ask for room for its scroll bar: the results
    // keep the room they had before their lines scrolled.
    linesScroll->setMinimumHeight(lines->minimumSizeHint().height() +
                                  std::max(0, layout->spacing() - tableAndLines->handleWidth()));
    tableAndLines->setObjectName(QStringLiteral("ResultLinesSplitter"));
    tableAndLines->setChildrenCollapsible(false);
    tableAndLines->addWidget(ResultsTable);
    tableAndLines->addWidget(linesScroll);
    tableAndLines->setStretchFactor(0, 1);
    tableAndLines->setStretchFactor(1, 1);
    layout->addWidget(tableAndLines, 1);
    // On a row of its own, so that the window still fits a small screen.
    layout->addWidget(ReportDetails);
    layout->addLayout(buttons);
    return group;
}
