// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/text_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QMovie>
#include <QPicture>
#include <QPixmap>
#include <QStyle>
#include <QTextDocument>

namespace karvela {

TextLabel::TextLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {}

TextLabel::Measured TextLabel::measuredNow() const {
    return {text(),     font(),           int(alignment()), margin(), indent(), int(textFormat()),
            wordWrap(), contentsMargins()};
}

bool TextLabel::isOneLineOfPlainText() const {
    if (wordWrap() || buddy() || !pixmap().isNull() || !picture().isNull() || movie())
        return false;
    if (textInteractionFlags() != Qt::NoTextInteraction &&
        textInteractionFlags() != Qt::LinksAccessibleByMouse)
        return false;
    // An indent, or the width of an "x" that a framed label takes as one,
    // is kept to QLabel.
    if (indent() > 0 || (indent() < 0 && frameWidth() > 0))
        return false;
    const QString shown = text();
    if (shown.isEmpty() || shown.contains(u'\n'))
        return false;
    return textFormat() == Qt::PlainText ||
           (textFormat() == Qt::AutoText && !Qt::mightBeRichText(shown));
}

// QLabel's measuring of one line of plain text, done once: with no word wrap
// the width it lays the text out in changes nothing, so the preferred size
// and both least extents come from the same bounding rectangle.
void TextLabel::measure() const {
    ensurePolished();
    m_for = measuredNow();
    m_valid = true;
    if (!isOneLineOfPlainText()) {
        m_size = QLabel::sizeHint();
        m_minimum = QLabel::minimumSizeHint();
        return;
    }
    const QMargins contents = contentsMargins();
    const int extra = 2 * margin();
    const int align = QStyle::visualAlignment(layoutDirection(), alignment());
    const int flags = align & ~(Qt::AlignVCenter | Qt::AlignHCenter);
    const int width = 2000 - (extra + contents.left() + contents.right());
    const QRect bounds = fontMetrics().boundingRect(0, 0, width, 2000, flags, text());
    m_size = QSize(bounds.width() + extra + contents.left() + contents.right(),
                   bounds.height() + extra + contents.top() + contents.bottom())
                 .expandedTo(minimumSize());
    m_minimum = m_size;
}

void TextLabel::measureIfChanged() const {
    if (!m_valid || !(m_for == measuredNow()))
        measure();
}

QSize TextLabel::sizeHint() const {
    measureIfChanged();
    return m_size;
}

QSize TextLabel::minimumSizeHint() const {
    measureIfChanged();
    return m_minimum;
}

bool TextLabel::event(QEvent *event) {
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::ScreenChangeInternal:
    case QEvent::Polish:
        m_valid = false;
        break;
    default:
        break;
    }
    return QLabel::event(event);
}

int TextLabel::sharedAdvance(const QString &text) const {
    static QHash<QString, int> measured;
    const QString key =
        font().key() + QLatin1Char('|') + QString::number(logicalDpiY()) + QLatin1Char('|') + text;
    const auto found = measured.constFind(key);
    if (found != measured.constEnd())
        return *found;
    const int advance = fontMetrics().horizontalAdvance(text);
    measured.insert(key, advance);
    return advance;
}

} // namespace karvela
