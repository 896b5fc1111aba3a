// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/chart_painter.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

namespace karvela {

namespace {

QColor qColour(const PlotColour &c) {
    return QColor(c.red, c.green, c.blue);
}

QString qText(const std::string &text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Where data coordinates land in the plot area.
struct Mapping {
    QRectF plot;
    const ChartAxis &x;
    const ChartAxis &y;

    QPointF operator()(const ChartPoint &p) const {
        const double xs = x.max > x.min ? (p.x - x.min) / (x.max - x.min) : 0;
        const double ys = y.max > y.min ? (p.y - y.min) / (y.max - y.min) : 0;
        return {plot.left() + xs * plot.width(), plot.bottom() - ys * plot.height()};
    }
};

Qt::PenStyle penStyle(ChartStroke stroke) {
    switch (stroke) {
    case ChartStroke::Dashed:
        return Qt::DashLine;
    case ChartStroke::Dotted:
        return Qt::DotLine;
    case ChartStroke::Solid:
        break;
    }
    return Qt::SolidLine;
}

// The ticks that get a label when their labels would overlap: the first, the
// last and evenly spaced ones between, each at least a label and a little
// from the next, so that a reader sees where the list starts and ends.
std::vector<bool> labelled(std::size_t ticks, double span, double labelSize) {
    std::vector<bool> shown(ticks, true);
    if (ticks < 2 || span <= 0)
        return shown;
    const double spacing = span / static_cast<double>(ticks - 1);
    const auto every =
        static_cast<std::size_t>(std::max(1.0, std::ceil(labelSize * 1.2 / spacing)));
    if (every == 1)
        return shown;
    std::fill(shown.begin(), shown.end(), false);
    std::size_t last = 0;
    for (std::size_t i = 0; i < ticks; i += every) {
        shown[i] = true;
        last = i;
    }
    // The last tick in place of the one before it when the two would touch.
    if (last != ticks - 1) {
        if (last != 0 && ticks - 1 - last < every)
            shown[last] = false;
        shown[ticks - 1] = true;
    }
    return shown;
}

} // namespace

void paintChart(QPainter &painter, const QRectF &area, const Chart &chart) {
    painter.save();
    const QPaintDevice *device = painter.device();
    const double point = (device ? device->logicalDpiY() : 96) / 72.0;

    QFont font = painter.font();
    font.setPointSizeF(8);
    QFont titleFont = font;
    titleFont.setBold(true);
    titleFont.setPointSizeF(9.5);
    const QFontMetricsF metrics(font, const_cast<QPaintDevice *>(device));
    const QFontMetricsF titleMetrics(titleFont, const_cast<QPaintDevice *>(device));
    const double gap = 4 * point;

    // A long title on a narrow chart wraps rather than losing both its ends.
    const int titleFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    const double titleHeight = chart.title.empty()
                                   ? 0
                                   : titleMetrics
                                         .boundingRect(QRectF(0, 0, area.width(), area.height()),
                                                       titleFlags, qText(chart.title))
                                         .height();
    const double top = area.top() + (chart.title.empty() ? gap : titleHeight + gap);
    // Many rows (the cases of a triage chart) take a smaller type for their
    // labels, down to what still reads, before some of them go unlabelled.
    QFont yFont = font;
    if (chart.y.ticks.size() > 1) {
        const double rough =
            (area.bottom() - top) * 0.8 / static_cast<double>(chart.y.ticks.size());
        const double needed = metrics.height() * 1.2;
        if (rough < needed)
            yFont.setPointSizeF(std::max(6.5, 8 * rough / needed));
    }
    const QFontMetricsF yMetrics(yFont, const_cast<QPaintDevice *>(device));
    double widestY = 0;
    for (const ChartTick &tick : chart.y.ticks)
        widestY = std::max(widestY, yMetrics.horizontalAdvance(qText(tick.text)));
    widestY = std::min(widestY, area.width() / 3);

    const double left = area.left() + metrics.height() + gap + widestY + gap;
    // The legend's entries, in as many rows under the axis title as the width
    // needs, so that it hides no mark.
    const double legendRow = metrics.height() * 1.3;
    const double swatch = 10 * point;
    std::vector<std::vector<std::size_t>> legendRows;
    double rowWidth = 0;
    for (std::size_t i = 0; i < chart.legend.size(); ++i) {
        const double width =
            swatch + gap + metrics.horizontalAdvance(qText(chart.legend[i].text)) + 3 * gap;
        if (legendRows.empty() || (rowWidth + width > area.width() && rowWidth > 0)) {
            legendRows.emplace_back();
            rowWidth = 0;
        }
        legendRows.back().push_back(i);
        rowWidth += width;
    }
    const double bottom =
        area.bottom() - 2 * metrics.height() - 2 * gap -
        (legendRows.empty() ? 0 : legendRow * static_cast<double>(legendRows.size()) + gap);
    double widestX = 0;
    for (const ChartTick &tick : chart.x.ticks)
        widestX = std::max(widestX, metrics.horizontalAdvance(qText(tick.text)));
    const double right = area.right() - gap - widestX / 2;
    const QRectF plot(QPointF(left, top), QPointF(right, bottom));
    if (plot.width() <= 0 || plot.height() <= 0) {
        painter.restore();
        return;
    }
    const Mapping map{plot, chart.x, chart.y};
    painter.setRenderHint(QPainter::Antialiasing);

    if (!chart.title.empty()) {
        painter.setFont(titleFont);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(area.left(), area.top(), area.width(), titleHeight), titleFlags,
                         qText(chart.title));
    }

