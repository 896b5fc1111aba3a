// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/designed_area.h"

#include "results/result_label.h"

#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace karvela {

// Lays out child widgets from rectangles given at design size, squeezing them horizontally when
// the panel is narrower than the design. place() records a child with its rectangle and fit and
// sets its geometry at once; a resize then recomputes one shared factor with squeeze() and applies
// it to the children through arrangeOne(). The size hints come from the same records, the minimum
// width being worked out for the smallest factor allowed. Heights play no part in choosing the
// factor.
DesignedArea::DesignedArea(QWidget *parent, int topOffset)
    : QWidget(parent), m_topOffset(topOffset) {}

void DesignedArea::place(QWidget *child, const QRect &design, Fit fit) {
    child->setParent(this);
    m_placements.push_back({child, design.translated(0, m_topOffset), fit});
    arrangeOne(m_placements.back());
}

// Changes the rectangle but not the fit. A child that was never placed is ignored, and the shared
// factor stays as it is until the next arrange().
void DesignedArea::replace(QWidget *child, const QRect &design) {
    for (auto &p : m_placements) {
        if (p.child == child) {
            p.design = design.translated(0, m_topOffset);
            arrangeOne(p);
        }
    }
}

namespace {

// How far right of a child's left edge the child reaches: a result label
// carries its unit with it.
int reach(const QWidget *child) {
    int width = child->width();
    if (const auto *label = qobject_cast<const ResultLabel *>(child))
        width += label->unitExtent();
    return width;
}

} // namespace

QSize DesignedArea::designSize() const {
    int right = 0;
    int bottom = 0;
    for (const auto &p : m_placements) {
        // Moved and Pinned children are not resized, so the width they have now counts, not the
        // designed one.
        const int width =
            p.fit == Fit::Moved || p.fit == Fit::Pinned ? reach(p.child) : p.design.width();
        right = std::max(right, p.design.left() + width);
        // QRect::bottom() is top + height - 1, so a child at top 10 with height 20 ends at 30.
        bottom = std::max(bottom, p.design.bottom() + 1);
    }
    return {right, bottom};
}

QSize DesignedArea::sizeHint() const {
    return designSize();
}

int DesignedArea::leastWidth(const Placement &p) const {
    switch (p.fit) {
    case Fit::Fixed:
        return p.design.left() + p.design.width();
    case Fit::Pinned:
        return p.design.left() + reach(p.child);
    case Fit::Scaled:
        return int(std::ceil((p.design.left() + p.design.width()) * m_minimumScale));
    case Fit::Stretched:
        return int(std::ceil(p.design.left() * m_minimumScale)) +
               std::max(int(std::ceil(p.design.width() * m_minimumScale)),
                        p.child->minimumSizeHint().width());
    case Fit::Moved:
        return int(std::ceil(p.design.left() * m_minimumScale)) + reach(p.child);
    }
    return 0;
}

QSize DesignedArea::minimumSizeHint() const {
    int right = 0;
    for (const auto &p : m_placements)
        right = std::max(right, leastWidth(p));
    return {right, designSize().height()};
}

// The largest factor, at most 1, by which every squeezable child still ends
// inside the panel; never below the minimum scale.
double DesignedArea::squeeze() const {
    const double width = this->width();
    double scale = 1.0;
    for (const auto &p : m_placements) {
        const double left = p.design.left();
        switch (p.fit) {
        case Fit::Fixed:
        case Fit::Pinned:
            break;
        case Fit::Scaled:
            // A child from 100 to 500 in a panel 400 wide gives 400 / 500 = 0.8.
            if (left + p.design.width() > 0)
                scale = std::min(scale, width / (left + p.design.width()));
            break;
        case Fit::Stretched:
            if (left + p.design.width() > 0)
                scale = std::min(scale, width / (left + p.design.width()));
            if (left > 0)
                scale = std::min(scale, (width - p.child->minimumSizeHint().width()) / left);
            break;
        case Fit::Moved:
            // Only the left edge gives way: left 400 and reach 100 in a width of 420 allow (420 -
            // 100) / 400 = 0.8.
            if (left > 0)
                scale = std::min(scale, (width - reach(p.child)) / left);
            break;
        }
    }
    // A panel narrower than a child's own reach makes the quotient negative; the minimum scale
    // catches that too.
    return std::max(m_minimumScale, scale);
}

void DesignedArea::arrange() {
    // The factor must be settled before the children move, and place() and replace() go on using
    // it afterwards.
    m_scale = squeeze();
    for (const auto &p : m_placements)
        arrangeOne(p);
}

// One child at the factor of the last arrangement; placing children one by
// one while the panel is built stays linear in their number.
void DesignedArea::arrangeOne(const Placement &p) {
    const double scale = m_scale;
    const QRect d = p.design;
    const auto scaled = [scale](int v) { return int(std::lround(v * scale)); };
    switch (p.fit) {
    case Fit::Fixed:
        p.child->setGeometry(d);
        break;
    case Fit::Pinned:
        p.child->move(d.topLeft());
        break;
    case Fit::Scaled: {
        const int h = scaled(d.height());
        // Only Scaled children lose height, and they stay centred in their designed band: height
        // 40 at 0.75 becomes 30, set 5 lower.
        p.child->setGeometry(scaled(d.left()), d.top() + (d.height() - h) / 2, scaled(d.width()),
                             h);
        break;
    }
    case Fit::Stretched:
        p.child->setGeometry(scaled(d.left()), d.top(),
                             std::max(scaled(d.width()), p.child->minimumSizeHint().width()),
                             d.height());
        break;
    case Fit::Moved:
        p.child->move(scaled(d.left()), d.top());
        break;
    }
}

void DesignedArea::resizeEvent(QResizeEvent *) {
    arrange();
}

} // namespace karvela
