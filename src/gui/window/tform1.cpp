// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/tform1.h"

#include "core/help/help_command.h"
#include "core/messages/messages.h"
#include "gui/about/tform2.h"
#include "gui/assessment/case_assessment_window.h"
#include "gui/calibration/calibration_window.h"
#include "gui/config/config_files.h"
#include "gui/interlab/interlab_window.h"
#include "gui/pages/dicentric_page.h"
#include "gui/pages/fish_page.h"
#include "gui/pages/multi_page.h"
#include "gui/platform/browser_lookup.h"
#include "gui/platform/notation.h"
#include "gui/plot/page_plot.h"
#include "gui/results/result_menu.h"
#include "gui/widgets/page.h"
#include "gui/widgets/window_placement.h"
#include "gui/window/page_report_command.h"

#include <QCloseEvent>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>

using namespace karvela;

// Builds the main window around three analysis pages, each in its own tab, and sends the menu
// commands to the page in front, the About box or one of two analysis windows. The constructor
// makes pages, menus and dialog setups; FormCreate must follow to fill in the texts and long
// captions. The Calibration and Case Assessment windows are made at their first use and kept.
// Coefficients come back from the Calibration window as a page index, so the order dicentric,
// FISH, multicolour is the same wherever pages or sheets are listed.
TForm1::TForm1(QWidget *parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));

    TabControl1 = new QTabWidget(this);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    setCentralWidget(TabControl1);
    // The page control takes focus at start and on a click, but Tab passes it by.
    TabControl1->setFocusPolicy(Qt::ClickFocus);
    // The tab bar is a widget with a focus policy of its own, so setting the one of the tab widget
    // is not enough.
    TabControl1->tabBar()->setFocusPolicy(Qt::ClickFocus);
    // Made before the pages, which each take a reference to it; its QMenu follows in createMenus.
    m_resultMenu = new ResultMenu(this);
    m_dicentric = new TDicentricPage(*m_resultMenu);
    TabSheet3 = makeScrollingPage(QStringLiteral("TabSheet3"), m_dicentric);
    m_fish = new TFishPage(*m_resultMenu);
    TabSheet1 = makeScrollingPage(QStringLiteral("TabSheet1"), m_fish);
    m_multi = new TMultiPage(*m_resultMenu);
    TabSheet2 = makeScrollingPage(QStringLiteral("TabSheet2"), m_multi);
    // The captions stored with the window; start-up gives the long ones.
    TabControl1->addTab(TabSheet3, QStringLiteral("Dicentres"));
    TabControl1->addTab(TabSheet1, QStringLiteral("FISH"));
    TabControl1->addTab(TabSheet2, QStringLiteral("M-FISH"));
    TabControl1->setCurrentWidget(TabSheet3);

    // Needs m_resultMenu, which is given its popup menu at the end of createMenus.
    createMenus();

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

    SaveReportDialog = reportDialog();

    // Tab orders are set once the pages sit in the tab control: moving a
    // page into it would rearrange them again.
    for (AnalysisPage *page : pages())
        page->orderTabStops();
}

TForm1::~TForm1() = default;

