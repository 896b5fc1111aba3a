// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/plot_picture.h"

#include <QPainter>

namespace karvela {

PlotPicture::PlotPicture(const QString &name, QWidget *parent) : QWidget(parent) {
    setObjectName(name);
}

QImage &PlotPicture::image() {
    if (!m_image) {
        // JPEG has no alpha channel: draw into an opaque image from the start.
        m_image.emplace(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        m_image->fill(Qt::white);
    }
    return *m_image;
}

void PlotPicture::paintEvent(QPaintEvent *) {
    if (!m_image)
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, *m_image);
}

void PlotPicture::resizeEvent(QResizeEvent *) {
    Q_EMIT resized();
}

} // namespace karvela
