/*
 * Runs the program's main window: it checks the game's profile, opens the folder with its
 * database, builds the panels and joins them to a Session. Control goes round in a loop: a click
 * or key calls a handler, the handler asks the session to change or refresh, and the session's
 * signals call the show methods that write the grids. The history grid computes its cells on
 * demand from the session, while the formula grid is filled and then updated through m_rowIdx,
 * which ties formulas to rows. For that reason formulas must be listed before statistics are
 * written into their rows. Options set by code rather than by the user are mostly wrapped in
 * signal blockers, so that they do not start a refresh of their own.
 */
#include "ui/main/frmMain.h"

#include "app/programFolder.h"
#include "app/settingsMenu.h"
#include "evaluation/formulaLineReader.h"
#include "evaluation/runDisplay.h"
#include "evaluation/verify.h"
#include "history/dateText.h"
#include "history/derive.h"
#include "history/entry.h"
#include "history/issue.h"
#include "model/profileValidation.h"
#include "platform/widgets/busyPointer.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/flexGrid.h"
#include "platform/widgets/qtTranslations.h"
#include "platform/widgets/screenFit.h"
#include "platform/widgets/wheelHook.h"
#include "ui/bets/frmTouzhu.h"
#include "ui/main/frmShuoming.h"
#include "ui/search/frmGSGL.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QVBoxLayout>

// The order matters: the session is made first because building and wiring use it, the widgets
// must exist before the session's signals can write to them, and startUp() comes last because its
// refresh relies on both.
frmMain::frmMain(const GameProfile& profile, std::unique_ptr<FormulaDb> formulaDb, QWidget* parent)
    : QMainWindow(parent), m_profile(profile),
      m_session(std::make_unique<Session>(profile, std::move(formulaDb))) {
    setObjectName(QStringLiteral("frmMain"));
    showServedGame();
    HookWheel(this);
    buildWindow();
    followSession();
    startUp();
}

frmMain::~frmMain() = default;

void frmMain::showServedGame() {
    const QString caption = m_profile.mainCaption(m_session->servedGame());
    setWindowTitle(caption);
    // Every other window's title and every message's ends in it, so that
    // they too name the game served.
    QApplication::setApplicationDisplayName(caption);
}

// Closing can be refused twice, by work still running and by a search window that will not close.
// The bets window is closed after both checks, so a refused exit leaves it open.
void frmMain::closeEvent(QCloseEvent* event) {
    // An update closes the window itself once it has stopped.
    if (m_busyOffThread) {
        // The request is passed on to the running work and this close event is dropped; the window
        // must outlive work that still uses it.
        closeWhileBusy();
        event->ignore();
        return;
    }
    if (m_search && m_search->isVisible() && !m_search->closeForExit()) {
        event->ignore();
        return;
    }
    // 投注缩水 keeps what it holds as it closes.
    if (m_frmTouzhu) m_frmTouzhu->close();
    QMainWindow::closeEvent(event);
}

// Returns 1 when start() gives no window, otherwise the event loop's result. The application
// object is made first because start() may show message boxes, and being declared before the
// window it is also destroyed after it.
int frmMain::run(const GameProfile& profile, int argc, char** argv) {
    QApplication app(argc, argv);
    installQtTranslations(app);
    QApplication::setApplicationName(profile.settingsApp);
    // A first name for messages shown before a window exists; the constructor replaces it with the
    // caption of the game served.
    QApplication::setApplicationDisplayName(profile.windowCaption());
    const std::unique_ptr<frmMain> window = start(profile, programFolder());
    if (!window) return 1;
    window->show();
    return app.exec();
}

// Gives the window, or null after telling the user why. The profile is checked before the folder
// is opened, and the folder before the window is built, so a failure at either step leaves no
// window behind.
std::unique_ptr<frmMain> frmMain::start(const GameProfile& profile, const QString& folder) {
    // A profile the shared code cannot serve soundly never touches the folder.
    if (const QStringList faults = validate(profile); !faults.isEmpty()) {
        const QString text = QStringLiteral("程序的游戏定义有误，无法启动：\n%1").arg(faults.join(QLatin1Char('\n')));
        // The faults go to the log as well as to the message box.
        qCritical("%s", qPrintable(text));
        dlg::MsgBox(text, dlg::Buttons::OK, dlg::Icon::Critical, profile.windowCaption());
        return nullptr;
    }
    Expected<HeldFolder> held = openProgramFolder(folder, profile);
    if (!held) {
        // Without its database the program could only lose what the user types.
        dlg::MsgBox(held.error(), dlg::Buttons::OK, dlg::Icon::Critical, profile.windowCaption());
        return nullptr;
    }
    auto window = std::make_unique<frmMain>(profile, std::move(held->database));
    // The window keeps the folder's lock for as long as it lives; until this line `held` has kept
    // it, so there is no gap while the window is being built.
    window->m_folderLock = std::move(held->lock);
    return window;
}

