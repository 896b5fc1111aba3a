// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/interlab/typed_labs.h"

#include <gtest/gtest.h>

namespace karvela {
namespace {

TEST(TypedLabs, ReadsTheRowsInTheUsersNotationAndPassesOverEmptyOnes) {
    const auto labs = typedLabResults({{" L1 ", "2,41"}, {"", " "}, {"L2", "3"}}, ',');
    ASSERT_TRUE(labs) << labs.error();
    ASSERT_EQ(labs->size(), 2u);
    EXPECT_EQ((*labs)[0], (LabResult{"L1", 2.41, 1}));
    EXPECT_EQ((*labs)[1], (LabResult{"L2", 3.0, 3}));
}

TEST(TypedLabs, TheFirstBadRowIsTheReason) {
    struct Case {
        std::vector<TypedLab> rows;
        char separator;
        const char *reason;
    };
    for (const Case &c : {
             Case{{{"L1", "2.5"}, {"", "2"}}, '.', "row 2: the laboratory has no name"},
             Case{{{"L1", ""}}, '.', "row 1 (laboratory \"L1\"): the dose is missing"},
             Case{{{"L1", "2.5"}},
                  ',',
                  "row 1 (laboratory \"L1\"): \"2.5\" is not a dose in Gy (write it as 2,5)"},
             Case{{{"L1", "-1"}},
                  '.',
                  "row 1 (laboratory \"L1\"): \"-1\" is not a dose in Gy (write it as 2.5)"},
             Case{{{"L1", "1e3"}},
                  '.',
                  "row 1 (laboratory \"L1\"): \"1e3\" is not a dose in Gy (write it as 2.5)"},
             Case{{{"L1", "1.2.3"}},
                  '.',
                  "row 1 (laboratory \"L1\"): \"1.2.3\" is not a dose in Gy (write it as 2.5)"},
             Case{{{"L1", "1"}, {"L2", "2"}, {"L1", "3"}},
                  '.',
                  "row 3: laboratory \"L1\" is on row 1 already; a comparison takes one dose "
                  "per laboratory"},
         }) {
        const auto labs = typedLabResults(c.rows, c.separator);
        ASSERT_FALSE(labs) << c.reason;
        EXPECT_EQ(labs.error(), c.reason);
    }
}

} // namespace
} // namespace karvela
