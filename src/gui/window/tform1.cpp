// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/tform1.h"

#include "core/text/decimal_text.h"
#include "gui/window/formula_picture.h"
#include "gui/results/result_label.h"

#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>

using namespace karvela;

namespace {
QString fromStd(const std::string &text) {
    return QString::fromStdString(text);
}
} // namespace

TForm1::TForm1(QWidget *parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    createFrame();
}

TForm1::~TForm1() = default;

void TForm1::createFrame() {

    TabControl1 = new QTabWidget(this);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    setCentralWidget(TabControl1);
    // The page control takes focus at start and on a click, but Tab passes it by.
    TabControl1->setFocusPolicy(Qt::ClickFocus);
    TabControl1->tabBar()->setFocusPolicy(Qt::ClickFocus);
    buildDicentricPage();
    buildFishPage();
    buildMultiPage();
    // The captions stored with the window; start-up gives the long ones.
    TabControl1->addTab(TabSheet3, QStringLiteral("Dicentres"));
    TabControl1->addTab(TabSheet1, QStringLiteral("FISH"));
    TabControl1->addTab(TabSheet2, QStringLiteral("M-FISH"));
    TabControl1->setCurrentWidget(TabSheet3);

    // The texts stored with the window; the decimal fields get theirs at start-up.
    for (QLineEdit *count : {Edit1dic, Edit1, Edit1multi})
        count->setText(QStringLiteral("20"));
    for (QLineEdit *cells : {Edit2dic, Edit2, Edit2multi})
        cells->setText(QStringLiteral("100"));
    for (QLineEdit *time0 : {EditT0dic, EditT0, EditT0multi})
        time0->setToolTip(QStringLiteral("t0 (time) It should not be equal zero"));

    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    MenuItem1 = bar->addMenu(QStringLiteral("File"));
    MenuItem1->setObjectName(QStringLiteral("MenuItem1"));
    const auto item = [](QMenu *menu, const QString &name, const QString &caption) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(name);
        return action;
    };
    MenuItem3 = item(MenuItem1, QStringLiteral("MenuItem3"), QStringLiteral("Open File Config..."));
    MenuItem4 = item(MenuItem1, QStringLiteral("MenuItem4"), QStringLiteral("Save File Config..."));
    MenuItem6 =
        item(MenuItem1, QStringLiteral("MenuItem6"), QStringLiteral("Save Plot As Picture..."));
    MenuItem5 = item(MenuItem1, QStringLiteral("MenuItem5"), QStringLiteral("Exit"));
    // The configuration commands exist but stay unavailable for the whole run.
    MenuItem3->setEnabled(false);
    MenuItem4->setEnabled(false);
    MenuItem2 = bar->addMenu(QStringLiteral("Help"));
    MenuItem2->setObjectName(QStringLiteral("MenuItem2"));
    MenuItem7 = item(MenuItem2, QStringLiteral("MenuItem7"), QStringLiteral("View help..."));
    MenuItem9 = item(MenuItem2, QStringLiteral("MenuItem9"), QStringLiteral("About Karvela"));
    connect(MenuItem3, &QAction::triggered, this, &TForm1::MenuItem3Click);
    connect(MenuItem4, &QAction::triggered, this, &TForm1::MenuItem4Click);
    connect(MenuItem5, &QAction::triggered, this, &TForm1::MenuItem5Click);
    connect(MenuItem7, &QAction::triggered, this, &TForm1::MenuItem7Click);
    connect(MenuItem9, &QAction::triggered, this, &TForm1::MenuItem9Click);

    // The client area below the menu bar has its designed size once the menu
    // bar holds its menus and so knows its height.
    resize(1270, 947 + bar->sizeHint().height());

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    MenuItem8 = item(PopupMenu1, QStringLiteral("MenuItem8"), QStringLiteral("Copy"));
    OpenDialog1 = {QStringLiteral("OpenDialog1"),
                   FileDialogSetup::Kind::Open,
                   QStringLiteral("Open File"),
                   QStringLiteral("KVC FILE (*.kvc)| *.kvc|ALL FILE (*.*)|*.*"),
                   QStringLiteral(".kvc"),
                   QStringLiteral("config"),
                   false,
                   false};
    SaveDialog1 = {QStringLiteral("SaveDialog1"),
                   FileDialogSetup::Kind::Save,
                   QStringLiteral("Save Configuration As File"),
                   QStringLiteral("KVC FILE (*.kvc)| *.kvc|ALL FILES (*.*)|*.*"),
                   QStringLiteral(".kvc"),
                   QString(),
                   true,
                   true};
    SavePictureDialog1 = {
        QStringLiteral("SavePictureDialog1"),
        FileDialogSetup::Kind::Save,
        QStringLiteral("Save Plot As Picture"),
        QStringLiteral("Joint Picture Expert Group (*.jpg;*.jpeg;*.jpe;*.jfif)|*.jpg;*.jpeg;*.jpe;"
                       "*.jfif|Bitmaps (*.bmp)|*.bmp|Portable Network Graphic (*.png)|*.png|"
                       "\u0412\u0441\u0435 \u0444\u0430\u0439\u043b\u044b (*.*)|*.*"),
        QStringLiteral(".jpg"),
        QString(),
        true,
        true};

    orderDicentricTabStops();
    orderFishTabStops();
    orderMultiTabStops();
    connectEntryFields();
    connectDicentricActions();
    connectPaintingControls();
    connectFishActions();
    connectResultMenu();
    connectPlots();
}

