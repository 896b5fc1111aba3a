// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Finding a report's parts the way a reader does: the table under a heading,
// the line printed for a key.

#include "core/report/report_document.h"

#include <optional>
#include <string>
#include <variant>

namespace karvela::test {

// The table under the heading, or nothing.
inline const ReportTable *tableAfter(const ReportDocument &doc, const std::string &heading) {
    for (std::size_t i = 0; i + 1 < doc.blocks.size(); ++i) {
        const auto *h = std::get_if<ReportHeading>(&doc.blocks[i]);
        if (h && h->text == heading)
            return std::get_if<ReportTable>(&doc.blocks[i + 1]);
    }
    return nullptr;
}

// The line a report prints for a key, or nothing.
inline std::optional<std::string> valueOf(const ReportDocument &doc, const std::string &key) {
    for (const ReportBlock &b : doc.blocks) {
        if (const auto *list = std::get_if<ReportKeyValues>(&b)) {
            for (const auto &[k, v] : list->rows)
                if (k == key)
                    return v;
        }
    }
    return std::nullopt;
}

} // namespace karvela::test
