// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the three analysis pages have in common: start-up, the Tab chain, the
// result labels, the plot surface, and the wiring of the parameter fields and
// the result labels to their handlers.

#include "gui/widgets/page.h"

#include <QList>

#include <array>
#include <functional>
#include <initializer_list>
#include <utility>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace karvela {

class FieldKeyFilters;
class FormulaPicture;
class PlotPicture;
class ResultLabel;
class ResultMenu;
enum class KeyFilterKind;
enum class Parameter;

class AnalysisPage : public Page {
    Q_OBJECT
public:
    // Start-up: the decimal fields' default texts in the notation in effect,
    // then what the stored page does not carry.
    virtual void fillDefaultTexts() = 0;
    virtual void prepare() = 0;
    // Set once the page sits in the tab control: moving a page into it would
    // rearrange them again.
    virtual void orderTabStops() = 0;

    // The labels that show computed numbers, in page order.
    virtual QList<ResultLabel *> resultLabels() const = 0;
    // The surface of the page's plot.
    virtual PlotPicture *plotPicture() const = 0;

    // A calibration curve's background, alpha and beta into the page's
    // fields, each in the notation in effect, rounded to what the field
    // holds, and written as if typed there: the field's validation sees the
    // new text. False, with no field changed, when a value does not fit its
    // field.
    bool useCoefficients(double background, double alpha, double beta);

protected:
    // The fields of A, alpha and beta, in that order.
    virtual std::array<QLineEdit *, 3> curveFields() const = 0;

    // The page's result labels open menu.
    explicit AnalysisPage(ResultMenu &menu, QWidget *parent = nullptr);

    // The texts stored with every page: its counts, and the hint of its t0.
    void setStoredTexts(QLineEdit *counted, QLineEdit *cells, QLineEdit *time0);
    // Filters the keys typed into field, and calls onChange after every change
    // of its text.
    void watchField(QLineEdit *field, KeyFilterKind kind, std::function<void()> onChange);
    // Each field's default text in the notation in effect.
    static void fillDefaults(std::initializer_list<std::pair<QLineEdit *, Parameter>> fields);
    // A context-menu request on label runs onPopup, then opens the shared menu.
    void attachToMenu(ResultLabel *label, std::function<void()> onPopup);
    void rememberForCopy(const ResultLabel *label);

private:
    ResultMenu &m_menu;
    FieldKeyFilters *m_keyFilters;
};

} // namespace karvela
