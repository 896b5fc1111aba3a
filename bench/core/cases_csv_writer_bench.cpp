// SPDX-License-Identifier: GPL-3.0-or-later
// "Save Cases..." of a laboratory's large set: ten thousand and a hundred
// thousand cases of C0 ... C5 with IDs that need quoting, written as one text
// on the GUI thread, in cases per second.

#include "core/assessment/cases_csv_writer.h"
#include "core/text/number_text.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

std::vector<karvela::CaseRow> manyCases(std::int64_t n) {
    std::vector<karvela::CaseRow> cases;
    cases.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i)
        cases.push_back({"case " + karvela::integerText(i) + ", \"arm\"",
                         karvela::pointFromDistribution(
                             0, {400 + i % 97, 10 + i % 53, i % 11, i % 3, i % 2, 0}),
                         0});
    return cases;
}

void BM_CasesCsv(benchmark::State &state) {
    const auto cases = manyCases(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto text = karvela::casesCsv(cases);
        bytes = text->size();
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CasesCsv)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
