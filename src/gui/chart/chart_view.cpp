// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/chart/chart_view.h"

#include "report/chart_painter.h"

#include <QPainter>

namespace karvela {

ChartView::ChartView(QWidget *parent) : QWidget(parent) {
    // paintEvent fills the whole widget itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChartView::setChart(Chart chart) {
    m_chart = std::move(chart);
    // Only schedules a repaint; paintEvent later reads the stored chart.
    update();
}

void ChartView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    paintChart(painter, QRectF(rect()), m_chart);
}

} // namespace karvela
