// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/plot/plot_geometry.h"

#include "core/text/decimal_text.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace karvela {

PlotPage dicentricPlotPage() {
    return {"Dicentrics per cell", 40, 20};
}

PlotPage fishPlotPage() {
    return {"Translocations per cell", 80, 60};
}

double doseAxisEnd(double upperDose) {
    double margin;
    if (upperDose >= 5.0) {
        margin = 1.5;
    } else if (upperDose >= 3.0) {
        margin = 0.5;
    } else if (upperDose >= 1.0) {
        margin = 0.25;
    } else if (upperDose >= 0.1) {
        margin = 0.1;
    } else if (upperDose >= 0.01) {
        margin = 0.01;
    } else {
        margin = 0.001;
    }
    return static_cast<double>(static_cast<long double>(upperDose) + margin);
}

double doseScanStep(double upperDose) {
    const double xEnd = doseAxisEnd(upperDose);
    double step = static_cast<double>(static_cast<long double>(upperDose) / 1000.0L);
    // A thousandth of a tiny upper dose would scan the margin in millions of
    // points (or never end, once the step underflows to 0). A coarser step
    // still puts several points on every column of any real image.
    if (!(step > 0.0) || static_cast<long double>(xEnd) / step > kMaxScanPoints) {
        step = static_cast<double>(static_cast<long double>(xEnd) / kMaxScanPoints);
    }
    return step;
}

namespace {

// The curve alpha·x + beta·x², without background or protraction.
double curveYield(double alpha, double beta, double x) {
    const long double lx = x;
    return static_cast<double>(alpha * lx + beta * (lx * lx));
}

// Halves go to the even pixel. A product too large for any image is held far
// outside it, where clipping drops it; one that is not a number at all (a zero
// scale times an infinite yield) lies on the axis.
int toPixel(long double scaled) {
    constexpr long double kFar = 1.0e7L;
    if (std::isnan(scaled)) {
        return 0;
    }
    return static_cast<int>(std::llrint(std::clamp(scaled, -kFar, kFar)));
}

struct Point {
    int x;
    int y;
};

class DisplayList {
public:
    DisplayList(int width, int height) : m_width(width), m_height(height) {}

    void reserve(std::size_t items) { m_items.reserve(items); }

    void fill(PlotColour colour) { m_items.emplace_back(Fill{0, 0, m_width, m_height, colour}); }

    // Many scan points of a flat stretch land on the pixel just set; one
    // write of it is enough and keeps the list short.
    void pixel(Point p, PlotColour colour) {
        if (!inside(p)) {
            return;
        }
        const Pixel pixel{p.x, p.y, colour};
        const Pixel *last = m_items.empty() ? nullptr : std::get_if<Pixel>(&m_items.back());
        if (last == nullptr || !(*last == pixel)) {
            m_items.emplace_back(pixel);
        }
    }

    // A pen move from `from` to `to`: every pixel on the way but the last.
    void penMove(Point from, Point to, PlotColour colour, bool dashed) {
        if (from.y == to.y) {
            if (from.x == to.x || from.y < 0 || from.y >= m_height) {
                return;
            }
            const int last = to.x + (to.x > from.x ? -1 : 1);
            const auto [x1, x2] = clipped(from.x, last, m_width);
            if (x1 >= 0) {
                m_items.emplace_back(Line{x1, from.y, x2, from.y, colour, dashed});
            }
        } else {
            // The only other moves of the plot are vertical ones.
            if (from.x < 0 || from.x >= m_width) {
                return;
            }
            const int last = to.y + (to.y > from.y ? -1 : 1);
            const auto [y1, y2] = clipped(from.y, last, m_height);
            if (y1 >= 0) {
                m_items.emplace_back(Line{from.x, y1, from.x, y2, colour, dashed});
            }
        }
    }

    void plainText(Point p, std::string text) {
        if (reachesImage(p, 0) && !text.empty()) {
            m_items.emplace_back(Text{p.x, p.y, std::move(text), false, 0, 0, 0});
        }
    }

    // A text whose reference point lies outside the image may still reach
    // into it (a tall title on a short plot): only what falls outside is
    // clipped, by the painter.
    void rotatedText(Point p, std::string text, int size, int angle, int charWidth) {
        if (reachesImage(p, angle) && !text.empty()) {
            m_items.emplace_back(Text{p.x, p.y, std::move(text), true, size, angle, charWidth});
        }
    }

    std::vector<PlotItem> take() { return std::move(m_items); }

private:
    bool inside(Point p) const { return p.x >= 0 && p.x < m_width && p.y >= 0 && p.y < m_height; }
    // A text lies right of and below its reference point as it reads; at 90
    // degrees that is right of it and above it on the image.
    bool reachesImage(Point p, int angle) const {
        if (p.x >= m_width) {
            return false;
        }
        return angle == 90 ? p.y >= 0 : p.y < m_height;
    }

