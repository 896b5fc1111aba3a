// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/curve_options.h"

#include "cli/choice.h"
#include "cli/read_file.h"
#include "core/calibration/curve_file.h"
#include "core/calibration/dose_point.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace karvela::cli {

namespace {

std::vector<std::string> splitCommas(const std::string &text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(',', start);
        parts.push_back(text.substr(start, at == std::string::npos ? at : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

} // namespace

void addCurveOptions(CLI::App &command, CurveArguments &arguments) {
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

Expected<double, std::string> numberOption(std::string_view option, const std::string &text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::string(option) + ": \"" + text +
               "\" is not a number (write it with a decimal point, as 0.0005)";
    return value == 0 ? 0.0 : value;
}

Expected<std::int64_t, std::string> countOption(std::string_view option, const std::string &text) {
    std::int64_t value = 0;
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

    CalibrationCurve curve;
    if (file) {
        const auto text = readFile(arguments.curveFile);
        if (!text)
            return CurveProblem{arguments.curveFile + ": cannot read: " + text.error().reason};
        auto read = readCurveJson(*text, arguments.curveFile);
        if (!read)
            return CurveProblem{read.error().text()};
        curve = std::move(*read);
    } else {
        const std::vector<std::string> parts = splitCommas(arguments.coefficients);
        if (parts.size() != 2 && parts.size() != 3)
            return usage("--coefficients: \"" + arguments.coefficients +
                         "\" is not C,ALPHA,BETA (or C,ALPHA for a linear curve)");
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const auto value = numberOption("--coefficients", parts[i]);
            if (!value)
                return usage(value.error());
            curve.coefficients[i] = *value;
        }
        if (parts.size() == 2)
            curve.model = Model::Linear;
        if (!arguments.covariance.empty()) {
            const std::vector<std::string> v = splitCommas(arguments.covariance);
            if (v.size() != 6)
                return usage("--covariance: \"" + arguments.covariance +
                             "\" is not the six values C-C,C-ALPHA,C-BETA,ALPHA-ALPHA,"
                             "ALPHA-BETA,BETA-BETA");
            Covariance covariance{};
            const int rows[6] = {0, 0, 0, 1, 1, 2};
            const int columns[6] = {0, 1, 2, 1, 2, 2};
            for (int i = 0; i < 6; ++i) {
                const auto value = numberOption("--covariance", v[static_cast<std::size_t>(i)]);
                if (!value)
                    return usage(value.error());
                covariance[rows[i]][columns[i]] = *value;
                covariance[columns[i]][rows[i]] = *value;
            }
            curve.covariance = covariance;
        }
    }

    std::optional<Protraction> protraction;
    if (!arguments.time.empty()) {
        const auto t = numberOption("--time", arguments.time);
        if (!t)
            return usage(t.error());
        const auto t0 = numberOption("--time0", arguments.time0);
        if (!t0)
            return usage(t0.error());
        protraction = Protraction{*t, *t0};
    } else if (arguments.time0 != "2") {
        return usage("--time0 goes with --time");
    }
    // The curve's own faults belong to its file (or to the typed coefficients);
    // the time's to the command line.
    auto exposure = exposureCurve(curve, std::nullopt);
    if (!exposure) {
        return file ? CurveProblem{arguments.curveFile + ": " + exposure.error()}
                    : usage(exposure.error());
    }
    if (protraction) {
        exposure = exposureCurve(curve, protraction);
        if (!exposure)
            return usage(exposure.error());
    }
    return CurveRead{*exposure, curve.assay, highestCalibrationDose(curve)};
}

void addAssayOptions(CLI::App &c, AssayArguments &a) {
    c.add_option("--assay", a.assay, "dicentric (the default) or translocation")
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
    for (const auto &[is, name] : given) {
        if (is)
            return std::string(name) + " goes with --assay translocation";
    }
    return std::nullopt;
}

Expected<AssayChoice, std::string> translocationOf(const AssayArguments &a) {
    AssayChoice out;
    out.assay = Assay::Translocation;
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
    if (!a.fg.empty()) {
        const auto fg = numberOption("--fg", a.fg);
        if (!fg)
            return fg.error();
        if (!(*fg > 0 && *fg <= 1))
            return "--fg: \"" + a.fg + "\" is not a fraction of the genome above 0 and up to 1";
        const auto k = genomeFactorOf(*fg);
        if (!k)
            return "--fg: \"" + a.fg +
                   "\" is too small: its genome factor 1/fg would make the "
                   "yields too large to compute";
        out.fg = *fg;
        out.k = *k;
    } else {
        if (!sex)
            return std::string("--paint needs --sex male or --sex female");
        const auto k = paintingK(a.paint, *sex);
        if (!k)
            return "--paint: " + k.error();
        out.k = *k;
        out.fg = 1 / *k;
    }
    const bool factors = a.smoker || !a.ethnicity.empty() || !a.region.empty();
    if (!a.backgroundCount.empty()) {
        if (!a.age.empty() || factors)
            return std::string("--background-count and --age (with --smoker, --ethnicity, "
                               "--region) are two ways to give the background; give one");
        const auto xc = numberOption("--background-count", a.backgroundCount);
        if (!xc)
            return xc.error();
        if (*xc < 0)
            return "--background-count: \"" + a.backgroundCount + "\" is negative";
        out.backgroundCount = *xc;
    } else if (!a.age.empty()) {
        const auto age = countOption("--age", a.age);
        if (!age || *age > 150)
            return "--age: \"" + a.age + "\" is not an age in whole years";
        BackgroundFactors f;
        f.age = static_cast<int>(*age);
        if (!sex)
            return std::string("--age needs --sex male or --sex female");
        f.sex = *sex;
        f.smoker = a.smoker;
        if (!a.ethnicity.empty()) {
            const auto e = ethnicityNamed(a.ethnicity);
            if (!e)
                return "--ethnicity: \"" + a.ethnicity +
                       "\" is none of white or asian or black or other";
            f.ethnicity = *e;
        }
        if (!a.region.empty()) {
            const auto r = regionNamed(a.region);
            if (!r)
                return "--region: \"" + a.region +
                       "\" is none of north-america or western-europe or "
                       "central-eastern-europe or asia";
            f.region = *r;
        }
        out.sigurdson = f;
    } else if (factors) {
        return std::string("--smoker, --ethnicity and --region go with --age");
    }
    return out;
}

} // namespace

Expected<AssayChoice, std::string> assayOf(const AssayArguments &a) {
    const auto assay =
        choice<Assay>("--assay", a.assay,
                      {{"dicentric", Assay::Dicentric}, {"translocation", Assay::Translocation}});
    if (!assay)
        return assay.error();
    if (*assay == Assay::Translocation)
        return translocationOf(a);
    if (auto refused = dicentricRefuses(a))
        return *refused;
    return AssayChoice{};
}

} // namespace karvela::cli
