// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/report/report_document.h"

namespace karvela {

namespace {

// Flattens a report to plain text: the title and program lines, each block through a visitor, then
// the signature lines. Table headers and rows share one cell joiner, which puts no separator
// before the first cell and gives an empty string for no cells.
std::string joined(const std::vector<std::string> &cells) {
    std::string out;
    for (std::size_t i = 0; i < cells.size(); ++i)
        out += (i == 0 ? "" : " | ") + cells[i];
    return out;
}

// Holds a reference, so the temporary made for each block appends to the caller's string. Every
// alternative of ReportBlock needs an overload here, or std::visit does not compile.
struct BlockText {
    std::string &out;

    void operator()(const ReportHeading &h) const { out += "\n" + h.text + "\n"; }
    void operator()(const ReportParagraph &p) const { out += p.text + "\n"; }
    void operator()(const ReportKeyValues &list) const {
        for (const auto &[key, value] : list.rows)
            out += key + ": " + value + "\n";
    }
    void operator()(const ReportTable &table) const {
        out += joined(table.header) + "\n";
        for (const auto &row : table.rows)
            out += joined(row) + "\n";
    }
    void operator()(const ReportChart &c) const { out += "[chart: " + c.chart.title + "]\n"; }
};

} // namespace

std::string plainText(const ReportDocument &document) {
    std::string out = document.title + "\n" + document.program + ", " + document.date + "\n";
    for (const ReportBlock &block : document.blocks)
        std::visit(BlockText{out}, block);
    if (!document.signature.empty())
        out += "\n";
    for (const std::string &role : document.signature) {
        out += role;
        // This compares pointers, which works because field is copied from the array itself.
        for (const char *field : SignatureFields)
            out +=
                std::string(field == SignatureFields[0] ? ": " : "  ") + field + " " + ReportBlank;
        out += "\n";
    }
    return out;
}

} // namespace karvela
