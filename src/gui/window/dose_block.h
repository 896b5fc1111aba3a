// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

#include <vector>

class QGroupBox;
class QWidget;

namespace karvela {

class DesignedArea;

// The three doses of a FISH page. Where the page is wide enough they stand in
// their designed block beside the frequencies; on a narrower page the block
// becomes a row of its own below them, lower, central and upper from left to
// right, so that the numbers keep their full size.
class DoseBlock {
public:
    DoseBlock(DesignedArea *output, QGroupBox *box, DesignedArea *block, const QRect &wide,
              const QRect &narrow);

    // A picture or label of the block with its two designed places.
    void add(QWidget *child, const QRect &wide, const QRect &narrow);

    // The extra height of the output box when the doses have a row of their own.
    int extraHeight() const { return m_narrow.bottom() - m_wide.bottom(); }

    // Places everything for the chosen arrangement, if it is not in place yet.
    void arrange(bool narrow);
    bool isNarrow() const { return m_isNarrow; }

private:
    struct Item {
        QWidget *child;
        QRect wide;
        QRect narrow;
    };
    DesignedArea *m_output;
    QGroupBox *m_box;
    DesignedArea *m_block;
    QRect m_wide;
    QRect m_narrow;
    std::vector<Item> m_items;
    bool m_isNarrow = false;
};

} // namespace karvela
