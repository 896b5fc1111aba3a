// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the three analysis pages have in common: start-up, the Tab chain, the
// result labels, the plot surface, and the wiring of the parameter fields and
// the result labels to their handlers.

#include "core/chart/case_charts.h"
#include "gui/widgets/page.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace karvela {

// What a report of a page shows: its inputs as the user set them, the values
// derived from them, and the results with their limits, all as the page shows
// them; and the curve with the case on it.
struct PageReportView {
    struct Row {
        QString caption;
        QString lower;
        QString value;
        QString upper;
        bool operator==(const Row &) const = default;
    };
    QString formula;
    std::vector<std::pair<QString, QString>> inputs;
    std::vector<std::pair<QString, QString>> derived;
    std::vector<Row> results;
    QString yieldTitle;
    std::optional<ExposureCurve> curve;
    CaseMarks marks;
};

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

    // The page as a report shows it now.
    virtual PageReportView reportView() const = 0;
    // The inputs of the results shown: those of the last Calculate that
    // computed them; none before the first. A report of results whose inputs
    // have changed since would put numbers beside inputs they do not belong to.
    const std::optional<std::vector<std::pair<QString, QString>>> &inputsOfResults() const {
        return m_inputsOfResults;
    }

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
    // A Calculate computed the results shown from the inputs now in the page.
    void noteResults() { m_inputsOfResults = reportView().inputs; }

private:
    std::optional<std::vector<std::pair<QString, QString>>> m_inputsOfResults;
    ResultMenu &m_menu;
    FieldKeyFilters *m_keyFilters;
};

} // namespace karvela
