// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Who and what a case report is about: the case reference, the person, the
// laboratory and the analyst, typed beside "Save Report As PDF...". A field
// left empty prints on the report as a line to fill in by hand.

#include "core/report/case_report.h"

#include <QWidget>

class QLineEdit;

namespace karvela {

class ReportDetailsBox : public QWidget {
public:
    explicit ReportDetailsBox(QWidget *parent = nullptr);

    // The fields as typed, without their outer spaces.
    ReportDetails details() const;

    QLineEdit *CaseReferenceEdit = nullptr;
    QLineEdit *PersonEdit = nullptr;
    QLineEdit *LaboratoryEdit = nullptr;
    QLineEdit *AnalystEdit = nullptr;
};

} // namespace karvela
