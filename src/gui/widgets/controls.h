// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Factories for the controls of the three pages, so that every field, label
// and button of one kind looks the same.

#include "gui/widgets/designed_area.h"
#include "gui/widgets/formula_picture.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace karvela {

class PlotPicture;
class ResultLabel;

// The window's face at a pixel height; Tahoma is matched to a stand-in where
// it is not installed.
QFont tahoma(int pixelHeight, bool bold = false);

// Sets the colour a widget draws its text in.
void setTextColour(QWidget *widget, const QColor &colour);

// The name of chromosome k: "1" to "22", "X" for 23, "Y" for 24.
QString chromosomeName(int k);

// A captioned group box and the panel its controls are placed on.
struct Box {
    QGroupBox *box;
    DesignedArea *area;
};
Box makeBox(QWidget *parent, const QString &name, const QString &caption, int topOffset);

// Made on their parent where one is given: a widget moved onto its parent
// afterwards resolves its font and palette a second time.
QLabel *makeCaption(const QString &name, const QString &text, QWidget *parent = nullptr);
QLineEdit *makeEdit(const QString &name, int maxLength, QWidget *parent = nullptr);
FormulaPicture *makePicture(const QString &name, Formula formula, QWidget *parent = nullptr);
ResultLabel *makeResult(const QString &name, QWidget *parent = nullptr);
// A "Gy" label that stands 4 pixels to the right of its dose label, which
// must already be placed.
QLabel *makeGy(const QString &name, ResultLabel *dose);
// A result label in the plain text colour and size, bold.
void showPlainBold(ResultLabel *label);
// The age list of a FISH page, ages 1 to 100 with 18 chosen.
QComboBox *makeAgeList(const QString &name, QWidget *parent = nullptr);

// A "Plot" box that the page's drawing surface fills but for the margins.
QGroupBox *makePlotBox(QWidget *parent, const QString &name, const QString &pictureName,
                       PlotPicture **picture, const QMargins &margins = {5, 2, 5, 5});
QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption, int height);

// The same, placed on a panel at their designed places.
FormulaPicture *placePicture(DesignedArea *area, const QString &name, Formula formula,
                             const QRect &design, DesignedArea::Fit fit = DesignedArea::Fit::Fixed);
QLabel *placeCaption(DesignedArea *area, const QString &name, const QString &text, QPoint at);
QLineEdit *placeEdit(DesignedArea *area, const QString &name, int maxLength, QPoint at);
ResultLabel *placeResult(DesignedArea *area, const QString &name, QPoint at,
                         DesignedArea::Fit fit = DesignedArea::Fit::Moved);

// Puts the widgets one after the other in the window's Tab chain; null
// entries are left out.
void chainTabOrder(const std::vector<QWidget *> &widgets);

// The size every edit field has.
inline constexpr int EditWidth = 112;
inline constexpr int EditHeight = 27;

} // namespace karvela
