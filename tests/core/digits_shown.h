// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reference values are published to a few digits: a result agrees with one
// when it lies within half a unit of the last digit shown ("1.28033e-3"
// allows 0.5e-8, "-35.712" allows 0.0005, "1" allows 0.5).

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace karvela::testing {

inline ::testing::AssertionResult agreesToDigitsShown(double value, const char *reference) {
    double expected = 0;
    const char *end = reference + std::strlen(reference);
    std::from_chars(reference, end, expected);
    const char *exponent = std::strpbrk(reference, "eE");
    const char *point = std::strchr(reference, '.');
    const char *mantissaEnd = exponent ? exponent : end;
    const int decimals =
        point && point < mantissaEnd ? static_cast<int>(mantissaEnd - point - 1) : 0;
    const int power = exponent ? std::atoi(exponent + 1) : 0;
    const double tolerance = 0.5 * std::pow(10.0, power - decimals) * (1 + 1e-9);
    if (std::fabs(value - expected) <= tolerance)
        return ::testing::AssertionSuccess();
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return ::testing::AssertionFailure() << std::string(text, result.ptr) << " differs from "
                                         << reference << " by more than " << tolerance;
}

// An absent value agrees with no reference.
inline ::testing::AssertionResult agreesToDigitsShown(std::optional<double> value,
                                                      const char *reference) {
    if (!value)
        return ::testing::AssertionFailure() << "absent, not " << reference;
    return agreesToDigitsShown(*value, reference);
}

} // namespace karvela::testing
