// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/assessment/results_csv.h"

#include "core/text/number_text.h"

namespace karvela {

namespace {

std::string optionalNumber(const std::optional<double> &value) {
    return value ? shortestText(*value) : std::string();
}

std::string bounds(const Bounds &b) {
    return optionalNumber(b.lower) + "," + optionalNumber(b.value) + "," + optionalNumber(b.upper);
}

} // namespace

std::string csvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + '"';
}

std::string resultsCsvHeader(bool partial) {
    std::string out = "id,cells,aberrations,yield,dispersion_index,u,method,yield_lower,yield,"
                      "yield_upper,dose_lower,dose,dose_upper";
    if (partial)
        out += ",fraction_of_cells,fraction_irradiated_lower,fraction_irradiated,"
               "fraction_irradiated_upper";
    return out + "\n";
}

std::string resultsCsvRows(const std::optional<std::string> &id, const CaseAssessment &r,
                           bool partial) {
    const CaseSummary &s = r.summary;
    const std::string lead = csvField(id.value_or("")) + "," + integerText(s.cells) + "," +
                             integerText(s.aberrations) + "," + shortestText(s.yield) + "," +
                             optionalNumber(s.dispersionIndex) + "," + optionalNumber(s.u) + ",";
    std::string out;
    for (const DoseEstimate &e : r.estimates) {
        out += lead + std::string(nameOf(e.method)) + "," + bounds(e.yield) + "," + bounds(e.dose) +
               (partial ? ",,,,\n" : "\n");
    }
    if (r.partial) {
        out += lead + "dolphin,";
        if (*r.partial) {
            const PartialBodyEstimate &p = **r.partial;
            out += bounds(p.yield) + "," + bounds(p.dose) + "," + shortestText(p.fractionOfCells) +
                   "," + bounds(p.fractionIrradiated) + "\n";
        } else {
            out += ",,,,,,,,,\n";
        }
    }
    return out;
}

} // namespace karvela
