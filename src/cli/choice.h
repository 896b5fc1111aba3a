// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An option whose value is one of a few names.

#include "core/common/expected.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace karvela::cli {

// The value named by text, or a message naming the option and every choice.
template <typename T>
Expected<T, std::string> choice(const std::string &option, const std::string &text,
                                std::initializer_list<std::pair<const char *, T>> choices) {
    std::string names;
    for (const auto &[name, value] : choices) {
        if (text == name)
            return value;
        names += names.empty() ? name : std::string(" or ") + name;
    }
    return option + ": \"" + text + "\" is none of " + names;
}

} // namespace karvela::cli
