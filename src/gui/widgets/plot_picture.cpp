// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/plot_picture.h"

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

QRect PlotPicture::imageRect() const {
    if (!m_image)
        return {};
    QSize shown = m_image->size();
    if (shown.width() > width() || shown.height() > height())
        shown.scale(size(), Qt::KeepAspectRatio);
    return {QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown};
}

void PlotPicture::paintEvent(QPaintEvent *) {
    if (!m_shown) {
        // The first paint comes after the window's layout has settled: the
        // size now is the one the picture keeps. The page's resize handling
        // creates the image and redraws what it should.
        m_shown = true;
        Q_EMIT resized();
    }
    if (!m_image)
        return;
    QPainter painter(this);
    const QRect target = imageRect();
    if (target.size() != m_image->size())
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, *m_image);
}

void PlotPicture::resizeEvent(QResizeEvent *) {
    // Before the control is first on screen a size is not final; the first
    // paint stands in for the resize that matters.
    if (m_shown)
        Q_EMIT resized();
}

} // namespace karvela
