// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/common/count_text.h"

namespace karvela {

std::optional<std::int64_t> countFromText(std::string_view text) {
    if (text.empty() || text.size() > LongestCountText)
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0'); // 16 digits stay far below 2^63
    }
    return value;
}

} // namespace karvela
