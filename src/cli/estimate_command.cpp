// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/estimate_command.h"

#include "cli/atomic_file.h"
#include "cli/choice.h"
#include "cli/estimate_report.h"
#include "cli/json_case_writer.h"
#include "cli/read_file.h"
#include "core/assessment/bayes_prior.h"
#include "core/assessment/case_assessment.h"
#include "core/assessment/cases_csv.h"
#include "core/assessment/mixed_field.h"
#include "core/assessment/partial_body.h"
#include "core/assessment/plan_input.h"
#include "core/assessment/results_csv.h"
#include "core/assessment/translocation_scale.h"
#include "core/assessment/whole_body.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace karvela::cli {

const char *const EstimateUsage =
    "usage: karvela-cli estimate (--curve CURVE | --coefficients C,ALPHA,BETA [--covariance V])\n"
    "                            [--method LIST] [--partial] [--heterogeneous] [--d0 GY]\n"
    "                            [--prior uniform:LOW,HIGH|gamma:SHAPE,RATE] [--bands LIST]\n"
    "                            [--time HOURS [--time0 HOURS]]\n"
    "                            [--neutron-curve CURVE --gamma-neutron-ratio R\n"
    "                             [--neutron-photon-fraction P]]\n"
    "                            [--assay dicentric|translocation|micronucleus]\n"
    "                            [--fg VALUE | --paint GROUPS --sex male|female]\n"
    "                            [--background-count XC | --age YEARS [--smoker]\n"
    "                             [--ethnicity E] [--region R]]\n"
    "                            [--format json|csv] [-o FILE] [--report FILE.pdf]\n"
    "                            CASES.csv\n";

