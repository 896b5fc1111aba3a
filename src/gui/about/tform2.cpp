// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/about/tform2.h"

#include "core/help/help_command.h"
#include "gui/platform/browser_lookup.h"
#include "gui/widgets/controls.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadialGradient>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

using karvela::tahoma;

namespace {

// The designed client area; the boxes and the button stretch beyond it.
constexpr int DesignWidth = 501;
constexpr int DesignHeight = 573;

// Designed heights of the three boxes; extra height is shared in this proportion.
constexpr int AboutBoxHeight = 166;
constexpr int DeveloperBoxHeight = 132;
constexpr int AuthorsBoxHeight = 136;

const QColor LinkBlue(0, 0, 255);

QLabel *newLabel(QWidget *parent, const QString &name, const QString &text, int pixelHeight) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(tahoma(pixelHeight));
    karvela::setTextColour(label, Qt::black);
    return label;
}

// One chromatid arm: a capsule whose rounded ends pinch in where two arms meet,
// which is what makes a centromere read as a constriction.
void arm(QPainterPath &path, qreal from, qreal to, qreal centre, qreal thickness) {
    const qreal r = thickness / 2;
    path.addRoundedRect(QRectF(from, centre - r, to - from, thickness), r, r);
}

// The emblem: a chromosome with two centromeres and an acentric fragment, the
// aberrations the dicentric assay counts, on a light disc.
void paintEmblem(QPainter &painter, const QRectF &square) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(square.topLeft());
    painter.scale(square.width() / 100.0, square.height() / 100.0);

    QRadialGradient disc(QPointF(42, 38), 60);
    disc.setColorAt(0, QColor(250, 252, 255));
    disc.setColorAt(1, QColor(214, 225, 238));
    painter.setBrush(disc);
    painter.setPen(QPen(QColor(59, 110, 165), 3.5));
    painter.drawEllipse(QPointF(50, 50), 47, 47);

    QLinearGradient paint(QPointF(0, -8), QPointF(0, 8));
    paint.setColorAt(0, QColor(168, 78, 204));
    paint.setColorAt(1, QColor(104, 30, 138));
    const QPen outline(QColor(70, 16, 98), 1.2);

    // The dicentric, diagonal across the disc.
    painter.save();
    painter.translate(48, 46);
    painter.rotate(-33);
    QPainterPath chromosome;
    chromosome.setFillRule(Qt::WindingFill);
    for (qreal side : {-6.0, 6.0}) {
        arm(chromosome, -38, -12, side, 12.5);
        arm(chromosome, -12, 12, side, 12.5);
        arm(chromosome, 12, 38, side, 12.5);
    }
    painter.setPen(outline);
    painter.setBrush(paint);
    painter.drawPath(chromosome.simplified());
    painter.setPen(QPen(QColor(80, 20, 110, 160), 1.0));
    painter.drawLine(QPointF(-35, 0), QPointF(35, 0));
    painter.setPen(QPen(QColor(196, 120, 0), 1.2));
    painter.setBrush(QColor(250, 200, 20));
    for (qreal x : {-12.0, 12.0})
        painter.drawEllipse(QPointF(x, 0), 4.2, 4.2);
    painter.restore();

    // The acentric fragment below it.
    painter.save();
    painter.translate(74, 74);
    painter.rotate(-25);
    QPainterPath fragment;
    fragment.setFillRule(Qt::WindingFill);
    for (qreal side : {-3.6, 3.6})
        arm(fragment, -9, 9, side, 7);
    painter.setPen(outline);
    painter.setBrush(paint);
    painter.drawPath(fragment.simplified());
    painter.restore();

    painter.restore();
}

// The emblem's picture: drawn centred in its box and scaled with the box's
// shorter side, so it keeps its proportions whatever the box's shape.
class EmblemPicture : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        const qreal side = std::min(width(), height());
        const QRectF square((width() - side) / 2, (height() - side) / 2, side, side);
        paintEmblem(painter, square);
    }
};

} // namespace