// ---------------------------------------------------------------- building

void frmMain::buildWindow() {
    // Builds the panels from top to bottom of the left column, then the history grid at the right.
    // The trend items need the entry row already built, and wirePanels() needs the widgets of all
    // the panels, so it follows them.
    auto* central = new QWidget(this);
    auto* main = new QHBoxLayout(central);
    auto* left = new QVBoxLayout;
    left->addWidget(m_entry.build(this, m_profile));
    left->addWidget(m_kindChoice.build(this, m_profile));
    left->addWidget(m_options.build(this, m_profile));
    left->addWidget(m_history.buildSwitch(central));
    left->addWidget(m_history.buildExportRow(this));
    left->addWidget(m_commands.buildSettingsRow(this));
    auto* calculate = new QHBoxLayout;
    calculate->addWidget(m_commands.buildCalculateButton(this));
    calculate->addWidget(m_commands.buildPastResultsButton(this), 1);
    left->addLayout(calculate);
    left->addWidget(m_formulas.build(this, this), 1);
    // The formula grid takes the width the window gains; the history grid
    // keeps what shows its issues and numbers.
    main->addLayout(left, 1);
    main->addLayout(m_history.buildGrid(central), 0);
    setCentralWidget(central);
    m_history.buildMenu(this);
    m_history.addTrendItems(m_entry);
    m_commands.buildSetupMenu(this, m_profile);
    wirePanels();
    // The rows above the formula grid are kept low, so that at 1366 x 768 it
    // still shows a good many formulas.
    openOnScreen(this, QSize(1360, 820));
}

