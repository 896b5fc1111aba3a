// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/actions/page_action.h"

#include "core/messages/messages.h"
#include "core/text/decimal_text.h"

namespace karvela {

// Turns the texts of a page's fields into numbers for a calculation and into the ordered steps the
// user sees. checkCounts comes first and settles whether the action may go on at all.
// readCurveFields then reads the curve and exposure texts, and refuses judges the numbers it
// returned. They share no state: each puts its warnings and resets at the end of a step list, so
// the order of the pushes is the order on screen.
ActionStep warn(std::string text) {
    return {ActionStep::Kind::Warn, std::move(text)};
}

ActionStep setField(PageField field, std::string text) {
    return {ActionStep::Kind::SetField, std::move(text), field};
}

ActionStep setLabel(PageLabel label, std::string text) {
    // PageField::Counted only fills the place before label. It is the member's default, which
    // keeps the defaulted comparison of two steps from depending on it.
    return {ActionStep::Kind::SetLabel, std::move(text), PageField::Counted, label};
}

CountCheck checkCounts(const PageFields &fields, std::optional<double> paintedFraction,
                       const char *cellsZeroMessage,
                       const std::optional<std::string> &zeroDoseText) {
    CountCheck check;
    // An empty count field reads as no number.
    const auto counted = countFieldValue(fields.counted);
    const auto cells = countFieldValue(fields.cells);
    // An unreadable count ends the check with this one warning. The later tests compare the counts
    // with 0 and need both values.
    if (!counted || !cells) {
        check.steps.push_back(warn(messages::ParametersMissing));
        return check;
    }
    // Only presence is tested here; whether the texts are numbers shows in readCurveFields.
    const bool coefficientsGiven = !fields.beta.empty() && !fields.alpha.empty();
    // The dicentric page has no painting to check.
    const double fraction = paintedFraction.value_or(0.5);
    const bool fractionAccepted = fraction != 0 && !(fraction > 0.99999);
    if (*counted != 0 && *cells != 0 && coefficientsGiven && fractionAccepted) {
        check.counts = std::pair{*counted, *cells};
        return check;
    }
    // From here the failures add up instead of stopping at the first. With no aberrations and no
    // cells, a Calculate gets three dose labels, the cells warning and the reset to 100. A
    // Plotting with no aberrations and nothing else wrong gets no step at all, so a caller must go
    // by counts, not by an empty step list.
    if (!coefficientsGiven)
        check.steps.push_back(warn(messages::ParametersMissing));
    if (fraction == 0)
        check.steps.push_back(warn(messages::NoChromosome));
    if (fraction > 0.99999)
        check.steps.push_back(warn(messages::AllChromosomes));
    if (zeroDoseText && *counted == 0) {
        check.dosesZeroed = true;
        for (const PageLabel label : {PageLabel::Dose, PageLabel::DoseLower, PageLabel::DoseUpper})
            check.steps.push_back(setLabel(label, *zeroDoseText));
    }
    if (*cells == 0) {
        check.steps.push_back(warn(cellsZeroMessage));
        check.steps.push_back(setField(PageField::Cells, "100"));
    }
    return check;
}

namespace {

bool isProtracted(const PageFields &fields) {
    return !fields.time.empty() && fields.time != "0" && !fields.time0.empty();
}

std::optional<double> readDecimal(const std::string &text, const char *quantity, char separator,
                                  std::vector<ActionStep> &steps) {
    const auto value = decimalFieldValue(text, separator);
    if (!value)
        steps.push_back(warn(messages::unreadableNumber(quantity)));
    return value;
}

} // namespace

std::optional<CurveFields> readCurveFields(const PageFields &fields, bool readBackground,
                                           char separator, std::vector<ActionStep> &steps) {
    CurveFields curve;
    curve.protracted = isProtracted(fields);
    const auto beta = readDecimal(fields.beta, "Beta", separator, steps);
    // Each failed reading returns at once, so the user gets one warning at a time.
    if (!beta)
        return std::nullopt;
    const auto alpha = readDecimal(fields.alpha, "Alpha", separator, steps);
    if (!alpha)
        return std::nullopt;
    curve.beta = *beta;
    curve.alpha = *alpha;
    if (readBackground) {
        const auto background = readDecimal(fields.background, "A", separator, steps);
        if (!background)
            return std::nullopt;
        curve.background = *background;
    }
    if (curve.protracted) {
        const auto time = readDecimal(fields.time, "t", separator, steps);
        if (!time)
            return std::nullopt;
        const auto time0 = readDecimal(fields.time0, "t0", separator, steps);
        if (!time0)
            return std::nullopt;
        curve.time = *time;
        curve.time0 = *time0;
    } else {
        // The reset waits until every reading has succeeded. The curve's own time and time0 stay 0
        // here, which is harmless to refuses because it looks at them for protracted exposure
        // only.
        steps.push_back(setField(PageField::Time, "0"));
        steps.push_back(setField(PageField::Time0, "2"));
    }
    return curve;
}

bool refuses(const CurveFields &curve, std::vector<ActionStep> &steps) {
    bool refused = curve.beta == 0;
    if (refused)
        steps.push_back(warn(messages::BetaZero));
    if (curve.protracted) {
        if (curve.time0 == 0)
            steps.push_back(warn(messages::Time0Zero));
        // The text "0" already means acute exposure, so a t of 0 gets here from another spelling,
        // such as "0.0". It refuses without a warning, and the reset of t0 is then the only step.
        if (refused || curve.time == 0 || curve.time0 == 0) {
            steps.push_back(setField(PageField::Time0, "2"));
            refused = true;
        }
    }
    return refused;
}

void showTriple(std::vector<ActionStep> &steps, PageLabel value, PageLabel lower, PageLabel upper,
                const Triple &values, char separator) {
    steps.push_back(setLabel(value, ResultText(values.value, separator)));
    steps.push_back(setLabel(lower, ResultText(values.lower, separator)));
    steps.push_back(setLabel(upper, ResultText(values.upper, separator)));
}

} // namespace karvela