void TForm1::closeEvent(QCloseEvent *event) {
    // Each analysis window asks about its own unsaved work; a Cancel in
    // either keeps the program open.
    const auto keepsOpen = [](QWidget *window) {
        // True when the window refused to close. One not yet made or not visible is passed over,
        // so it cannot hold the program open.
        return window && window->isVisible() && !window->close();
    };
    // The Calibration window goes first, and if it stays open the Case Assessment window is not
    // asked at all. If only the second refuses, the first has already been closed while the
    // program goes on.
    if (keepsOpen(m_calibration) || keepsOpen(m_assessment)) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TForm1::createMenus() {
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
    MenuSaveReport =
        item(MenuItem1, QStringLiteral("MenuSaveReport"), QStringLiteral("Save Report As PDF..."));
    MenuItem5 = item(MenuItem1, QStringLiteral("MenuItem5"), QStringLiteral("Exit"));
    // The configuration commands exist but stay unavailable for the whole run.
    MenuItem3->setEnabled(false);
    MenuItem4->setEnabled(false);
    MenuAnalysis = bar->addMenu(QStringLiteral("Analysis"));
    MenuAnalysis->setObjectName(QStringLiteral("MenuAnalysis"));
    MenuCalibrationCurve = item(MenuAnalysis, QStringLiteral("MenuCalibrationCurve"),
                                QStringLiteral("Calibration Curve..."));
    MenuCaseAssessment = item(MenuAnalysis, QStringLiteral("MenuCaseAssessment"),
                              QStringLiteral("Case Assessment..."));
    MenuInterlab = item(MenuAnalysis, QStringLiteral("MenuInterlab"),
                        QStringLiteral("Interlaboratory Comparison..."));
    MenuItem2 = bar->addMenu(QStringLiteral("Help"));
    MenuItem2->setObjectName(QStringLiteral("MenuItem2"));
    MenuItem7 = item(MenuItem2, QStringLiteral("MenuItem7"), QStringLiteral("View help..."));
    MenuItem9 = item(MenuItem2, QStringLiteral("MenuItem9"), QStringLiteral("About Karvela"));
    connect(MenuItem3, &QAction::triggered, this, &TForm1::MenuItem3Click);
    connect(MenuItem4, &QAction::triggered, this, &TForm1::MenuItem4Click);
    connect(MenuItem5, &QAction::triggered, this, &TForm1::MenuItem5Click);
    connect(MenuItem6, &QAction::triggered, this, &TForm1::MenuItem6Click);
    connect(MenuSaveReport, &QAction::triggered, this, &TForm1::MenuSaveReportClick);
    connect(MenuItem7, &QAction::triggered, this, &TForm1::MenuItem7Click);
    connect(MenuItem9, &QAction::triggered, this, &TForm1::MenuItem9Click);
    connect(MenuCalibrationCurve, &QAction::triggered, this, &TForm1::MenuCalibrationCurveClick);
    connect(MenuCaseAssessment, &QAction::triggered, this, &TForm1::MenuCaseAssessmentClick);
    connect(MenuInterlab, &QAction::triggered, this, &TForm1::MenuInterlabClick);

    // The client area below the menu bar has its designed size once the menu
    // bar holds its menus and so knows its height.
    resize(1270, 947 + bar->sizeHint().height());

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    MenuItem8 = item(PopupMenu1, QStringLiteral("MenuItem8"), QStringLiteral("Copy"));
    connect(MenuItem8, &QAction::triggered, this, &TForm1::MenuItem8Click);
    m_resultMenu->setMenu(PopupMenu1);
}

// The position in this array is the page index that useCoefficients receives: 0 dicentric, 1 FISH,
// 2 multicolour. The sheet lists in MenuCalibrationCurveClick and useCoefficients follow the same
// order, so a change here has to be made there too.
std::array<AnalysisPage *, 3> TForm1::pages() const {
    return {m_dicentric, m_fish, m_multi};
}

// All pages get their default texts before any page is prepared. The captions set in between are
// read back later, as page names for the Calibration window and as the page's name in a report, so
// this has to run before either command is used.
void TForm1::FormCreate() {
    for (AnalysisPage *page : pages())
        page->fillDefaultTexts();
    TabControl1->setTabText(TabControl1->indexOf(TabSheet3), QStringLiteral("Dicentric analysis"));
    TabControl1->setTabText(TabControl1->indexOf(TabSheet1),
                            QStringLiteral("Single colour FISH translocation analysis"));
    TabControl1->setTabText(TabControl1->indexOf(TabSheet2),
                            QStringLiteral("Multicolour FISH tranlocations analysis"));
    for (AnalysisPage *page : pages())
        page->prepare();
}

QList<ResultLabel *> TForm1::resultLabels() const {
    QList<ResultLabel *> labels;
    for (const AnalysisPage *page : pages())
        labels += page->resultLabels();
    return labels;
}

char TForm1::decimalSeparator() const {
    // The namespace has to be written out: without it the name would find this method itself, and
    // the call would recurse without end.
    return karvela::decimalSeparator();
}

QString TForm1::FormatData(double x, int n) const {
    return localFormatData(x, n);
}

QString TForm1::ResultText(double x) const {
    return localResultText(x);
}

// The FISH page's last calculation and its background; only from that page.
void TForm1::MenuItem4Click() {
    if (TabControl1->currentWidget() != TabSheet1)
        return;
    const TFishPage::State &s = m_fish->state;
    saveConfigFile(this, SaveDialog1, {s.Aberrations, s.Cells, s.Beta, s.Alpha, s.A});
}

void TForm1::MenuItem3Click() {
    const auto values = openConfigFile(this, OpenDialog1);
    // Without values the FISH page's state stays as it was; otherwise the same five values that
    // MenuItem4Click saves are replaced together.
    if (!values)
        return;
    TFishPage::State &s = m_fish->state;
    s.Aberrations = values->aberrations;
    s.Cells = values->cells;
    s.Beta = values->beta;
    s.Alpha = values->alpha;
    s.A = values->a;
}

void TForm1::MenuItem5Click() {
    // Goes through closeEvent, so Exit asks about unsaved work just as the window's close button
    // does.
    close();
}

const AnalysisPage &TForm1::pageInFront() const {
    const QWidget *sheet = TabControl1->currentWidget();
    // The casts give the branches a common type, since neither page class converts to the other.
    // Any sheet that is not FISH or multicolour, even none, yields the dicentric page.
    return sheet == TabSheet1   ? static_cast<const AnalysisPage &>(*m_fish)
           : sheet == TabSheet2 ? static_cast<const AnalysisPage &>(*m_multi)
                                : *m_dicentric;
}

void TForm1::MenuItem6Click() {
    // Set at each use, because SavePictureDialog1 is public and may have been changed since the
    // constructor filled it.
    SavePictureDialog1.folderMustExist = true;
    savePlotAsPicture(this, SavePictureDialog1, *pageInFront().plotPicture());
}

void TForm1::MenuSaveReportClick() {
    // The report carries the tab's caption as it reads now, for example "Dicentric analysis" once
    // FormCreate has run.
    savePageReport(this, pageInFront(), TabControl1->tabText(TabControl1->currentIndex()),
                   SaveReportDialog);
}

void TForm1::MenuItem7Click() {
    openHelpPage(EnglishHelpPath);
}

void TForm1::MenuItem8Click() {
    m_resultMenu->copySelected();
}

// The box is not modal: the main window stays usable while it is open, and
// choosing the command again only brings it to the front.
void TForm1::MenuItem9Click() {
    // No member holds the About box. It is found by its objectName among this window's children,
    // where startUp puts it; without one the command does nothing.
    auto *about = findChild<TForm2 *>(QStringLiteral("Form2"));
    if (!about)
        return;
    about->show();
    about->raise();
    about->activateWindow();
}

void TForm1::MenuCalibrationCurveClick() {
    // The window is made once and the pointer is not reset when it closes, so it must survive
    // being closed. Connecting inside this block keeps one choice of coefficients from reaching
    // useCoefficients several times.
    if (!m_calibration) {
        QStringList pageNames;
        // Same order as pages(), so that a name's position in the list is the index
        // useCoefficients expects: the second name, from TabSheet1, stands for index 1, the FISH
        // page.
        for (QWidget *sheet : {TabSheet3, TabSheet1, TabSheet2})
            pageNames << TabControl1->tabText(TabControl1->indexOf(sheet));
        m_calibration = new TCalibrationWindow(pageNames, this);
        connect(m_calibration, &TCalibrationWindow::coefficientsChosen, this,
                &TForm1::useCoefficients);
        // Placed at creation and before it is first shown; opening it again does not centre it
        // anew over the main window.
        placeOver(m_calibration, this);
    }
    m_calibration->show();
    m_calibration->raise();
    m_calibration->activateWindow();
}

void TForm1::openCalibrationCurve(const QString &fileName) {
    // Comes first because it makes the window if there is none yet, so m_calibration can be used
    // on the next line.
    MenuCalibrationCurveClick();
    m_calibration->openCurve(QDir::current().absoluteFilePath(fileName));
}

void TForm1::MenuCaseAssessmentClick() {
    if (!m_assessment) {
        // The Calibration window's fit as it is when the user asks for it.
        m_assessment = new TCaseAssessmentWindow(
            [this]() -> std::optional<karvela::CalibrationCurve> {
                // Run each time the assessment window calls it, not when that window is made, so a
                // Calibration window opened later is still found. Before there is one the answer
                // is an empty optional.
                return m_calibration ? m_calibration->curve() : std::nullopt;
            },
            this);
        placeOver(m_assessment, this);
    }
    m_assessment->show();
    m_assessment->raise();
    m_assessment->activateWindow();
}

void TForm1::MenuInterlabClick() {
    if (!m_interlab) {
        m_interlab = new TInterlabWindow(this);
        placeOver(m_interlab, this);
    }
    m_interlab->show();
    m_interlab->raise();
    m_interlab->activateWindow();
}

// Hands the coefficients to the page of that index and brings its tab to the front. An index
// outside 0 to 2 is ignored without a message.
void TForm1::useCoefficients(int page, double background, double alpha, double beta) {
    const std::array<AnalysisPage *, 3> all = pages();
    // The negative case has to be caught before the cast to std::size_t, which would turn -1 into
    // a huge index.
    if (page < 0 || page >= static_cast<int>(all.size()))
        return;
    AnalysisPage *target = all[static_cast<std::size_t>(page)];
    // A page that returns false leads to the warning, and the tab in front stays as it is. The
    // warning belongs to the Calibration window where there is one, since that is where the user
    // made the choice.
    if (!target->useCoefficients(background, alpha, beta)) {
        platform().showWarning(m_calibration ? static_cast<QWidget *>(m_calibration) : this,
                               QString::fromUtf8(messages::CoefficientTooLong));
        return;
    }
    // Must list the sheets in the order of pages(); otherwise the coefficients would go to one
    // page and another would come to the front.
    QWidget *const sheets[] = {TabSheet3, TabSheet1, TabSheet2};
    TabControl1->setCurrentWidget(sheets[page]);
}
