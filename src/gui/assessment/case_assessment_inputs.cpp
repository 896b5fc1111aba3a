// SPDX-License-Identifier: GPL-3.0-or-later
// The Case Assessment window's inputs on the left: the curve, the assay, the
// methods and the mixed field; their names, captions, buddies and order.
#include "gui/assessment/case_assessment_window.h"

#include "gui/assessment/assessment_fields.h"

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
using namespace karvela::assessment_fields;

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
