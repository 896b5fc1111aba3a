// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/pages/fish_background.h"

#include "core/messages/messages.h"
#include "core/painting/age_background.h"
#include "core/text/decimal_text.h"
#include "gui/platform/notation.h"
#include "gui/platform/platform.h"
#include "gui/widgets/formula_picture.h"
#include "gui/widgets/result_label.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace karvela {

// Switches a FISH page between an entered background and one derived from age, and sets the value
// in effect. Visibility is settled first, so the right formulas show even when the entered text is
// then refused. Each path ends by setting the background or by warning and leaving it unchanged.
void chooseBackground(QWidget *window, const Background &b) {
    const char separator = decimalSeparator();
    const bool entered = b.entered->isChecked();
    b.ages->setEnabled(!entered);
    b.ageLabel->setVisible(!entered);
    b.field->setVisible(entered);
    b.picture->setVisible(entered);
    b.agePicture->setVisible(!entered);
    b.yield->setVisible(entered);
    b.ageYield->setVisible(!entered);
    b.protractedYield->setVisible(entered);
    b.ageProtractedYield->setVisible(!entered);
    b.ageFormula->setVisible(!entered);
    if (entered) {
        // An empty field gets its own warning and returns early, so it is not also reported as
        // unreadable.
        if (b.field->text().isEmpty()) {
            platform().showWarning(window, QString::fromUtf8(messages::BackgroundMissing));
            return;
        }
        // Text that is no number keeps the background in effect as it was.
        if (const auto value = decimalFieldValue(b.field->text().toStdString(), separator))
            b.background = *value;
        else
            platform().showWarning(window, QString::fromStdString(messages::unreadableNumber("A")));
        return;
    }
    // toInt yields 0 for text that is not a whole number, so the list entries must be bare ages.
    b.age = b.ages->currentText().toInt();
    b.ageBackgroundValue = ageBackground(b.age);
    b.background = b.ageBackgroundValue;
    b.ageLabel->setText(QString::fromStdString(ResultText(b.ageBackgroundValue, separator)));
}

} // namespace karvela