TForm2::TForm2(QWidget *owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("About Karvela"));
    setFont(tahoma(12));
    // Closing the box must never end the program, even when it is the last
    // window left on the screen.
    setAttribute(Qt::WA_QuitOnClose, false);

    GroupBoxAbout3 = new QGroupBox(this);
    GroupBoxAbout3->setObjectName(QStringLiteral("GroupBoxAbout3"));
    Image2 = new EmblemPicture(GroupBoxAbout3);
    Image2->setObjectName(QStringLiteral("Image2"));
    Label3 = newLabel(GroupBoxAbout3, QStringLiteral("Label3"),
                      QStringLiteral("Karvela\nVersion 1.0 \nBuild 1.0.0.55 \n"
                                     "Platform  Scientific Linux \n(kernel Red Hat)"),
                      16);
    Label3->setAlignment(Qt::AlignCenter);

    GroupBoxAbout1 = new QGroupBox(QStringLiteral("Developer:"), this);
    GroupBoxAbout1->setObjectName(QStringLiteral("GroupBoxAbout1"));
    GroupBoxAbout1->setFont(tahoma(12));
    Label1 = newLabel(GroupBoxAbout1, QStringLiteral("Label1"),
                      QStringLiteral("Laboratory of Radiation Cytogenetics\n"
                                     "Laboratory of Biological Dosimetry\n"
                                     "Institute of Applied Radiobiology\n"
                                     "Varnholm"),
                      16);
    Label1->setAlignment(Qt::AlignCenter);
    auto *developerLayout = new QVBoxLayout(GroupBoxAbout1);
    developerLayout->setContentsMargins(10, 5, 10, 5);
    developerLayout->addWidget(Label1);

    GroupBoxAbout2 = new QGroupBox(QStringLiteral("Authors:"), this);
    GroupBoxAbout2->setObjectName(QStringLiteral("GroupBoxAbout2"));
    Label2 = newLabel(GroupBoxAbout2, QStringLiteral("Label2"),
                      QStringLiteral("2009 - 2011\nIrena Valk, Tomas Serin"), 16);
    Label2->setAlignment(Qt::AlignCenter);
    auto *authorsLayout = new QVBoxLayout(GroupBoxAbout2);
    authorsLayout->setContentsMargins(10, 10, 10, 10);
    authorsLayout->addWidget(Label2);

    LabelAddrEngHead =
        newLabel(this, QStringLiteral("LabelAddrEngHead"), QStringLiteral("Address "), 13);
    LabelKarvelaEng =
        newLabel(this, QStringLiteral("LabelKarvelaEng"), QStringLiteral("Karvela_eng"), 13);
    LabelKarvelaRus =
        newLabel(this, QStringLiteral("LabelKarvelaRus"), QStringLiteral("Karvela_rus"), 13);
    for (QLabel *link : {LabelKarvelaEng, LabelKarvelaRus}) {
        QFont font = link->font();
        font.setUnderline(true);
        link->setFont(font);
        karvela::setTextColour(link, LinkBlue);
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }

    Button1 = new QPushButton(QStringLiteral("Close"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setFont(tahoma(15));
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);

    setMinimumSize(DesignWidth, DesignHeight);
    resize(DesignWidth, DesignHeight);
    arrange();
    hide();
}

void TForm2::Button1Click() {
    hide();
}

void TForm2::LabelKarvelaEngClick() {
    karvela::openHelpPage(karvela::EnglishHelpPath);
}

void TForm2::LabelKarvelaRusClick() {
    karvela::openHelpPage(karvela::RussianHelpPath);
}

void TForm2::setVisible(bool visible) {
    // Centred before the window is mapped, so it never shows up elsewhere first.
    if (visible && !isVisible()) {
        if (const QScreen *screen = parentWidget() ? parentWidget()->screen() : this->screen()) {
            QRect frame = geometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QWidget::setVisible(visible);
}

void TForm2::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    Button1->setFocus(Qt::OtherFocusReason);
}

bool TForm2::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == LabelKarvelaEng || watched == LabelKarvelaRus)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const auto *label = static_cast<QLabel *>(watched);
        // Like a button: releasing outside the link after pressing on it is
        // how the user takes a click back.
        if (mouse->button() == Qt::LeftButton &&
            label->rect().contains(mouse->position().toPoint())) {
            if (watched == LabelKarvelaEng)
                LabelKarvelaEngClick();
            else
                LabelKarvelaRusClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm2::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    arrange();
}

void TForm2::arrange() {
    const int dx = std::max(0, width() - DesignWidth);
    const int dy = std::max(0, height() - DesignHeight);
    const int boxesHeight = AboutBoxHeight + DeveloperBoxHeight + AuthorsBoxHeight;
    const int aboutExtra = dy * AboutBoxHeight / boxesHeight;
    const int developerExtra = dy * DeveloperBoxHeight / boxesHeight;
    const int authorsExtra = dy - aboutExtra - developerExtra;

    GroupBoxAbout3->setGeometry(2, 2, 497 + dx, AboutBoxHeight + aboutExtra);
    GroupBoxAbout1->setGeometry(2, 170 + aboutExtra, 497 + dx, DeveloperBoxHeight + developerExtra);
    GroupBoxAbout2->setGeometry(2, 304 + aboutExtra + developerExtra, 497 + dx,
                                AuthorsBoxHeight + authorsExtra);
    // The emblem and the version text stay together in the middle of their box.
    Image2->setGeometry(16 + dx / 2, 6 + aboutExtra / 2, 140, 134);
    Label3->setGeometry(217 + dx / 2, 17 + aboutExtra / 2, 205, 112);

    // The links keep their place in the free band above the button.
    LabelAddrEngHead->setGeometry(88 + dx / 2, 473 + dy, 57, 18);
    LabelKarvelaEng->setGeometry(152 + dx / 2, 473 + dy, 117, 18);
    LabelKarvelaRus->setGeometry(304 + dx / 2, 473 + dy, 113, 18);
    Button1->setGeometry(180, 520 + dy, 141 + dx, 33);
}
