// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/formula_picture.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace karvela {
namespace {

// The formula as a line of text: white space dropped, superscripts as ^{…}
// and subscripts as _{…}, so that a wrong symbol, constant or script shows.
std::string scriptedText(Formula formula) {
    QTextDocument document;
    document.setHtml(formulaRichText(formula));
    QString out;
    // The script of the text written so far; a brace is open in `out` exactly while this is not
    // AlignNormal.
    auto script = QTextCharFormat::AlignNormal;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const auto alignment = fragment.charFormat().verticalAlignment();
            // Braces are written only where the alignment changes, so neighbouring fragments of
            // one script share a pair. The old script is closed before the new one opens, which
            // also covers a subscript followed directly by a superscript.
            if (alignment != script) {
                if (script != QTextCharFormat::AlignNormal)
                    out += u'}';
                if (alignment == QTextCharFormat::AlignSuperScript)
                    out += u"^{";
                else if (alignment == QTextCharFormat::AlignSubScript)
                    out += u"_{";
                script = alignment;
            }
            // isSpace() is also true for no-break and thin spaces, so spacing used for typesetting
            // does not affect the comparison.
            for (const QChar c : fragment.text())
                if (!c.isSpace())
                    out += c;
        }
    }
    // A formula may end inside a script, as Yield does: without this its last term would read D^{2
    // with no closing brace.
    if (script != QTextCharFormat::AlignNormal)
        out += u'}';
    return out.toStdString();
}

struct TextCase {
    Formula formula;
    const char *name;
    const char *text;
};

// The expected texts are in scriptedText's notation, without spaces. Decimal commas, the minus
// sign − and the middle dot · are compared character by character, so a hyphen in place of the
// minus sign fails.
const TextCase textCases[] = {
    {Formula::Yield, "Yield", "Y=A+α·D+β·D^{2}"},
    {Formula::YieldProtracted, "YieldProtracted", "Y=A+α·D+β·G(t)·D^{2}"},
    {Formula::Background, "Background", "A"},
    {Formula::Alpha, "Alpha", "α"},
    {Formula::Beta, "Beta", "β"},
    {Formula::Time, "Time", "t"},
    {Formula::Time0, "Time0", "t_{0}"},
    {Formula::DoseUpper, "DoseUpper", "D(upper)="},
    {Formula::Dose, "Dose", "D="},
    {Formula::DoseLower, "DoseLower", "D(lower)="},
    {Formula::YieldUpper, "YieldUpper", "F(upper)="},
    {Formula::YieldCentral, "YieldCentral", "F="},
    {Formula::YieldLower, "YieldLower", "F(lower)="},
    {Formula::FrequencyFish, "FrequencyFish", "f_{FISH}="},
    {Formula::FrequencyFishLower, "FrequencyFishLower", "f_{FISH}(lower)="},
    {Formula::FrequencyFishUpper, "FrequencyFishUpper", "f_{FISH}(upper)="},
    {Formula::GenomeFrequency, "GenomeFrequency", "F_{Genome}="},
    {Formula::GenomeFrequencyLower, "GenomeFrequencyLower", "F_{Genome}(lower)="},
    {Formula::GenomeFrequencyUpper, "GenomeFrequencyUpper", "F_{Genome}(upper)="},
    {Formula::ChromosomeFraction, "ChromosomeFraction", "C_{k}"},
    {Formula::PaintedFraction, "PaintedFraction", "f_{p}=ΣC_{k}="},
    {Formula::GroupFraction, "GroupFraction", "f_{pi}=ΣC_{k}"},
    {Formula::KMale, "KMale", "K=1/(2,0533·f_{p}·(1−f_{p}))="},
    {Formula::KFemale, "KFemale", "K=1/(2,0528·f_{p}·(1−f_{p}))="},
    {Formula::KMultiMale, "KMultiMale", "K=1/(2,0533·(Σf_{pi}·(1−f_{pi})−Σ_{i<j}f_{pi}·f_{pj}))="},
    {Formula::KMultiFemale, "KMultiFemale",
     "K=1/(2,0528·(Σf_{pi}·(1−f_{pi})−Σ_{i<j}f_{pi}·f_{pj}))="},
    {Formula::AgeBackground, "AgeBackground", "A_{age}"},
    {Formula::YieldAge, "YieldAge", "Y=A_{age}+α·D+β·D^{2}"},
    {Formula::YieldAgeProtracted, "YieldAgeProtracted", "Y=A_{age}+α·D+β·G(t)·D^{2}"},
    {Formula::AgeBackgroundFormula, "AgeBackgroundFormula",
     "A_{age}=exp(−7,925)+exp(−9,284)·age·exp(0,01062·age)"},
};

