// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A paint device that keeps the texts painted on it, each with the rectangle
// it takes on the device (its advance by the font's height, through the
// painter's transform), so that a test can see what a reader sees: which
// labels are drawn, whole or cut short, and where.

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QTextItem>
#include <QTransform>

#include <memory>
#include <vector>

namespace karvela::test {

// Collects text through Qt's own painting path: QPainter asks the TextRecorder for its engine,
// reports transform changes to updateState and hands each piece of text to drawTextItem, which
// appends it to the device's list in painting order. Other drawing is dropped. The device owns the
// engine and the engine points back at the device, so the two live and end together.
struct DrawnText {
    QString text;
    QRectF rect;
};

class TextRecorder : public QPaintDevice {
public:
    // The engine may only store the pointer here, since m_texts is declared after it and does not
    // exist yet.
    TextRecorder(QSize size, int dpi) : m_size(size), m_dpi(dpi), m_engine(new Engine(this)) {}
    ~TextRecorder() override = default;

    QPaintEngine *paintEngine() const override { return m_engine.get(); }
    const std::vector<DrawnText> &texts() const { return m_texts; }
    QRectF bounds() const { return QRectF(QPointF(0, 0), QSizeF(m_size)); }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            // Whole millimetres, rounded down: 4110 pixels at 600 dpi give 4110 * 254 / 6000 =
            // 173. The dpi must not be zero.
            return m_size.width() * 254 / (10 * m_dpi);
        case PdmHeightMM:
            return m_size.height() * 254 / (10 * m_dpi);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return 32;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TextRecorder *device) : QPaintEngine(AllFeatures), m_device(device) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        Type type() const override { return User; }
        void updateState(const QPaintEngineState &state) override {
            // The transform is valid in the state only when flagged as changed; otherwise the last
            // one stays in force.
            if (state.state() & DirtyTransform)
                m_transform = state.transform();
        }
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawRects(const QRectF *, int) override {}
        void drawLines(const QLineF *, int) override {}
        void drawEllipse(const QRectF &) override {}
        void drawTextItem(const QPointF &at, const QTextItem &item) override {
            // Metrics taken for the device follow its dpi, so a font sized in points measures
            // larger at 600 dpi than at 96.
            const QFontMetricsF metrics(item.font(), m_device);
            // The position is on the baseline: at y 50 with an ascent of 12 the box starts at 38.
            const QRectF box(at.x(), at.y() - metrics.ascent(),
                             metrics.horizontalAdvance(item.text()), metrics.height());
            m_device->m_texts.push_back({item.text(), m_transform.mapRect(box)});
        }

    private:
        TextRecorder *m_device;
        QTransform m_transform;
    };

    QSize m_size;
    int m_dpi;
    std::unique_ptr<Engine> m_engine;
    std::vector<DrawnText> m_texts;
};

} // namespace karvela::test
