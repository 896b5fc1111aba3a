// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/plot/plot_geometry.h"

#include "core/dose/dose_curve.h"
#include "core/dose/yield_limits.h"
#include "core/text/decimal_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace karvela {

void PrintTo(const PlotColour &c, std::ostream *os) {
    *os << "rgb(" << int(c.red) << ',' << int(c.green) << ',' << int(c.blue) << ')';
}
void PrintTo(const Line &l, std::ostream *os) {
    *os << "Line(" << l.x1 << ',' << l.y1 << " - " << l.x2 << ',' << l.y2 << ' ';
    PrintTo(l.colour, os);
    *os << (l.dashed ? " dashed)" : " solid)");
}
void PrintTo(const Text &t, std::ostream *os) {
    *os << "Text(" << t.x << ',' << t.y << " \"" << t.text << "\" "
        << (t.rotatedFont ? "rotated " : "plain ") << t.size << '/' << t.angle << '/' << t.charWidth
        << ')';
}

namespace {

constexpr double kAlphaDic = 0.01645;
constexpr double kBetaDic = 0.04925;
constexpr double kADic = 0.000476;

// The results of Calculate on the dicentric page for n dicentrics in N cells, acute.
PlotValues dicentricResults(std::int32_t n = 20, std::int32_t N = 100) {
    const Triple F = YieldLimits(n, N);
    const Triple D = DoseTriple(kAlphaDic, kBetaDic, kADic, 1.0, F.value, F.lower, F.upper);
    return {kAlphaDic, kBetaDic, {D.lower, D.value, D.upper}, {F.lower, F.value, F.upper}};
}

// Values of a plot whose three doses are fractions of the upper one.
PlotValues scaledResults(double upperDose) {
    return {kAlphaDic, kBetaDic, {0.6 * upperDose, 0.8 * upperDose, upperDose}, {0.1, 0.2, 0.3}};
}

template <typename T> std::vector<T> itemsOf(const std::vector<PlotItem> &items) {
    std::vector<T> out;
    for (const PlotItem &item : items) {
        if (const T *p = std::get_if<T>(&item)) {
            out.push_back(*p);
        }
    }
    return out;
}

char kindOf(const PlotItem &item) {
    return "FLPT"[item.index()];
}

// The kinds of the items in order, with runs of pixels shown as one "P".
std::string kindSequence(const std::vector<PlotItem> &items) {
    std::string out;
    for (const PlotItem &item : items) {
        const char kind = kindOf(item);
        if (!(kind == 'P' && !out.empty() && out.back() == 'P')) {
            out += kind;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// Dose axis

struct AxisEndRow {
    const char *name;
    double upperDose;
    double expectedEnd;
};

void PrintTo(const AxisEndRow &row, std::ostream *os) {
    *os << row.name;
}

class DoseAxisEndTest : public testing::TestWithParam<AxisEndRow> {};

TEST_P(DoseAxisEndTest, AddsTheMarginOfTheBand) {
    EXPECT_DOUBLE_EQ(doseAxisEnd(GetParam().upperDose), GetParam().expectedEnd);
}

const double kJustBelowThree = std::nextafter(3.0, 0.0);

INSTANTIATE_TEST_SUITE_P(
    Bands, DoseAxisEndTest,
    testing::Values(AxisEndRow{"five_gets_three_times_the_band_below", 5.0, 6.5},
                    AxisEndRow{"just_below_five", 4.99, 5.49}, AxisEndRow{"three", 3.0, 3.5},
                    AxisEndRow{"just_below_three", kJustBelowThree, kJustBelowThree + 0.25},
                    AxisEndRow{"one", 1.0, 1.25}, AxisEndRow{"half", 0.5, 0.6},
                    AxisEndRow{"tenth", 0.1, 0.2}, AxisEndRow{"twentieth", 0.05, 0.06},
                    AxisEndRow{"hundredth", 0.01, 0.02},
                    AxisEndRow{"below_a_hundredth", 0.005, 0.006},
                    AxisEndRow{"far_below", 1e-12, 0.001 + 1e-12}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The worked examples: the dicentric defaults on the designed picture sizes

struct WorkedRow {
    const char *name;
    int width;
    int height;
    int doseAxisRow;
    std::array<int, 3> pointColumns;
    std::array<int, 3> pointRows;
};

void PrintTo(const WorkedRow &row, std::ostream *os) {
    *os << row.name;
}

class WorkedExampleTest : public testing::TestWithParam<WorkedRow> {
protected:
    const PlotValues values = dicentricResults();
    const std::vector<PlotItem> items =
        plotGeometry(GetParam().width, GetParam().height, dicentricPlotPage(), values, '.');
};

TEST_P(WorkedExampleTest, DrawsItemsInOrder) {
    // Clear, two titles, two axes, the curve, "0", then for each estimate its
    // two texts, blue guides of 1 and 3, black guides of 2 and two ticks.
    const std::string estimate = "TTLLLLLLLL";
    EXPECT_EQ(kindSequence(items), "FTTLLPT" + estimate + estimate + estimate);
    EXPECT_EQ(std::get<Fill>(items.front()),
              (Fill{0, 0, GetParam().width, GetParam().height, kPlotWhite}));
}

TEST_P(WorkedExampleTest, AxesAndTitles) {
    const WorkedRow &row = GetParam();
    const int y0 = row.doseAxisRow;
    const std::vector<Line> lines = itemsOf<Line>(items);
    ASSERT_GE(lines.size(), 2u);
    // The pen stops one pixel short of the end points (x0 + w, y0) and (x0, y0 - h).
    EXPECT_EQ(lines[0], (Line{90, y0, row.width - 80 - 1, y0, kPlotBlack, false}));
    EXPECT_EQ(lines[1], (Line{90, y0, 90, 20 + 1, kPlotBlack, false}));

    const std::vector<Text> texts = itemsOf<Text>(items);
    ASSERT_GE(texts.size(), 3u);
    const Text &title = texts[0];
    EXPECT_EQ(title.text, "Dicentrics per cell");
    EXPECT_EQ(title.x, 5);
    EXPECT_TRUE(title.rotatedFont);
    EXPECT_EQ(title.angle, 90);
    EXPECT_EQ(title.size, 20);
    EXPECT_EQ(title.charWidth, 10);
    // Offset 40 below half the height of the largest yield, which is half the
    // plot height h = H - 40 above the axis (a tie when h is odd).
    EXPECT_NEAR(title.y, y0 - (row.height - 40) / 2.0 + 40, 0.5);
    EXPECT_EQ(texts[1], (Text{row.width - 90, y0 - 25, "Dose, Gy", true, 20, 0, 10}));
    EXPECT_EQ(texts[2], (Text{90 - 17, y0 + 5, "0", false, 0, 0, 0}));
}

TEST_P(WorkedExampleTest, EstimatesAtTheirCurvePoints) {
    const WorkedRow &row = GetParam();
    const int y0 = row.doseAxisRow;
    const std::vector<Text> texts = itemsOf<Text>(items);
    ASSERT_EQ(texts.size(), 9u);
    const std::vector<Line> lines = itemsOf<Line>(items);
    ASSERT_EQ(lines.size(), 2u + 3 * 8);
    const char *const yieldTexts[] = {"0.1123", "0.2000", "0.2877"};
    const char *const doseTexts[] = {"1.3494", "1.8527", "2.2535"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(testing::Message() << "estimate " << i + 1);
        const int x = row.pointColumns[i];
        const int y = row.pointRows[i];
        EXPECT_EQ(texts[3 + 2 * i], (Text{40, y - 12, yieldTexts[i], false, 0, 0, 0}));
        EXPECT_EQ(texts[4 + 2 * i], (Text{x, y0 + 5, doseTexts[i], false, 0, 0, 0}));
        // Guide lines run from the curve point down to the dose axis and across
        // to the yield axis, stopping short of them: blue dashed ones for the
        // lower and upper estimate, then black solid ones for the central one.
        const bool central = i == 1;
        const PlotColour colour = central ? kPlotBlack : kPlotBlue;
        const std::size_t guides = 2 + (i == 0 ? 0 : i == 2 ? 2 : 4);
        EXPECT_EQ(lines[guides], (Line{x, y, x, y0 - 1, colour, !central}));
        EXPECT_EQ(lines[guides + 1], (Line{x, y, 91, y, colour, !central}));
        const std::size_t ticks = 2 + 8 * i + 6;
        EXPECT_EQ(lines[ticks], (Line{x, y0 + 5, x, y0 - 4, kPlotBlack, false}));
        EXPECT_EQ(lines[ticks + 1], (Line{95, y, 86, y, kPlotBlack, false}));
    }
    // Every estimate redraws the guides of all three, blue before black.
    for (std::size_t i = 2; i < 8; ++i) {
        EXPECT_EQ(lines[i], lines[i + 8]);
        EXPECT_EQ(lines[i], lines[i + 16]);
    }
}

TEST_P(WorkedExampleTest, CurveFromOriginToAxisEnd) {
    const WorkedRow &row = GetParam();
    const std::vector<Pixel> pixels = itemsOf<Pixel>(items);
    ASSERT_GT(pixels.size(), 600u);
    EXPECT_EQ(pixels.front(), (Pixel{90, row.doseAxisRow, kPlotRed}));
    // The scan stops short of the axis end, by less than a step (about half a column).
    EXPECT_GE(pixels.back().x, row.width - 81);
    EXPECT_LE(pixels.back().x, row.width - 80);
    // About 1100 points on some 600 or 900 columns: each step moves at most
    // one column to the right, and a point on the pixel just set is not repeated.
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        EXPECT_EQ(pixels[i].colour, kPlotRed);
        if (i > 0) {
            const int dx = pixels[i].x - pixels[i - 1].x;
            EXPECT_TRUE(dx == 0 || dx == 1) << i;
            EXPECT_LE(pixels[i].y, pixels[i - 1].y) << i;
            EXPECT_FALSE(pixels[i] == pixels[i - 1]) << i;
        }
    }
    // The curve passes through the three points; its row there is the rounded
    // curve value, not the yield written beside the axis.
    for (int i = 0; i < 3; ++i) {
        bool found = false;
        for (const Pixel &p : pixels) {
            found = found || (p.x == row.pointColumns[i] && p.y == row.pointRows[i]);
        }
        EXPECT_TRUE(found) << "estimate " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    DicentricDefaults, WorkedExampleTest,
    testing::Values(
        WorkedRow{"dicentric_picture_779x645", 779, 645, 625, {418, 541, 638}, {432, 280, 128}},
        WorkedRow{"fish_picture_1036x413", 1036, 413, 393, {557, 731, 870}, {274, 180, 87}}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Title size follows the plot height

struct TitleRow {
    const char *name;
    int height;
    bool fish;
    int size;
    int charWidth;
    int titleRow;
};

void PrintTo(const TitleRow &row, std::ostream *os) {
    *os << row.name;
}

class TitleSizeTest : public testing::TestWithParam<TitleRow> {};

TEST_P(TitleSizeTest, LargeAbovePlotHeight200) {
    const TitleRow &row = GetParam();
    const PlotPage page = row.fish ? fishPlotPage() : dicentricPlotPage();
    const auto texts = itemsOf<Text>(plotGeometry(779, row.height, page, dicentricResults(), '.'));
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0],
              (Text{5, row.titleRow, page.yieldTitle, true, row.size, 90, row.charWidth}));
    EXPECT_EQ(texts[1],
              (Text{779 - 90, row.height - 45, "Dose, Gy", true, row.size, 0, row.charWidth}));
}

// The title sits offset rows below y0 - h/2, with y0 = H - 20 and h = H - 40.
INSTANTIATE_TEST_SUITE_P(
    Heights, TitleSizeTest,
    testing::Values(TitleRow{"dicentric_240_small", 240, false, 10, 5, 220 - 100 + 20},
                    TitleRow{"fish_240_small", 240, true, 10, 5, 220 - 100 + 60},
                    TitleRow{"dicentric_242_large", 242, false, 20, 10, 222 - 101 + 40},
                    TitleRow{"fish_242_large", 242, true, 20, 10, 222 - 101 + 80},
                    // On a short plot the title starts below the image and
                    // reads up into it.
                    TitleRow{"fish_120_starts_below_the_image", 120, true, 10, 5, 100 - 40 + 60},
                    TitleRow{"fish_100_starts_below_the_image", 100, true, 10, 5, 80 - 30 + 60}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TitleSize, SwitchesBetween240And241PixelsHigh) {
    const auto titleAt = [](int height) {
        return itemsOf<Text>(
            plotGeometry(779, height, dicentricPlotPage(), dicentricResults(), '.'))[0];
    };
    EXPECT_EQ(titleAt(240).size, 10);
    EXPECT_EQ(titleAt(240).charWidth, 5);
    EXPECT_EQ(titleAt(241).size, 20);
    EXPECT_EQ(titleAt(241).charWidth, 10);
    // h = 201: half of it is a tie between rows 120 and 121 above y0 = 221.
    EXPECT_NEAR(titleAt(241).y, 221 - 100.5 + 40, 0.5);
}

// ---------------------------------------------------------------------------
// Estimates with dose 0 and the comma notation

TEST(LowerDoseZero, NoLowerTextsOrTicksOtherwiseComplete) {
    // Three dicentrics: the lower yield limit is clamped to 0, below the
    // background, so the lower dose is 0 while the central one is not.
    const PlotValues values = dicentricResults(3, 100);
    ASSERT_EQ(values.doses[0], 0.0);
    ASSERT_GT(values.doses[1], 0.0);
    const auto items = plotGeometry(779, 645, dicentricPlotPage(), values, '.');
    // The lower guides have length zero at the origin and draw nothing; the
    // upper and central ones and their ticks come twice, once per estimate.
    const std::string estimate = "TTLLLLLL";
    EXPECT_EQ(kindSequence(items), "FTTLLPT" + estimate + estimate);

    const auto texts = itemsOf<Text>(items);
    ASSERT_EQ(texts.size(), 7u);
    EXPECT_EQ(texts[3].text, PlotNumberText(values.yields[1], '.'));
    EXPECT_EQ(texts[5].text, PlotNumberText(values.yields[2], '.'));
    for (const Line &line : itemsOf<Line>(items)) {
        EXPECT_FALSE(line.colour == kPlotBlue && line.x1 == 90 && line.y1 == 625)
            << testing::PrintToString(line);
    }
    // Ticks only at the central and upper dose.
    std::vector<int> tickColumns;
    for (const Line &line : itemsOf<Line>(items)) {
        if (line.y1 == 630 && line.y2 == 621) {
            tickColumns.push_back(line.x1);
        }
    }
    ASSERT_EQ(tickColumns.size(), 2u);
    EXPECT_GT(tickColumns[0], 90);
    EXPECT_GT(tickColumns[1], tickColumns[0]);
}

TEST(CommaNotation, OnlyNumberTextsChange) {
    const PlotValues values = dicentricResults();
    const auto point = itemsOf<Text>(plotGeometry(779, 645, dicentricPlotPage(), values, '.'));
    const auto comma = itemsOf<Text>(plotGeometry(779, 645, dicentricPlotPage(), values, ','));
    ASSERT_EQ(point.size(), comma.size());
    for (std::size_t i = 0; i < point.size(); ++i) {
        Text expected = point[i];
        if (i >= 3) { // the six number texts
            ASSERT_EQ(expected.text.find('.'), 1u) << expected.text;
            expected.text[1] = ',';
        }
        EXPECT_EQ(comma[i], expected);
    }
    EXPECT_EQ(comma[1].text, "Dose, Gy");
    EXPECT_EQ(comma[2].text, "0");
    EXPECT_EQ(comma[4].text, PlotNumberText(values.doses[0], ','));
}

// ---------------------------------------------------------------------------
// Length of the curve scans

struct ScanRow {
    const char *name;
    double upperDose;
    double points;
};

void PrintTo(const ScanRow &row, std::ostream *os) {
    *os << row.name;
}

class CurveScanTest : public testing::TestWithParam<ScanRow> {};

// On a plot wide enough for every scan point to get a column of its own, the
// curve's pixels count the points of the scan.
TEST_P(CurveScanTest, OnePixelPerScanPointInsideThePlot) {
    const ScanRow &row = GetParam();
    constexpr int kWidth = 50000;
    const auto pixels = itemsOf<Pixel>(
        plotGeometry(kWidth, 645, dicentricPlotPage(), scaledResults(row.upperDose), '.'));
    EXPECT_NEAR(static_cast<double>(pixels.size()), row.points, 1.0);
    for (const Pixel &p : pixels) {
        ASSERT_TRUE(p.x >= 90 && p.x <= kWidth - 80 && p.y >= 20 && p.y <= 625)
            << p.x << ',' << p.y;
    }
    EXPECT_EQ(pixels.front().x, 90);
    // The last point lies within a step of the axis end.
    const double columnsPerStep = (kWidth - 170) / row.points;
    EXPECT_GE(pixels.back().x, kWidth - 80 - columnsPerStep - 1);
}

// 1000 + 1000·m/d3 points for the margin m of the band, at most kMaxScanPoints.
INSTANTIATE_TEST_SUITE_P(
    UpperDoses, CurveScanTest,
    testing::Values(ScanRow{"five_gray", 5.0, 1300.0}, ScanRow{"one_gray", 1.0, 1250.0},
                    ScanRow{"tenth_of_a_gray", 0.1, 2000.0},
                    ScanRow{"thousandth_of_a_gray", 0.001, 2000.0},
                    ScanRow{"1e-4_keeps_its_11000_points", 1e-4, 11000.0},
                    ScanRow{"6e-5_within_the_bound", 6.0e-5, 1000.0 + 1.0 / 6.0e-5},
                    ScanRow{"5e-5_beyond_the_bound", 5.0e-5, kMaxScanPoints},
                    ScanRow{"1e-6_bounded", 1e-6, kMaxScanPoints},
                    ScanRow{"1e-12_bounded", 1e-12, kMaxScanPoints},
                    ScanRow{"denormal_bounded", 5e-324, kMaxScanPoints}),
    [](const auto &info) {
        std::string name = info.param.name;
        for (char &c : name) {
            if (c == '-') {
                c = '_';
            }
        }
        return name;
    });

TEST(CurveScan, StepIsAThousandthOfTheUpperDoseWhileBounded) {
    EXPECT_DOUBLE_EQ(doseScanStep(2.0), 0.002);
    EXPECT_DOUBLE_EQ(doseScanStep(1e-4), 1e-7);
    EXPECT_DOUBLE_EQ(doseScanStep(1e-6), doseAxisEnd(1e-6) / kMaxScanPoints);
    EXPECT_DOUBLE_EQ(doseScanStep(1e-12), doseAxisEnd(1e-12) / kMaxScanPoints);
}

// ---------------------------------------------------------------------------
// Nothing outside the image, whatever the size and values

struct BoundsRow {
    const char *name;
    int width;
    int height;
    PlotValues values;
};

void PrintTo(const BoundsRow &row, std::ostream *os) {
    *os << row.name;
}

class InsideImageTest : public testing::TestWithParam<BoundsRow> {};

TEST_P(InsideImageTest, EveryItemLiesInTheImage) {
    const BoundsRow &row = GetParam();
    const int W = row.width;
    const int H = row.height;
    const auto inside = [&](int x, int y) { return x >= 0 && x < W && y >= 0 && y < H; };
    const auto items = plotGeometry(W, H, fishPlotPage(), row.values, '.');
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(std::get<Fill>(items.front()), (Fill{0, 0, W, H, kPlotWhite}));
    for (const PlotItem &item : items) {
        if (const auto *fill = std::get_if<Fill>(&item)) {
            EXPECT_TRUE(fill->x1 >= 0 && fill->y1 >= 0 && fill->x2 <= W && fill->y2 <= H);
        } else if (const auto *line = std::get_if<Line>(&item)) {
            EXPECT_TRUE(inside(line->x1, line->y1) && inside(line->x2, line->y2))
                << testing::PrintToString(*line);
            EXPECT_TRUE(line->x1 == line->x2 || line->y1 == line->y2);
        } else if (const auto *pixel = std::get_if<Pixel>(&item)) {
            EXPECT_TRUE(inside(pixel->x, pixel->y)) << pixel->x << ',' << pixel->y;
        } else {
            // A text runs right and down from its corner as it reads, upward
            // when turned by 90 degrees: some of it must fall in the image.
            const Text &text = std::get<Text>(item);
            EXPECT_LT(text.x, W) << testing::PrintToString(text);
            if (text.angle == 90) {
                EXPECT_GE(text.y, 0) << testing::PrintToString(text);
            } else {
                EXPECT_LT(text.y, H) << testing::PrintToString(text);
            }
        }
    }
}

constexpr double kMax = std::numeric_limits<double>::max();

INSTANTIATE_TEST_SUITE_P(
    SizesAndValues, InsideImageTest,
    testing::Values(
        BoundsRow{"one_pixel", 1, 1, dicentricResults()},
        BoundsRow{"narrower_than_the_margins", 120, 30, dicentricResults()},
        BoundsRow{"left_of_the_yield_axis", 60, 300, dicentricResults()},
        BoundsRow{"short_and_wide", 1036, 41, dicentricResults()},
        BoundsRow{"tiny_upper_dose", 779, 645, scaledResults(1e-12)},
        BoundsRow{"huge_upper_dose", 779, 645, scaledResults(1e300)},
        BoundsRow{"largest_double_dose", 779, 645, scaledResults(kMax)},
        BoundsRow{"huge_coefficients", 779, 645, {1e300, 1e300, {1.0, 2.0, 3.0}, {1, 2, 3}}},
        BoundsRow{
            "flat_curve_alpha_and_beta_zero", 779, 645, {0.0, 0.0, {1.0, 2.0, 3.0}, {0, 0, 0}}},
        BoundsRow{"falling_curve", 779, 645, {-1.0, 0.0, {1.0, 2.0, 3.0}, {0, 0, 0}}},
        BoundsRow{"huge_yield_text", 779, 645, {0.01, 0.05, {1.0, 2.0, 3.0}, {1e300, kMax, 1e20}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PlotGeometry, ValuesOutsideThePreconditionGiveABlankImage) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const PlotValues &values : {PlotValues{kAlphaDic, kBetaDic, {0, 0, 0}, {0, 0, 0}},
                                     PlotValues{kAlphaDic, kBetaDic, {0, 0, -1.0}, {0, 0, 0}},
                                     PlotValues{nan, kBetaDic, {1, 2, 3}, {0, 0, 0}},
                                     PlotValues{kAlphaDic, kBetaDic, {1, 2, inf}, {0, 0, 0}},
                                     PlotValues{kAlphaDic, kBetaDic, {1, 2, 3}, {0, nan, 0}}}) {
        const auto items = plotGeometry(100, 80, dicentricPlotPage(), values, '.');
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(std::get<Fill>(items[0]), (Fill{0, 0, 100, 80, kPlotWhite}));
    }
    EXPECT_TRUE(plotGeometry(0, 645, dicentricPlotPage(), dicentricResults(), '.').empty());
}

} // namespace
} // namespace karvela
