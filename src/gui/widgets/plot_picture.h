// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

#include <optional>

namespace karvela {

// The drawing surface of a page's plot. It holds no image until the first
// drawing, or until it is first on screen with the size the window's layout
// gives it; from then on the image keeps that size. The control shows its
// image centred, scaled down (never up) to stay whole in a smaller control.
class PlotPicture : public QWidget {
    Q_OBJECT
public:
    explicit PlotPicture(const QString &name, QWidget *parent = nullptr);

    bool hasImage() const { return m_image.has_value(); }
    // The image, created with the control's present size if there is none yet.
    QImage &image();
    const std::optional<QImage> &imageIfAny() const { return m_image; }
    // Where the image is drawn in the control.
    QRect imageRect() const;

Q_SIGNALS:
    void resized();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::optional<QImage> m_image;
    // Whether the control has been on screen: before that its size is only a
    // step of the window's first layout passes, not one to keep.
    bool m_shown = false;
};

} // namespace karvela
