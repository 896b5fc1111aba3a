// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/curve_options.h"

#include "cli/choice.h"
#include "cli/read_file.h"
#include "core/assessment/plan_input.h"
#include "core/calibration/curve_file.h"
#include "core/calibration/dose_point.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace karvela::cli {

namespace {

// Turns the command line's texts for the calibration curve and the assay into checked values, and
// quotes text for JSON output. addCurveOptions() and addAssayOptions() bind the options to plain
// structs; once parsing has filled these, curveOf() and assayOf() check which options go together
// and convert the numbers through numberOption() and countOption(). An empty string stands for an
// option not given, so rules on combinations test for emptiness. Failures come back as messages
// for the caller to show, and curveOf() adds whether the command line or the curve file is at
// fault.
std::vector<std::string> splitCommas(const std::string &text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(',', start);
        // Empty parts are kept, so 1,,2 gives three parts and an empty text gives one;
        // numberOption() then refuses the empty ones.
        parts.push_back(text.substr(start, at == std::string::npos ? at : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

} // namespace

void addCurveOptions(CLI::App &command, CurveArguments &arguments) {
    // The options write into arguments during parsing, so it must outlive the command's parse.
    command.add_option("--curve", arguments.curveFile, "the curve file (from fit or typed)")
        ->type_name("CURVE");
    command
        .add_option("--coefficients", arguments.coefficients,
                    "typed coefficients C,ALPHA,BETA (C,ALPHA for a linear curve)")
        ->type_name("C,ALPHA,BETA");
    command
        .add_option("--covariance", arguments.covariance,
                    "with --coefficients: the covariance as C-C,C-ALPHA,C-BETA,ALPHA-ALPHA,"
                    "ALPHA-BETA,BETA-BETA")
        ->type_name("V");
    command.add_option("--time", arguments.time, "a protracted exposure of HOURS")
        ->type_name("HOURS");
    command.add_option("--time0", arguments.time0, "t0 of the protraction factor, 2 by default")
        ->type_name("HOURS");
}

std::string notANumber(std::string_view option, const std::string &text) {
    return std::string(option) + ": \"" + text +
           "\" is not a number (write it with a decimal point, as 0.0005)";
}

Expected<double, std::string> numberOption(std::string_view option, const std::string &text) {
    const auto value = planNumber(text, NumberStyle::CommandLine, '.');
    if (!value)
        return notANumber(option, text);
    return *value;
}

std::string optionError(std::string_view option, const PlanInputError &error) {
    const std::string quoted = std::string(option) + ": \"" + error.text + "\" ";
    switch (error.kind) {
    case PlanErrorKind::Empty:
    case PlanErrorKind::NotANumber:
        break;
    case PlanErrorKind::NotPositive:
        return quoted + "is not a positive dose";
    case PlanErrorKind::Negative:
        return quoted + "is negative";
    case PlanErrorKind::OutOfRange:
        return quoted + (error.field == PlanField::Age
                             ? "is not an age in whole years"
                             : "is not a fraction of the genome above 0 and up to 1");
    case PlanErrorKind::TooSmall:
        return quoted + "is too small: its genome factor 1/fg would make the yields too large to "
                        "compute";
    case PlanErrorKind::Refused:
        return option.empty() ? error.reason : std::string(option) + ": " + error.reason;
    }
    return notANumber(option, error.text);
}

Expected<std::int64_t, std::string> countOption(std::string_view option, const std::string &text) {
    std::int64_t value = 0;
    // from_chars() alone would accept -5, so the digits are checked as well. A number too large
    // for 64 bits fails through ec, and one that fits but exceeds MaxCount through the last test.
    const bool digits = !text.empty() && std::all_of(text.begin(), text.end(),
                                                     [](char c) { return c >= '0' && c <= '9'; });
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (!digits || ec != std::errc() || end != text.data() + text.size() || value > MaxCount)
        return std::string(option) + ": \"" + text +
               "\" is not a whole number from 0 to 9007199254740992";
    return value;
}

Expected<CurveRead, CurveProblem> curveOf(const CurveArguments &arguments) {
    const auto usage = [](std::string message) { return CurveProblem{std::move(message), true}; };
    const bool file = !arguments.curveFile.empty();
    const bool typed = !arguments.coefficients.empty();
    if (file == typed)
        return usage("give the curve with either --curve CURVE or --coefficients C,ALPHA,BETA");
    if (file && !arguments.covariance.empty())
        return usage("--covariance goes with --coefficients; a curve file holds its own");

    CurveInput input;
    bool covarianceCounted = true;
    if (file) {
        const auto text = readFile(arguments.curveFile);
        if (!text)
            return CurveProblem{arguments.curveFile + ": cannot read: " + text.error().reason};
        auto read = readCurveJson(*text, arguments.curveFile);
        if (!read)
            return CurveProblem{read.error().text()};
        input.curve = std::move(*read);
    } else {
        input.coefficients = splitCommas(arguments.coefficients);
        if (input.coefficients.size() != 2 && input.coefficients.size() != 3)
            return usage("--coefficients: \"" + arguments.coefficients +
                         "\" is not C,ALPHA,BETA (or C,ALPHA for a linear curve)");
        if (!arguments.covariance.empty()) {
            const std::vector<std::string> v = splitCommas(arguments.covariance);
            covarianceCounted = v.size() == CovarianceValueCount;
            if (covarianceCounted) {
                input.covariance.emplace();
                std::copy(v.begin(), v.end(), input.covariance->begin());
            }
        }
    }
    if (!arguments.time.empty()) {
        input.time = arguments.time;
        input.time0 = arguments.time0;
    }
    const auto read = readCurveInput(input, NumberStyle::CommandLine, '.');
    const std::vector<PlanInputError> none;
    const std::vector<PlanInputError> &errors = read ? none : read.error();
    const auto errorOf = [&errors](PlanField field) -> const PlanInputError * {
        const auto at = std::find_if(errors.begin(), errors.end(),
                                     [field](const PlanInputError &e) { return e.field == field; });
        return at == errors.end() ? nullptr : &*at;
    };
    for (PlanField field :
         {PlanField::CoefficientC, PlanField::CoefficientAlpha, PlanField::CoefficientBeta}) {
        if (const PlanInputError *e = errorOf(field))
            return usage(optionError("--coefficients", *e));
    }
    if (!covarianceCounted)
        return usage("--covariance: \"" + arguments.covariance +
                     "\" is not the six values C-C,C-ALPHA,C-BETA,ALPHA-ALPHA,"
                     "ALPHA-BETA,BETA-BETA");
    if (const PlanInputError *e = errorOf(PlanField::Covariance))
        return usage(optionError("--covariance", *e));
    if (const PlanInputError *e = errorOf(PlanField::Time))
        return usage(optionError("--time", *e));
    if (const PlanInputError *e = errorOf(PlanField::Time0))
        return usage(optionError("--time0", *e));
    if (arguments.time.empty() && arguments.time0 != "2")
        return usage("--time0 goes with --time");
    // The curve's own faults belong to its file (or to the typed coefficients);
    // the time's to the command line.
    if (const PlanInputError *e = errorOf(PlanField::Curve))
        return file ? CurveProblem{arguments.curveFile + ": " + e->reason} : usage(e->reason);
    if (const PlanInputError *e = errorOf(PlanField::Protraction))
        return usage(e->reason);
    return CurveRead{read->exposure, read->assay, read->highestCalibrationDose};
}

void addAssayOptions(CLI::App &c, AssayArguments &a) {
    c.add_option("--assay", a.assay, "dicentric (the default), translocation or micronucleus")
        ->type_name("ASSAY");
    c.add_option("--fg", a.fg, "the painted fraction of the genome, fg = 1/K")->type_name("VALUE");
    c.add_option("--paint", a.paint, "painted chromosomes, colour groups split by /")
        ->type_name("GROUPS");
    c.add_option("--sex", a.sex, "male or female")->type_name("SEX");
    c.add_option("--background-count", a.backgroundCount, "expected background count")
        ->type_name("XC");
    c.add_option("--age", a.age, "age for the expected background count")->type_name("YEARS");
    c.add_flag("--smoker", a.smoker, "a smoker's background");
    c.add_option("--ethnicity", a.ethnicity, "white, asian, black or other")->type_name("E");
    c.add_option("--region", a.region,
                 "north-america, western-europe, central-eastern-europe or asia")
        ->type_name("R");
}

namespace {

// Options that make sense only for translocations.
std::optional<std::string> dicentricRefuses(const AssayArguments &a) {
    const std::pair<bool, const char *> given[] = {
        {!a.fg.empty(), "--fg"},
        {!a.paint.empty(), "--paint"},
        {!a.sex.empty(), "--sex"},
        {!a.backgroundCount.empty(), "--background-count"},
        {!a.age.empty(), "--age"},
        {a.smoker, "--smoker"},
        {!a.ethnicity.empty(), "--ethnicity"},
        {!a.region.empty(), "--region"}};
    // The first option found in table order is the one named, whatever order they were typed in.
    for (const auto &[is, name] : given) {
        if (is)
            return std::string(name) + " goes with --assay translocation";
    }
    return std::nullopt;
}

Expected<AssayChoice, std::string> translocationOf(const AssayArguments &a) {
    if (!a.fg.empty() == !a.paint.empty())
        return std::string("--assay translocation needs either --fg VALUE or --paint GROUPS "
                           "with --sex");
    std::optional<Sex> sex;
    if (!a.sex.empty()) {
        const auto s = choice<Sex>("--sex", a.sex, {{"male", Sex::Male}, {"female", Sex::Female}});
        if (!s)
            return s.error();
        sex = *s;
    }
    AssayInput input;
    input.assay = Assay::Translocation;
    if (!a.fg.empty())
        input.fg = a.fg;
    else
        input.paint = a.paint;
    input.sex = sex.value_or(Sex::Male);
    const bool factors = a.smoker || !a.ethnicity.empty() || !a.region.empty();
    const auto ethnicity = ethnicityNamed(a.ethnicity);
    const auto region = regionNamed(a.region);
    if (!a.backgroundCount.empty()) {
        input.backgroundCount = a.backgroundCount;
    } else if (!a.age.empty()) {
        input.age = a.age;
        input.smoker = a.smoker;
        input.ethnicity = ethnicity.value_or(input.ethnicity);
        input.region = region.value_or(input.region);
    }
    const auto read = readAssayInput(input, NumberStyle::CommandLine, '.');
    const auto errorOf = [&read](PlanField field) -> const PlanInputError * {
        if (read)
            return nullptr;
        for (const PlanInputError &e : read.error().errors)
            if (e.field == field)
                return &e;
        return nullptr;
    };
    if (const PlanInputError *e = errorOf(PlanField::Fg))
        return optionError("--fg", *e);
    if (!a.paint.empty() && !sex)
        return std::string("--paint needs --sex male or --sex female");
    if (const PlanInputError *e = errorOf(PlanField::Paint))
        return optionError("--paint", *e);
    if (!a.backgroundCount.empty()) {
        if (!a.age.empty() || factors)
            return std::string("--background-count and --age (with --smoker, --ethnicity, "
                               "--region) are two ways to give the background; give one");
        if (const PlanInputError *e = errorOf(PlanField::BackgroundCount))
            return optionError("--background-count", *e);
    } else if (!a.age.empty()) {
        if (const PlanInputError *e = errorOf(PlanField::Age))
            return optionError("--age", *e);
        if (!sex)
            return std::string("--age needs --sex male or --sex female");
        if (!a.ethnicity.empty() && !ethnicity)
            return "--ethnicity: \"" + a.ethnicity +
                   "\" is none of white or asian or black or other";
        if (!a.region.empty() && !region)
            return "--region: \"" + a.region +
                   "\" is none of north-america or western-europe or "
                   "central-eastern-europe or asia";
    } else if (factors) {
        return std::string("--smoker, --ethnicity and --region go with --age");
    }
    AssayChoice out;
    out.assay = Assay::Translocation;
    out.fg = read->fg;
    out.k = read->k;
    out.backgroundCount = read->backgroundCount;
    out.sigurdson = read->sigurdson;
    return out;
}

} // namespace

Expected<AssayChoice, std::string> assayOf(const AssayArguments &a) {
    const auto assay = choice<Assay>("--assay", a.assay,
                                     {{"dicentric", Assay::Dicentric},
                                      {"translocation", Assay::Translocation},
                                      {"micronucleus", Assay::Micronucleus}});
    if (!assay)
        return assay.error();
    if (*assay == Assay::Translocation)
        return translocationOf(a);
    if (auto refused = dicentricRefuses(a))
        return *refused;
    // Micronuclei are counted as dicentrics are: only the label differs.
    AssayChoice out;
    out.assay = *assay;
    return out;
}

} // namespace karvela::cli
