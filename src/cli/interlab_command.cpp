// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/interlab_command.h"

#include "cli/choice.h"
#include "cli/curve_options.h"
#include "cli/read_file.h"
#include "core/interlab/interlab_comparison.h"
#include "core/interlab/interlab_words.h"
#include "core/interlab/lab_results_csv.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>
#include <vector>

namespace karvela::cli {

const char *const InterlabUsage =
    "usage: karvela-cli interlab [--reference-dose D] [--algorithm a|q-hampel] FILE.csv\n";

namespace {

constexpr const char *InterlabFooter =
    "FILE.csv has a header row naming the columns lab and dose (in Gy), in any\n"
    "order and letter case, and one laboratory to a row; other columns are read\n"
    "past. Comma-separated with a decimal point, or semicolon-separated with a\n"
    "decimal comma. It may hold 64 MiB and 5000 laboratories at most.\n"
    "\n"
    "Prints as JSON the assigned value x* (\"assigned\"), the robust standard\n"
    "deviation s* (\"robust_sd\"), the standard uncertainty of x*, u = 1.25 s*/sqrt(p)\n"
    "for p laboratories (\"u_assigned\"), and for each laboratory, in the file's\n"
    "order, its dose and z = (dose - x*)/sqrt(s*^2 + u^2) (\"labs\"). ISO 13528 reads\n"
    "|z| <= 2 as satisfactory, 2 < |z| < 3 as questionable and |z| >= 3 as\n"
    "unsatisfactory. When Hampel's equation has no single root nearest the median\n"
    "of the doses, x* is that median and \"note\" says so.\n"
    "\n"
    "Algorithm a is ISO 13528's Algorithm A: x* and s* from the median and 1.483\n"
    "times the median absolute deviation, then the doses winsorised at x* -+ 1.5 s*\n"
    "until x* and s* stand still. Algorithm q-hampel takes s* from the Q method\n"
    "(the pairwise differences of the doses) and x* from Hampel's estimator. With\n"
    "--reference-dose the samples' own dose is x*, u is 0, and s* still comes from\n"
    "the algorithm.\n"
    "\n"
    "Exit status: 0, 1 when the file failed, has fewer than 2 laboratories, or s*\n"
    "is 0 (a: more than half of the doses equal their median; q-hampel: all\n"
    "doses equal), 2 for a mistake on the command line.";

} // namespace

CLI::App *addInterlabCommand(CLI::App &app, InterlabArguments &a) {
    CLI::App *c = app.add_subcommand("interlab", "interlaboratory comparison: robust z-scores");
    c->footer(InterlabFooter);
    c->add_option("--reference-dose", a.referenceDose, "the dose the samples were given, as x*")
        ->type_name("D");
    c->add_option("--algorithm", a.algorithm, "a (Algorithm A, the default) or q-hampel")
        ->type_name("ALGORITHM");
    c->add_option("FILE.csv", a.labs, "the laboratories' doses")->type_name("")->required();
    return c;
}

int runInterlab(const InterlabArguments &a, std::FILE *out, std::FILE *err, std::string &usage) {
    const auto refuse = [&](std::string message) {
        usage = std::move(message);
        return 2;
    };
    const auto failed = [&](const std::string &message) {
        writeMessage(err, message);
        return 1;
    };
    const auto algorithm = choice<InterlabAlgorithm>(
        "--algorithm", a.algorithm,
        {{"a", InterlabAlgorithm::A}, {"q-hampel", InterlabAlgorithm::QHampel}});
    if (!algorithm)
        return refuse(algorithm.error());
    std::optional<double> reference;
    if (!a.referenceDose.empty()) {
        const auto value = numberOption("--reference-dose", a.referenceDose);
        if (!value)
            return refuse(value.error());
        if (!std::isfinite(*value) || *value < 0)
            return refuse("--reference-dose: \"" + a.referenceDose + "\" is not a dose");
        reference = *value;
    }
    const auto text = readFile(a.labs);
    if (!text)
        return failed(a.labs + ": cannot read: " + text.error().reason);
    const auto table = readLabResultsCsv(*text, a.labs);
    if (!table)
        return failed(table.error().text());
    std::vector<double> doses;
    doses.reserve(table->labs.size());
    for (const LabResult &l : table->labs)
        doses.push_back(l.dose);
    const auto comparison = compareLaboratories(doses, *algorithm, reference);
    if (!comparison)
        return failed(FileError{a.labs, 0, 0, comparison.error()}.text());

    nlohmann::ordered_json json;
    json["assigned"] = comparison->assigned;
    json["robust_sd"] = comparison->robustSd;
    json["u_assigned"] = comparison->uAssigned;
    nlohmann::ordered_json labs = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < table->labs.size(); ++i) {
        nlohmann::ordered_json lab;
        lab["lab"] = table->labs[i].lab;
        lab["dose"] = table->labs[i].dose;
        lab["z"] = comparison->z[i];
        labs.push_back(std::move(lab));
    }
    json["labs"] = std::move(labs);
    if (auto note = fallbackNote(*comparison))
        json["note"] = std::move(*note);
    const std::string output =
        json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    if (std::fwrite(output.data(), 1, output.size(), out) != output.size() ||
        std::fflush(out) != 0) {
        std::fputs("karvela-cli: cannot write to standard output\n", err);
        return 1;
    }
    return 0;
}

} // namespace karvela::cli
