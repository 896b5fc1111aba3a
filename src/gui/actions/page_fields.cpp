// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/actions/page_fields.h"

#include "core/text/decimal_text.h"
#include "gui/window/tform1.h"
#include "core/messages/messages.h"
#include "gui/platform/platform.h"
#include "gui/results/result_label.h"

#include <QLineEdit>

namespace karvela {

// Reads a page's parameter fields and checks the counts before an action goes on. checkCounts
// builds on readCount and either returns both counts or shows messages, corrects what it can on
// the form and returns nothing. readDecimal reports an unreadable number itself, so its caller
// need not warn again.
std::optional<std::int32_t> readCount(const QLineEdit *field) {
    return countFieldValue(field->text().toStdString());
}

std::optional<double> readDecimal(QWidget *window, const QLineEdit *field, const QString &quantity,
                                  char separator) {
    const auto value = decimalFieldValue(field->text().toStdString(), separator);
    if (!value) {
        platform().showWarning(
            window,
            QString::fromStdString(messages::unreadableNumber(quantity.toStdString())));
    }
    return value;
}

bool isProtracted(const QLineEdit *time, const QLineEdit *time0) {
    return !time->text().isEmpty() && time->text() != QStringLiteral("0") &&
           !time0->text().isEmpty();
}

std::optional<std::pair<std::int32_t, std::int32_t>> checkCounts(TForm1 &form, const CountChecks &c,
                                                                 bool calculating) {
    const auto warn = [&form](const char *message) {
        platform().showWarning(&form, QString::fromUtf8(message));
    };
    // An empty count field reads as no number.
    const auto counted = readCount(c.counted);
    const auto cells = readCount(c.cells);
    if (!counted || !cells) {
        warn(messages::ParametersMissing);
        return std::nullopt;
    }
    // Only emptiness is tested here; a coefficient field with unreadable text still counts as
    // given.
    const bool coefficientsGiven = !c.beta->text().isEmpty() && !c.alpha->text().isEmpty();
    // Without a painted fraction 0.5 stands in: it passes both limits, so neither chromosome
    // message can appear.
    const double fraction = c.paintedFraction.value_or(0.5);
    const bool fractionAccepted = fraction != 0 && !(fraction > 0.99999);
    if (*counted != 0 && *cells != 0 && coefficientsGiven && fractionAccepted)
        return std::pair{*counted, *cells};
    // The checks from here on do not exclude each other: an empty beta together with 0 cells shows
    // two messages.
    if (!coefficientsGiven)
        warn(messages::ParametersMissing);
    if (fraction == 0)
        warn(messages::NoChromosome);
    if (fraction > 0.99999)
        warn(messages::AllChromosomes);
    // A zero count gets no message of its own: 0 aberrations in 500 cells, with the rest in order,
    // returns nothing without a warning.
    if (calculating && *counted == 0) {
        for (double *dose : c.doses)
            *dose = 0;
        for (ResultLabel *label : c.doseLabels)
            label->setText(form.ResultText(0));
    }
    if (*cells == 0) {
        warn(c.cellsZeroMessage);
        c.cells->setText(QStringLiteral("100"));
    }
    // Also reached after the cells field was set to "100"; that number is read on the next call.
    return std::nullopt;
}

} // namespace karvela
