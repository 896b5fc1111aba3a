// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// --report through the private report library, opened at run time: the one
// way karvela-cli reaches Qt. Where the library is missing or broken the
// report fails with the reason, and what was already written stays.

#include "core/report/report_document.h"

#include <optional>
#include <string>
#include <vector>

namespace karvela::cli {

// The places the library is looked for, in order, for a program at
// programPath: beside the program (a build tree), then in the package's
// private library folder, found relative to the program.
std::vector<std::string> reportLibraryCandidates(const std::string &programPath);

// Writes the document as a PDF at path; the error is "PATH: cannot write:
// reason", the reason naming the library when it could not be used.
std::optional<std::string> writeReportPdfThroughLibrary(const ReportDocument &document,
                                                        const std::string &path);

} // namespace karvela::cli
