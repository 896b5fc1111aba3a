// SPDX-License-Identifier: GPL-3.0-or-later
// "Calculate" and "Plotting..." of the dicentric page.
#include "gui/window/tform1.h"

#include "core/text/decimal_text.h"
#include "core/dose/dose_curve.h"
#include "core/messages/messages.h"
#include "gui/actions/page_fields.h"
#include "core/dose/yield_limits.h"
#include "gui/results/result_label.h"

#include <QLineEdit>
#include <QPushButton>

using namespace karvela;

namespace {

QString text(const char *message) {
    return QString::fromUtf8(message);
}

} // namespace

void TForm1::connectDicentricActions() {
    connect(Button1dic, &QPushButton::clicked, this, &TForm1::Button1dicClick);
    connect(Button2dic, &QPushButton::clicked, this, &TForm1::Button2dicClick);
}

CountChecks TForm1::dicentricChecks() {
    return {Edit1dic,
            Edit2dic,
            Edit3dic,
            Edit4dic,
            std::nullopt,
            messages::CellsZero,
            {LabelD2dic, LabelDL2dic, LabelDU2dic},
            {&DoseDic, &DoseLowerDic, &DoseUpperDic}};
}

void TForm1::Button1dicClick() {
    PlotRequestedDic = false;
    const auto counts = checkCounts(*this, dicentricChecks(), true);
    if (!counts)
        return;
    const auto [n, N] = *counts;

    const bool protracted = isProtracted(Edit6dic, EditT0dic);
    // Every number is read before anything changes, so that a text that is
    // no number leaves the fields, the labels and the results as they were.
    const char separator = decimalSeparator();
    const auto beta = readDecimal(this, Edit3dic, QStringLiteral("Beta"), separator);
    if (!beta)
        return;
    const auto alpha = readDecimal(this, Edit4dic, QStringLiteral("Alpha"), separator);
    if (!alpha)
        return;
    const auto background = readDecimal(this, Edit5dic, QStringLiteral("A"), separator);
    if (!background)
        return;
    std::optional<double> time;
    std::optional<double> time0;
    if (protracted) {
        if (!(time = readDecimal(this, Edit6dic, QStringLiteral("t"), separator)))
            return;
        if (!(time0 = readDecimal(this, EditT0dic, QStringLiteral("t0"), separator)))
            return;
    } else {
        Edit6dic->setText(QStringLiteral("0"));
        EditT0dic->setText(QStringLiteral("2"));
    }

    AberrationsDic = n;
    CellsDic = N;
    BetaDic = *beta;
    AlphaDic = *alpha;
    ADic = *background;
    bool refused = BetaDic == 0;
    if (BetaDic == 0)
        platform().showWarning(this, text(messages::BetaZero));
    if (protracted) {
        TimeDic = *time;
        Time0Dic = *time0;
        if (Time0Dic == 0)
            platform().showWarning(this, text(messages::Time0Zero));
        if (refused || TimeDic == 0 || Time0Dic == 0) {
            EditT0dic->setText(QStringLiteral("2"));
            refused = true;
        }
    }
    if (refused) {
        FDic = DoseDic = DoseLowerDic = DoseUpperDic = 0;
        for (ResultLabel *label : {LabelD2dic, LabelDL2dic, LabelDU2dic})
            label->setText(QStringLiteral("0"));
        return;
    }

    const Triple yield = YieldLimits(n, N);
    FDic = yield.value;
    FLowerDic = yield.lower;
    FUpperDic = yield.upper;
    LabelFgDic->setText(ResultText(FDic));
    LabelFgLDic->setText(ResultText(FLowerDic));
    LabelFgUDic->setText(ResultText(FUpperDic));

    GDic = protracted ? ProtractionFactor(TimeDic, Time0Dic) : 1.0;
    const Triple dose = DoseTriple(AlphaDic, BetaDic, ADic, GDic, FDic, FLowerDic, FUpperDic);
    DoseDic = dose.value;
    DoseLowerDic = dose.lower;
    DoseUpperDic = dose.upper;
    LabelD2dic->setText(ResultText(DoseDic));
    LabelDL2dic->setText(ResultText(DoseLowerDic));
    LabelDU2dic->setText(ResultText(DoseUpperDic));
}

void TForm1::Button2dicClick() {
    PlotRequestedDic = true;
    if (checkCounts(*this, dicentricChecks(), false) &&
        (DoseLowerDic != 0 || DoseUpperDic != 0 || DoseDic != 0))
        PlotDic();
}
