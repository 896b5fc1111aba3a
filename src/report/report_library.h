// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The PDF writer as karvela-cli loads it: a private shared library beside the
// program, opened only when a report is asked for, so that fit, estimate and
// limits load no Qt library at all. The command line and the library are
// built together from the same headers, so the document crosses as it is;
// the version guards against a library left over from another build.

#include "core/report/report_document.h"

#include <string>

namespace karvela {

// The library's file name, and the entry point it exports.
inline constexpr const char *ReportLibraryFileName = "libkarvela-report.so";
inline constexpr const char *ReportLibraryEntryPoint = "karvela_write_report_pdf";
inline constexpr int ReportLibraryVersion = 1;

// Writes the document as a PDF at path, in an offscreen Qt application of its
// own when the process has none. Returns 0 when the file was written; else
// non-zero with the reason in *error ("PATH: cannot write: reason", or why the
// call itself was refused). Never throws.
using WriteReportPdfFunction = int (*)(int version, const ReportDocument *document,
                                       const char *path, std::string *error);

} // namespace karvela
