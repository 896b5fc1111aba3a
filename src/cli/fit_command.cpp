// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/fit_command.h"

#include "cli/atomic_file.h"
#include "cli/choice.h"
#include "cli/estimate_report.h"
#include "cli/read_file.h"
#include "core/calibration/counts_csv.h"
#include "core/calibration/curve_file.h"
#include "core/calibration/fit_summary.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

namespace karvela::cli {

const char *const FitUsage =
    "usage: karvela-cli fit [--model lq|linear]\n"
    "                       [--family automatic|poisson|quasi-poisson|negative-binomial]\n"
    "                       [--background C] [--weights none|dispersion]\n"
    "                       [--assay dicentric|translocation|micronucleus] [-o CURVE]\n"
    "                       [--report FILE.pdf] COUNTS.csv\n";

namespace {

constexpr const char *FitFooter =
    "Fits Y = C + alpha*D + beta*D^2 (lq) or Y = C + alpha*D (linear) to the counts\n"
    "by Poisson maximum likelihood and writes the curve file (JSON): coefficients,\n"
    "standard errors, covariance, phi, deviance, df, log-likelihood, AIC, BIC, and\n"
    "per dose point the yield, the fitted yield, DI and u.\n"
    "\n"
    "COUNTS.csv has a header row naming D (dose in Gy) and then either N and X\n"
    "(cells scored, aberrations) or C0, C1, ... Ck (cells with 0, 1, ... k\n"
    "aberrations); comma-separated with a decimal point, or semicolon-separated\n"
    "with a decimal comma.\n"
    "\n"
    "--family automatic takes quasi-poisson (the covariance times phi = Pearson\n"
    "chi-square / df) when the counts are over-dispersed, phi > 1, and poisson\n"
    "otherwise; the coefficients are the same either way.\n"
    "--family negative-binomial fits the cells' counts (C0..Ck columns needed) by\n"
    "negative-binomial maximum likelihood, each cell's variance m + m^2/theta with\n"
    "m = C + alpha*D + beta*D^2, and writes theta and theta_se to the curve, with\n"
    "the log-likelihood over the cells and AIC counting theta; deviance and BIC\n"
    "are null, and the goodness of fit is the Pearson chi-square with that\n"
    "variance. Counts that are not over-dispersed among the cells have their\n"
    "maximum at the Poisson fit: exit status 1, and no curve is written.\n"
    "--assay micronucleus labels a micronucleus calibration; the fit is the same.\n"
    "--weights dispersion weighs each dose point by 1/DI; it needs C0..Ck columns.\n"
    "--background takes a yield per cell with a decimal point, as 0.0005.\n"
    "\n"
    "Without -o, or with -o -, the curve goes to standard output. With -o it\n"
    "replaces CURVE only once it is written whole (through a symbolic link, the\n"
    "file it points to), and a summary of the fit goes to standard output; a\n"
    "device or FIFO, as /dev/null, is written as it is. COUNTS.csv may hold\n"
    "64 MiB at most.\n"
    "\n"
    "--report FILE.pdf also writes the fit report as a PDF (A4): the counts of\n"
    "every dose point, the coefficients with their standard errors and\n"
    "covariance, the family and phi, DI and u of every point (|u| > 1.96\n"
    "marked), the goodness of fit, the plot of the curve with its 95% band and\n"
    "the points, and signature lines. It is written after the curve, the same\n"
    "way (a file replaced once whole, a device or FIFO as it is), and dated\n"
    "today, or by SOURCE_DATE_EPOCH (seconds since 1970, UTC) when that is set.\n"
    "Only the report starts Qt, on its offscreen platform unless QT_QPA_PLATFORM\n"
    "says otherwise.\n"
    "\n"
    "Exit status: 0 when the curve (and the report) was written, 1 when the\n"
    "counts could not be read or fitted or the curve or the report not written\n"
    "(FILE:LINE: message on standard error; the curve is written even when the\n"
    "report fails), 2 for a mistake on the command line.";

// Success includes the flush, because a buffered write can fail as late as that. The && stops at
// the first failure.
bool writeText(std::FILE *file, const std::string &text) {
    return std::fwrite(text.data(), 1, text.size(), file) == text.size() &&
           std::fflush(file) == 0 && !std::ferror(file);
}

// What a person reads after a fit written with -o.
std::string summaryOf(const FitResult &fit, const std::string &output) {
    return "wrote " + output + "\n" +
           commandLineSummary(fitSummary(fit.curve, fit.pValue, fit.warnings));
}

} // namespace

CLI::App *addFitCommand(CLI::App &app, FitArguments &arguments) {
    CLI::App *fit = app.add_subcommand("fit", "fit a calibration curve to a counts file");
    fit->footer(FitFooter);
    fit->add_option("--model", arguments.model, "lq (the default) or linear")->type_name("MODEL");
    fit->add_option("--family", arguments.family,
                    "automatic (the default), poisson, quasi-poisson, negative-binomial")
        ->type_name("FAMILY");
    fit->add_option("--background", arguments.background, "fix the background yield at C")
        ->type_name("C");
    fit->add_option("--weights", arguments.weights, "none (the default) or dispersion (1/DI)")
        ->type_name("WEIGHTS");
    fit->add_option("--assay", arguments.assay,
                    "dicentric (the default), translocation or micronucleus")
        ->type_name("ASSAY");
    fit->add_option("-o,--output", arguments.output, "write the curve to the file CURVE")
        ->type_name("CURVE");
    fit->add_option("--report", arguments.report, "also write the fit report as a PDF")
        ->type_name("FILE.pdf");
    fit->add_option("COUNTS.csv", arguments.counts, "the counts file")->type_name("")->required();
    return fit;
}

Expected<FitOptions, std::string> fitOptionsOf(const FitArguments &arguments) {
    FitOptions options;
    const auto model = choice<Model>("--model", arguments.model,
                                     {{"lq", Model::LinearQuadratic}, {"linear", Model::Linear}});
    if (!model)
        return model.error();
    options.model = *model;
    const auto family =
        choice<FamilyChoice>("--family", arguments.family,
                             {{"automatic", FamilyChoice::Automatic},
                              {"poisson", FamilyChoice::Poisson},
                              {"quasi-poisson", FamilyChoice::QuasiPoisson},
                              {"negative-binomial", FamilyChoice::NegativeBinomial}});
    if (!family)
        return family.error();
    options.family = *family;
    const auto weights = choice<PriorWeights>(
        "--weights", arguments.weights,
        {{"none", PriorWeights::None}, {"dispersion", PriorWeights::InverseDispersion}});
    if (!weights)
        return weights.error();
    options.weights = *weights;
    const auto assay = choice<Assay>("--assay", arguments.assay,
                                     {{"dicentric", Assay::Dicentric},
                                      {"translocation", Assay::Translocation},
                                      {"micronucleus", Assay::Micronucleus}});
    if (!assay)
        return assay.error();
    options.assay = *assay;
    if (!namesStandardOutput(arguments.output) && replacesFile(arguments.output, arguments.counts))
        return "-o: \"" + arguments.output + "\" is the counts file " + arguments.counts +
               "; the curve would replace its own input";
    if (!arguments.report.empty()) {
        if (replacesFile(arguments.report, arguments.counts))
            return "--report: \"" + arguments.report + "\" is the counts file " + arguments.counts +
                   "; the report would replace its own input";
        if (!arguments.output.empty() && !namesStandardOutput(arguments.output) &&
            sameOutputFile(arguments.output, arguments.report))
            return "-o and --report name the same file \"" + arguments.report +
                   "\"; give each its own";
    }
    if (!arguments.background.empty()) {
        const std::string &text = arguments.background;
        double value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
            return "--background: \"" + text +
                   "\" is not a number (write it with a decimal point, as 0.0005)";
        }
        if (value < 0)
            return "--background: \"" + text + "\" is negative; a background yield is at least 0";
        options.fixedBackground = value == 0 ? 0.0 : value;
    }
    return options;
}

