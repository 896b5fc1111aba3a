// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/number_text.h"

#include <gtest/gtest.h>

namespace karvela {
namespace {

// Only a point between two digits is a decimal point; the rest of a sentence
// (a file name, the end of a sentence, an ellipsis) stays as it is.
TEST(NumbersInNotation, TurnsOnlyDecimalPoints) {
    const struct {
        const char *text;
        const char *comma;
    } cases[] = {
        {"the cells are over-dispersed (u = 10.3542 > 1.96).",
         "the cells are over-dispersed (u = 10,3542 > 1,96)."},
        {"curve barquinero-1995.kvcurve, 5 Gy.", "curve barquinero-1995.kvcurve, 5 Gy."},
        {"1.5...2.25", "1,5...2,25"},
        {".5 and 5. stay", ".5 and 5. stay"},
        {"2.22222e-07", "2,22222e-07"},
        {"", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(numbersInNotation(c.text, ','), c.comma) << c.text;
        EXPECT_EQ(numbersInNotation(c.text, '.'), c.text);
    }
}

} // namespace
} // namespace karvela