TEST(FormulaRichText, EveryFormulaReadsAsItsSymbols) {
    // Relies on AgeBackgroundFormula being the last enumerator and on values counting up from 0. A
    // formula added before it without a row here makes the sizes differ and stops the test.
    ASSERT_EQ(std::size(textCases), static_cast<size_t>(Formula::AgeBackgroundFormula) + 1);
    for (const TextCase &row : textCases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(scriptedText(row.formula), row.text);
    }
}

// The accessible name is the formula's text exactly as a reading of its
// HTML gives it, spaces and all.
TEST(FormulaPlainText, EqualsTheTextOfTheRichText) {
    for (const TextCase &row : textCases) {
        SCOPED_TRACE(row.name);
        QTextDocument document;
        document.setHtml(formulaRichText(row.formula));
        EXPECT_EQ(formulaPlainText(row.formula), document.toPlainText());
        // The name is read from a picture that was never shown, so it has to be set by
        // construction alone.
        EXPECT_EQ(FormulaPicture(row.formula).accessibleName(), document.toPlainText());
    }
}

// Relative luminance as WCAG defines it, from 0 for black to 1 for white. The sRGB channels are
// made linear first, because the weights apply to light and not to the stored values.
double relativeLuminance(const QColor &colour) {
    auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

TEST(FormulaRichText, FishIsWrittenInFourLegibleColours) {
    for (Formula formula :
         {Formula::FrequencyFish, Formula::FrequencyFishLower, Formula::FrequencyFishUpper}) {
        SCOPED_TRACE(scriptedText(formula));
        QTextDocument document;
        document.setHtml(formulaRichText(formula));
        const QString text = document.toPlainText();
        const qsizetype start = text.indexOf(u"FISH");
        ASSERT_GE(start, 0);
        std::set<QRgb> colours;
        for (qsizetype i = start; i < start + 4; ++i) {
            QTextCursor cursor(&document);
            // QTextCursor::charFormat() describes the character before the cursor, so letter i is
            // read from position i + 1. With position i each letter would report its left
            // neighbour's colour.
            cursor.setPosition(int(i) + 1);
            const QBrush brush = cursor.charFormat().foreground();
            ASSERT_NE(brush.style(), Qt::NoBrush) << "letter " << i - start << " is not coloured";
            // The contrast with white is 1.05 / (luminance + 0.05), so a ratio of 3 allows a
            // luminance of at most 0.30. Pure red, at 0.2126, gives about 4.0 and passes; pure
            // yellow, at 0.9278, gives about 1.07 and fails.
            const QColor colour = brush.color();
            EXPECT_GT(colour.hslSaturationF(), 0.5) << "letter " << i - start << " is grey";
            // Contrast with a light background, as for large text.
            EXPECT_GE(1.05 / (relativeLuminance(colour) + 0.05), 3.0)
                << "letter " << i - start << " is too light";
            colours.insert(colour.rgb());
        }
        EXPECT_EQ(colours.size(), 4u);
    }
}

// Bounding box of everything that is not white.
QRect inkBox(const QImage &image) {
    // The box starts inside out, so the first ink pixel sets all four sides; `right` stays at -1
    // if there is none.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // A blank image gives a null rectangle, which callers can test with isNull(). The corner
    // points are inclusive, so a single ink pixel gives a box of 1 x 1.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Paints the picture at `size` on opaque white, the colour inkBox and solidShare take as empty.
// The picture keeps the new size afterwards.
QImage render(FormulaPicture &picture, QSize size) {
    picture.resize(size);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Only the widget's own painting: a background fill would show as ink.
    picture.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

struct PictureCase {
    Formula formula;
    const char *name;
    QSize designed; // the box the window gives the picture
};

// GoogleTest finds this overload by argument type and prints the row's name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const PictureCase &row, std::ostream *out) {
    *out << row.name;
}

class FormulaPictureDrawing : public testing::TestWithParam<PictureCase> {};

TEST_P(FormulaPictureDrawing, FitsCentredAndScalesWithoutDistortion) {
    const PictureCase &row = GetParam();
    FormulaPicture picture(row.formula);
    const QSize hint = picture.sizeHint();
    const QSize minimum = picture.minimumSizeHint();
    // The hint is a divisor in every scale below, so an empty one must end the test here.
    ASSERT_FALSE(hint.isEmpty());
    EXPECT_NEAR(minimum.width(), hint.width() * 0.75, 1.0);
    EXPECT_NEAR(minimum.height(), hint.height() * 0.75, 1.0);
    // The designed box shows the formula at least at nearly its natural size.
    EXPECT_GE(std::min(double(row.designed.width()) / hint.width(),
                       double(row.designed.height()) / hint.height()),
              0.9);

    // A box much wider than the formula and one much taller, at the minimum
    // size, the designed size and twice that.
    const std::vector<QSize> boxes = {minimum,
                                      row.designed,
                                      row.designed * 2,
                                      {hint.width() * 4, hint.height()},
                                      {hint.width(), hint.height() * 4}};
    // Filled in the order of `boxes`; the comparisons after the loop pick the entries by index.
    std::vector<QRect> inks;
    for (const QSize box : boxes) {
        SCOPED_TRACE(testing::Message() << box.width() << "x" << box.height());
        const QImage image = render(picture, box);
        const QRect ink = inkBox(image);
        ASSERT_FALSE(ink.isNull()) << "nothing drawn";
        // The tighter direction decides the scale, which keeps the proportions. A box four times
        // as wide as the hint but no taller gives min(4, 1) = 1, so the formula stays at natural
        // size with free space left and right.
        const double scale =
            std::min(double(box.width()) / hint.width(), double(box.height()) / hint.height());
        const QSizeF area = QSizeF(hint) * scale;
        // A hint of 100 x 20 in a box of 400 x 20 leaves 300 pixels over, so the area starts at x
        // = 150. The check below grants one pixel on each side for rounding and soft edges.
        const QRectF centred((box.width() - area.width()) / 2, (box.height() - area.height()) / 2,
                             area.width(), area.height());
        EXPECT_TRUE(centred.adjusted(-1, -1, 1, 1).contains(QRectF(ink)))
            << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height()
            << " outside the centred area";
        // Nothing clipped: the ink keeps off the widget's edges.
        EXPECT_TRUE(QRect(QPoint(), box).adjusted(1, 1, -1, -1).contains(ink));
        inks.push_back(ink);
    }
    // Wide and tall boxes draw at the natural size, so they show the ink of
    // the hint; the designed box and its double differ by exactly twice.
    EXPECT_NEAR(inks[3].width(), inks[4].width(), 1);
    EXPECT_NEAR(inks[3].height(), inks[4].height(), 1);
    // Each ink box is rounded to whole pixels, and doubling the smaller one doubles its rounding
    // too, hence a tolerance of 3 here against 1 above.
    EXPECT_NEAR(inks[2].width(), 2.0 * inks[1].width(), 3);
    EXPECT_NEAR(inks[2].height(), 2.0 * inks[1].height(), 3);
}

// The row's name becomes part of the test's name, so it must be unique in this list and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Designed, FormulaPictureDrawing,
    testing::Values(PictureCase{Formula::Yield, "Yield", {313, 40}},
                    PictureCase{Formula::KMale, "KMale", {300, 40}},
                    PictureCase{Formula::KMultiFemale, "KMultiFemale", {440, 50}},
                    PictureCase{Formula::AgeBackgroundFormula, "AgeBackgroundFormula", {475, 40}},
                    PictureCase{Formula::FrequencyFishUpper, "FrequencyFishUpper", {120, 40}},
                    PictureCase{Formula::Alpha, "Alpha", {40, 40}}),
    [](const testing::TestParamInfo<PictureCase> &info) { return std::string(info.param.name); });

// Share of the ink that is solid black rather than an anti-aliased edge.
double solidShare(const QImage &image) {
    // Each comparison adds 0 or 1. With 10 pixels darker than white, 6 of them below 64, the share
    // is 0.6; an image without ink gives 0 and avoids the division.
    int ink = 0, solid = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            ink += grey < 255;
            solid += grey < 64;
        }
    return ink == 0 ? 0.0 : double(solid) / ink;
}

// Drawn as text, a formula enlarged fourfold keeps one-pixel edges; an
// enlarged bitmap would smear every edge over several pixels.
TEST(FormulaPicture, StaysCrispWhenEnlarged) {
    FormulaPicture picture(Formula::Yield);
    const QImage natural = render(picture, picture.sizeHint());
    const QImage large = render(picture, picture.sizeHint() * 4);
    const QImage smeared =
        natural.scaled(large.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The first check stands on its own; the second compares with the natural drawing stretched to
    // the same size, so both shares come from equally large images.
    EXPECT_GT(solidShare(large), 0.5);
    EXPECT_GT(solidShare(large), solidShare(smeared) + 0.15);
}

} // namespace
} // namespace karvela
