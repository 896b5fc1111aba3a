// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

#include <optional>

namespace karvela {

// The drawing surface of a page's plot. It holds no image until the first
// drawing or resize creates one with the control's size; from then on the
// image keeps that size.
class PlotPicture : public QWidget {
    Q_OBJECT
public:
    explicit PlotPicture(const QString &name, QWidget *parent = nullptr);

    bool hasImage() const { return m_image.has_value(); }
    // The image, created with the control's present size if there is none yet.
    QImage &image();
    const std::optional<QImage> &imageIfAny() const { return m_image; }

Q_SIGNALS:
    void resized();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::optional<QImage> m_image;
};

} // namespace karvela
