// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/calibration/calibration_curve.h"

#include <QWidget>

#include <optional>
#include <vector>

namespace karvela {

// The yields of a calibration experiment with their 95% error bars, and the
// fitted curve with its 95% confidence band where the curve has a covariance.
class CalibrationPlot : public QWidget {
    Q_OBJECT
public:
    struct Point {
        double dose;
        double yield;
        double lower; // of the 95% interval
        double upper;
    };

    explicit CalibrationPlot(QWidget *parent = nullptr);

    void setData(std::vector<Point> points, std::optional<CalibrationCurve> curve);
    const std::vector<Point> &points() const { return m_points; }
    bool hasCurve() const { return m_curve.has_value(); }

    QSize sizeHint() const override { return {520, 360}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<Point> m_points;
    std::optional<CalibrationCurve> m_curve;
};

} // namespace karvela