    // Grid and ticks.
    painter.setFont(font);
    const QPen grid(QColor(225, 225, 225), 0.5 * point);
    const QPen axisPen(Qt::black, 0.75 * point);
    const std::vector<bool> labelX = labelled(chart.x.ticks.size(), plot.width(),
                                              metrics.horizontalAdvance(QStringLiteral("00.00")));
    for (std::size_t i = 0; i < chart.x.ticks.size(); ++i) {
        const ChartTick &tick = chart.x.ticks[i];
        const double x = map({tick.value, chart.y.min}).x();
        painter.setPen(grid);
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        painter.setPen(axisPen);
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 2 * point));
        if (labelX[i])
            painter.drawText(
                QRectF(x - 40 * point, plot.bottom() + gap, 80 * point, metrics.height()),
                Qt::AlignHCenter | Qt::AlignTop, qText(tick.text));
    }
    const std::vector<bool> labelY =
        labelled(chart.y.ticks.size(), plot.height(), yMetrics.height());
    painter.setFont(yFont);
    for (std::size_t i = 0; i < chart.y.ticks.size(); ++i) {
        const ChartTick &tick = chart.y.ticks[i];
        const double y = map({chart.x.min, tick.value}).y();
        painter.setPen(grid);
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(axisPen);
        painter.drawLine(QPointF(plot.left() - 2 * point, y), QPointF(plot.left(), y));
        if (labelY[i]) {
            const QString text = yMetrics.elidedText(qText(tick.text), Qt::ElideRight, widestY);
            painter.drawText(QRectF(plot.left() - gap - widestY - 2 * point,
                                    y - yMetrics.height() / 2, widestY, yMetrics.height()),
                             Qt::AlignRight | Qt::AlignVCenter, text);
        }
    }
    painter.setFont(font);

    // Axis titles.
    painter.setPen(Qt::black);
    painter.drawText(QRectF(plot.left(), plot.bottom() + gap + metrics.height() + gap, plot.width(),
                            metrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop, qText(chart.x.title));
    painter.save();
    painter.translate(area.left(), plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-plot.height() / 2, 0, plot.height(), metrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop, qText(chart.y.title));
    painter.restore();

    // The items, inside the plot area only.
    painter.save();
    painter.setClipRect(plot);
    for (const ChartItem &item : chart.items) {
        std::visit(
            [&](const auto &it) {
                using T = std::decay_t<decltype(it)>;
                if constexpr (std::is_same_v<T, ChartArea>) {
                    QPolygonF polygon;
                    for (const ChartPoint &p : it.outline)
                        polygon << map(p);
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(qColour(it.colour));
                    painter.drawPolygon(polygon);
                } else if constexpr (std::is_same_v<T, ChartLine>) {
                    if (it.points.size() < 2)
                        return;
                    QPainterPath path(map(it.points.front()));
                    for (std::size_t i = 1; i < it.points.size(); ++i)
                        path.lineTo(map(it.points[i]));
                    QPen pen(qColour(it.colour), it.width * point, penStyle(it.stroke));
                    pen.setCapStyle(Qt::FlatCap);
                    painter.setPen(pen);
                    painter.setBrush(Qt::NoBrush);
                    painter.drawPath(path);
                } else if constexpr (std::is_same_v<T, ChartMarker>) {
                    const double r = it.size * point / 2;
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(qColour(it.colour));
                    painter.drawEllipse(map(it.at), r, r);
                } else if constexpr (std::is_same_v<T, ChartErrorBar>) {
                    const QPointF low = map({it.x, it.lower});
                    const QPointF high = map({it.x, it.upper});
                    const double half = it.cap * point / 2;
                    QPen pen(qColour(it.colour), it.width * point);
                    pen.setCapStyle(Qt::FlatCap);
                    painter.setPen(pen);
                    painter.setBrush(Qt::NoBrush);
                    painter.drawLine(low, high);
                    for (const QPointF &end : {low, high})
                        painter.drawLine(QPointF(end.x() - half, end.y()),
                                         QPointF(end.x() + half, end.y()));
                } else {
                    static_assert(std::is_same_v<T, ChartText>);
                    painter.setPen(qColour(it.colour));
                    const QString text = qText(it.text);
                    const double width = metrics.horizontalAdvance(text);
                    QPointF at = map(it.at);
                    if (it.align == ChartAlign::Centre)
                        at.rx() -= width / 2;
                    else if (it.align == ChartAlign::Right)
                        at.rx() -= width;
                    painter.drawText(at, text);
                }
            },
            item);
    }
    painter.restore();

    painter.setPen(axisPen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);

    for (std::size_t r = 0; r < legendRows.size(); ++r) {
        double width = 0;
        for (const std::size_t i : legendRows[r])
            width +=
                swatch + gap + metrics.horizontalAdvance(qText(chart.legend[i].text)) + 3 * gap;
        // Under the plot, but never past either side of the area: an entry
        // is read whole or it misleads.
        double x =
            std::max(area.left(), std::min(plot.center().x() - width / 2, area.right() - width));
        const double y = area.bottom() - legendRow * static_cast<double>(legendRows.size() - r);
        for (const std::size_t i : legendRows[r]) {
            const ChartLegendEntry &entry = chart.legend[i];
            painter.fillRect(QRectF(x, y + legendRow / 2 - 2 * point, swatch, 4 * point),
                             qColour(entry.colour));
            x += swatch + gap;
            const QString text = qText(entry.text);
            painter.setPen(Qt::black);
            painter.drawText(QRectF(x, y, metrics.horizontalAdvance(text) + gap, legendRow),
                             Qt::AlignLeft | Qt::AlignVCenter, text);
            x += metrics.horizontalAdvance(text) + 3 * gap;
        }
    }
    painter.restore();
}

} // namespace karvela
