// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the two CSV harnesses check of the splitter they share.

#include "core/common/csv_fields.h"
#include "property.h"

#include <string_view>

namespace karvela::fuzz {

// Each line of the text, split at either separator, steps over each of its
// bytes at most once to count the columns of its fields, however many there
// are: the count of work that keeps a line's cost in proportion to its length.
inline void requireSplitInOneWalk(std::string_view text) {
    int number = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view content = text.substr(start, end - start);
        ++number;
        for (const char separator : {',', ';'}) {
            const csv::Line line(content, number);
            const auto fields = line.fields(separator);
            require(line.columnSteps() <= content.size(),
                    "a line is split in one walk over its bytes", [&] {
                        return "line " + decimal(number) + " " + escaped(content) + " took " +
                               decimal(static_cast<long long>(line.columnSteps())) + " steps";
                    });
            require(fields || fields.error().column >= 1, "a split error names a column",
                    [&] { return "line " + escaped(content); });
        }
        start = end + 1;
    }
}

} // namespace karvela::fuzz
