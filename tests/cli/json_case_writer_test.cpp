// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/json_case_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace karvela::cli {
namespace {

using Json = nlohmann::ordered_json;

// The case as a tree, dumped: the text the writer must give byte for byte.
Json number(double value, bool &leftOut) {
    if (std::isfinite(value))
        return value;
    leftOut = true;
    return nullptr;
}

Json number(const std::optional<double> &value, bool &leftOut) {
    return value ? number(*value, leftOut) : Json();
}

Json triple(const Bounds &b, bool &leftOut) {
    return Json::array(
        {number(b.lower, leftOut), number(b.value, leftOut), number(b.upper, leftOut)});
}

std::string dumped(const std::optional<std::string> &id, const CaseAssessment &r) {
    bool leftOut = false;
    Json out;
    out["id"] = id ? Json(*id) : Json();
    out["cells"] = r.summary.cells;
    out["aberrations"] = r.summary.aberrations;
    out["yield"] = number(r.summary.yield, leftOut);
    out["dispersion_index"] = number(r.summary.dispersionIndex, leftOut);
    out["u"] = number(r.summary.u, leftOut);
    Json estimates = Json::array();
    for (const DoseEstimate &e : r.estimates) {
        Json estimate;
        estimate["method"] = std::string(nameOf(e.method));
        estimate["yield"] = triple(e.yield, leftOut);
        estimate["dose"] = triple(e.dose, leftOut);
        if (e.note)
            estimate["note"] = *e.note;
        estimates.push_back(std::move(estimate));
    }
    out["estimates"] = std::move(estimates);
    Json partial;
    if (r.partial && !*r.partial) {
        partial["error"] = r.partial->error();
    } else if (r.partial) {
        const PartialBodyEstimate &p = **r.partial;
        partial["method"] = "dolphin";
        partial["fraction_of_cells"] = number(p.fractionOfCells, leftOut);
        partial["yield"] = triple(p.yield, leftOut);
        partial["dose"] = triple(p.dose, leftOut);
        partial["fraction_irradiated"] = triple(p.fractionIrradiated, leftOut);
        if (p.note)
            partial["note"] = *p.note;
    }
    out["partial_body"] = std::move(partial);
    if (r.heterogeneous && !*r.heterogeneous) {
        out["heterogeneous"] = nullptr;
    } else if (r.heterogeneous) {
        const MixedPoissonEstimate &h = **r.heterogeneous;
        Json mixture;
        mixture["method"] = "mixed-poisson";
        mixture["fraction_of_cells"] = number(h.fractionOfCells, leftOut);
        mixture["yield"] = Json::array({triple(h.yield1, leftOut), triple(h.yield2, leftOut)});
        mixture["dose"] = Json::array({triple(h.dose1, leftOut), triple(h.dose2, leftOut)});
        mixture["fraction_irradiated"] = triple(h.fractionIrradiated, leftOut);
        out["heterogeneous"] = std::move(mixture);
    }
    if (r.mixedField) {
        Json field;
        field["gamma_dose"] = triple(r.mixedField->gammaDose, leftOut);
        field["neutron_dose"] = triple(r.mixedField->neutronDose, leftOut);
        field["total_dose"] = triple(r.mixedField->totalDose, leftOut);
        out["mixed_field"] = std::move(field);
    }
    out["notes"] = r.notes;
    if (leftOut)
        out["note"] = NotFiniteNote;
    return out.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Cases written one after another into one buffer read as the dump of each
// case's tree: the number text reused within a case only for bit-equal
// doubles (0.0 and -0.0 stay apart), a value that is not finite null with the
// case's note, the escaped text of a note kept from case to case only for the
// same text, and an ID that is not UTF-8 given U+FFFD. The heterogeneous and
// mixed-field sections come only with the cases that have them.
TEST(JsonCaseWriter, WritesWhatTheDumpOfEachCaseTreeWrites) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::string quoting = "a \"quoted\" note\twith a tab and \xC3\xA4";
    std::vector<std::pair<std::optional<std::string>, CaseAssessment>> cases;

    CaseAssessment a;
    a.summary.cells = 1000;
    a.summary.aberrations = 0;
    a.summary.yield = 0.0;
    a.summary.dispersionIndex = -0.0;
    a.estimates.push_back({Method::Normal, {-0.0, 0.0, 0.1 + 0.2}, {0.0, -0.0, 0.3}, quoting});
    a.estimates.push_back({Method::Merkle95, {0.3, 0.1 + 0.2, 1e300}, {1e-300, 5e-324, 2.0}, {}});
    a.partial = Expected<PartialBodyEstimate, std::string>(std::string("no partial: \x01"));
    a.heterogeneous = Expected<MixedPoissonEstimate, std::string>(std::string("no fit"));
    a.notes = {quoting, "a plain note"};
    cases.emplace_back(std::string("we\"ird, id\twith \xFF\xFE invalid UTF-8"), a);

    CaseAssessment b;
    b.summary.cells = 9'007'199'254'740'992;
    b.summary.aberrations = 7;
    b.summary.yield = 0.5;
    b.summary.u = nan;
    b.estimates.push_back({Method::Delta, {std::nullopt, 0.5, inf}, {-inf, 0.0, std::nullopt}, {}});
    PartialBodyEstimate p;
    p.fractionOfCells = 0.25;
    p.yield = {0.5, 0.5, 0.5};
    p.dose = {1.0, 2.0, 3.0};
    p.fractionIrradiated = {0.0, 0.5, 1.0};
    p.note = quoting + "!";
    b.partial = Expected<PartialBodyEstimate, std::string>(p);
    MixedPoissonEstimate h;
    h.fractionOfCells = 0.3;
    h.yield1 = {1.0, 2.0, 3.0};
    h.yield2 = {0.0, 0.25, 0.5};
    h.dose1 = {4.0, 5.0, 6.0};
    h.dose2 = {0.0, 0.0, std::nullopt};
    h.fractionIrradiated = {0.5, 0.6, nan};
    b.heterogeneous = Expected<MixedPoissonEstimate, std::string>(h);
    MixedFieldEstimate m;
    m.gammaDose = {2.25, 2.75, 3.25};
    m.neutronDose = {1.25, 1.5, 1.75};
    m.totalDose = {std::nullopt, 4.25, inf};
    b.mixedField = m;
    b.notes = {"a plain note", quoting, "a plain nope"};
    cases.emplace_back(std::nullopt, b);
    cases.emplace_back(std::string(), CaseAssessment{});
    cases.emplace_back(std::string("again"), a);

    // Texts copied as they are, eight bytes at a time with the last eight
    // overlapping, beside texts that differ from them in one byte that the
    // serializer escapes or checks, wherever it falls.
    CaseAssessment c;
    c.notes = {"",          "7 bytes",          "8 bytes!",
               "nine byte", "sixteen bytes ok", "DEL \x7F is left as it is"};
    for (const std::string plain : {"8 bytes!", "nine byte", "a note of twenty-four ch"}) {
        for (std::size_t at = 0; at < plain.size(); ++at) {
            for (const char odd : {'"', '\\', '\n', '\x1F', '\xC3', '\xFF'}) {
                std::string text = plain;
                text[at] = odd;
                c.notes.push_back(text);
            }
        }
    }
    cases.emplace_back(std::string("12345678"), c);

    std::string written;
    JsonCaseWriter writer(written);
    std::string expected;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        writer.append(cases[i].first, cases[i].second, i == 0);
        expected += (i == 0 ? "\n" : ",\n") + dumped(cases[i].first, cases[i].second);
    }
    EXPECT_EQ(written, expected);
    EXPECT_NE(written.find("\"dispersion_index\":-0.0"), std::string::npos);
}

} // namespace
} // namespace karvela::cli
