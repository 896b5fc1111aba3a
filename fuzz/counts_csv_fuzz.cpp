// SPDX-License-Identifier: GPL-3.0-or-later
//
// Any bytes as a counts file. A file is either refused with a place in it and
// a message, or read into points that can all enter a fit, one per line it
// names, in order. Written out in either dialect, the points read back the
// same and write the same bytes again. Whatever the points, a fit of them
// either is refused with a message or gives finite numbers, a curve positive
// at every dose that carries information, and a curve file that reads back to
// the same curve. Reading costs in proportion to the length of the lines,
// however many fields they hold.

#include "core/calibration/counts_csv.h"
#include "core/calibration/curve_file.h"
#include "core/calibration/curve_fit.h"
#include "csv_property.h"
#include "property.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using karvela::CsvDialect;
using karvela::fuzz::escaped;
using karvela::fuzz::require;

bool finite(const std::optional<double> &value) {
    return !value || std::isfinite(*value);
}

void checkFit(const karvela::CountsTable &table, karvela::FitOptions options,
              std::string_view file) {
    const auto fit = karvela::fitCurve(table.points, options);
    const auto context = [&] { return "file " + escaped(file); };
    if (!fit) {
        require(!fit.error().message.empty(), "a refused fit says why", context);
        require(!fit.error().point || *fit.error().point < table.points.size(),
                "a refused fit names a point that exists", context);
        return;
    }
    const karvela::CalibrationCurve &curve = fit->curve;
    bool numbersFinite = std::isfinite(fit->pearsonChiSquare) && std::isfinite(fit->pValue) &&
                         finite(curve.dispersion) && finite(curve.deviance) &&
                         finite(curve.logLikelihood) && finite(curve.aic) && finite(curve.bic);
    for (int i = 0; i < karvela::CoefficientCount; ++i) {
        numbersFinite = numbersFinite && std::isfinite(curve.coefficients[i]) &&
                        finite(curve.standardErrors[i]) &&
                        curve.standardErrors[i].has_value() == curve.fitted[i];
        for (int j = 0; j < karvela::CoefficientCount; ++j)
            numbersFinite = numbersFinite && std::isfinite((*curve.covariance)[i][j]);
    }
    require(numbersFinite, "a fit gives finite numbers", context);
    if (options.family == karvela::FamilyChoice::NegativeBinomial)
        require(curve.theta && *curve.theta > 0 && std::isfinite(*curve.theta) &&
                    finite(curve.thetaStandardError),
                "a negative-binomial fit gives a finite, positive theta", context);
    require(fit->pValue >= 0 && fit->pValue <= 1, "the p-value is a probability", context);
    for (const karvela::CurvePoint &point : curve.points) {
        const bool empty = options.fixedBackground == 0.0 && point.dose == 0;
        require(empty || *point.fittedYield > 0, "the fitted curve is positive at every dose",
                context);
    }
    const std::string text = karvela::writeCurveJson(curve);
    const auto reread = karvela::readCurveJson(text, "fit.kvcurve");
    require(reread.has_value() && *reread == curve, "a fitted curve reads back the same",
            [&] { return context() + " curve file " + escaped(text); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char *>(data), size);
    double seconds = 0;
    const auto table =
        karvela::fuzz::timed([&] { return karvela::readCountsCsv(file, "counts.csv"); }, seconds);
    karvela::fuzz::requireLinearCost(
        file, seconds, [&] { (void)karvela::readCountsCsv(file, "counts.csv"); },
        "reading a counts file costs in proportion to its length");
    karvela::fuzz::requireSplitInOneWalk(file);
    const auto context = [&] { return "file " + escaped(file); };
    if (!table) {
        const karvela::FileError &e = table.error();
        const auto lines = std::count(file.begin(), file.end(), '\n') + 1;
        require(e.file == "counts.csv" && !e.message.empty(), "a refusal names file and reason",
                context);
        require(e.line >= 0 && e.line <= lines && (e.line == 0 || e.column >= 1),
                "a refusal names a line of the file and a column on it",
                [&] { return context() + " error " + e.text(); });
        return 0;
    }
    require(table->points.size() == table->lines.size(), "one line per point", context);
    for (std::size_t i = 0; i < table->points.size(); ++i) {
        require(!karvela::checkPoint(table->points[i]), "every point read can enter a fit",
                context);
        require(i == 0 || table->lines[i] > table->lines[i - 1], "points come in line order",
                context);
    }

    for (const CsvDialect dialect : {CsvDialect::Comma, CsvDialect::Semicolon}) {
        const std::string written = karvela::writeCountsCsv(table->points, dialect);
        const auto again = karvela::readCountsCsv(written, "written.csv");
        const auto againContext = [&] { return context() + " written " + escaped(written); };
        require(again.has_value(), "a written counts file reads", againContext);
        require(again->points == table->points && again->dialect == dialect,
                "a written counts file reads back the same points", againContext);
        require(karvela::writeCountsCsv(again->points, dialect) == written,
                "a reread counts file writes the same bytes", againContext);
    }

    if (table->points.size() <= 64) {
        karvela::FitOptions options;
        checkFit(*table, options, file);
        options.model = karvela::Model::Linear;
        options.fixedBackground = 0.0;
        checkFit(*table, options, file);
        options = karvela::FitOptions{};
        options.weights = karvela::PriorWeights::InverseDispersion;
        options.family = karvela::FamilyChoice::QuasiPoisson;
        checkFit(*table, options, file);
        options = karvela::FitOptions{};
        options.family = karvela::FamilyChoice::NegativeBinomial;
        checkFit(*table, options, file);
    }
    return 0;
}
