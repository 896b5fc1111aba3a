// SPDX-License-Identifier: GPL-3.0-or-later
// C's %g with six digits, as the notes write their numbers, in numbers per
// second: gFormatText against the library's to_chars it gives the text of, on
// numbers where notes' numbers lie (1e-3 to 1e4, by their logarithm).

#include "core/text/number_text.h"

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<double> noteValues() {
    std::mt19937_64 random(20270103);
    std::uniform_real_distribution<double> logarithm(-3, 4);
    std::vector<double> values(4096);
    for (double &value : values)
        value = std::pow(10.0, logarithm(random));
    return values;
}

void BM_GFormatSixDigits(benchmark::State &state) {
    const std::vector<double> values = noteValues();
    std::size_t i = 0;
    for (auto _ : state) {
        std::string text = karvela::gFormatText(values[i++ % values.size()], 6);
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GFormatSixDigits);

void BM_LibraryToCharsSixDigits(benchmark::State &state) {
    const std::vector<double> values = noteValues();
    std::size_t i = 0;
    for (auto _ : state) {
        std::array<char, 400> buf{};
        const auto [end, ec] =
            std::to_chars(buf.data(), buf.data() + buf.size(), values[i++ % values.size()],
                          std::chars_format::general, 6);
        std::string text(buf.data(), end);
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LibraryToCharsSixDigits);

} // namespace