void frmMain::wirePanels() {
    // Entry row
    const EntryRow& entry = m_entry;
    // Text4 is null in a game without a date box, and later uses of it test for that or run from
    // its own events.
    if (entry.Text4) entry.Text4->installEventFilter(this);
    for (int i = 1; i <= m_profile.positions; ++i)
        entry.txtIpt[size_t(i)]->installEventFilter(this);
    // textChanged also fires when the program sets the box, so m_issueText follows the next issue
    // filled in by QihaoXianshi() as well as typing.
    connect(entry.Text1, &QLineEdit::textChanged, this, [this](const QString& text) { m_issueText = text; });
    connect(entry.Command21, &QPushButton::clicked, this, &frmMain::onlineHistoryUpdate);
    connect(entry.cmdGsgx, &QPushButton::clicked, this, &frmMain::onlineFormulaUpdate);
    connect(entry.mnuZoushi, &QAction::triggered, this, &frmMain::showTrendChart);
    connect(entry.mnuYilou, &QAction::triggered, this, &frmMain::showOmissions);
    connect(entry.mnuCanshuZs, &QAction::triggered, this, &frmMain::showParamTrend);

    // Kind choice
    for (int k = 1; k < int(m_kindChoice.optXing.size()); ++k)
        connect(m_kindChoice.optXing[size_t(k)], &QRadioButton::toggled, this, [this, k](bool on) {
            // toggled fires for the button going off as well as for the one going on. Acting on
            // the latter gives one refresh per change, and lets setChecked() from code choose a
            // position just as a click does.
            if (on) positionChosen(k);
        });
    for (QRadioButton* play : m_kindChoice.opTDG)
        if (play)
            connect(play, &QRadioButton::toggled, this, [this](bool on) {
                // As with the positions, the button going off is ignored, so a change of play is
                // handled once.
                if (on) playChosen();
            });

    // Evaluation options
    m_options.Text3->installEventFilter(this);
    // One button of the pair is enough: it reports true when it is chosen and false when the other
    // one takes over, so both directions arrive here.
    connect(m_options.Option2[0], &QRadioButton::toggled, this, [this](bool kill) {
        // The grids show the new mode's formulas with their statistics, and
        // its best walks find them stored.
        m_session->setKillMode(kill);
        const BusyPointer busy;
        m_history.MSFlexGrid1->hide();
        m_session->refreshAll();
        m_history.MSFlexGrid1->show();
    });
    connect(m_options.Option6[1], &QRadioButton::toggled, this,
            [this](bool on) { chooseSelectedMethod(m_session->store(), m_session->settings(), on); });

    // History panel
    const HistoryPanel& history = m_history;
    // Qt sends toggled before clicked, so the session knows the new state by the time Check1Click
    // runs. Setting the box from code reaches the session but not Check1Click.
    connect(history.Check1, &QCheckBox::toggled, m_session.get(), &Session::setResultColumnsShown);
    connect(history.Check1, &QCheckBox::clicked, this, &frmMain::Check1Click);
    connect(history.cmdLsdcTxt, &QPushButton::clicked, this, &frmMain::cmdLsdcTxtClick);
    connect(history.cmdDcexl, &QPushButton::clicked, this, &frmMain::cmdDcexlClick);
    // The lambda drops the checked flag that clicked carries, so it cannot be taken for an
    // argument of importHistoryFile().
    connect(history.cmdDaoru, &QPushButton::clicked, this, [this] { importHistoryFile(); });
    connect(history.mnuDaoru, &QAction::triggered, this, [this] { importHistoryFile(); });
    connect(history.mnuNiantie, &QAction::triggered, this, &frmMain::importClipboard);
    // A file dropped on the grid is imported.
    history.MSFlexGrid1->viewport()->setAcceptDrops(true);
    // Drag and drop events arrive at the grid's viewport rather than at the grid itself, so the
    // filter sits there and eventFilter() compares against it.
    history.MSFlexGrid1->viewport()->installEventFilter(this);
    // The grid stores no history texts: each cell is worked out when asked for, from the session's
    // history and m_highlight. Whoever changes either of them must refresh the grid's model, as
    // showHistory() does.
    history.MSFlexGrid1->gridModel()->setCellProvider([this](int row, int col) {
        const HistoryGridCell c =
            historyGridCell(m_profile, m_session->historyByIssue(), m_highlight, row, col);
        FlexGridModel::CellValue v;
        // On a result page the headers right of the drawn numbers come from the page. The issue is
        // column 0 and the numbers are 1 to P, so with five positions column 6 is the page's
        // column 0 and column 7 its column 1.
        v.text = row == 0 && m_resultPage > 0 && col > m_profile.positions
                     ? pageColumnHeader(m_resultPage, col - m_profile.positions - 1)
                     : c.text;
        v.foreColor = c.foreColor;
        v.bold = c.bold;
        return v;
    });
    connect(history.MSFlexGrid1, &FlexGrid::mouseUp, this,
            [this](Qt::MouseButton button, int row, int) { historyMouseUp(button, row); });
    connect(history.HScroll1, &QScrollBar::valueChanged, this, &frmMain::HScroll1Change);
    connect(history.mnuDcls, &QAction::triggered, this, &frmMain::cmdDcexlClick);
    connect(history.mnuDlAll, &QAction::triggered, this, &frmMain::deleteAllDraws);
    connect(history.mnuDlzd, &QAction::triggered, this, &frmMain::deleteDownToIssue);
    connect(history.mnuEszhzd, &QAction::triggered, this, &frmMain::deleteLastDraws);

    // Command rows
    const CommandRows& commands = m_commands;
    connect(commands.Command9, &QPushButton::clicked, this,
            [this] { m_commands.mnuSetup->popup(QCursor::pos()); });
    connect(commands.Command3, &QPushButton::clicked, this, &frmMain::deleteNewestDraw);
    // Key and text are copied into the lambda, because d refers to an element of the loop and the
    // click comes much later.
    for (const CommandRows::Documentation& d : commands.documentation)
        connect(d.button, &QPushButton::clicked, this,
                [this, key = d.key, what = d.what] { openDocumentation(key, what); });
    connect(commands.Command4, &QPushButton::clicked, this,
            [this] { frmShuoming::showFor(m_profile, m_session->historyByIssue(), this); });
    connect(commands.Command23, &QPushButton::clicked, this, &frmMain::Command23Click);
    connect(commands.cmdTouzhu, &QPushButton::clicked, this, &frmMain::showBets);
    connect(commands.Command12, &QPushButton::clicked, this, &frmMain::Command12Click);
    // One handler serves the whole menu; the action's key in the map, copied here, tells it which
    // item was chosen.
    for (auto it = commands.setupActions.cbegin(); it != commands.setupActions.cend(); ++it)
        connect(it.value(), &QAction::triggered, this, [this, name = it.key()] { setupItemTriggered(name); });

    // Formula panel
    const FormulaPanel& formulas = m_formulas;
    connect(formulas.Command1, &QPushButton::clicked, this, &frmMain::addTypedFormula);
    // Every click toggles the display, whichever tab it hits.
    connect(formulas.TabStrip1, &QTabBar::tabBarClicked, this, [this](int) { tabClicked(); });
    connect(formulas.MSFlexGrid2, &FlexGrid::mouseUp, this, &frmMain::formulaGridMouseUp);
    connect(formulas.MSFlexGrid2, &FlexGrid::cellDoubleClicked, this,
            [this](int, int) { formulaGridDblClick(); });
    connect(formulas.Command10, &QPushButton::clicked, this, &frmMain::importFormulaFile);
    connect(formulas.Command11, &QPushButton::clicked, this, &frmMain::exportAllKinds);
    connect(formulas.Command20, &QPushButton::clicked, this, &frmMain::exportGrid);
    connect(formulas.Command7, &QPushButton::clicked, this, &frmMain::showFormulaFilter);
    connect(formulas.Command5, &QPushButton::clicked, this, &frmMain::invertChoice);
    connect(formulas.Command8, &QPushButton::clicked, this, &frmMain::chooseAllFormulas);
    connect(formulas.Command2, &QPushButton::clicked, this, &frmMain::clearAllFormulaTables);
    connect(formulas.Command22, &QPushButton::clicked, this, &frmMain::showSearch);
    connect(formulas.mnuExl, &QAction::triggered, this, &frmMain::exportGridWorkbook);
    connect(formulas.mnuCulate, &QAction::triggered, this, &frmMain::mnuCulateClick);
    // This and the three items below share two handlers; the flag tells the handler which of the
    // two menu items called it.
    connect(formulas.mnuDelGS, &QAction::triggered, this, [this] { deleteClickedFormula(true); });
    connect(formulas.mnuDelXzGS, &QAction::triggered, this, [this] { deleteFormulasByChoice(true); });
    connect(formulas.mnuDelLst, &QAction::triggered, this, [this] { deleteClickedFormula(false); });
    connect(formulas.mnuDelNXzGS, &QAction::triggered, this, [this] { deleteFormulasByChoice(false); });
}