namespace {

constexpr const char *EstimateFooter =
    "Estimates the whole-body dose of every case with 95% limits by each method of\n"
    "--method (comma-separated; merkle-83 by default, exact-poisson for a curve\n"
    "without a covariance, as typed coefficients without --covariance):\n"
    "  normal         n/N -/+ 1.96 sqrt(n)/N read off the curve, as the pages do\n"
    "  exact-poisson  Garwood's exact Poisson limits read off the curve\n"
    "  merkle-83      Garwood's 83% limits against the curve's 83% band\n"
    "  merkle-95      the same at 95%; both need the curve's covariance, without\n"
    "                 one they give the dose with no limits and a note\n"
    "  delta          D -/+ 1.96 sd, with the curve's covariance and the cells'\n"
    "                 dispersion\n"
    "  bayes          the Bayesian posterior of the dose (Higueras et al. 2015):\n"
    "                 its mode within its 95% highest-posterior-density interval,\n"
    "                 with the curve's uncertainty (a negative-binomial count) or,\n"
    "                 for a curve without a covariance, a Poisson count with a note\n"
    "The first method is the primary one: its dose stands for the case in the\n"
    "report.\n"
    "--prior is the Bayesian estimate's prior of the dose in Gy: uniform:LOW,HIGH\n"
    "(0 <= LOW < HIGH; uniform:0,10 by default) or gamma:SHAPE,RATE, the density\n"
    "D^(SHAPE-1) e^(-RATE D) (SHAPE >= 1, RATE > 0). --bands B1,B2,... (1,2 by\n"
    "default; positive and increasing) are the dose bands [0,B1), [B1,B2), ...,\n"
    "[Bn,inf) whose posterior probabilities it gives. For dicentrics and\n"
    "micronuclei: a translocation count made genome-equivalent is no count.\n"
    "--partial adds Dolphin's partial-body estimate (it needs C0..Ck columns) with\n"
    "the fraction of the body irradiated for the lymphocytes' D0 (2.7 Gy).\n"
    "--heterogeneous adds the mixed Poisson model of two parts of the body with\n"
    "different doses (Pujol et al. 2016; it needs C0..Ck columns): the fraction of\n"
    "the cells w from the part with the higher dose, both yields and doses\n"
    "(component 1 has the larger yield) and the fraction of the body irradiated\n"
    "at D1 for D0, all with delta-method 95% limits; null, with the reason in the\n"
    "notes, where the fit does not exist (as when its maximum is Dolphin's fit).\n"
    "--d0 serves both estimates.\n"
    "--neutron-curve CURVE with --gamma-neutron-ratio R (the gamma dose over the\n"
    "neutron dose) adds the gamma, neutron and total doses of a mixed gamma and\n"
    "neutron field, --curve being the gamma curve, with delta-method 95% limits\n"
    "over both curves' covariances (a neutron curve without one gives the doses\n"
    "without limits and a note); --neutron-photon-fraction P is the photon\n"
    "fraction of the neutron curve's beam, 0 by default. For dicentrics and an\n"
    "acute exposure only.\n"
    "\n"
    "CASES.csv has a header row naming an optional ID, then N and X (cells,\n"
    "aberrations) or C0, C1, ... Ck; comma-separated, or semicolon-separated.\n"
    "\n"
    "For translocations the painted count is made genome-equivalent with fg (typed,\n"
    "or from the painted chromosomes: 1,2,4 for one colour, 1,2,4/3,5,6 for colour\n"
    "groups, x and y for the sex chromosomes) less the background count XC, typed\n"
    "or from the age with --smoker, --ethnicity white|asian|black|other and\n"
    "--region north-america|western-europe|central-eastern-europe|asia.\n"
    "\n"
    "Output: JSON (one object per case) or CSV (one row per case and method); a\n"
    "value that is not defined is null in JSON and empty in CSV. In JSON the\n"
    "estimates asked for follow \"partial_body\": \"heterogeneous\" (its yield and dose\n"
    "each [[lower, D1 or l1, upper], [lower, D2 or l2, upper]]) and \"mixed_field\"\n"
    "(\"gamma_dose\", \"neutron_dose\", \"total_dose\"). In CSV they are the rows\n"
    "mixed-poisson-1 and mixed-poisson-2 (the fraction columns: w and F1 for\n"
    "component 1, their complements 1 - w and 1 - F1 for component 2) and\n"
    "mixed-field-gamma, mixed-field-neutron, mixed-field-total (the yield columns\n"
    "the case's yield with its limits). The bayes estimate in JSON is\n"
    "{\"method\": \"bayes\", \"dose\": [HPD lower, mode, HPD upper], \"mean\",\n"
    "\"sd\", \"band_probabilities\": [one per band]} (\"yield\" is not in it); in\n"
    "CSV its row's yield columns are the case's yield alone and its dose columns\n"
    "[HPD lower, mode, HPD upper]. Each case's notes (another assay's curve, a\n"
    "dose beyond the highest calibration dose or a curve whose calibrated range is\n"
    "not known, over- or under-dispersed cells, a partial-body estimate nothing\n"
    "calls for, why there is no heterogeneous estimate, a limit of it or of the\n"
    "mixed field's doses that is absent) are the list \"notes\" in JSON, each\n"
    "method's own note its \"note\"; in CSV the last column, notes, holds both,\n"
    "joined by \"; \", and the case's yield is case_yield. -o - is the standard\n"
    "output; a device or FIFO given to -o or --report is written as it is, a file\n"
    "is replaced once it is written whole. A line of CASES.csv may hold 1 MiB, a\n"
    "curve file 64 MiB.\n"
    "\n"
    "--report FILE.pdf also writes the case report as a PDF (A4): the curve, its\n"
    "source, data and fit, the assay, the methods, the counts, the doses with\n"
    "their limits, the screening limits, the notes, the plot, blank lines for the\n"
    "case, the person, the laboratory and the analyst, and the analyst's and the\n"
    "reviewer's signature lines, for all cases read. Unlike the output, which\n"
    "goes out case by case, the report holds every case in memory until the end.\n"
    "It is dated today, or by SOURCE_DATE_EPOCH (seconds since 1970, UTC) when\n"
    "that is set. Only the report starts Qt, on its offscreen platform unless\n"
    "QT_QPA_PLATFORM says otherwise; offscreen stands in when that one cannot\n"
    "start.\n"
    "\n"
    "Exit status: 0 when every case was estimated; 1 when a row could not be read\n"
    "(the others are still estimated and written; FILE:LINE:COLUMN: message on\n"
    "standard error), or the curve, a file or the report failed (a report that\n"
    "cannot be written leaves an old file of that name as it was); 2 for a\n"
    "mistake on the command line.";

// The base part is what assessCase() and the report work from; csv matters to the output alone, so
// it stays out of AssessmentPlan.
struct Plan : AssessmentPlan {
    bool csv = false;
};

// An output that would replace an input, or both outputs in one file.
std::optional<std::string> outputClash(const EstimateArguments &a) {
    struct Named {
        const std::string &path;
        const char *option;
    };
    std::vector<Named> outputs;
    if (!a.output.empty() && !namesStandardOutput(a.output))
        outputs.push_back({a.output, "-o"});
    if (!a.report.empty())
        outputs.push_back({a.report, "--report"});
    for (const Named &o : outputs) {
        if (replacesFile(o.path, a.cases))
            return std::string(o.option) + ": \"" + o.path + "\" is the cases file " + a.cases +
                   "; it would replace its own input";
        if (!a.curve.curveFile.empty() && replacesFile(o.path, a.curve.curveFile))
            return std::string(o.option) + ": \"" + o.path + "\" is the curve file " +
                   a.curve.curveFile + "; it would replace its own input";
        if (!a.neutronCurve.empty() && replacesFile(o.path, a.neutronCurve))
            return std::string(o.option) + ": \"" + o.path + "\" is the neutron curve file " +
                   a.neutronCurve + "; it would replace its own input";
    }
    if (outputs.size() == 2 && sameOutputFile(a.output, a.report))
        return "-o and --report name the same file \"" + a.report + "\"; give each its own";
    return std::nullopt;
}

// The field's options among themselves and against the assay and the
// exposure; nothing of the neutron curve's file is read yet.
Expected<MixedField, std::string> mixedFieldOf(const EstimateArguments &a, Assay assay) {
    if (a.neutronCurve.empty()) {
        if (!a.gammaNeutronRatio.empty())
            return std::string("--gamma-neutron-ratio goes with --neutron-curve");
        return std::string("--neutron-photon-fraction goes with --neutron-curve");
    }
    if (a.gammaNeutronRatio.empty())
        return std::string("--neutron-curve needs --gamma-neutron-ratio R, the gamma dose over "
                           "the neutron dose");
    if (assay != Assay::Dicentric)
        return "--neutron-curve: " + std::string(MixedFieldTranslocationNote);
    if (!a.curve.time.empty())
        return "--neutron-curve: " + std::string(MixedFieldProtractionNote);
    const auto ratio = numberOption("--gamma-neutron-ratio", a.gammaNeutronRatio);
    if (!ratio)
        return ratio.error();
    const std::string photons = a.neutronPhotonFraction.empty() ? "0" : a.neutronPhotonFraction;
    const auto fraction = numberOption("--neutron-photon-fraction", photons);
    if (!fraction)
        return fraction.error();
    // The ranges are the core's, asked one value at a time to name the option.
    if (unusableMixedFieldReason({*ratio, 0}))
        return "--gamma-neutron-ratio: \"" + a.gammaNeutronRatio +
               "\" is not a ratio above 0 (the gamma dose over the neutron dose)";
    if (unusableMixedFieldReason({1, *fraction}))
        return "--neutron-photon-fraction: \"" + photons +
               "\" is not a fraction from 0 up to, but not including, 1";
    return MixedField{*ratio, *fraction};
}

// Usage errors carry usage = true.
Expected<Plan, CurveProblem> planOf(const EstimateArguments &a) {
    const auto usage = [](std::string message) { return CurveProblem{std::move(message), true}; };
    Plan plan;
    plan.methods.clear();
    if (a.methods) {
        const std::string &list = *a.methods;
        std::size_t start = 0;
        for (;;) {
            const std::size_t at = list.find(',', start);
            const std::string name = list.substr(start, at == std::string::npos ? at : at - start);
            const auto method = methodNamed(name);
            if (!method)
                return usage(
                    "--method: \"" + name +
                    "\" is none of normal, exact-poisson, merkle-83, merkle-95, delta, bayes");
            plan.methods.push_back(*method);
            if (at == std::string::npos)
                break;
            start = at + 1;
        }
    }
    plan.partial = a.partial;
    plan.heterogeneous = a.heterogeneous;
    if (!a.d0.empty()) {
        if (!a.partial && !a.heterogeneous)
            return usage("--d0 goes with --partial or --heterogeneous");
        const auto d0 = readD0Input(a.d0, NumberStyle::CommandLine, '.');
        if (!d0)
            return usage(optionError("--d0", d0.error()));
        plan.d0 = *d0;
    }
    if (a.prior) {
        const auto prior = parseBayesPrior(*a.prior);
        if (!prior)
            return usage("--prior: " + prior.error().message);
        plan.prior = *prior;
    }
    if (a.bands) {
        const auto bands = parseDoseBands(*a.bands);
        if (!bands)
            return usage("--bands: " + bands.error().message);
        plan.doseBands = *bands;
    }
    const bool bayes =
        std::find(plan.methods.begin(), plan.methods.end(), Method::Bayes) != plan.methods.end();
    if (!bayes && a.prior)
        return usage("--prior goes with --method bayes");
    if (!bayes && a.bands)
        return usage("--bands goes with --method bayes");
    const auto format = choice<bool>("--format", a.format, {{"json", false}, {"csv", true}});
    if (!format)
        return usage(format.error());
    plan.csv = *format;
    const auto assay = assayOf(a);
    if (!assay)
        return usage(assay.error());
    plan.assay = assay->assay;
    plan.k = assay->k;
    plan.backgroundCount = assay->backgroundCount;
    plan.sigurdson = assay->sigurdson;
    if (bayes && plan.assay == Assay::Translocation)
        return usage("--method bayes: " + std::string(BayesTranslocationNote));
    std::optional<MixedField> field;
    if (!a.neutronCurve.empty() || !a.gammaNeutronRatio.empty() ||
        !a.neutronPhotonFraction.empty()) {
        auto read = mixedFieldOf(a, plan.assay);
        if (!read)
            return usage(read.error());
        field = *read;
    }
    if (auto clash = outputClash(a))
        return usage(*clash);
    auto curve = curveOf(a.curve);
    if (!curve)
        return curve.error();
    plan.curve = curve->exposure;
    plan.curveAssay = curve->assay;
    plan.highestCalibrationDose = curve->highestCalibrationDose;
    if (field) {
        // Read as --curve is, with the same messages naming its file.
        CurveArguments neutron;
        neutron.curveFile = a.neutronCurve;
        const auto read = curveOf(neutron);
        if (!read)
            return read.error();
        plan.mixedField = AssessmentPlan::NeutronField{read->exposure, *field};
    }
    // The first method is the one whose dose stands for the case.
    if (plan.methods.empty())
        plan.methods.push_back(defaultPrimaryMethod(plan.curve));
    plan.primary = plan.methods.front();
    return plan;
}

// row is borrowed from the reader's result in runEstimate(), so a CaseResult is good for one pass
// of the loop there and must not be stored.
struct CaseResult {
    const CaseRow *row;
    CaseAssessment assessment;
};

// The output goes out in blocks of this size or more, never a case at a time.
constexpr std::size_t OutputBlock = 64 * 1024;

} // namespace

