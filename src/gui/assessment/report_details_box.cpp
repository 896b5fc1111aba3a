// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/assessment/report_details_box.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace karvela {

namespace {

// Wide enough for a reference or a name, narrow enough for two side by side
// on a small screen.
constexpr int EditCharacters = 14;

// Adds one captioned edit to a grid that holds fields two abreast. Each field takes two grid
// columns, caption then edit, so field column 1 lands in grid columns 2 and 3. The widgets are
// made without a parent; the grid's widget takes them over when they are added.
QLineEdit *field(QGridLayout *grid, int row, int column, const QString &name,
                 const QString &caption, const QString &placeholder) {
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setPlaceholderText(placeholder);
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * EditCharacters);
    // No mnemonic: the window's own take the letters.
    auto *label = new QLabel(caption);
    label->setBuddy(edit);
    grid->addWidget(label, row, 2 * column);
    grid->addWidget(edit, row, 2 * column + 1);
    return edit;
}

} // namespace

ReportDetailsBox::ReportDetailsBox(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ReportDetailsBox"));
    // The layout is installed on the box before any field is added, which is what gives the new
    // labels and edits their parent.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    CaseReferenceEdit = field(grid, 0, 0, QStringLiteral("CaseReferenceEdit"),
                              QStringLiteral("Case ref.:"), QStringLiteral("on the report"));
    PersonEdit = field(grid, 0, 1, QStringLiteral("PersonEdit"), QStringLiteral("Person:"),
                       QStringLiteral("exposed person"));
    LaboratoryEdit = field(grid, 1, 0, QStringLiteral("LaboratoryEdit"),
                           QStringLiteral("Laboratory:"), QString());
    AnalystEdit =
        field(grid, 1, 1, QStringLiteral("AnalystEdit"), QStringLiteral("Analyst:"), QString());
    setToolTip(QStringLiteral("Printed on the report; a field left empty is a line to fill in "
                              "by hand."));
}

// The values are listed in the member order of ReportDetails, so the two must change together. A
// field holding nothing but spaces comes back as an empty string.
ReportDetails ReportDetailsBox::details() const {
    const auto text = [](const QLineEdit *edit) { return edit->text().trimmed().toStdString(); };
    return {text(CaseReferenceEdit), text(PersonEdit), text(LaboratoryEdit), text(AnalystEdit)};
}

} // namespace karvela