QList<ResultLabel *> TForm1::resultLabels() const {
    return {
        LabelFgUDic,       LabelFgDic,    LabelFgLDic,       LabelDU2dic,      LabelD2dic,
        LabelDL2dic,       LabelFPValue,  LabelKValue,       LabelCRTValue,    LabelFfLower,
        LabelFf2,          LabelFfUpper,  LabelFgL,          LabelFg2,         LabelFgU,
        LabelDL2,          LabelD2,       LabelDU2,          LabelKValuemulti, LabelCRTValueMulti,
        LabelFfLowermulti, LabelFf2multi, LabelFfUppermulti, LabelFgLmulti,    LabelFg2multi,
        LabelFgUmulti,     LabelDL2multi, LabelD2multi,      LabelDU2multi};
}

char TForm1::decimalSeparator() const {
    return QLocale().decimalPoint() == QStringLiteral(".") ? '.' : ',';
}

QString TForm1::FormatData(double x, int n) const {
    return fromStd(karvela::FormatData(x, n, decimalSeparator()));
}

QString TForm1::ResultText(double x) const {
    return fromStd(karvela::ResultText(x, decimalSeparator()));
}

void TForm1::fillDefaultTexts() {
    const Notation notation = notationFor(decimalSeparator());
    const auto fill = [notation](QLineEdit *edit, Parameter parameter) {
        edit->setText(fromStd(defaultText(parameter, notation)));
    };
    fill(Edit3, Parameter::Beta);
    fill(Edit4, Parameter::Alpha);
    fill(Edit5, Parameter::BackgroundFish);
    fill(Edit6, Parameter::Time);
    fill(EditT0, Parameter::Time0);
    fill(Edit3multi, Parameter::Beta);
    fill(Edit4multi, Parameter::Alpha);
    fill(Edit5multi, Parameter::BackgroundFish);
    fill(Edit6multi, Parameter::Time);
    fill(EditT0multi, Parameter::Time0);
    fill(Edit3dic, Parameter::Beta);
    fill(Edit4dic, Parameter::Alpha);
    fill(Edit5dic, Parameter::BackgroundDic);
    fill(Edit6dic, Parameter::Time);
    fill(EditT0dic, Parameter::Time0);
}

void TForm1::MenuItem5Click() {
    close();
}
