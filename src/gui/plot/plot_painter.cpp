// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/plot/plot_painter.h"
#include "gui/widgets/window_font.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

namespace karvela {

namespace {

QColor toColor(PlotColour c) {
    return QColor(c.red, c.green, c.blue);
}

void drawLine(QPainter &painter, const Line &line) {
    painter.setPen(QPen(toColor(line.colour), 1, line.dashed ? Qt::DashLine : Qt::SolidLine));
    painter.drawLine(line.x1, line.y1, line.x2, line.y2);
}

void drawText(QPainter &painter, const Text &text) {
    const QString string = QString::fromStdString(text.text);
    painter.save();
    painter.setPen(Qt::black);
    painter.translate(text.x, text.y);
    QFont font; // the default font, for the plain texts
    if (text.rotatedFont) {
        font = QFont(windowFontFamily());
        font.setPixelSize(text.size);
        font.setWeight(QFont::Normal);
        painter.rotate(-text.angle); // counter-clockwise on screen
        // Whichever face the font matching finds in place of Tahoma, its
        // glyphs are scaled sideways to the asked average character width.
        const qreal average = QFontMetricsF(font).averageCharWidth();
        if (average > 0 && text.charWidth > 0)
            painter.scale(text.charWidth / average, 1.0);
    }
    painter.setFont(font);
    // (x, y) is the top-left corner of the text as it reads; Qt places the baseline.
    painter.drawText(QPointF(0, QFontMetricsF(font, painter.device()).ascent()), string);
    painter.restore();
}

} // namespace

void paintPlot(QImage &image, const std::vector<PlotItem> &items) {
    QPainter painter;
    for (const PlotItem &item : items) {
        if (const auto *pixel = std::get_if<Pixel>(&item)) {
            // Single pixels go straight into the image, which must not be
            // written while a painter is open on it.
            if (painter.isActive())
                painter.end();
            if (image.valid(pixel->x, pixel->y))
                image.setPixel(pixel->x, pixel->y, toColor(pixel->colour).rgb());
            continue;
        }
        if (!painter.isActive())
            painter.begin(&image);
        if (const auto *fill = std::get_if<Fill>(&item))
            painter.fillRect(fill->x1, fill->y1, fill->x2 - fill->x1, fill->y2 - fill->y1,
                             toColor(fill->colour));
        else if (const auto *line = std::get_if<Line>(&item))
            drawLine(painter, *line);
        else
            drawText(painter, std::get<Text>(item));
    }
}

} // namespace karvela
