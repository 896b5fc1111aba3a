// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/assessment/background_test.h"

#include "core/common/count_text.h"
#include "core/text/number_text.h"

namespace karvela {

namespace {

// p spans hundreds of orders of magnitude: four significant digits show it
// from 0.05 down to the smallest.
constexpr int PValueDigits = 4;
constexpr int ExpectedDecimals = 4;

} // namespace

Expected<std::optional<ControlSample>, std::string> readControlSample(std::string_view aberrations,
                                                                      std::string_view cells) {
    using Result = Expected<std::optional<ControlSample>, std::string>;
    if (aberrations.empty() && cells.empty())
        return Result(std::nullopt);
    if (aberrations.empty() || cells.empty())
        return Result(std::string("the control needs both its aberrations y0 and its cells n0"));
    const auto y0 = countFromText(aberrations);
    if (!y0)
        return Result("the control's aberrations y0 \"" + std::string(aberrations) +
                      "\" are not a count");
    const auto n0 = countFromText(cells);
    if (!n0)
        return Result("the control's cells n0 \"" + std::string(cells) + "\" are not a count");
    if (*n0 < 1)
        return Result(std::string("the control has no cells"));
    return Result(ControlSample{*y0, *n0});
}

Expected<ScreeningLimits, std::string>
screeningAgainst(const AssessmentPlan &plan, std::int64_t cells,
                 const std::optional<ControlSample> &control) {
    if (!control)
        return caseScreening(plan, cells);
    return screeningLimits(plan.curve, cells, *control,
                           cells > 0 ? plan.scaleFor(cells) : GenomeScale{});
}

std::optional<Expected<CaseBackgroundTest, std::string>>
caseBackgroundTest(const AssessmentPlan &plan, const CaseSummary &summary,
                   const std::optional<ControlSample> &control) {
    CaseBackgroundTest test;
    test.aberrations = summary.aberrations;
    test.cells = summary.cells;
    if (control) {
        test.source = BackgroundSource::Control;
        test.control = control;
        const auto compared = compareWithBackground(summary.aberrations, summary.cells, *control);
        if (!compared)
            return Expected<CaseBackgroundTest, std::string>(compared.error());
        test.expectedCount = static_cast<double>(static_cast<long double>(control->aberrations) *
                                                 static_cast<long double>(summary.cells) /
                                                 static_cast<long double>(control->cells));
        test.comparison = *compared;
        return Expected<CaseBackgroundTest, std::string>(test);
    }
    double rate = plan.curve.c;
    if (plan.assay == Assay::Translocation) {
        if (!plan.backgroundCount && !plan.sigurdson)
            return std::nullopt;
        test.source = BackgroundSource::ExpectedTranslocations;
        if (summary.cells < 1)
            rate = 0; // compareWithBackground says why there is no test
        else
            rate = static_cast<double>(
                static_cast<long double>(plan.scaleFor(summary.cells).backgroundCount) /
                static_cast<long double>(summary.cells));
    }
    const auto compared = compareWithBackground(summary.aberrations, summary.cells, rate);
    if (!compared)
        return Expected<CaseBackgroundTest, std::string>(compared.error());
    test.expectedCount = rate * static_cast<double>(summary.cells);
    test.comparison = *compared;
    return Expected<CaseBackgroundTest, std::string>(test);
}

std::string backgroundVerdict(const BackgroundComparison &comparison) {
    return comparison.exposed ? "exposed" : "not exposed";
}

std::string backgroundTestInWords(const CaseBackgroundTest &t, char separator) {
    const auto counts = [&t](const char *what) {
        return integerText(t.aberrations) + " " + what + " in " + integerText(t.cells) + " cells";
    };
    const std::string expected = fixedText(t.expectedCount, ExpectedDecimals, separator);
    std::string text;
    switch (t.source) {
    case BackgroundSource::CurveC:
        text = "exact two-sided Poisson test of the case's " + counts("dicentrics") +
               " against the curve's background C (" + expected + " expected)";
        break;
    case BackgroundSource::ExpectedTranslocations:
        text = "exact two-sided Poisson test of the case's " + counts("painted translocations") +
               " against the expected background count of translocations (" + expected + ")";
        break;
    case BackgroundSource::Control:
        text = "exact two-sided conditional (binomial) test of the case's " +
               counts("aberrations") + " against the control's " +
               integerText(t.control->aberrations) + " in " + integerText(t.control->cells) +
               " cells (" + expected + " expected)";
        break;
    }
    const BackgroundComparison &c = t.comparison;
    text +=
        ": p = " + significantText(c.pValue, PValueDigits, separator) + ", " + backgroundVerdict(c);
    if (c.exposed)
        text += " (more aberrations than the background gives, at the 5% level)";
    else if (c.pValue < 0.05)
        text += " (fewer aberrations than the background gives)";
    else
        text += " (no difference from the background at the 5% level)";
    return text;
}

} // namespace karvela
