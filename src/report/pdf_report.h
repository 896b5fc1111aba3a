// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A report on paper: the document laid out on A4 pages as a PDF, its charts
// as vector graphics. The header holds std types only, because karvela-cli
// includes it; a QGuiApplication must exist (report_application.h makes one
// where there is none).

#include "core/report/report_document.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>

namespace karvela {

// Writes the PDF in place of the file, or leaves the file as it was and
// returns why not ("PATH: cannot write: reason"); nothing is left behind on a
// failure.
std::optional<std::string> writeReportPdf(const ReportDocument &document, const std::string &path);

// A report of thousands of pages takes minutes: the writer says now and then
// how far it got (from 0 to 1), and stops when stop is set, leaving the file
// as it was (the result then says it was stopped).
struct ReportProgress {
    std::function<void(double)> fractionDone;
    const std::atomic<bool> *stop = nullptr;
};
std::optional<std::string> writeReportPdf(const ReportDocument &document, const std::string &path,
                                          const ReportProgress &progress);

} // namespace karvela
