// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPushButton>

// A push button that shows a colour as a swatch and lets the user pick another
// one in the desktop's colour dialog. Only a colour the user confirms and that
// differs from the present one raises colorChanged(); setting the colour from
// code is silent, so a window can set up its buttons before it listens.
class TColorButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QColor ButtonColor READ ButtonColor WRITE setButtonColor)

public:
    explicit TColorButton(QWidget *parent = nullptr);

    QColor ButtonColor() const { return m_color; }
    void setButtonColor(const QColor &color);

    QSize sizeHint() const override;

Q_SIGNALS:
    void colorChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void chooseColor();

    QColor m_color = Qt::black;
};