// ---------------------------------------------------------------- start-up

void frmMain::startUp() {
    // Brings the widgets to the stored settings and the starting texts before the first refresh,
    // which then overwrites the issue boxes if there is any history.
    updateSetupChecks();
    {
        // Restoring the stored method is not a change of it.
        const QSignalBlocker block0(m_options.Option6[0]);
        const QSignalBlocker block1(m_options.Option6[1]);
        m_options.Option6[m_session->settings().selectedMethod ? 1 : 0]->setChecked(true);
    }
    startEntryRowOver();
    // Setting a box to the text it already has sends no textChanged, so m_issueText is copied here
    // rather than left to the signal.
    m_issueText = m_entry.Text1->text();
    m_history.MSFlexGrid1->hide();
    m_session->refreshAll();
    m_history.MSFlexGrid1->show();
}

// ---------------------------------------------------------------- kind choice

void frmMain::positionChosen(int k) {
    // Runs when a position button turns on, by a click or from chooseKindOfTable(). It keeps the
    // group button enabled only where the position has a group table, then hands position and play
    // to the session.
    const BusyPointer busy;
    if (!m_profile.hasPlays()) {
        // A game without plays has no play buttons to read, so its kind is passed as direct.
        m_session->setKind(k, true);
        return;
    }
    if (!m_profile.hasGroupPlay(k) && !m_kindChoice.opTDG[0]->isChecked()) {
        // The first position has no group table: switching the play runs its
        // own refresh with this position already chosen.
        m_kindChoice.opTDG[1]->setEnabled(false);
        // Checking the direct button fires toggled, which calls playChosen(); that sets the kind,
        // so this method returns at once to avoid refreshing twice.
        m_kindChoice.opTDG[0]->setChecked(true);
        return;
    }
    m_kindChoice.opTDG[1]->setEnabled(m_profile.hasGroupPlay(k));
    m_session->setKind(k, m_kindChoice.opTDG[0]->isChecked());
}

void frmMain::playChosen() {
    // The position is read from the buttons, not passed in, so the call that positionChosen()
    // causes already finds the new position checked.
    const int k = m_kindChoice.chosenOption();
    const BusyPointer busy;
    m_session->setDirectPlay(m_kindChoice.opTDG[0]->isChecked());
    m_session->setKind(k, m_kindChoice.opTDG[0]->isChecked());
}

// ---------------------------------------------------------------- refreshes

void frmMain::followSession() {
    // The ways by which session results reach the window. The handlers write to the panels, so
    // these connections follow buildWindow() and precede the first refresh in startUp().
    connect(m_session.get(), &Session::gameSwitched, this, &frmMain::showGameSwitched);
    connect(m_session.get(), &Session::kindChanged, this, &frmMain::showKind);
    connect(m_session.get(), &Session::formulasListed, this, &frmMain::showFormulas);
    connect(m_session.get(), &Session::historyReloaded, this, &frmMain::showHistory);
    connect(m_session.get(), &Session::verified, this, &frmMain::showVerification);
    connect(m_session.get(), &Session::formulasRenumbered, this, &frmMain::showRenumbering);
    connect(m_session.get(), &Session::statisticsNotWritten, this, [](const QString& error) {
        dlg::MsgBox(QStringLiteral("公式统计无法写入数据库：\n") + error, dlg::Buttons::OK,
                    dlg::Icon::Critical, QStringLiteral("写入失败"));
    });
}

