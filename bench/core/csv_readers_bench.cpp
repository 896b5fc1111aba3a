// SPDX-License-Identifier: GPL-3.0-or-later
// The two CSV readers on wide files, in bytes per second: five rows of a
// distribution C0 ... Ck for k from a hundred to a hundred thousand, and a
// row of 200 000 empty fields. A reader that is linear in the length of a
// line reads them all at much the same rate; one that counts each field's
// column from the start of the line falls by orders of magnitude as the
// lines grow.

#include "core/assessment/cases_csv.h"
#include "core/calibration/counts_csv.h"
#include "core/text/number_text.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

using karvela::integerText;
using karvela::csv::distributionName;

// firstColumn, then C0 ... C(width-1) in the header; a row of counts per dose.
std::string wideFile(std::string_view firstColumn, std::size_t width) {
    std::string text(firstColumn);
    for (std::size_t k = 0; k < width; ++k)
        text += ',' + distributionName(k);
    text += '\n';
    for (int row = 0; row < 5; ++row) {
        text += integerText(row);
        for (std::size_t k = 0; k < width; ++k) {
            text += ',';
            text += integerText(k < 4 ? 1000 >> (2 * k + static_cast<std::size_t>(row)) : 0);
        }
        text += '\n';
    }
    return text;
}

// The line of commas that a user pasted: refused at its first empty count,
// after all of it is split.
std::string commaLine(std::string_view header) {
    return std::string(header) + "\n1" + std::string(200000, ',') + "\n";
}

void readCounts(benchmark::State &state, const std::string &text) {
    for (auto _ : state) {
        auto table = karvela::readCountsCsv(text, "wide.csv");
        benchmark::DoNotOptimize(table);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void readCases(benchmark::State &state, const std::string &text) {
    for (auto _ : state) {
        auto table = karvela::readCasesCsv(text, "wide.csv");
        benchmark::DoNotOptimize(table);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_CountsCsvWide(benchmark::State &state) {
    readCounts(state, wideFile("D", static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_CountsCsvWide)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond);

void BM_CasesCsvWide(benchmark::State &state) {
    readCases(state, wideFile("ID", static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_CasesCsvWide)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond);

void BM_CountsCsvCommaLine(benchmark::State &state) {
    readCounts(state, commaLine("D,N,X"));
}
BENCHMARK(BM_CountsCsvCommaLine)->Unit(benchmark::kMillisecond);

void BM_CasesCsvCommaLine(benchmark::State &state) {
    readCases(state, commaLine("ID,N,X"));
}
BENCHMARK(BM_CasesCsvCommaLine)->Unit(benchmark::kMillisecond);

} // namespace
