// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/dose_block.h"

#include "gui/window/designed_area.h"

#include <QGroupBox>

namespace karvela {

// Switches the doses between two designed arrangements by giving each added child, and then the
// box around them, its rectangle for the chosen one.
DoseBlock::DoseBlock(DesignedArea *output, QGroupBox *box, DesignedArea *block, const QRect &wide,
                     const QRect &narrow)
    : m_output(output), m_box(box), m_block(block), m_wide(wide), m_narrow(narrow) {}

void DoseBlock::add(QWidget *child, const QRect &wide, const QRect &narrow) {
    m_items.push_back({child, wide, narrow});
}

void DoseBlock::arrange(bool narrow) {
    // m_isNarrow starts false, so a first call with false changes nothing: the children and the
    // box must already stand in their wide places.
    if (narrow == m_isNarrow)
        return;
    m_isNarrow = narrow;
    for (const Item &item : m_items)
        m_block->replace(item.child, narrow ? item.narrow : item.wide);
    m_block->arrange();
    m_output->replace(m_box, narrow ? m_narrow : m_wide);
    m_output->arrange();
    m_block->updateGeometry();
    m_output->updateGeometry();
}

} // namespace karvela
