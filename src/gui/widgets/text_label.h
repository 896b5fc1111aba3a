// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>

namespace karvela {

// A label whose size hints cost one layout of its text where QLabel does
// three. QLabel measures a label for its preferred size, its least height and
// its least width, each time laying out the text; for one line of plain text
// without word wrap the three are the same layout, and the pages hold well
// over a hundred such labels, all measured while the window is built. The
// hints are exactly QLabel's; any other label (rich text, word wrap, a
// picture, a mnemonic) is measured by QLabel itself.
class TextLabel : public QLabel {
    Q_OBJECT
public:
    explicit TextLabel(const QString &text = QString(), QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The advance of `text` in this label's font, measured once per font and
    // shared by all labels.
    int sharedAdvance(const QString &text) const;

protected:
    bool event(QEvent *event) override;

private:
    // What the hints were measured for; anything else QLabel's measuring
    // depends on arrives as an event that drops them. Like QLabel's own, the
    // hints do not follow a later change of the minimum size.
    struct Measured {
        QString text;
        QFont font;
        int alignment = 0;
        int margin = 0;
        int indent = 0;
        int format = 0;
        bool wordWrap = false;
        QMargins contents;
        bool operator==(const Measured &) const = default;
    };
    Measured measuredNow() const;
    bool isOneLineOfPlainText() const;
    void measure() const;
    void measureIfChanged() const;

    mutable Measured m_for;
    mutable QSize m_size;
    mutable QSize m_minimum;
    mutable bool m_valid = false;
};

} // namespace karvela
