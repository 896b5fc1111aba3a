// SPDX-License-Identifier: GPL-3.0-or-later
// A count as typed into a table: digits only, one to sixteen of them.
#include "core/common/count_text.h"

#include <gtest/gtest.h>

#include <string>

namespace karvela {
namespace {

TEST(CountText, TakesDigitsOnlyAndNoMoreThanSixteen) {
    struct Row {
        const char *text;
        std::optional<std::int64_t> count;
    };
    const Row rows[] = {
        {"0", 0},
        {"4992", 4992},
        {"007", 7},
        {"9007199254740992", 9007199254740992}, // 2^53
        {"9999999999999999", 9999999999999999}, // the caller refuses it as too large
        {"00000000000000001", std::nullopt},    // seventeen characters
        {"", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"+5", std::nullopt},
        {"-5", std::nullopt},
        {"5.0", std::nullopt},
        {"1e3", std::nullopt},
        {"1,000", std::nullopt},
        {"\xd9\xa5", std::nullopt}, // an Arabic-Indic five
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(countFromText(row.text), row.count);
    }
}

} // namespace
} // namespace karvela