formulagrid::Context frmMain::formulaGridContext() const {
    // Gathered anew at each call, because kind, kill mode, display and weighting can change
    // between two writes to the grid.
    const FormulaKind& kind = m_session->kind();
    return {kind.table, kind.caption, m_session->killMode(), m_showChinese,
            m_session->settings().weightedAccuracy, m_profile.calcValueForeColor};
}

void frmMain::AddGongshi() {
    // Asks for the list and fills nothing itself; showFormulas() does that when the session
    // reports formulasListed.
    m_session->listFormulas();
}

void frmMain::showKind() {
    // A kind chosen here already shows; one chosen elsewhere is shown without
    // running these options' own refreshes.
    const FormulaKind& kind = m_session->kind();
    QRadioButton* position = m_kindChoice.optXing[size_t(kind.position)];
    // The buttons these uncheck report only that, which no handler acts on.
    const QSignalBlocker b1(position);
    position->setChecked(true);
    QRadioButton* play = m_kindChoice.opTDG[kind.direct ? 0 : 1];
    // A game without plays has no button here and needs nothing more.
    if (!play) return;
    const QSignalBlocker b2(play);
    play->setChecked(true);
    // The play was set with its signals blocked, so the group button's enabled state has to be
    // brought into line here too.
    m_kindChoice.opTDG[1]->setEnabled(m_profile.hasGroupPlay(kind.position));
}

void frmMain::showFormulas(const std::vector<FormulaRecord>& formulas) {
    // Kept for showHistory(), whose layout depends on the number of formulas, and for the scroll
    // test in AddGongshiCsZhonglei().
    m_formulaCount = int(formulas.size());
    m_formulas.MSFlexGrid2->hide();
    // fill() gives the new link between formulas and grid rows. Later writes of statistics go
    // through m_rowIdx, so it must be replaced whenever the rows are.
    m_rowIdx = formulagrid::fill(*m_formulas.MSFlexGrid2->gridModel(), m_profile, formulaGridContext(),
                                 formulas, m_session->formulaState());
    // The rows show no statistics until the next verification or showing.
    m_formulas.lblChance->clear();
    m_formulas.MSFlexGrid2->show();
    // A list long enough to need scrolling is shown at its end.
    if (m_formulas.MSFlexGrid2->rows() >= formulagrid::kScrollRows - 1)
        m_formulas.MSFlexGrid2->setTopRow(m_formulas.MSFlexGrid2->rows() - 1);
}

// Refills the grid from the session's current formulas by refillRows() instead of a whole fill(),
// and takes the new row index from it. The chance line is left as it stands.
void frmMain::AddGongshiZhonglei() {
    const std::vector<FormulaRecord> formulas = m_session->currentFormulas();
    m_formulaCount = int(formulas.size());
    m_formulas.MSFlexGrid2->hide();
    m_rowIdx = formulagrid::refillRows(*m_formulas.MSFlexGrid2->gridModel(), formulaGridContext(), formulas,
                                       m_session->formulaState());
    m_formulas.MSFlexGrid2->show();
    if (m_formulas.MSFlexGrid2->rows() >= formulagrid::kScrollRows - 1)
        m_formulas.MSFlexGrid2->setTopRow(m_formulas.MSFlexGrid2->rows() - 1);
}

// Writes statistics the session already holds into rows already listed, without running a
// verification. It needs an m_rowIdx that fits the grid, so the formulas must have been listed
// before.
void frmMain::AddGongshiCsZhonglei() {
    const std::vector<FormulaRecord> formulas = m_session->currentFormulas();
    m_formulaCount = int(formulas.size());
    // The calculated values must be ready before the next step copies the held state into the
    // rows.
    m_session->computeCalcValues(formulas);
    formulagrid::writeHeldStatistics(*m_formulas.MSFlexGrid2->gridModel(), formulaGridContext(), m_rowIdx,
                                     m_session->formulaState());
    showChanceLine();
    m_formulas.MSFlexGrid2->show();
    if (m_formulaCount >= formulagrid::kScrollRows)
        m_formulas.MSFlexGrid2->setTopRow(m_formulas.MSFlexGrid2->rows() - 1);
}

void frmMain::Yansuan() {
    const BusyPointer busy;
    m_session->verify();
}

// Shows one run in both grids: statistics go to the formula rows found through m_rowIdx, and the
// results to the columns of the history grid. The chance line comes last because it reads the
// state that goes with those rows.
void frmMain::showVerification(EvaluationRun& run) {
    writeFormulaRows(*m_formulas.MSFlexGrid2->gridModel(), run, m_rowIdx, m_session->kind().table,
                     m_session->killMode(), m_session->formulaState());
    showResultColumns(*m_history.MSFlexGrid1->gridModel(), run);
    showChanceLine();
}

void frmMain::showChanceLine() {
    m_formulas.lblChance->setText(formulagrid::chanceLine(formulaGridContext(), m_rowIdx, m_session->formulaState()));
}

