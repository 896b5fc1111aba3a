// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/limits_command.h"

#include "cli/read_file.h"
#include "core/assessment/case_assessment.h"
#include "core/assessment/screening.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

namespace karvela::cli {

const char *const LimitsUsage =
    "usage: karvela-cli limits (--curve CURVE | --coefficients C,ALPHA,BETA [--covariance V])\n"
    "                          --cells N1 [--background-rate MU0 | --control Y0/N0]\n"
    "                          [--count Y1]\n"
    "                          [--time HOURS [--time0 HOURS]]\n"
    "                          [--assay dicentric|translocation|micronucleus]\n"
    "                          [--fg VALUE | --paint GROUPS --sex male|female]\n"
    "                          [--background-count XC | --age YEARS [--smoker]\n"
    "                           [--ethnicity E] [--region R]]\n";

namespace {

constexpr const char *LimitsFooter =
    "For N1 cells to be scored against a background of MU0 aberrations per cell,\n"
    "or of Y0 aberrations seen in N0 control cells, prints as JSON the decision\n"
    "threshold (a count above it shows an exposure, two-sided 5%), the detection\n"
    "limit (an exposure giving this count on average is missed in 10% of\n"
    "samples) and the doses of the yields (threshold + 1)/N1 and limit/N1.\n"
    "Dicentrics need --background-rate or --control.\n"
    "\n"
    "--count Y1 tests Y1 aberrations seen in the N1 cells against the background\n"
    "by the same test as the threshold: against --control the exact conditional\n"
    "binomial test (p = N1/(N1 + N0) given Y1 + Y0), against --background-rate the\n"
    "exact Poisson test of mean MU0 x N1, both two-sided by minimum likelihood (the\n"
    "outcomes no more probable than Y1 add up to p). The JSON adds \"test\":\n"
    "{\"count\": Y1, \"p_value\": p, \"exposed\": true or false}, exposed when p < 0.05\n"
    "and Y1/N1 is above the background, which is when Y1 is above the decision\n"
    "threshold. Painted translocation counts are tested against their background\n"
    "count XC, as the threshold is.\n"
    "\n"
    "With --assay translocation the counts are painted ones, tested against the\n"
    "background count XC expected in the N1 cells: typed with --background-count,\n"
    "Sigurdson's from --age (with --sex, --smoker, --ethnicity, --region), or\n"
    "MU0 x N1 or Y0 x N1/N0 for a painted rate or control. Their doses are read\n"
    "at the genome-equivalent yields (count - XC)/(N1 fg), fg typed with --fg or\n"
    "from --paint and --sex. The JSON names the \"assay\", and for translocations\n"
    "gives \"fg\" and \"background_count\" (XC).\n"
    "\n"
    "Exit status: 0, 1 when the curve file failed or the limits are not defined,\n"
    "2 for a mistake on the command line.";

} // namespace

CLI::App *addLimitsCommand(CLI::App &app, LimitsArguments &a) {
    CLI::App *c = app.add_subcommand("limits", "screening: decision threshold, detection limit");
    c->footer(LimitsFooter);
    addCurveOptions(*c, a.curve);
    c->add_option("--cells", a.cells, "the cells to be scored")->type_name("N1")->required();
    c->add_option("--background-rate", a.backgroundRate, "aberrations per cell without exposure")
        ->type_name("MU0");
    c->add_option("--control", a.control, "Y0 aberrations in N0 control cells")->type_name("Y0/N0");
    c->add_option("--count", a.count,
                  "test Y1 aberrations seen in the N1 cells against the background")
        ->type_name("Y1");
    addAssayOptions(*c, a);
    return c;
}

int runLimits(const LimitsArguments &a, std::FILE *out, std::FILE *err, std::string &usage) {
    const auto refuse = [&](std::string message) {
        usage = std::move(message);
        return 2;
    };
    const auto cells = countOption("--cells", a.cells);
    if (!cells)
        return refuse(cells.error());
    std::optional<std::int64_t> count;
    if (!a.count.empty()) {
        const auto read = countOption("--count", a.count);
        if (!read)
            return refuse(read.error());
        count = *read;
    }
    const auto assay = assayOf(a);
    if (!assay)
        return refuse(assay.error());
    const bool translocation = assay->assay == Assay::Translocation;
    const bool expected = assay->backgroundCount || assay->sigurdson;
    if (!a.backgroundRate.empty() && !a.control.empty())
        return refuse("give the background with either --background-rate MU0 or --control Y0/N0");
    if (!translocation && a.backgroundRate.empty() && a.control.empty())
        return refuse("give the background with either --background-rate MU0 or --control Y0/N0");
    if (translocation && expected && !(a.backgroundRate.empty() && a.control.empty()))
        return refuse("--background-count or --age and --background-rate or --control are two "
                      "ways to give the background; give one");
    if (translocation && !expected && a.backgroundRate.empty() && a.control.empty())
        return refuse("--assay translocation needs the background: --background-count XC or "
                      "--age YEARS for the count expected in the cells, or --background-rate MU0 "
                      "or --control Y0/N0");
    std::optional<double> rate;
    std::optional<ControlSample> control;
    if (!a.backgroundRate.empty()) {
        const auto value = numberOption("--background-rate", a.backgroundRate);
        if (!value)
            return refuse(value.error());
        rate = *value;
    } else if (!a.control.empty()) {
        const std::size_t slash = a.control.find('/');
        if (slash == std::string::npos)
            return refuse("--control: \"" + a.control + "\" is not Y0/N0, as 3/2000");
        const auto y0 = countOption("--control", a.control.substr(0, slash));
        const auto n0 = countOption("--control", a.control.substr(slash + 1));
        if (!y0 || !n0)
            return refuse("--control: \"" + a.control + "\" is not Y0/N0, as 3/2000");
        control = ControlSample{*y0, *n0};
    }
    const auto curve = curveOf(a.curve);
    if (!curve) {
        if (curve.error().usage)
            return refuse(curve.error().message);
        writeMessage(err, curve.error().message);
        return 1;
    }

    // For translocations the background as the count expected in the N1
    // cells, against which the painted counts are tested and taken off.
    GenomeScale scale;
    Expected<ScreeningLimits, std::string> limits = std::string();
    // The count is tested against the very background the threshold is.
    std::optional<Expected<BackgroundComparison, std::string>> test;
    const auto compare = [&](const auto &background) {
        if (count)
            test = compareWithBackground(*count, *cells, background);
    };
    if (!translocation) {
        limits = rate ? screeningLimits(curve->exposure, *cells, *rate)
                      : screeningLimits(curve->exposure, *cells, *control);
        if (rate)
            compare(*rate);
        else
            compare(*control);
    } else if (expected) {
        AssessmentPlan plan;
        plan.curve = curve->exposure;
        plan.assay = Assay::Translocation;
        plan.k = assay->k;
        plan.backgroundCount = assay->backgroundCount;
        plan.sigurdson = assay->sigurdson;
        scale = plan.scaleFor(*cells);
        limits = caseScreening(plan, *cells);
        // As caseScreening tests the painted counts: XC spread over the cells.
        if (*cells > 0)
            compare(static_cast<double>(static_cast<long double>(scale.backgroundCount) /
                                        static_cast<long double>(*cells)));
    } else {
        const long double n1 = static_cast<long double>(*cells);
        scale.k = assay->k;
        scale.backgroundCount =
            rate ? static_cast<double>(*rate * n1)
                 : static_cast<double>(
                       control->aberrations * n1 /
                       static_cast<long double>(std::max<std::int64_t>(control->cells, 1)));
        limits = rate ? screeningLimits(curve->exposure, *cells, *rate, scale)
                      : screeningLimits(curve->exposure, *cells, *control, scale);
        if (rate)
            compare(*rate);
        else
            compare(*control);
    }
    if (!limits) {
        writeMessage(err, "karvela-cli: " + limits.error());
        return 1;
    }
    if (test && !*test) {
        writeMessage(err, "karvela-cli: --count: " + test->error());
        return 1;
    }
    bool leftOut = false;
    const auto number = [&](double value) {
        leftOut = leftOut || !std::isfinite(value);
        return nlohmann::ordered_json(value); // null when not finite
    };
    nlohmann::ordered_json json;
    json["cells"] = limits->cells;
    json["decision_threshold"] = limits->decisionThreshold;
    json["detection_limit"] = number(limits->detectionLimit);
    json["dose_at_decision_threshold"] = number(limits->doseAtDecisionThreshold);
    json["dose_at_detection_limit"] = number(limits->doseAtDetectionLimit);
    json["assay"] = std::string(nameOf(assay->assay));
    if (translocation) {
        json["fg"] = number(assay->fg);
        json["background_count"] = number(scale.backgroundCount);
    }
    if (test) {
        nlohmann::ordered_json t;
        t["count"] = *count;
        t["p_value"] = number((*test)->pValue);
        t["exposed"] = (*test)->exposed;
        json["test"] = std::move(t);
    }
    if (leftOut)
        json["note"] = "a value that is not a finite number (too large to compute) is left out as "
                       "null";
    const std::string text =
        json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0) {
        std::fputs("karvela-cli: cannot write to standard output\n", err);
        return 1;
    }
    return 0;
}

} // namespace karvela::cli
