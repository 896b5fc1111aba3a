// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/result_label.h"

#include <QEvent>

#include <algorithm>

namespace karvela {

// A label that sizes itself to its text and keeps an optional unit widget at its right. Changes of
// text, position or size end in placeUnit(), which works from the label's current geometry. The
// width reserved for a long number is measured once per font.
ResultLabel::ResultLabel(const QString &name, const QFont &font, QWidget *parent)
    : TextLabel(QString(), parent) {
    setObjectName(name);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setText(QStringLiteral("0"));
}

void ResultLabel::setText(const QString &text) {
    QLabel::setText(text);
    resize(sizeHint());
    placeUnit();
}

void ResultLabel::setUnit(QWidget *unit, int gap) {
    m_unit = unit;
    m_gap = gap;
    placeUnit();
}

int ResultLabel::unitExtent() const {
    return m_unit ? m_gap + m_unit->width() : 0;
}

int ResultLabel::reservedWidth() const {
    // A negative width means not measured yet.
    if (m_longestWidth < 0)
        m_longestWidth = sharedAdvance(QStringLiteral("9999.999999")) + 2 * margin() +
                         contentsMargins().left() + contentsMargins().right();
    // A text wider than the sample still gets its full width.
    return std::max(m_longestWidth, sizeHint().width()) + unitExtent();
}

void ResultLabel::changeEvent(QEvent *event) {
    TextLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        m_longestWidth = -1;
}

void ResultLabel::moveEvent(QMoveEvent *event) {
    TextLabel::moveEvent(event);
    placeUnit();
}

void ResultLabel::resizeEvent(QResizeEvent *event) {
    TextLabel::resizeEvent(event);
    placeUnit();
}

// Also called straight from setText: a label on a page that is not in front
// gets its move and resize events only when the page is shown.
void ResultLabel::placeUnit() {
    if (!m_unit)
        return;
    const QRect number = geometry();
    // QRect::right() is left + width - 1, hence the + 1: left 10, width 40 and gap 4 give 54. Both
    // positions are parent coordinates, so the unit needs the label's parent.
    m_unit->move(number.right() + 1 + m_gap,
                 number.top() + (number.height() - m_unit->height()) / 2);
}

} // namespace karvela
