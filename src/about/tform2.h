// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// The About box: a window of its own, hidden until the Help menu shows it,
// and closed together with the main window that owns it.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget *owner);
};
