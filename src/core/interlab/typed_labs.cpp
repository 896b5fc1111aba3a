// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/interlab/typed_labs.h"

#include "core/common/csv_fields.h"
#include "core/text/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>

namespace karvela {

Expected<double, std::string> typedDose(const std::string &text, char separator) {
    const std::string_view trimmed = csv::trimmed(text);
    if (trimmed.empty())
        return std::string("the dose is missing");
    const bool digits = std::all_of(trimmed.begin(), trimmed.end(), [&](char c) {
        return (c >= '0' && c <= '9') || c == separator;
    });
    const auto separators = std::count(trimmed.begin(), trimmed.end(), separator);
    std::string number(trimmed);
    std::replace(number.begin(), number.end(), separator, '.');
    double value = 0;
    const char *end = number.data() + number.size();
    const auto [ptr, ec] = std::from_chars(number.data(), end, value);
    if (!digits || separators > 1 || ec != std::errc() || ptr != end || !std::isfinite(value)) {
        const std::string example = separator == ',' ? "2,5" : "2.5";
        return csv::quoted(trimmed) + " is not a dose in Gy (write it as " + example + ")";
    }
    return value;
}

Expected<std::vector<LabResult>, std::string> typedLabResults(const std::vector<TypedLab> &rows,
                                                              char separator) {
    std::vector<LabResult> labs;
    std::unordered_map<std::string, std::size_t> rowOfLab;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string row = "row " + integerText(static_cast<std::int64_t>(i + 1));
        const std::string lab(csv::trimmed(rows[i].lab));
        const bool noDose = csv::trimmed(rows[i].dose).empty();
        if (lab.empty() && noDose)
            continue;
        if (lab.empty())
            return row + ": the laboratory has no name";
        auto dose = typedDose(rows[i].dose, separator);
        if (!dose)
            return row + " (laboratory " + csv::quoted(lab) + "): " + dose.error();
        const auto [seen, fresh] = rowOfLab.emplace(lab, i + 1);
        if (!fresh)
            return row + ": laboratory " + csv::quoted(lab) + " is on row " +
                   integerText(static_cast<std::int64_t>(seen->second)) +
                   " already; a comparison takes one dose per laboratory";
        labs.push_back({lab, *dose, static_cast<int>(i + 1)});
    }
    return labs;
}

} // namespace karvela
