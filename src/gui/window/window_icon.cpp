// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/window_icon.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdint>

namespace karvela {

namespace {

constexpr int IconSize = 40;

const std::uint32_t iconPixels[IconSize * IconSize] = {
#include "gui/window/window_icon_pixels.inc"
};

const QString ThemeIconName = QStringLiteral("org.karvela.Karvela");

// Waits for the window's first paint, then leaves the lookup to the next
// turn of the event loop, so that the frame reaches the screen first.
class FirstFrameWatch : public QObject {
public:
    FirstFrameWatch(QWidget *window, const QIcon &fallback)
        : QObject(window), m_fallback(fallback) {
        setObjectName(QStringLiteral("ThemeIconWatch"));
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this,
                [this] {
                    QApplication::setWindowIcon(QIcon::fromTheme(ThemeIconName, m_fallback));
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QIcon m_fallback;
};

} // namespace

QIcon builtInIcon() {
    const QImage image(reinterpret_cast<const uchar *>(iconPixels), IconSize, IconSize,
                       QImage::Format_ARGB32);
    return QIcon(QPixmap::fromImage(image));
}

void useThemeIconAfterFirstFrame(QWidget *window, const QIcon &fallback) {
    new FirstFrameWatch(window, fallback);
}

} // namespace karvela
