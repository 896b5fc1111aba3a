// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QWidget>

#include <vector>

namespace karvela {

class ResultLabel;

// A panel whose children stand where the window was designed to hold them.
// When the panel is narrower than its design, children that may give way are
// squeezed horizontally by one common factor, so a smaller screen still shows
// every control without overlap. A result label keeps room for the longest
// number it can show: what stands to its right in the same row moves along
// when that room would reach it, and the common factor is chosen so that the
// row still ends inside the panel.
class DesignedArea : public QWidget {
    Q_OBJECT
public:
    enum class Fit {
        Fixed,     // stays where and as large as designed
        Pinned,    // stays where designed, at the size of its own content (labels)
        Scaled,    // position and size shrink with the panel (pictures)
        Moved,     // position shrinks with the panel, size kept (labels)
        Stretched, // position and width shrink with the panel, height kept (inner boxes)
    };

    explicit DesignedArea(QWidget *parent = nullptr, int topOffset = 0);

    void place(QWidget *child, const QRect &design, Fit fit = Fit::Fixed);
    // Moves a placed child to another designed place (a Pinned child keeps its size).
    void replace(QWidget *child, const QRect &design);
    // The least factor the panel squeezes by; below it children are cut off
    // rather than overlapped.
    void setMinimumScale(double scale) { m_minimumScale = scale; }

    // The width at which nothing is squeezed, and the designed height.
    QSize designSize() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void arrange();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Placement {
        QWidget *child;
        QRect design;
        Fit fit;
        // The child as a result label, if it is one: the layout asks often.
        const ResultLabel *result;
    };
    int leastWidth(const Placement &p) const;
    int designedBottom() const;
    double squeeze() const;
    void arrangeOne(const Placement &p);
    QRect geometryAt(const Placement &p, double scale) const;
    // Every child's geometry at a factor, with the rows pushed apart behind
    // result labels, and how far right the rightmost child then reaches.
    // A panel width above 0 lets inner boxes give way to the panel's edge.
    std::vector<QRect> flowAt(double scale, int panelWidth = 0) const;
    int rightEdge(const std::vector<QRect> &geometries) const;
    int reserved(const Placement &p, const QRect &geometry) const;
    double fittingScale() const;
    // Which children share a row depends on the design alone, and the layout
    // asks for the flow many times: the order and the rows are worked out
    // once per change of the design.
    void findRows() const;

    // The children from left to right by design; for each child, the children
    // after it in that order that share its row.
    mutable std::vector<std::size_t> m_leftToRight;
    mutable std::vector<std::vector<std::size_t>> m_rowFollowers;
    mutable bool m_rowsFound = false;

    std::vector<Placement> m_placements;
    int m_topOffset;
    double m_minimumScale = 0.7;
    double m_scale = 1.0;
    bool m_holdsResults = false;
};

} // namespace karvela
