// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/designed_area.h"

#include "gui/widgets/result_label.h"

#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace karvela {

DesignedArea::DesignedArea(QWidget *parent, int topOffset)
    : QWidget(parent), m_topOffset(topOffset) {}

void DesignedArea::place(QWidget *child, const QRect &design, Fit fit) {
    if (child->parentWidget() != this)
        child->setParent(this);
    const auto *result = qobject_cast<const ResultLabel *>(child);
    if (result)
        m_holdsResults = true;
    m_placements.push_back({child, design.translated(0, m_topOffset), fit, result});
    m_rowsFound = false;
    arrangeOne(m_placements.back());
    // The box holding the panel must ask its size again.
    updateGeometry();
}

void DesignedArea::replace(QWidget *child, const QRect &design) {
    for (auto &p : m_placements) {
        if (p.child == child) {
            p.design = design.translated(0, m_topOffset);
            m_rowsFound = false;
            arrangeOne(p);
        }
    }
}

namespace {

// How far right of a child's left edge the child reaches: a result label
// carries its unit with it.
int reach(const QWidget *child, const ResultLabel *result) {
    int width = child->width();
    if (result)
        width += result->unitExtent();
    return width;
}

} // namespace

QSize DesignedArea::designSize() const {
    if (m_holdsResults)
        return {rightEdge(flowAt(1.0)), designedBottom()};
    int right = 0;
    for (const auto &p : m_placements) {
        const int width = p.fit == Fit::Moved || p.fit == Fit::Pinned ? reach(p.child, p.result)
                                                                      : p.design.width();
        right = std::max(right, p.design.left() + width);
    }
    return {right, designedBottom()};
}

int DesignedArea::designedBottom() const {
    int bottom = 0;
    for (const auto &p : m_placements)
        bottom = std::max(bottom, p.design.bottom() + 1);
    return bottom;
}

QSize DesignedArea::sizeHint() const {
    return designSize();
}

int DesignedArea::leastWidth(const Placement &p) const {
    switch (p.fit) {
    case Fit::Fixed:
        return p.design.left() + p.design.width();
    case Fit::Pinned:
        return p.design.left() + reach(p.child, p.result);
    case Fit::Scaled:
        return int(std::ceil((p.design.left() + p.design.width()) * m_minimumScale));
    case Fit::Stretched:
        return int(std::ceil(p.design.left() * m_minimumScale)) +
               std::max(int(std::ceil(p.design.width() * m_minimumScale)),
                        p.child->minimumSizeHint().width());
    case Fit::Moved:
        return int(std::ceil(p.design.left() * m_minimumScale)) + reach(p.child, p.result);
    }
    return 0;
}

QSize DesignedArea::minimumSizeHint() const {
    if (m_holdsResults)
        return {rightEdge(flowAt(m_minimumScale)), designedBottom()};
    int right = 0;
    for (const auto &p : m_placements)
        right = std::max(right, leastWidth(p));
    return {right, designedBottom()};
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
            if (left > 0)
                scale = std::min(scale, (width - reach(p.child, p.result)) / left);
            break;
        }
    }
    return std::max(m_minimumScale, scale);
}

void DesignedArea::arrange() {
    if (!m_holdsResults) {
        m_scale = squeeze();
        for (const auto &p : m_placements)
            arrangeOne(p);
        return;
    }
    m_scale = fittingScale();
    const std::vector<QRect> geometries = flowAt(m_scale, width());
    for (std::size_t i = 0; i < m_placements.size(); ++i) {
        const Placement &p = m_placements[i];
        if (p.fit == Fit::Pinned || p.fit == Fit::Moved)
            p.child->move(geometries[i].topLeft());
        else
            p.child->setGeometry(geometries[i]);
    }
}

// One child at the factor of the last arrangement; placing children one by
// one while the panel is built stays linear in their number.
void DesignedArea::arrangeOne(const Placement &p) {
    const QRect g = geometryAt(p, m_scale);
    if (p.fit == Fit::Pinned || p.fit == Fit::Moved)
        p.child->move(g.topLeft());
    else
        p.child->setGeometry(g);
}

