// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/widgets/text_label.h"

#include <QPointer>

namespace karvela {

// A label that shows one computed number. Its width follows its text, and a
// unit label beside it moves along as the number grows.
class ResultLabel : public TextLabel {
    Q_OBJECT
public:
    // Shows "0" in `font`: the font comes first, so that the label is measured
    // once.
    ResultLabel(const QString &name, const QFont &font, QWidget *parent = nullptr);

    // Hides QLabel::setText on purpose: every writer goes through here, so the
    // label is resized to its new text.
    void setText(const QString &text);

    // Keeps `unit` standing `gap` pixels to the right of this label,
    // vertically centred on it. The unit must share this label's parent.
    void setUnit(QWidget *unit, int gap);
    // How far the unit reaches beyond the label's right edge.
    int unitExtent() const;
    // The width the label and its unit need for the longest number a page
    // shows ("9999.999999"), or for the present text when that is longer.
    int reservedWidth() const;

protected:
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeUnit();

    QPointer<QWidget> m_unit;
    int m_gap = 0;
    // The width of the longest number in the label's font; the layout asks
    // for it many times.
    mutable int m_longestWidth = -1;
};

} // namespace karvela
