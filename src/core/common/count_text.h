// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A count of cells or aberrations as a person types it into a table: digits
// only, no sign, no separator, no exponent, so that nothing typed is read as
// another number than the one meant.

#include <cstdint>
#include <optional>
#include <string_view>

namespace karvela {

// The longest count text taken: 2^53, the largest count, has 16 digits.
inline constexpr std::size_t LongestCountText = 16;

// One to LongestCountText ASCII digits (leading zeros allowed); none for an
// empty text, a longer one or any other character. Whitespace is the caller's
// to trim, and the largest count the caller's to enforce.
std::optional<std::int64_t> countFromText(std::string_view text);

} // namespace karvela
