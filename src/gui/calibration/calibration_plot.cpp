// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/calibration/calibration_plot.h"

#include "core/chart/chart.h"
#include "gui/platform/notation.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace karvela {

namespace {

// Draws the points and the curve last handed to setData, on white, inside margins kept free for
// ticks and titles. setData stores them and asks for a repaint; paintEvent then works out scale,
// ticks and band afresh from what is stored. The largest dose and yield have to be settled first,
// since both coordinate mappings divide by them. Axes come next, then the clipped band, curve and
// points, each over the one before.
constexpr int Left = 64;
constexpr int Right = 16;
constexpr int Top = 16;
constexpr int Bottom = 44;
constexpr int BandSamples = 120;
constexpr double NormalQuantile95 = 1.959963984540054;

// A margin above the highest dose or yield, stopping at the largest double.
double withMargin(double value, double factor) {
    // The limit is divided by the factor instead of multiplying the value first, because the
    // product could already have overflowed to infinity.
    return value > std::numeric_limits<double>::max() / factor ? std::numeric_limits<double>::max()
                                                               : value * factor;
}

// A pixel coordinate the painter can take: a yield far off the curve's scale
// (or beyond every double) lies well outside the widget rather than at
// coordinates the rasteriser chokes on.
double onScreen(double coordinate) {
    constexpr double Far = 1e5;
    // NaN is caught first, since clamping compares values and would not turn it into a number.
    return std::isnan(coordinate) ? -Far : std::clamp(coordinate, -Far, Far);
}

} // namespace

CalibrationPlot::CalibrationPlot(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CurvePlot"));
    setMinimumSize(360, 260);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

void CalibrationPlot::setData(std::vector<Point> points, std::optional<CalibrationCurve> curve) {
    m_points = std::move(points);
    m_curve = std::move(curve);
    update();
}

void CalibrationPlot::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect area(Left, Top, width() - Left - Right, height() - Top - Bottom);
    // With too little room just the background is left; past this point the area has a positive
    // width and height.
    if (area.width() < 40 || area.height() < 40)
        return;

    double maxDose = 0;
    double maxYield = 0;
    for (const Point &p : m_points) {
        maxDose = std::max(maxDose, p.dose);
        maxYield = std::max(maxYield, p.upper);
    }
    if (m_curve) {
        // A curve without points, or with points at dose 0 alone, still needs a span to be drawn
        // over: 5, which the margin below makes 5.25.
        if (maxDose == 0)
            maxDose = 5;
        maxYield = std::max(maxYield, curveYield(*m_curve, maxDose));
    }
    // A highest dose of 4 gives an axis to 4.2, a highest yield of 1 one to 1.1. With nothing
    // above zero, or an infinite yield, the axis runs from 0 to 1, so the mappings never divide by
    // zero.
    maxDose = maxDose > 0 ? withMargin(maxDose, 1.05) : 1;
    maxYield = maxYield > 0 && std::isfinite(maxYield) ? withMargin(maxYield, 1.1) : 1;
    const auto x = [&](double dose) {
        return onScreen(area.left() + dose / maxDose * area.width());
    };
    // Pixel rows grow downwards, so the yield is taken off the bottom edge.
    const auto y = [&](double yield) {
        return onScreen(area.bottom() - yield / maxYield * area.height());
    };

    // Axes, ticks and titles.
    painter.setPen(Qt::black);
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    painter.drawLine(area.bottomLeft(), area.topLeft());
    const QFontMetrics metrics = painter.fontMetrics();
    const char separator = decimalSeparator();
    const AxisTicks doseTicks = niceTicks(0, maxDose, 5);
    for (const double d : doseTicks.values) {
        if (d > maxDose)
            break;
        const int at = static_cast<int>(std::lround(x(d)));
        painter.drawLine(at, area.bottom(), at, area.bottom() + 4);
        const QString text = QString::fromStdString(tickText(d, doseTicks, separator));
        painter.drawText(at - metrics.horizontalAdvance(text) / 2,
                         area.bottom() + 6 + metrics.ascent(), text);
    }
    const AxisTicks yieldTicks = niceTicks(0, maxYield, 5);
    for (const double v : yieldTicks.values) {
        if (v > maxYield)
            break;
        const int at = static_cast<int>(std::lround(y(v)));
        painter.drawLine(area.left() - 4, at, area.left(), at);
        const QString text = QString::fromStdString(tickText(v, yieldTicks, separator));
        painter.drawText(area.left() - 6 - metrics.horizontalAdvance(text),
                         at + metrics.ascent() / 2, text);
    }
    const QString doseTitle = QStringLiteral("Dose (Gy)");
    painter.drawText(area.right() - metrics.horizontalAdvance(doseTitle),
                     height() - metrics.descent() - 2, doseTitle);
    painter.save();
    painter.translate(metrics.ascent() + 2, area.top() + area.height() / 2);
    painter.rotate(-90);
    const QString yieldTitle = QStringLiteral("Aberrations per cell");
    painter.drawText(-metrics.horizontalAdvance(yieldTitle) / 2, 0, yieldTitle);
    painter.restore();

    // The clip reaches up through the top margin, so a marker or bar near the upper edge is not
    // cut, while whatever leaves the area at the sides or below is.
    painter.setClipRect(area.adjusted(0, -Top, 0, 0));
    if (m_curve) {
        // The band first, so that the curve and the points stay on top of it.
        QPolygonF upper;
        QPolygonF lower;
        QPainterPath curve;
        for (int i = 0; i <= BandSamples; ++i) {
            const double d = maxDose * i / BandSamples;
            const double value = curveYield(*m_curve, d);
            const QPointF at(x(d), y(value));
            if (i == 0)
                curve.moveTo(at);
            else
                curve.lineTo(at);
            if (const auto variance = curveYieldVariance(*m_curve, d)) {
                // Rounding can leave a tiny negative variance, whose square root would be NaN.
                const double half = NormalQuantile95 * std::sqrt(std::max(0.0, *variance));
                upper << QPointF(x(d), y(value + half));
                // Prepending makes the lower edge run from right to left, so that upper followed
                // by lower is one closed outline. A yield cannot be negative, hence the floor at
                // 0.
                lower.prepend(QPointF(x(d), y(std::max(0.0, value - half))));
            }
        }
        if (!upper.isEmpty()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(255, 0, 0, 40));
            painter.drawPolygon(upper + lower);
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::red, 1.5));
        painter.drawPath(curve);
    }
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::black);
    for (const Point &p : m_points) {
        const double px = x(p.dose);
        painter.drawLine(QPointF(px, y(p.lower)), QPointF(px, y(p.upper)));
        painter.drawLine(QPointF(px - 3, y(p.lower)), QPointF(px + 3, y(p.lower)));
        painter.drawLine(QPointF(px - 3, y(p.upper)), QPointF(px + 3, y(p.upper)));
        painter.drawEllipse(QPointF(px, y(p.yield)), 3, 3);
    }
}

} // namespace karvela
