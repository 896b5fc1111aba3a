// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A chart on the screen: the widget paints the chart it was last given.

#include "core/chart/chart.h"

#include <QWidget>

namespace karvela {

class ChartView : public QWidget {
    Q_OBJECT
public:
    explicit ChartView(QWidget *parent = nullptr);

    void setChart(Chart chart);
    const Chart &chart() const { return m_chart; }

    QSize sizeHint() const override { return {480, 320}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Chart m_chart;
};

} // namespace karvela