CLI::App *addEstimateCommand(CLI::App &app, EstimateArguments &a) {
    CLI::App *c = app.add_subcommand("estimate", "estimate the doses of the cases in a file");
    c->footer(EstimateFooter);
    addCurveOptions(*c, a.curve);
    c->add_option("--method", a.methods,
                  "methods, comma-separated; the first is the primary one, whose dose the "
                  "report gives (merkle-83, or exact-poisson for a curve without a covariance, "
                  "by default)")
        ->type_name("LIST");
    c->add_option("--prior", a.prior,
                  "the Bayesian estimate's prior of the dose, uniform:LOW,HIGH or "
                  "gamma:SHAPE,RATE (uniform:0,10 by default)")
        ->type_name("PRIOR");
    c->add_option("--bands", a.bands,
                  "the Bayesian estimate's dose band edges in Gy, comma-separated (1,2 by "
                  "default)")
        ->type_name("LIST");
    c->add_flag("--partial", a.partial, "add Dolphin's partial-body estimate");
    c->add_flag("--heterogeneous", a.heterogeneous,
                "add the mixed Poisson estimate of a heterogeneous exposure");
    c->add_option("--d0", a.d0, "the lymphocytes' D0 for the irradiated fraction, 2.7 Gy")
        ->type_name("GY");
    c->add_option("--neutron-curve", a.neutronCurve,
                  "the neutron curve file of a mixed gamma and neutron field")
        ->type_name("CURVE");
    c->add_option("--gamma-neutron-ratio", a.gammaNeutronRatio,
                  "the gamma dose over the neutron dose")
        ->type_name("R");
    c->add_option("--neutron-photon-fraction", a.neutronPhotonFraction,
                  "the photon fraction of the neutron curve's beam, 0 by default")
        ->type_name("P");
    addAssayOptions(*c, a);
    c->add_option("--format", a.format, "json (the default) or csv")->type_name("FORMAT");
    c->add_option("-o,--output", a.output, "write to FILE instead of standard output")
        ->type_name("FILE");
    c->add_option("--report", a.report, "also write the case report of all cases as a PDF")
        ->type_name("FILE.pdf");
    c->add_option("CASES.csv", a.cases, "the cases file")->type_name("")->required();
    return c;
}