void frmMain::ArrGs() {
    m_session->writeBackStatistics();
}

void frmMain::showRenumbering(const QString& table, const QHash<int, int>& renumbered) {
    // Formulas of another table have no rows in this grid, so their new numbers do not concern
    // m_rowIdx.
    if (table != m_session->kind().table) return;
    // The listed formulas follow their new numbers.
    formulagrid::renumberRows(*m_formulas.MSFlexGrid2->gridModel(), m_rowIdx, renumbered);
}

void frmMain::tabClicked() {
    m_showChinese = !m_showChinese;
    // The tab is set from the flag, whichever one was hit: tab 0 while m_showChinese is true, tab
    // 1 otherwise. The list is then asked for again, since the formulas' display depends on the
    // flag.
    m_formulas.TabStrip1->setCurrentIndex(m_showChinese ? 0 : 1);
    AddGongshi();
}

void frmMain::AddHaoma() {
    m_session->reloadHistory();
}

void frmMain::showHistory(const QString& error) {
    // Until the history can be read again, the one shown stays and nothing is verified.
    if (!error.isEmpty())
        dlg::MsgBox(QStringLiteral("无法读取历史记录：\n") + error, dlg::Buttons::OK, dlg::Icon::Critical);
    // Worked out before the grid is refreshed, because the cell provider colours its cells from
    // m_highlight.
    m_highlight = highlightedColumns(m_profile, m_session->kind().position, m_session->kind().direct);

    // The layout depends on the number of draws, the number of formulas and whether result columns
    // are wanted, so m_formulaCount must be up to date by now.
    const HistoryGridLayout layout = historyGridLayout(m_profile, m_session->historyByIssue().count(),
                                                       m_formulaCount, m_history.Check1->isChecked());
    m_history.MSFlexGrid1->setRedraw(false);
    // Back to the plain layout's headers; otherwise the cell provider would go on putting a result
    // page's headers over the new columns.
    m_resultPage = 0;
    applyHistoryGridLayout(*m_history.MSFlexGrid1->gridModel(), layout);
    m_history.MSFlexGrid1->setRedraw(true);
    // The provider's answers may have changed even where the layout has not, so the cells are
    // asked for again.
    m_history.MSFlexGrid1->gridModel()->refresh();
    // Keeps the columns up to the last drawn number in view when the window is made narrow.
    m_history.MSFlexGrid1->setMinimumWidth(m_history.MSFlexGrid1->fullWidth(m_profile.positions));
    if (m_history.MSFlexGrid1->rows() >= kScrollToEndRows)
        m_history.MSFlexGrid1->setTopRow(m_history.MSFlexGrid1->rows() - 1);
    QihaoXianshi();
}

// Puts the last stored issue in Text3 and the one after it in the entry row. With no history the
// starting issue set by startEntryRowOver() stays, and where no next issue can be worked out Text1
// keeps its text.
void frmMain::QihaoXianshi() {
    const History& history = m_session->historyByIssue();
    if (history.isEmpty()) return;
    m_options.Text3->setText(history.issues().last());
    const QString next = nextIssue(history, m_profile);
    if (!next.isEmpty()) m_entry.Text1->setText(next);
}

// ---------------------------------------------------------------- entry row

void frmMain::startEntryRowOver() {
    // Gives the entry row its values for an empty history: the game's first issue, today's date
    // where there is a date box, and empty number boxes.
    m_entry.Text1->setText(m_profile.startIssue);
    if (m_entry.Text4)
        m_entry.Text4->setText(QDate::currentDate().toString(m_profile.procedures.entry.dateBoxFormat));
    for (int i = 1; i <= m_profile.positions; ++i)
        m_entry.txtIpt[size_t(i)]->clear();
    m_options.Text3->setText(m_profile.startIssue);
    m_options.Option5[0]->setChecked(true);
}

// Watches the boxes and the history grid's viewport. A drop that historyDrop() takes and a digit
// typed in a number box are consumed; the focus rules act and then let the event go on to its
// widget.
bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_history.MSFlexGrid1->viewport() && historyDrop(event)) return true;
    if (watched == m_options.Text3 && event->type() == QEvent::FocusIn) {
        // Going into the issue box chooses the option that belongs to it.
        m_options.Option5[1]->setChecked(true);
    } else if (watched == m_entry.Text4 && event->type() == QEvent::FocusOut) {
        reformatDateBox();
    } else if (event->type() == QEvent::FocusIn && watched == m_entry.txtIpt[1]) {
        // Entering the first number box begins a new draw, so the whole row is emptied.
        // enterDraw() has to work around this when it gives the focus to that box.
        for (int i = 1; i <= m_profile.positions; ++i)
            m_entry.txtIpt[size_t(i)]->clear();
    } else if (event->type() == QEvent::KeyPress) {
        for (int i = 1; i <= m_profile.positions; ++i)
            if (watched == m_entry.txtIpt[size_t(i)]) return numberBoxKey(i, static_cast<QKeyEvent*>(event));
    }
    return QMainWindow::eventFilter(watched, event);
}

