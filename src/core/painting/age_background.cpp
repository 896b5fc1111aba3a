// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/painting/age_background.h"

#include <cmath>

namespace karvela {

std::vector<int> ageListItems() {
    std::vector<int> ages;
    for (int age = 1; age <= 100; ++age)
        ages.push_back(age);
    return ages;
}

double ageBackground(int age) {
    // The two constant factors are worked out once, in extended precision, and
    // the terms are combined in a fixed order, so that every page shows the
    // same last digit for the same age.
    static const long double linearFactor = std::exp(-9.284L);
    static const long double baseline = std::exp(-7.925L);
    constexpr long double growthRate = 0.01062L;
    const long double years = age;
    return static_cast<double>((years * linearFactor) * std::exp(growthRate * years) + baseline);
}

} // namespace karvela
