// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/controls.h"
#include "gui/widgets/window_font.h"

#include "core/painting/age_background.h"
#include "gui/widgets/plot_picture.h"
#include "gui/widgets/result_label.h"
#include "gui/widgets/text_label.h"

#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace karvela {

namespace {
const QColor Maroon(128, 0, 0);

// The caption takes the colour of an active window's title; the controls
// inside set their own text colour.
QGroupBox *newGroupBox(QWidget *parent, const QString &name, const QString &caption) {
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    QFont captionFont = box->font();
    captionFont.setPixelSize(12);
    box->setFont(captionFont);
    setTextColour(box, box->palette().color(QPalette::Active, QPalette::Highlight));
    return box;
}
} // namespace

void setTextColour(QWidget *widget, const QColor &colour) {
    // A widget that already draws its text so, often through its parent's
    // palette, needs no palette of its own: the pages recolour their rows on
    // every change, mostly to the colour they have.
    const QPalette &present = widget->palette();
    if (present.color(QPalette::WindowText) == colour && present.color(QPalette::Text) == colour)
        return;
    QPalette palette = present;
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

QString chromosomeName(int k) {
    return k == 23 ? QStringLiteral("X") : k == 24 ? QStringLiteral("Y") : QString::number(k);
}

void chainTabOrder(const std::vector<QWidget *> &widgets) {
    QWidget *previous = nullptr;
    for (QWidget *widget : widgets) {
        if (!widget)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

QFont tahoma(int pixelHeight, bool bold) {
    QFont font(windowFontFamily());
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

Box makeBox(QWidget *parent, const QString &name, const QString &caption, int topOffset) {
    QGroupBox *box = newGroupBox(parent, name, caption);
    auto *area = new DesignedArea(box, topOffset);
    setTextColour(area, Qt::black);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 0, 2, 2);
    layout->addWidget(area);
    return {box, area};
}

QLabel *makeCaption(const QString &name, const QString &text, QWidget *parent) {
    auto *label = new TextLabel(text, parent);
    label->setObjectName(name);
    label->setFont(tahoma(13));
    setTextColour(label, Qt::black);
    label->resize(label->sizeHint());
    return label;
}

QLineEdit *makeEdit(const QString &name, int maxLength, QWidget *parent) {
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    edit->setFont(tahoma(13));
    edit->resize(EditWidth, EditHeight);
    return edit;
}

FormulaPicture *makePicture(const QString &name, Formula formula, QWidget *parent) {
    auto *picture = new FormulaPicture(formula, parent);
    picture->setObjectName(name);
    return picture;
}

ResultLabel *makeResult(const QString &name, QWidget *parent) {
    auto *label = new ResultLabel(name, tahoma(12, true), parent);
    setTextColour(label, Maroon);
    return label;
}

void showPlainBold(ResultLabel *label) {
    QFont font = label->parentWidget() ? label->parentWidget()->font() : QFont();
    // Named by the face it resolves to, the font shares its glyphs with the
    // other bold numbers of that size instead of loading the face again
    // under the default font's generic name.
    font.setFamilies({QFontInfo(font).family()});
    font.setBold(true);
    label->setFont(font);
    setTextColour(label, Qt::black);
    label->setText(label->text());
}

QComboBox *makeAgeList(const QString &name, QWidget *parent) {
    auto *list = new QComboBox(parent);
    list->setObjectName(name);
    QStringList ages;
    for (int age : ageListItems())
        ages << QString::number(age);
    // All at once: the list's model takes one insertion instead of a hundred.
    list->addItems(ages);
    list->setCurrentText(QString::number(InitialAge));
    return list;
}

QLabel *makeGy(const QString &name, ResultLabel *dose) {
    // Not placed on the panel's grid: it follows the number it belongs to.
    auto *label = new TextLabel(QStringLiteral("Gy"), dose->parentWidget());
    label->setObjectName(name);
    label->setFont(tahoma(11, true));
    setTextColour(label, Maroon);
    label->resize(label->sizeHint());
    dose->setUnit(label, 4);
    return label;
}

FormulaPicture *placePicture(DesignedArea *area, const QString &name, Formula formula,
                             const QRect &design, DesignedArea::Fit fit) {
    auto *picture = makePicture(name, formula, area);
    area->place(picture, design, fit);
    return picture;
}

QLabel *placeCaption(DesignedArea *area, const QString &name, const QString &text, QPoint at) {
    auto *label = makeCaption(name, text, area);
    area->place(label, {at, label->size()}, DesignedArea::Fit::Pinned);
    return label;
}

QLineEdit *placeEdit(DesignedArea *area, const QString &name, int maxLength, QPoint at) {
    auto *edit = makeEdit(name, maxLength, area);
    area->place(edit, {at, edit->size()});
    return edit;
}

ResultLabel *placeResult(DesignedArea *area, const QString &name, QPoint at,
                         DesignedArea::Fit fit) {
    auto *label = makeResult(name, area);
    area->place(label, {at, label->size()}, fit);
    return label;
}

QGroupBox *makePlotBox(QWidget *parent, const QString &name, const QString &pictureName,
                       PlotPicture **picture, const QMargins &margins) {
    QGroupBox *box = newGroupBox(parent, name, QStringLiteral("Plot"));
    *picture = new PlotPicture(pictureName);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(margins);
    layout->addWidget(*picture);
    return box;
}

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption, int height) {
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFont(tahoma(16));
    button->resize(199, height);
    return button;
}

} // namespace karvela
