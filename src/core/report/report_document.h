// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A report as data: every text already in its final words and notation, in
// the order it is read. A painter lays it out on pages (the PDF writer); the
// core builds it, so what a report says is decided and tested without Qt.

#include "core/chart/chart.h"

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace karvela {

struct ReportHeading {
    std::string text;
};

struct ReportParagraph {
    std::string text;
};

// Two columns: a name and its value.
struct ReportKeyValues {
    std::vector<std::pair<std::string, std::string>> rows;
};

// A table with one header row. A column marked numeric is right-aligned, so
// that the digits of its numbers line up. A row with fewer cells than the
// header has its last cell run on to the end of the row (a note in place of
// numbers).
struct ReportTable {
    std::vector<std::string> header;
    std::vector<bool> numeric; // one per column
    std::vector<std::vector<std::string>> rows;
};

// A chart is never split over two pages; it takes the width of the text and
// aspect times that as its height.
struct ReportChart {
    Chart chart;
    double aspect = 0.62;
};

using ReportBlock =
    std::variant<ReportHeading, ReportParagraph, ReportKeyValues, ReportTable, ReportChart>;

struct ReportDocument {
    std::string title;
    std::string program; // the program's name and version, "Karvela 1.0"
    std::string date;    // as the caller wants it shown, yyyy-mm-dd
    std::vector<ReportBlock> blocks;
    // The closing block: one line for each person who signs ("Analyst",
    // "Reviewer"), with their name, the date and the signature to fill in by
    // hand.
    std::vector<std::string> signature;
};

// What a report prints where a value is to be written in by hand: a line, so
// that a field left empty is seen to be empty rather than forgotten.
inline constexpr const char *ReportBlank = "____________________";

// The fields of each signature line, in their order.
inline constexpr const char *SignatureFields[] = {"Name", "Date", "Signature"};

// The document's words as plain text, block by block and a table row per
// line (cells separated by " | "), charts as their titles: for a quick look,
// for logs, and for tests that ask what a report says.
std::string plainText(const ReportDocument &document);

} // namespace karvela