QRect DesignedArea::geometryAt(const Placement &p, double scale) const {
    const QRect d = p.design;
    const auto scaled = [scale](int v) { return int(std::lround(v * scale)); };
    switch (p.fit) {
    case Fit::Fixed:
        return d;
    case Fit::Pinned:
        return {d.topLeft(), p.child->size()};
    case Fit::Scaled: {
        const int h = scaled(d.height());
        return {scaled(d.left()), d.top() + (d.height() - h) / 2, scaled(d.width()), h};
    }
    case Fit::Stretched:
        return {scaled(d.left()), d.top(),
                std::max(scaled(d.width()), p.child->minimumSizeHint().width()), d.height()};
    case Fit::Moved:
        return {QPoint(scaled(d.left()), d.top()), p.child->size()};
    }
    return d;
}

int DesignedArea::reserved(const Placement &p, const QRect &geometry) const {
    if (p.result)
        return p.result->reservedWidth();
    if (p.fit == Fit::Pinned || p.fit == Fit::Moved)
        return reach(p.child, p.result);
    return geometry.width();
}

namespace {
// The least room between a result label's longest number (with its unit) and
// whatever follows it in its row.
constexpr int ResultGap = 4;

bool shareARow(const QRect &a, const QRect &b) {
    return a.top() <= b.bottom() && b.top() <= a.bottom();
}
} // namespace

void DesignedArea::findRows() const {
    if (m_rowsFound)
        return;
    const std::size_t n = m_placements.size();
    m_leftToRight.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        m_leftToRight[i] = i;
    std::stable_sort(m_leftToRight.begin(), m_leftToRight.end(),
                     [this](std::size_t a, std::size_t b) {
                         return m_placements[a].design.left() < m_placements[b].design.left();
                     });
    m_rowFollowers.assign(n, {});
    for (std::size_t at = 0; at < n; ++at) {
        const std::size_t i = m_leftToRight[at];
        for (std::size_t later = at + 1; later < n; ++later) {
            const std::size_t k = m_leftToRight[later];
            if (shareARow(m_placements[i].design, m_placements[k].design))
                m_rowFollowers[i].push_back(k);
        }
    }
    m_rowsFound = true;
}

std::vector<QRect> DesignedArea::flowAt(double scale, int panelWidth) const {
    findRows();
    const std::size_t n = m_placements.size();
    std::vector<QRect> geometries(n);
    for (std::size_t i = 0; i < n; ++i)
        geometries[i] = geometryAt(m_placements[i], scale);
    // Left to right: a child takes the push of everything before it in its
    // row, and a result label pushes what follows it past its reserved room.
    std::vector<int> shift(n, 0);
    for (const std::size_t i : m_leftToRight) {
        geometries[i].translate(shift[i], 0);
        const Placement &placed = m_placements[i];
        if (placed.fit == Fit::Stretched && panelWidth > 0) {
            // An inner box gives way to the panel's edge down to its least width.
            const int room = panelWidth - geometries[i].left();
            geometries[i].setWidth(std::max(placed.child->minimumSizeHint().width(),
                                            std::min(geometries[i].width(), room)));
        }
        const bool isResult = placed.result != nullptr;
        const int roomEnd =
            isResult ? geometries[i].left() + reserved(placed, geometries[i]) + ResultGap : 0;
        for (const std::size_t k : m_rowFollowers[i]) {
            shift[k] = std::max(shift[k], shift[i]);
            if (isResult)
                shift[k] = std::max(shift[k], roomEnd - geometries[k].left());
        }
    }
    return geometries;
}

int DesignedArea::rightEdge(const std::vector<QRect> &geometries) const {
    int right = 0;
    for (std::size_t i = 0; i < m_placements.size(); ++i)
        right = std::max(right, geometries[i].left() + reserved(m_placements[i], geometries[i]));
    return right;
}

// The largest factor, at most 1 and never below the minimum, at which every
// row with its reserved room still ends inside the panel.
double DesignedArea::fittingScale() const {
    if (rightEdge(flowAt(1.0, width())) <= width())
        return 1.0;
    // The right edge never shrinks as the factor grows: when even the least
    // factor does not fit, the search below could only end there. (So it is
    // for a panel not laid out yet, as the hidden pages' are while built.)
    if (rightEdge(flowAt(m_minimumScale, width())) > width())
        return m_minimumScale;
    double fits = m_minimumScale;
    double tooWide = 1.0;
    for (int step = 0; step < 16; ++step) {
        const double middle = (fits + tooWide) / 2;
        if (rightEdge(flowAt(middle, width())) <= width())
            fits = middle;
        else
            tooWide = middle;
    }
    return fits;
}

void DesignedArea::resizeEvent(QResizeEvent *) {
    arrange();
}

} // namespace karvela
