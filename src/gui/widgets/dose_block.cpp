// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/dose_block.h"

#include "gui/widgets/controls.h"
#include "gui/widgets/designed_area.h"
#include "gui/widgets/result_label.h"

#include <QGroupBox>

namespace karvela {

// Switches a group of dose widgets between two sets of rectangles: each added child is recorded
// with both, and arrange() hands the chosen set to the two designed areas. Children are placed
// wide when added, matching the initial state, so add them before the first switch to narrow.
DoseBlock::DoseBlock(DesignedArea *output, QGroupBox *box, DesignedArea *block, const QRect &wide,
                     const QRect &narrow)
    : m_output(output), m_box(box), m_block(block), m_wide(wide), m_narrow(narrow) {}

FormulaPicture *DoseBlock::addPicture(const QString &name, Formula formula, const QRect &wide,
                                      const QRect &narrow) {
    FormulaPicture *picture = placePicture(m_block, name, formula, wide, DesignedArea::Fit::Scaled);
    m_items.push_back({picture, wide, narrow});
    return picture;
}

ResultLabel *DoseBlock::addResult(const QString &name, QPoint wide, QPoint narrow) {
    ResultLabel *label = placeResult(m_block, name, wide);
    // Both rectangles keep the label's size as it is now; only the position differs.
    m_items.push_back({label, {wide, label->size()}, {narrow, label->size()}});
    return label;
}

// Measures by really switching, then restores the arrangement found on entry.
std::pair<int, int> DoseBlock::leastOutputWidths(const QWidget *outputBox) {
    const bool wasNarrow = m_isNarrow;
    arrange(false);
    const int wide = outputBox->minimumSizeHint().width();
    arrange(true);
    const int narrow = outputBox->minimumSizeHint().width();
    arrange(wasNarrow);
    return {wide, narrow};
}

void DoseBlock::arrange(bool narrow) {
    if (narrow == m_isNarrow)
        return;
    m_isNarrow = narrow;
    for (const Item &item : m_items)
        m_block->replace(item.child, narrow ? item.narrow : item.wide);
    m_block->arrange();
    m_output->replace(m_box, narrow ? m_narrow : m_wide);
    m_output->arrange();
    // Tells the enclosing layouts that size hints changed; otherwise leastOutputWidths() could
    // read a stale width.
    m_block->updateGeometry();
    m_output->updateGeometry();
}

} // namespace karvela
