// SPDX-License-Identifier: GPL-3.0-or-later
//
// Any bytes as a cases file. Every error names a line of the file and says
// why; every case read has cells, passes the point check and comes from a
// line after those before it. Each case, estimated by every method and by
// Dolphin's, as a dicentric and as a painted count, gives numbers that are
// finite, limits around their estimate, or a part left out with a note.
// Reading costs in proportion to the length of the lines, however many fields
// they hold.

#include "core/assessment/cases_csv.h"
#include "core/assessment/partial_body.h"
#include "core/assessment/whole_body.h"
#include "csv_property.h"
#include "property.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using karvela::fuzz::escaped;
using karvela::fuzz::require;

const karvela::ExposureCurve &curve() {
    static const karvela::ExposureCurve c = [] {
        karvela::CalibrationCurve typed;
        typed.coefficients = {0.00128, 0.021, 0.063};
        typed.covariance = karvela::Covariance{
            {{2.2e-7, -1.1e-6, 5e-7}, {-1.1e-6, 2.7e-5, -1.6e-5}, {5e-7, -1.6e-5, 1.6e-5}}};
        return *karvela::exposureCurve(typed, karvela::Protraction{3, 2});
    }();
    return c;
}

bool ordered(const karvela::Bounds &b) {
    for (const auto &part : {b.lower, b.value, b.upper}) {
        if (part && !std::isfinite(*part))
            return false;
    }
    return (!b.lower || !b.value || *b.lower <= *b.value) &&
           (!b.value || !b.upper || *b.value <= *b.upper);
}

void checkEstimates(const karvela::DosePoint &counts, const karvela::GenomeScale &scale,
                    std::string_view file) {
    const auto context = [&] { return "file " + escaped(file); };
    const karvela::CaseSummary summary = karvela::summarizeCase(counts, scale);
    require(std::isfinite(summary.yield) && summary.yield >= 0, "the yield is finite", context);
    for (const karvela::Method method :
         {karvela::Method::Normal, karvela::Method::ExactPoisson, karvela::Method::Merkle83,
          karvela::Method::Merkle95, karvela::Method::Delta}) {
        const karvela::DoseEstimate e =
            karvela::estimateWholeBody(curve(), counts, summary, scale, method);
        require(ordered(e.yield) && ordered(e.dose), "estimates are finite and ordered", context);
        const bool complete = e.dose.lower && e.dose.value && e.dose.upper && e.yield.value;
        require(complete || e.note, "a part left out has a note", context);
    }
    const auto partial = karvela::estimateDolphin(curve(), counts, scale);
    if (!partial) {
        require(!partial.error().empty(), "a partial-body refusal says why", context);
        return;
    }
    require(ordered(partial->yield) && ordered(partial->dose) &&
                ordered(partial->fractionIrradiated),
            "Dolphin's numbers are finite and ordered", context);
    require(partial->fractionOfCells > 0 && partial->fractionOfCells <= 1,
            "the fraction of cells lies in (0, 1]", context);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const auto context = [&] { return "file " + escaped(text); };
    double seconds = 0;
    const karvela::CasesTable table =
        karvela::fuzz::timed([&] { return karvela::readCasesCsv(text, "cases.csv"); }, seconds);
    karvela::fuzz::requireLinearCost(
        text, seconds, [&] { (void)karvela::readCasesCsv(text, "cases.csv"); },
        "reading a cases file costs in proportion to its length");
    karvela::fuzz::requireSplitInOneWalk(text);
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    for (const karvela::FileError &e : table.errors) {
        require(!e.message.empty() && e.file == "cases.csv", "an error says why, in which file",
                context);
        require(e.line >= 0 && e.line <= lines, "an error names a line of the file", context);
    }
    // The estimates of the first cases only: a long file of short rows
    // would spend the run on the same few counts.
    constexpr std::size_t Estimated = 256;
    int last = 0;
    for (std::size_t i = 0; i < table.cases.size(); ++i) {
        const karvela::CaseRow &row = table.cases[i];
        require(row.line > last && row.line <= lines, "cases come in line order", context);
        last = row.line;
        require(row.counts.cells > 0 && !karvela::checkPoint(row.counts),
                "a case read can be estimated", context);
        if (i < Estimated) {
            checkEstimates(row.counts, {}, text);
            checkEstimates(row.counts, {3.4, 0.5}, text);
        }
    }
    return 0;
}
