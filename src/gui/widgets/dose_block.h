// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/widgets/formula_picture.h"

#include <QRect>
#include <QString>

#include <utility>
#include <vector>

class QGroupBox;
class QWidget;

namespace karvela {

class DesignedArea;
class ResultLabel;

// The three doses of a FISH page. Where the page is wide enough they stand in
// their designed block beside the frequencies; on a narrower page the block
// becomes a row of its own below them, lower, central and upper from left to
// right, so that the numbers keep their full size.
class DoseBlock {
public:
    DoseBlock(DesignedArea *output, QGroupBox *box, DesignedArea *block, const QRect &wide,
              const QRect &narrow);

    // A formula picture and a result label of the block, each with its place
    // in the designed block and in the row of its own.
    FormulaPicture *addPicture(const QString &name, Formula formula, const QRect &wide,
                               const QRect &narrow);
    ResultLabel *addResult(const QString &name, QPoint wide, QPoint narrow);

    // The least width of the box holding the output, with the block beside the
    // frequencies and with the doses in a row of their own.
    std::pair<int, int> leastOutputWidths(const QWidget *outputBox);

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