int runFit(const FitArguments &arguments, const FitOptions &options, std::FILE *out,
           std::FILE *err) {
    const auto failed = [&](const std::string &message) {
        writeMessage(err, message);
        return 1;
    };
    std::string date;
    if (!arguments.report.empty()) {
        if (auto problem = reportDate(date))
            return failed(*problem);
    }
    const auto text = readFile(arguments.counts);
    if (!text)
        return failed(arguments.counts + ": cannot read: " + text.error().reason);
    const auto table = readCountsCsv(*text, arguments.counts);
    if (!table)
        return failed(table.error().text());
    const auto fit = fitCurve(table->points, options);
    if (!fit) {
        const FitError &e = fit.error();
        const std::string message =
            e.notOverDispersed ? e.message + "; use --family poisson" : e.message;
        return failed(e.point
                          ? FileError{arguments.counts, table->lines[*e.point], 0, message}.text()
                          : FileError{arguments.counts, 0, 0, message}.text());
    }
    // What the curve written should be read with, on the lines it is about.
    const auto warn = [&] {
        for (const FitWarning &w : fit->warnings) {
            const int line = w.point ? table->lines[*w.point] : 0;
            std::fputs((FileError{arguments.counts, line, 0, "warning: " + w.message}.text() + "\n")
                           .c_str(),
                       err);
        }
    };
    // The report comes after the curve, which stands whether or not the
    // report can be written.
    const auto report = [&] {
        if (arguments.report.empty())
            return 0;
        if (auto problem = writeFitReport(arguments, *fit, table->points, date))
            return failed(*problem);
        return 0;
    };
    const std::string curve = writeCurveJson(fit->curve);
    if (arguments.output.empty() || namesStandardOutput(arguments.output)) {
        if (!writeText(out, curve))
            return failed("karvela-cli: cannot write the curve to standard output: " +
                          std::string(std::strerror(errno)));
        warn();
        return report();
    }
    if (const auto problem = writeFileAtomically(arguments.output, curve))
        return failed(arguments.output + ": cannot write: " + *problem);
    warn();
    writeText(out, summaryOf(*fit, arguments.output));
    return report();
}

} // namespace karvela::cli