// A box takes the entry form's characters, then the focus moves on; the
// last box, once full, stores the draw. A full last box starts afresh.
bool frmMain::numberBoxKey(int box, QKeyEvent* key) {
    const QString typed = key->text();
    const bool digit = typed.size() == 1 && typed[0] >= QLatin1Char('0') && typed[0] <= QLatin1Char('9');
    const int boxChars = m_profile.procedures.entry.boxChars;
    QLineEdit* edit = m_entry.txtIpt[size_t(box)];
    if (box < m_profile.positions) {
        // Other keys, such as Backspace or Tab, go on to the box for their normal effect.
        if (!digit)
            return false;
        // The digit is put in here and the key then reported as handled; passing it on as well
        // would enter it twice.
        edit->insert(typed);
        // With two characters to a box, typing 0 and 7 leaves 07 and moves on after the 7.
        if (edit->text().size() >= boxChars) m_entry.txtIpt[size_t(box) + 1]->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (digit) {
        // Still full means that an earlier draw was not stored. The new digit replaces the text,
        // so with two characters to a box, 12 followed by 3 leaves 3 and waits for one more.
        if (edit->text().size() >= boxChars)
            edit->setText(typed);
        else
            edit->insert(typed);
        if (edit->text().size() >= boxChars) enterDraw();
    }
    // Any key in the last box brings the newest draws into view, whether or not it was a digit.
    scrollHistoryToEnd();
    return digit;
}

// Checks the typed draw, stores it, refreshes the history and makes the row ready for the next
// one. Refusals and write errors return early, with the typed numbers still in the boxes.
void frmMain::enterDraw() {
    if (!m_profile.procedures.deriveDraw) {
        dlg::MsgBox(QStringLiteral("本程序尚不能录入开奖号码，这一期没有保存。"), dlg::Buttons::OK,
                    dlg::Icon::Exclamation, QStringLiteral("无法录入"));
        return;
    }
    // Copied before anything moves the focus, because the copy is also what restores the row after
    // a refusal.
    QStringList boxes;
    for (int i = 1; i <= m_profile.positions; ++i)
        boxes << m_entry.txtIpt[size_t(i)]->text();
    const QString issue = m_entry.Text1->text().trimmed();
    const QString dateText = m_entry.Text4 ? m_entry.Text4->text() : QString();
    if (const auto problem = checkTypedDraw(m_profile, issue, dateText, boxes, m_session->historyByIssue())) {
        dlg::MsgBox(problem->message, dlg::Buttons::OK, dlg::Icon::Exclamation, QStringLiteral("输入有误"));
        // The problem names its box by number: 0 is the issue, -1 the date, and 1 to P the number
        // box at that position.
        QWidget* target = problem->box == 0    ? static_cast<QWidget*>(m_entry.Text1)
                          : problem->box == -1 ? static_cast<QWidget*>(m_entry.Text4)
                                               : static_cast<QWidget*>(m_entry.txtIpt[size_t(problem->box)]);
        target->setFocus(Qt::OtherFocusReason);
        // Box 1 empties the row as it takes the focus; a refused draw keeps it.
        for (int i = 1; i <= m_profile.positions; ++i)
            m_entry.txtIpt[size_t(i)]->setText(boxes[i - 1]);
        return;
    }
    // No date box gives no date; the draw is then stored without one, and the date is not stepped
    // below.
    const std::optional<QDate> date = m_entry.Text4 ? readDateBox(dateText, m_profile) : std::nullopt;
    // The history is refreshed and the boxes are emptied only after the write has succeeded, so
    // after a failure the user can try again without retyping.
    if (const Expected<> stored = m_session->appendDraw(issue, date, boxes); !stored) {
        dlg::MsgBox(QStringLiteral("这一期没有保存：无法写入数据库。\n") + stored.error(), dlg::Buttons::OK,
                    dlg::Icon::Critical, QStringLiteral("保存失败"));
        return;
    }
    {
        const BusyPointer busy;
        m_history.MSFlexGrid1->hide();
        // Showing the reloaded history also puts the next issue in Text1, through showHistory()
        // and QihaoXianshi().
        m_session->refreshHistory();
    }
    // Steps from the date just stored, not from today, so that draws entered in arrears run on
    // from one another.
    if (date) m_entry.Text4->setText(writeDateBox(stepDrawDate(*date, m_profile), m_profile));
    m_entry.txtIpt[1]->setFocus(Qt::OtherFocusReason);
    // The focus rule empties the boxes; do it here too when the window is not active.
    for (int i = 1; i <= m_profile.positions; ++i)
        m_entry.txtIpt[size_t(i)]->clear();
    m_history.MSFlexGrid1->show();
}

void frmMain::scrollHistoryToEnd() {
    if (m_history.MSFlexGrid1->rows() >= kScrollToEndRows)
        m_history.MSFlexGrid1->setTopRow(m_history.MSFlexGrid1->rows() - 1);
}

void frmMain::reformatDateBox() {
    // Rewrites a readable date in the game's form when the box loses the focus; text that does not
    // read as a date stays as typed.
    if (const auto date = readDateBox(m_entry.Text4->text(), m_profile))
        m_entry.Text4->setText(writeDateBox(*date, m_profile));
}

// ---------------------------------------------------------------- history grid

void frmMain::historyMouseUp(Qt::MouseButton button, int row) {
    // Row 0 is the header, and a release outside the rows selects nothing.
    if (row >= 1 && row < m_history.MSFlexGrid1->rows()) {
        m_history.MSFlexGrid1->setCol(0);
        bool ok = false;
        // At most the last ten characters of the issue are read: 2024001 is taken whole, while
        // 20240101001 gives 0240101001 and so 240101001. If they do not form a number that fits,
        // up to 2147483647, m_selectedIssue keeps its former value.
        const qint32 issue = m_history.MSFlexGrid1->textMatrix(row, 0).right(10).toInt(&ok);
        if (ok)
            m_selectedIssue = issue;
    }
    // The selection above is made first, so the menu's commands find the row under the pointer
    // already chosen.
    if (button == Qt::RightButton) m_history.mnuLsgl->popup(QCursor::pos());
}

// ---------------------------------------------------------------- typed formula

void frmMain::takeKillMode(bool kill) {
    // Takes over a mode that came with a formula, without refreshing; that is left to the caller.
    // When the mode already holds there is nothing to do.
    if (m_session->killMode() == kill) return;
    m_session->setKillMode(kill);
    // Checking one button of the pair unchecks the other, so both are blocked. Otherwise
    // Option2[0] would report the change and its handler would run a whole refresh before the
    // caller's own.
    const QSignalBlocker b0(m_options.Option2[0]);
    const QSignalBlocker b1(m_options.Option2[1]);
    m_options.Option2[kill ? 0 : 1]->setChecked(true);
}

// Reads the typed text as a formula, stores it, then shows the kind and mode it belongs to. The
// text is cleared once the formula is stored, so a refused one stays in the box to be corrected.
void frmMain::addTypedFormula() {
    if (m_formulas.Text2->text().isEmpty()) {
        dlg::MsgBox(QStringLiteral("请在左边文本框输入需要添加的公式"), dlg::Buttons::OK, dlg::Icon::None,
                    QStringLiteral("添加公式失败"));
        m_formulas.Text2->setFocus(Qt::OtherFocusReason);
        return;
    }
    const FormulaKind& current = m_session->kind();
    // The current kind and mode go in with the text, but the answer carries its own table and
    // mode, which may differ from them.
    const Expected<TypedFormula> typed =
        readTypedFormula(m_profile, m_session->cache(), m_formulas.Text2->text(),
                         {current.position, current.direct, current.table}, m_session->killMode());
    if (!typed) {
        dlg::MsgBox(typed.error(), dlg::Buttons::OK, dlg::Icon::None, QStringLiteral("无法识别公式"));
        return;
    }
    if (const Expected<> added = m_session->addFormula(*typed); !added) {
        dlg::MsgBox(added.error(), dlg::Buttons::OK, dlg::Icon::Exclamation, QStringLiteral("添加公式失败"));
        return;
    }
    const QString& table = typed->table;
    m_formulas.Text2->clear();
    // Set before either refresh below, so that the list is shown in the mode of the formula just
    // added.
    takeKillMode(typed->formula.bolKill);
    // A formula of another kind makes the window change to that kind. The option buttons refresh
    // as they change, so the refresh at the end is skipped.
    if (table != m_session->kind().table) {
        chooseKindOfTable(table);
        return;
    }
    const BusyPointer busy;
    m_history.MSFlexGrid1->hide();
    m_session->refreshAll();
    m_history.MSFlexGrid1->show();
}

void frmMain::chooseKindOfTable(const QString& table) {
    // The options run their own handlers, each with its refresh.
    if (const KindSpec* kind = m_profile.kindOfTable(table)) {
        // The position goes first, since its handler decides whether the group button is enabled.
        // A button that is already checked reports nothing, so where just the play differs, one
        // refresh runs.
        m_kindChoice.optXing[size_t(kind->option)]->setChecked(true);
        // The play button is null in games without plays; there the position alone makes the
        // choice.
        if (m_kindChoice.opTDG[kind->play]) m_kindChoice.opTDG[kind->play]->setChecked(true);
    }
}
