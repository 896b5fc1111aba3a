// SPDX-License-Identifier: GPL-3.0-or-later
#include "painting/age_background.h"

namespace karvela {

// Gives the ages 1 to 100 in ascending order, both ends included.
std::vector<int> ageListItems() {
    std::vector<int> ages;
    for (int age = 1; age <= 100; ++age)
        ages.push_back(age);
    return ages;
}

} // namespace karvela