int runEstimate(const EstimateArguments &arguments, std::FILE *out, std::FILE *err,
                std::string &usage) {
    const auto failed = [&](const std::string &message) {
        writeMessage(err, message);
        return 1;
    };
    const auto plan = planOf(arguments);
    if (!plan) {
        if (plan.error().usage) {
            usage = plan.error().message;
            return 2;
        }
        return failed(plan.error().message);
    }

    const bool reporting = !arguments.report.empty();
    std::string date;
    if (reporting) {
        if (auto problem = reportDate(date))
            return failed(*problem);
    }
    std::vector<ReportCase> reported;

    const std::unique_ptr<std::FILE, int (*)(std::FILE *)> input(
        std::fopen(arguments.cases.c_str(), "rb"), std::fclose);
    if (!input)
        return failed(arguments.cases + ": cannot read: " + std::strerror(errno));

    const bool toStandardOutput = arguments.output.empty() || namesStandardOutput(arguments.output);
    AtomicFile file;
    if (!toStandardOutput) {
        if (auto problem = file.open(arguments.output))
            return failed(arguments.output + ": cannot write: " + *problem);
    }
    bool writeFailed = false;
    const auto write = [&](std::string_view text) {
        if (toStandardOutput)
            writeFailed =
                writeFailed || std::fwrite(text.data(), 1, text.size(), out) != text.size();
        else
            writeFailed = !file.write(text);
    };
    // One buffer for the whole run: the cases are appended to it and it goes
    // out in large blocks, between cases.
    std::string buffer;
    buffer.reserve(2 * OutputBlock);
    const auto flush = [&] {
        if (!buffer.empty())
            write(buffer);
        buffer.clear();
    };
    JsonCaseWriter json(buffer);

    // The partial-body and heterogeneous estimates' fraction columns.
    const bool fractions = plan->partial || plan->heterogeneous;
    // The opening goes out with the first case or at the end, so that a file
    // refused at its header leaves nothing on the standard output either.
    bool opened = false;
    const auto open = [&] {
        if (!opened)
            buffer += plan->csv ? resultsCsvHeader(fractions) : "{\"cases\":[";
        opened = true;
    };
    CasesReader reader(arguments.cases);
    LineReader lines(input.get(), LongestCasesLine);
    int lineNumber = 0;
    bool rowFailed = false;
    bool first = true;
    std::string line;
    LineReader::Got got = LineReader::Got::End;
    while (!reader.failed() && (got = lines.next(line)) == LineReader::Got::Line) {
        ++lineNumber;
        auto result = reader.read(line);
        if (!result)
            continue;
        if (!*result) {
            rowFailed = true;
            writeMessage(err, result->error().text());
            continue;
        }
        // The columns are the header's: a file of totals fails at its first
        // case, before anything has gone out.
        if (plan->heterogeneous && (*result)->counts.distribution.empty())
            return failed(arguments.cases +
                          ": --heterogeneous needs the cells' distribution, the columns C0, C1, "
                          "... Ck; this file gives only the totals N and X");
        const CaseResult estimated{&**result, assessCase(*plan, (*result)->counts)};
        open();
        if (plan->csv)
            appendResultsCsvRows(buffer, estimated.row->id, estimated.assessment, fractions);
        else
            json.append(estimated.row->id, estimated.assessment, first);
        const auto note = [&](const std::string &text) {
            writeMessage(err,
                         FileError{arguments.cases, (*result)->line, 0, "note: " + text}.text());
        };
        if (plan->csv && estimated.assessment.partial && !*estimated.assessment.partial)
            note(estimated.assessment.partial->error());
        if (plan->csv && leavesOutNumbers(estimated.assessment))
            note(NotFiniteNote);
        first = false;
        if (reporting)
            reported.push_back({estimated.row->id, estimated.row->counts, estimated.assessment});
        if (buffer.size() >= OutputBlock)
            flush();
        if (writeFailed)
            break;
    }
    if (got == LineReader::Got::Failed)
        return failed(arguments.cases + ": cannot read: " + std::strerror(lines.error()));
    if (got == LineReader::Got::TooLong)
        return failed(FileError{arguments.cases, lineNumber + 1, 0,
                                "cannot read: the line is longer than " +
                                    sizeText(LongestCasesLine) + ", the most a line may hold"}
                          .text());
    if (auto empty = reader.finish())
        return failed(empty->text());
    if (reader.failed())
        return 1; // the header's error is out; an output of no case would replace nothing
    open();
    if (!plan->csv)
        buffer += first ? "]}\n" : "\n]}\n";
    if (!writeFailed)
        flush();

    if (toStandardOutput) {
        if (writeFailed || std::fflush(out) != 0)
            return failed("karvela-cli: cannot write to standard output: " +
                          std::string(std::strerror(errno)));
    } else if (auto problem = file.commit()) {
        return failed(arguments.output + ": cannot write: " + *problem);
    }
    if (reporting) {
        if (auto problem = writeEstimateReport(arguments, *plan, date, std::move(reported)))
            return failed(*problem);
    }
    return rowFailed ? 1 : 0;
}

} // namespace karvela::cli
