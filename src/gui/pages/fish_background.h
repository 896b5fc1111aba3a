// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The background choice of both FISH pages: the entered A, or A_age from the
// donor's age.

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace karvela {

class FormulaPicture;
class ResultLabel;

// One FISH page's background controls and state.
struct Background {
    QCheckBox *entered;
    QComboBox *ages;
    QLineEdit *field;
    ResultLabel *ageLabel;
    FormulaPicture *picture;
    FormulaPicture *agePicture;
    FormulaPicture *yield;
    FormulaPicture *ageYield;
    FormulaPicture *protractedYield;
    FormulaPicture *ageProtractedYield;
    FormulaPicture *ageFormula;
    std::int32_t &age;
    double &ageBackgroundValue;
    double &background;
};

// Shows the formulas of the choice and sets the background in effect; warns
// over window when the entered A is missing or no number.
void chooseBackground(QWidget *window, const Background &b);

} // namespace karvela
