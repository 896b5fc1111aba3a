// SPDX-License-Identifier: GPL-3.0-or-later
//
// Any bytes as the table of an interlaboratory comparison. A refusal names a
// line of the file and says why; a table read has at least two laboratories,
// in line order, each named once, with finite doses that are not negative,
// and written in either dialect it reads back the same. Every comparison of
// it, by both algorithms, with and without a reference dose, is refused in
// words or gives a finite assigned value, a positive robust sd and a finite
// z-score for every laboratory. Reading costs in proportion to the length of
// the lines.

#include "core/interlab/interlab_comparison.h"
#include "core/interlab/lab_results_csv.h"
#include "csv_property.h"
#include "property.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using karvela::fuzz::escaped;
using karvela::fuzz::require;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const auto context = [&] { return "file " + escaped(text); };
    double seconds = 0;
    const auto read =
        karvela::fuzz::timed([&] { return karvela::readLabResultsCsv(text, "labs.csv"); }, seconds);
    karvela::fuzz::requireLinearCost(
        text, seconds, [&] { (void)karvela::readLabResultsCsv(text, "labs.csv"); },
        "reading a comparison's table costs in proportion to its length");
    karvela::fuzz::requireSplitInOneWalk(text);
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    if (!read) {
        const karvela::FileError &e = read.error();
        require(!e.message.empty() && e.file == "labs.csv", "a refusal says why, in which file",
                context);
        require(e.line >= 0 && e.line <= lines, "a refusal names a line of the file", context);
        return 0;
    }
    const std::vector<karvela::LabResult> &labs = read->labs;
    require(labs.size() >= 2, "a table read has two laboratories or more", context);
    std::set<std::string> names;
    int last = 0;
    std::vector<double> doses;
    for (const karvela::LabResult &l : labs) {
        require(l.line > last && l.line <= lines, "laboratories come in line order", context);
        last = l.line;
        require(!l.lab.empty() && names.insert(l.lab).second, "each laboratory is named once",
                context);
        require(std::isfinite(l.dose) && l.dose >= 0 && !std::signbit(l.dose),
                "a dose is finite and not negative", context);
        doses.push_back(l.dose);
    }
    for (const auto dialect : {karvela::CsvDialect::Comma, karvela::CsvDialect::Semicolon}) {
        const auto written = karvela::writeLabResultsCsv(labs, dialect);
        require(written.has_value(), "a table read can be written", context);
        const auto back = karvela::readLabResultsCsv(*written, "labs.csv");
        require(back.has_value(), "a table written reads back", context);
        bool same = back->labs.size() == labs.size();
        for (std::size_t i = 0; same && i < labs.size(); ++i)
            same = back->labs[i].lab == labs[i].lab && back->labs[i].dose == labs[i].dose;
        require(same, "a table written reads back the same", context);
    }
    for (const auto algorithm :
         {karvela::InterlabAlgorithm::A, karvela::InterlabAlgorithm::QHampel}) {
        for (const std::optional<double> reference :
             {std::optional<double>{}, std::optional{doses[0]}}) {
            const auto c = karvela::compareLaboratories(doses, algorithm, reference);
            if (!c) {
                require(!c.error().empty(), "a comparison refused says why", context);
                continue;
            }
            require(std::isfinite(c->assigned) && std::isfinite(c->robustSd) && c->robustSd > 0 &&
                        std::isfinite(c->uAssigned) && c->uAssigned >= 0,
                    "the assigned value and the robust sd are finite, the sd positive", context);
            require(!reference || (c->assigned == *reference && c->uAssigned == 0),
                    "a reference dose is the assigned value, with no uncertainty", context);
            const auto [low, high] = std::minmax_element(doses.begin(), doses.end());
            require(c->robustMean >= *low && c->robustMean <= *high,
                    "the robust mean lies among the doses", context);
            require(c->z.size() == doses.size() &&
                        std::all_of(c->z.begin(), c->z.end(),
                                    [](double z) { return std::isfinite(z); }),
                    "every laboratory has a finite z-score", context);
        }
    }
    return 0;
}
