// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/designed_area.h"

#include "gui/widgets/result_label.h"
#include "gui/widgets/text_label.h"

#include <QFont>

#include <gtest/gtest.h>

#include <cmath>

namespace karvela::test {
namespace {

// One row: a result label and, after it, a caption that must keep clear of
// the room the result keeps for its longest number.
struct Row {
    DesignedArea area;
    ResultLabel *result;
    TextLabel *caption;

    Row() {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(12);
        result = new ResultLabel(QStringLiteral("Result"), font, &area);
        caption = new TextLabel(QStringLiteral("(hours)"), &area);
        caption->resize(caption->sizeHint());
        area.setMinimumScale(0.7);
        area.place(result, {10, 0, 0, 0}, DesignedArea::Fit::Moved);
        area.place(caption, {300, 0, 0, 0}, DesignedArea::Fit::Moved);
    }

    void arrangeAt(int width) {
        area.resize(width, 40);
        area.arrange();
    }

    // Where the caption stands at a factor: scaled, or pushed past the room
    // of the result before it.
    int captionAt(double scale) const {
        const int resultLeft = int(std::lround(10 * scale));
        return std::max(int(std::lround(300 * scale)), resultLeft + result->reservedWidth() + 4);
    }
};

TEST(DesignedArea, SqueezesARowUntilItFitsAndNeverBelowTheLeastFactor) {
    Row row;
    // Wide enough: as designed.
    row.arrangeAt(1000);
    EXPECT_EQ(row.result->x(), 10);
    EXPECT_EQ(row.caption->x(), row.captionAt(1.0));

    // Narrower: squeezed just so far that the row ends inside the panel.
    const int designedEnd = row.captionAt(1.0) + row.caption->width();
    const int leastEnd = row.captionAt(0.7) + row.caption->width();
    ASSERT_LT(leastEnd, designedEnd - 20);
    const int between = (designedEnd + leastEnd) / 2;
    row.arrangeAt(between);
    EXPECT_LE(row.caption->x() + row.caption->width(), between);
    EXPECT_GT(row.caption->x(), row.captionAt(0.7));
    EXPECT_LT(row.caption->x(), row.captionAt(1.0));

    // Narrower than the least factor allows, down to a panel not laid out
    // yet: the least factor, cut off rather than overlapped.
    for (int width : {leastEnd - 1, 100, 0}) {
        SCOPED_TRACE(width);
        row.arrangeAt(width);
        EXPECT_EQ(row.result->x(), 7);
        EXPECT_EQ(row.caption->x(), row.captionAt(0.7));
    }
}

} // namespace
} // namespace karvela::test
