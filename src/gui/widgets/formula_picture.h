// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSizeF>
#include <QWidget>

class QTextDocument;

namespace karvela {

// The formulas and symbols that the pages show beside their fields and results.
enum class Formula {
    Yield,                // Y = A + α·D + β·D²
    YieldProtracted,      // Y = A + α·D + β·G(t)·D²
    Background,           // A
    Alpha,                // α
    Beta,                 // β
    Time,                 // t
    Time0,                // t0 (t with subscript 0)
    DoseUpper,            // D(upper) =
    Dose,                 // D =
    DoseLower,            // D(lower) =
    YieldUpper,           // F(upper) =
    YieldCentral,         // F =
    YieldLower,           // F(lower) =
    FrequencyFish,        // f_FISH =   (the word FISH in four colours)
    FrequencyFishLower,   // f_FISH(lower) =
    FrequencyFishUpper,   // f_FISH(upper) =
    GenomeFrequency,      // F_Genome =
    GenomeFrequencyLower, // F_Genome(lower) =
    GenomeFrequencyUpper, // F_Genome(upper) =
    ChromosomeFraction,   // C_k
    PaintedFraction,      // f_p = ΣC_k =
    GroupFraction,        // f_pi = ΣC_k
    KMale,                // K = 1/(2,0533·f_p·(1 − f_p)) =
    KFemale,              // K = 1/(2,0528·f_p·(1 − f_p)) =
    KMultiMale,           // K = 1/(2,0533·(Σ f_pi·(1 − f_pi) − Σ_{i<j} f_pi·f_pj)) =
    KMultiFemale,         // K = 1/(2,0528·(Σ f_pi·(1 − f_pi) − Σ_{i<j} f_pi·f_pj)) =
    AgeBackground,        // A_age
    YieldAge,             // Y = A_age + α·D + β·D²
    YieldAgeProtracted,   // Y = A_age + α·D + β·G(t)·D²
    AgeBackgroundFormula, // A_age = exp(−7,925)+exp(−9,284)·age·exp(0,01062·age)
};

// The formula as rich text (italic symbols, Greek letters, sub- and
// superscripts, colours), for tests and for the picture below.
QString formulaRichText(Formula formula);
// The same formula as plain text, for the picture's accessible name.
QString formulaPlainText(Formula formula);

// A picture of one formula, drawn as text so that it stays crisp at any size.
// The formula is centred in the widget and scaled proportionally to fit it.
class FormulaPicture : public QWidget {
    Q_OBJECT
public:
    FormulaPicture(Formula formula, QWidget *parent = nullptr);

    Formula formula() const { return m_formula; }

    // The size the formula takes at its natural scale (with a small margin).
    QSize sizeHint() const override;
    // Layouts may shrink the picture to this much; the formula scales down.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Formula m_formula;
    // Laid out once: painting only scales and replays it.
    QTextDocument *document() const;

    mutable QTextDocument *m_document = nullptr;
    mutable QSizeF m_naturalSize;
};

} // namespace karvela