    // The part of the run a..b (either order, both included) within 0..size-1,
    // kept in the run's direction; (-1, -1) when nothing is left.
    static std::pair<int, int> clipped(int a, int b, int size) {
        if (std::max(a, b) < 0 || std::min(a, b) >= size) {
            return {-1, -1};
        }
        return {std::clamp(a, 0, size - 1), std::clamp(b, 0, size - 1)};
    }

    int m_width;
    int m_height;
    std::vector<PlotItem> m_items;
};

bool allFinite(const PlotValues &values) {
    bool finite = std::isfinite(values.alpha) && std::isfinite(values.beta);
    for (int i = 0; i < 3; ++i) {
        finite = finite && std::isfinite(values.doses[i]) && std::isfinite(values.yields[i]);
    }
    return finite;
}

} // namespace

std::vector<PlotItem> plotGeometry(int width, int height, const PlotPage &page,
                                   const PlotValues &values, char separator) {
    if (width < 1 || height < 1) {
        return {};
    }
    DisplayList list(width, height);
    list.fill(kPlotWhite);

    const double alpha = values.alpha;
    const double beta = values.beta;
    const std::array<double, 3> &d = values.doses;
    const double d3 = d[2];
    if (!allFinite(values) || !(d3 > 0.0)) {
        return list.take();
    }

    const int x0 = 90;
    int y0 = height - 20;
    const int w = width - 170;
    const int h = height - 40;

    const double xEnd = doseAxisEnd(d3);
    const double step = doseScanStep(d3);
    // A pixel per scan point at most, hardly more than the plot's width and
    // height together, and a few dozen other items.
    const long double scanPoints = static_cast<long double>(xEnd) / step + 2;
    const long double curvePixels = std::abs(w) + std::abs(h) + 2.0L;
    list.reserve(static_cast<std::size_t>(std::min(scanPoints, curvePixels)) + 64);

    double yMin = curveYield(alpha, beta, 0.0);
    double yMax = curveYield(alpha, beta, xEnd);
    {
        double x = 0.0;
        do {
            const double y = curveYield(alpha, beta, x);
            yMin = std::min(yMin, y);
            yMax = std::max(yMax, y);
            x = static_cast<double>(static_cast<long double>(x) + step);
        } while (x < xEnd);
    }

    // A curve that stays at one height (or beyond any finite one) has no
    // yield scale: it is laid flat on the dose axis.
    double sy = static_cast<double>(h / std::fabs(static_cast<long double>(yMax) - yMin));
    if (!std::isfinite(sy)) {
        sy = 0.0;
    }
    const double sx = static_cast<double>(w / std::fabs(static_cast<long double>(xEnd)));

    y0 -= std::abs(toPixel(static_cast<long double>(sy) * yMin));
    const auto px = [&](double x) { return x0 + toPixel(static_cast<long double>(sx) * x); };
    const auto py = [&](double v) { return y0 - toPixel(static_cast<long double>(sy) * v); };

    const bool large = h > 200;
    const int titleSize = large ? 20 : 10;
    const int titleCharWidth = large ? 10 : 5;
    const int titleOffset = large ? page.titleOffsetLarge : page.titleOffsetSmall;
    const int halfYieldRow = y0 - toPixel((static_cast<long double>(yMax) / 2) * sy);
    list.rotatedText({5, halfYieldRow + titleOffset}, page.yieldTitle, titleSize, 90,
                     titleCharWidth);
    list.rotatedText({width - 90, y0 - 25}, "Dose, Gy", titleSize, 0, titleCharWidth);

    list.penMove({x0, y0}, {x0 + w, y0}, kPlotBlack, false);
    list.penMove({x0, y0}, {x0, y0 - h}, kPlotBlack, false);

    {
        double x = 0.0;
        do {
            list.pixel({px(x), py(curveYield(alpha, beta, x))}, kPlotRed);
            x = static_cast<double>(static_cast<long double>(x) + step);
        } while (x < xEnd);
    }

    list.plainText({x0 - 17, y0 + 5}, "0");

    std::array<Point, 3> onCurve;
    for (int k = 0; k < 3; ++k) {
        onCurve[k] = {px(d[k]), py(curveYield(alpha, beta, d[k]))};
    }
    const auto guides = [&](int k, PlotColour colour, bool dashed) {
        list.penMove(onCurve[k], {onCurve[k].x, y0}, colour, dashed);
        list.penMove(onCurve[k], {x0, onCurve[k].y}, colour, dashed);
    };
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0.0) {
            continue;
        }
        list.plainText({x0 - 50, onCurve[i].y - 12}, PlotNumberText(values.yields[i], separator));
        list.plainText({onCurve[i].x, y0 + 5}, PlotNumberText(d[i], separator));
        guides(0, kPlotBlue, true);
        guides(2, kPlotBlue, true);
        guides(1, kPlotBlack, false);
        list.penMove({onCurve[i].x, y0 + 5}, {onCurve[i].x, y0 - 5}, kPlotBlack, false);
        list.penMove({x0 + 5, onCurve[i].y}, {x0 - 5, onCurve[i].y}, kPlotBlack, false);
    }
    return list.take();
}

} // namespace karvela
