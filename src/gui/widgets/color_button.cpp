// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/color_button.h"

#include "gui/platform/platform.h"

#include <QPainter>
#include <QPalette>

namespace {

constexpr int DefaultWidth = 75;
constexpr int DefaultHeight = 20;
// The swatch leaves this much of the button's own face visible around it, so
// that it still reads as a button.
constexpr int SwatchMarginX = 4;
constexpr int SwatchMarginY = 3;

// A disabled swatch keeps its hue, half-way towards the background, so that
// the chromosome's colour can still be read off a disabled row.
QColor paler(const QColor &color, const QColor &background) {
    return QColor((color.red() + background.red()) / 2, (color.green() + background.green()) / 2,
                  (color.blue() + background.blue()) / 2);
}

} // namespace

TColorButton::TColorButton(QWidget *parent) : QPushButton(parent) {
    resize(DefaultWidth, DefaultHeight);
    connect(this, &QPushButton::clicked, this, &TColorButton::chooseColor);
}

void TColorButton::setButtonColor(const QColor &color) {
    if (color == m_color)
        return;
    m_color = color;
    update();
}

QSize TColorButton::sizeHint() const {
    return QSize(DefaultWidth, DefaultHeight);
}

void TColorButton::chooseColor() {
    const std::optional<QColor> chosen = karvela::platform().chooseColour(this, m_color);
    // The chromosome's group is its 24-bit colour: the same RGB in another
    // colour model is no change.
    if (!chosen || chosen->rgb() == m_color.rgb())
        return;
    setButtonColor(QColor(chosen->rgb()));
    Q_EMIT colorChanged();
}

void TColorButton::paintEvent(QPaintEvent *event) {
    QPushButton::paintEvent(event);
    const QRect swatch =
        rect().adjusted(SwatchMarginX, SwatchMarginY, -SwatchMarginX, -SwatchMarginY);
    if (swatch.isEmpty())
        return;
    const QColor fill = isEnabled() ? m_color : paler(m_color, palette().color(QPalette::Button));
    QPainter painter(this);
    painter.fillRect(swatch, fill);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}
