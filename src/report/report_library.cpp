// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_library.h"

#include "report/pdf_report.h"
#include "report/report_application.h"

#include <exception>

extern "C" __attribute__((visibility("default"))) int
karvela_write_report_pdf(int version, const karvela::ReportDocument *document, const char *path,
                         std::string *error) {
    if (error == nullptr)
        return 2;
    if (version != karvela::ReportLibraryVersion || document == nullptr || path == nullptr) {
        *error = "the report library was built for another version of karvela-cli";
        return 2;
    }
    try {
        const karvela::ReportApplication application;
        if (auto problem = karvela::writeReportPdf(*document, path)) {
            *error = std::move(*problem);
            return 1;
        }
        return 0;
    } catch (const std::exception &e) {
        *error = std::string(path) + ": cannot write: " + e.what();
    } catch (...) {
        *error = std::string(path) + ": cannot write: the report library failed";
    }
    return 1;
}

// Checks at compile time that the entry point has the type the command line
// calls it through.
[[maybe_unused]] constexpr karvela::WriteReportPdfFunction entryPointType =
    &karvela_write_report_pdf;
