// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/startup.h"

#include "gui/about/tform2.h"
#include "gui/window/formula_picture.h"
#include "gui/window/tform1.h"

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QIcon>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>

// The icon lives in a static library; nothing else would pull its resources in.
static void registerResources() {
    Q_INIT_RESOURCE(karvela);
}

namespace {
const QString ApplicationTitle =
    QStringLiteral("Karvela 1.0: free software for radiation biological dosimetry");
}

TForm1 *startUp() {
    QApplication::setApplicationName(QStringLiteral("karvela"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.karvela.Karvela"));
    registerResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/karvela.png")));
    // The window was designed in Tahoma, which few Linux desktops have.
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));

    auto *Form1 = new TForm1;
    auto *Form2 = new TForm2(Form1);
    Form2->hide();

    Form1->setWindowTitle(ApplicationTitle);
    Form1->fillDefaultTexts();
    Form1->IsMale = true;
    Form1->IsMaleMulti = true;

    Form1->TabControl1->setTabText(Form1->TabControl1->indexOf(Form1->TabSheet3),
                                   QStringLiteral("Dicentric analysis"));
    Form1->PlotRequestedDic = false;

    Form1->TabControl1->setTabText(Form1->TabControl1->indexOf(Form1->TabSheet1),
                                   QStringLiteral("Single colour FISH translocation analysis"));
    Form1->RadioButton1->setChecked(true);
    Form1->RadioButton2->setChecked(false);
    for (int k : {1, 2, 4})
        Form1->ChromosomeCheckBoxes[k - 1]->setChecked(true);
    Form1->ImageKmale->show();
    Form1->ImageKfemale->hide();
    Form1->PlotRequested = false;

    Form1->TabControl1->setTabText(Form1->TabControl1->indexOf(Form1->TabSheet2),
                                   QStringLiteral("Multicolour FISH tranlocations analysis"));
    Form1->PlotRequestedMulti = false;
    Form1->RadioButton1multi->setChecked(true);
    Form1->RadioButton2multi->setChecked(false);
    Form1->CheckBoxA->setChecked(false);
    Form1->CheckBoxAmulti->setChecked(false);
    Form1->ImageKmaleMulti->show();
    Form1->ImageKfemaleMulti->hide();

    Form1->CreateComponentsMulti();
    Form1->CromosomesCheckValue();
    Form1->CromosomesCheckValueMulti();
    Form1->CheckingBoxA();
    Form1->CheckingBoxAMulti();

    // Designed size, centred, for when the user leaves the maximized state.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = Form1->geometry();
        frame.moveCenter(screen->availableGeometry().center());
        Form1->move(frame.topLeft());
    }
    Form1->showMaximized();
    Form1->TabControl1->setFocus();
    return Form1;
}
