// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/estimate_report.h"

#include "cli/read_file.h"
#include "cli/report_library_loader.h"
#include "core/calibration/curve_file.h"
#include "core/report/fit_report.h"
#include "core/text/number_text.h"

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <ctime>

#ifndef KARVELA_VERSION
#error "the build defines KARVELA_VERSION"
#endif

namespace karvela::cli {

namespace {

void appendPadded(std::string &out, long long value, int width) {
    const std::string digits = integerText(value);
    if (static_cast<int>(digits.size()) < width)
        out.append(static_cast<std::size_t>(width) - digits.size(), '0');
    out += digits;
}

std::string isoDate(int year, unsigned month, unsigned day) {
    std::string out;
    appendPadded(out, year, 4);
    out += '-';
    appendPadded(out, month, 2);
    out += '-';
    appendPadded(out, day, 2);
    return out;
}

} // namespace

std::string isoDate(long long secondsSinceEpoch) {
    using namespace std::chrono;
    // floor goes to the earlier day also below zero: 86399 gives 1970-01-01, 86400 gives
    // 1970-01-02, and -1 gives 1969-12-31, where plain truncation would give 1970-01-01.
    const sys_days day = floor<days>(sys_seconds{seconds{secondsSinceEpoch}});
    const year_month_day date{day};
    return isoDate(static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                   static_cast<unsigned>(date.day()));
}

std::optional<std::string> reportDate(std::string &date) {
    if (const char *fixed = std::getenv("SOURCE_DATE_EPOCH")) {
        const std::string text = fixed;
        long long seconds = 0;
        // from_chars stops at the first character it cannot use, so end is compared with the end
        // of the text: "12x" is refused, not read as 12. With negative counts refused too, the
        // range runs from 1970-01-01 to 9999-12-31.
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
        // Years 0 to 9999 only, so that the date keeps its four digits.
        if (text.empty() || ec != std::errc() || end != text.data() + text.size() || seconds < 0 ||
            seconds > 253402300799LL)
            return "SOURCE_DATE_EPOCH: \"" + text + "\" is not a count of seconds since 1970";
        date = isoDate(seconds);
        return std::nullopt;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Falls back to the UTC date if the local time cannot be had. tm_year counts from 1900 and
    // tm_mon from 0, hence the additions.
    date = localtime_r(&now, &local) == nullptr
               ? isoDate(static_cast<long long>(now))
               : isoDate(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                         static_cast<unsigned>(local.tm_mday));
    return std::nullopt;
}

std::optional<std::string> writeEstimateReport(const EstimateArguments &a,
                                               const AssessmentPlan &plan, const std::string &date,
                                               std::vector<ReportCase> cases) {
    CaseReportInput in;
    in.version = KARVELA_VERSION;
    in.date = date;
    // The command line reads and writes numbers with a decimal point, and so
    // does its report.
    in.separator = '.';
    in.curveSource = a.curve.curveFile.empty() ? "typed coefficients" : a.curve.curveFile;
    // The file again, for what it says of its data and its fit; curveOf() read
    // it whole a moment ago, so a failure now leaves only that part out.
    if (!a.curve.curveFile.empty()) {
        if (const auto text = readFile(a.curve.curveFile)) {
            if (auto curve = readCurveJson(*text, a.curve.curveFile))
                in.calibration = std::move(*curve);
        }
    }
    in.assay = assayNamed(a.assay).value_or(Assay::Dicentric);
    if (!a.curve.time.empty()) {
        // curveOf() has read both already.
        Protraction p;
        std::from_chars(a.curve.time.data(), a.curve.time.data() + a.curve.time.size(), p.time);
        std::from_chars(a.curve.time0.data(), a.curve.time0.data() + a.curve.time0.size(), p.time0);
        in.protraction = p;
    }
    in.painting.chromosomes = a.paint;
    if (!a.sex.empty())
        in.painting.sex = a.sex == "male" ? Sex::Male : Sex::Female;
    in.plan = plan;
    in.cases = std::move(cases);
    const ReportDocument document = caseReport(in);

    return writeReportPdfThroughLibrary(document, a.report);
}

std::optional<std::string> writeFitReport(const FitArguments &a, const FitResult &fit,
                                          const std::vector<DosePoint> &points,
                                          const std::string &date) {
    FitReportInput in;
    in.version = KARVELA_VERSION;
    in.date = date;
    in.separator = '.';
    in.countsSource = a.counts;
    in.curve = fit.curve;
    in.points = points;
    in.warnings = fit.warnings;
    in.weights = a.weights == "dispersion" ? PriorWeights::InverseDispersion : PriorWeights::None;
    const ReportDocument document = fitReport(in);

    return writeReportPdfThroughLibrary(document, a.report);
}

} // namespace karvela::cli
