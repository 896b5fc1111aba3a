// SPDX-License-Identifier: GPL-3.0-or-later
// The text of a double in the estimate's JSON, in numbers per second (the
// time of one is the inverse): writeJsonNumber against nlohmann-json's own
// to_chars, whose digits it gives, on the numbers the command line writes
// (yields, doses and fractions from 1e-3 to 10, by their logarithm) and on
// doubles of any bits.

#include "core/text/json_number_text.h"

#include <nlohmann/json.hpp>

#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

std::vector<double> printedValues() {
    std::mt19937_64 random(20270103);
    std::uniform_real_distribution<double> logarithm(-3, 1);
    std::vector<double> values(4096);
    for (double &value : values)
        value = std::pow(10.0, logarithm(random));
    return values;
}

std::vector<double> anyValues() {
    std::mt19937_64 random(20270104);
    std::vector<double> values;
    while (values.size() < 4096) {
        const double value = std::bit_cast<double>(random());
        if (std::isfinite(value))
            values.push_back(value);
    }
    return values;
}

template <typename Write>
void writeAll(benchmark::State &state, const std::vector<double> &values, Write write) {
    char text[64];
    for (auto _ : state) {
        for (const double value : values) {
            benchmark::DoNotOptimize(write(text, value));
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

char *ours(char *text, double value) {
    return karvela::writeJsonNumber(text, value);
}

char *library(char *text, double value) {
    return nlohmann::detail::to_chars(text, text + 64, value);
}

void BM_JsonNumberPrinted(benchmark::State &state) {
    writeAll(state, printedValues(), ours);
}
void BM_LibraryToCharsPrinted(benchmark::State &state) {
    writeAll(state, printedValues(), library);
}
void BM_JsonNumberAnyBits(benchmark::State &state) {
    writeAll(state, anyValues(), ours);
}
void BM_LibraryToCharsAnyBits(benchmark::State &state) {
    writeAll(state, anyValues(), library);
}

} // namespace

BENCHMARK(BM_JsonNumberPrinted);
BENCHMARK(BM_LibraryToCharsPrinted);
BENCHMARK(BM_JsonNumberAnyBits);
BENCHMARK(BM_LibraryToCharsAnyBits);
