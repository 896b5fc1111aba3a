// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/formula_picture.h"
#include "gui/widgets/window_font.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFont>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <map>

namespace karvela {

namespace {

// The pictures were designed for Tahoma at this size; the layout may scale
// them either way, so the size only sets the proportions of the text.
constexpr int naturalPixelSize = 17;
// Italic overhangs and the tops of superscripts reach a little beyond the
// advance box; the margin keeps them inside the picture.
constexpr qreal documentMargin = 3.0;

QString italic(const QString &symbol) {
    return QStringLiteral("<i>") + symbol + u"</i>";
}

QString sub(const QString &text) {
    return QStringLiteral("<sub>") + text + u"</sub>";
}

QString sup(const QString &text) {
    return QStringLiteral("<sup>") + text + u"</sup>";
}

const QString dot = QStringLiteral("\u00b7");
const QString minus = QStringLiteral("\u2212");
// A summation sign at text size looks like a letter; a larger one reads as an operator.
const QString sigma = QStringLiteral("<span style=\"font-size:21px\">\u03a3</span>");
const QString thinSpace = QStringLiteral("\u2009");

QString alpha() {
    return italic(QStringLiteral("\u03b1"));
}
QString beta() {
    return italic(QStringLiteral("\u03b2"));
}

QString coloured(const QString &text, const char *colour) {
    return QStringLiteral("<span style=\"color:") + QLatin1String(colour) + u"\">" + text +
           u"</span>";
}

// Each letter in its own paint colour, the way painted chromosomes look under the microscope.
QString fishWord() {
    return coloured(QStringLiteral("F"), "#d00000") + coloured(QStringLiteral("I"), "#008a00") +
           coloured(QStringLiteral("S"), "#0030e0") + coloured(QStringLiteral("H"), "#e07000");
}

QString fFish() {
    return italic(QStringLiteral("f")) + sub(QStringLiteral("<b>") + fishWord() + u"</b>");
}
QString fGenome() {
    return italic(QStringLiteral("F")) + sub(QStringLiteral("Genome"));
}
QString fp() {
    return italic(QStringLiteral("f")) + sub(QStringLiteral("p"));
}
QString fpIndexed(const char *index) {
    return italic(QStringLiteral("f")) + sub(QStringLiteral("p") + italic(QLatin1String(index)));
}
QString ck() {
    return italic(QStringLiteral("C")) + sub(italic(QStringLiteral("k")));
}
QString aAge() {
    return italic(QStringLiteral("A")) + sub(QStringLiteral("age"));
}

QString limit(const char *word) {
    return QStringLiteral("<span style=\"font-size:13px\">\u2009(") + QLatin1String(word) +
           u")</span>";
}

QString equalsAfter(const QString &lhs) {
    return lhs + u" =";
}

QString yield(const QString &background, bool protracted) {
    const QString d = italic(QStringLiteral("D"));
    const QString g =
        protracted ? italic(QStringLiteral("G")) + u'(' + italic(QStringLiteral("t")) + u')' + dot
                   : QString();
    return italic(QStringLiteral("Y")) + u" = " + background + u" + " + alpha() + dot + d + u" + " +
           beta() + dot + g + d + sup(QStringLiteral("2"));
}

QString kSingle(const char *constant) {
    return italic(QStringLiteral("K")) + u" = 1/(" + QLatin1String(constant) + dot + fp() + dot +
           u"(1 " + minus + u' ' + fp() + u")) =";
}

QString kMulti(const char *constant) {
    const QString pairs =
        sigma + sub(italic(QStringLiteral("i")) + u"&lt;" + italic(QStringLiteral("j")));
    return italic(QStringLiteral("K")) + u" = 1/(" + QLatin1String(constant) + dot + u'(' + sigma +
           thinSpace + fpIndexed("i") + dot + u"(1 " + minus + u' ' + fpIndexed("i") + u") " +
           minus + u' ' + pairs + thinSpace + fpIndexed("i") + dot + fpIndexed("j") + u")) =";
}

} // namespace

QString formulaRichText(Formula formula) {
    const QString a = italic(QStringLiteral("A"));
    const QString d = italic(QStringLiteral("D"));
    const QString f = italic(QStringLiteral("F"));
    switch (formula) {
    case Formula::Yield:
        return yield(a, false);
    case Formula::YieldProtracted:
        return yield(a, true);
    case Formula::Background:
        return a;
    case Formula::Alpha:
        return alpha();
    case Formula::Beta:
        return beta();
    case Formula::Time:
        return italic(QStringLiteral("t"));
    case Formula::Time0:
        return italic(QStringLiteral("t")) + sub(QStringLiteral("0"));
    case Formula::DoseUpper:
        return equalsAfter(d + limit("upper"));
    case Formula::Dose:
        return equalsAfter(d);
    case Formula::DoseLower:
        return equalsAfter(d + limit("lower"));
    case Formula::YieldUpper:
        return equalsAfter(f + limit("upper"));
    case Formula::YieldCentral:
        return equalsAfter(f);
    case Formula::YieldLower:
        return equalsAfter(f + limit("lower"));
    case Formula::FrequencyFish:
        return equalsAfter(fFish());
    case Formula::FrequencyFishLower:
        return equalsAfter(fFish() + limit("lower"));
    case Formula::FrequencyFishUpper:
        return equalsAfter(fFish() + limit("upper"));
    case Formula::GenomeFrequency:
        return equalsAfter(fGenome());
    case Formula::GenomeFrequencyLower:
        return equalsAfter(fGenome() + limit("lower"));
    case Formula::GenomeFrequencyUpper:
        return equalsAfter(fGenome() + limit("upper"));
    case Formula::ChromosomeFraction:
        return ck();
    case Formula::PaintedFraction:
        return fp() + u" = " + sigma + ck() + u" =";
    case Formula::GroupFraction:
        return fpIndexed("i") + u" = " + sigma + ck();
    case Formula::KMale:
        return kSingle("2,0533");
    case Formula::KFemale:
        return kSingle("2,0528");
    case Formula::KMultiMale:
        return kMulti("2,0533");
    case Formula::KMultiFemale:
        return kMulti("2,0528");
    case Formula::AgeBackground:
        return aAge();
    case Formula::YieldAge:
        return yield(aAge(), false);
    case Formula::YieldAgeProtracted:
        return yield(aAge(), true);
    case Formula::AgeBackgroundFormula:
        return aAge() + u" = exp(" + minus + u"7,925)+exp(" + minus + u"9,284)" + dot + u"age" +
               dot + u"exp(0,01062" + dot + u"age)";
    }
    return {};
}

namespace {

// The pages show most formulas several times; each formula is laid out once
// and shared by all its pictures. The documents belong to the application.
QTextDocument *sharedDocument(Formula formula) {
    static std::map<Formula, QPointer<QTextDocument>> documents;
    QPointer<QTextDocument> &document = documents[formula];
    if (!document) {
        document = new QTextDocument(QCoreApplication::instance());
        QFont font(windowFontFamily());
        font.setPixelSize(naturalPixelSize);
        document->setDefaultFont(font);
        document->setDocumentMargin(documentMargin);
        document->setUndoRedoEnabled(false);
        QTextOption option = document->defaultTextOption();
        option.setWrapMode(QTextOption::NoWrap);
        document->setDefaultTextOption(option);
        document->setHtml(formulaRichText(formula));
        document->setTextWidth(document->idealWidth());
    }
    return document;
}

} // namespace

// The rich text holds only tags and the one entity "&lt;": dropping the tags
// and folding white space as HTML does (a thin space reads as a blank) gives
// the text a reading of the HTML gives, without parsing HTML for every
// picture at start-up.
QString formulaPlainText(Formula formula) {
    const QString rich = formulaRichText(formula);
    QString plain;
    plain.reserve(rich.size());
    for (qsizetype i = 0; i < rich.size(); ++i) {
        if (rich[i] == u'<') {
            i = rich.indexOf(u'>', i);
            if (i < 0)
                break;
        } else if (QStringView(rich).sliced(i).startsWith(u"&lt;")) {
            plain += u'<';
            i += 3;
        } else if (rich[i].isSpace()) {
            if (!plain.endsWith(u' '))
                plain += u' ';
        } else {
            plain += rich[i];
        }
    }
    return plain;
}

FormulaPicture::FormulaPicture(Formula formula, QWidget *parent)
    : QWidget(parent), m_formula(formula) {
    setAccessibleName(formulaPlainText(formula));
}

// Laid out when first needed: a page's pictures cost nothing until the page
// is shown.
QTextDocument *FormulaPicture::document() const {
    if (!m_document) {
        m_document = sharedDocument(m_formula);
        m_naturalSize = m_document->size();
    }
    return m_document;
}

QSize FormulaPicture::sizeHint() const {
    document();
    return {static_cast<int>(std::ceil(m_naturalSize.width())),
            static_cast<int>(std::ceil(m_naturalSize.height()))};
}

QSize FormulaPicture::minimumSizeHint() const {
    const QSize hint = sizeHint();
    return {static_cast<int>(std::lround(hint.width() * 0.75)),
            static_cast<int>(std::lround(hint.height() * 0.75))};
}

void FormulaPicture::paintEvent(QPaintEvent *) {
    if (width() <= 0 || height() <= 0)
        return;
    QTextDocument *text = document();
    if (m_naturalSize.isEmpty())
        return;
    // Scale against the hint so that a picture laid out at its hint draws
    // the text at exactly its natural size.
    const QSize hint = sizeHint();
    const qreal scale = std::min(qreal(width()) / hint.width(), qreal(height()) / hint.height());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate((width() - m_naturalSize.width() * scale) / 2,
                      (height() - m_naturalSize.height() * scale) / 2);
    painter.scale(scale, scale);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    text->documentLayout()->draw(&painter, context);
}

} // namespace karvela
