// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/report_library_loader.h"

#include "report/report_library.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>

#ifndef KARVELA_REPORT_LIBRARY_RELATIVE_DIR
#error "the build defines KARVELA_REPORT_LIBRARY_RELATIVE_DIR"
#endif

namespace karvela::cli {

namespace {

// The program's own file, never a path from the environment or the current
// folder: the library runs with the user's rights, so only the one installed
// with the program may be loaded.
std::optional<std::string> programPath() {
    std::array<char, 4096> buffer{};
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size())
        return std::nullopt;
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

bool isFile(const std::string &path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::string dlopenError() {
    const char *reason = ::dlerror();
    return reason != nullptr ? reason : "no reason given";
}

} // namespace

std::vector<std::string> reportLibraryCandidates(const std::string &program) {
    const std::size_t slash = program.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string(".") : program.substr(0, slash);
    return {folder + "/" + ReportLibraryFileName,
            folder + "/" + KARVELA_REPORT_LIBRARY_RELATIVE_DIR + "/" + ReportLibraryFileName};
}

std::optional<std::string> writeReportPdfThroughLibrary(const ReportDocument &document,
                                                        const std::string &path) {
    const auto cannot = [&](const std::string &reason) {
        return std::optional<std::string>(path + ": cannot write: " + reason);
    };
    const std::optional<std::string> program = programPath();
    if (!program)
        return cannot("the report library cannot be found: karvela-cli cannot tell where it is "
                      "installed");
    const std::vector<std::string> candidates = reportLibraryCandidates(*program);
    const std::string *library = nullptr;
    for (const std::string &candidate : candidates) {
        if (isFile(candidate)) {
            library = &candidate;
            break;
        }
    }
    if (library == nullptr)
        return cannot(std::string("the report library ") + ReportLibraryFileName +
                      " is not installed (looked for " + candidates[0] + " and " + candidates[1] +
                      ")");
    // Never closed: Qt, once started, keeps threads and exit handlers of its
    // own in the process.
    void *handle = ::dlopen(library->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return cannot("the report library " + *library + " cannot be loaded: " + dlopenError());
    void *entry = ::dlsym(handle, ReportLibraryEntryPoint);
    if (entry == nullptr)
        return cannot("the report library " + *library + " is broken: it has no " +
                      ReportLibraryEntryPoint);
    const auto write = reinterpret_cast<WriteReportPdfFunction>(entry);
    std::string error;
    const int status = write(ReportLibraryVersion, &document, path.c_str(), &error);
    if (status == 0)
        return std::nullopt;
    if (error.rfind(path + ": cannot write: ", 0) == 0)
        return error;
    return cannot(error.empty() ? "the report library failed" : error);
}

} // namespace karvela::cli
