// The main window of every program and its only entry point: the entry row
// for a new draw, the choice of formula kind, the evaluation options, the
// history grid and the formula grid. It owns the program's Session and the
// panels that hold its controls (mainPanels.h); its handlers read those
// controls and call the session or the core, and its grids follow the
// session's signals.
#pragma once

#include "app/session.h"
#include "formulas/formulaGrid.h"
#include "history/historyGrid.h"
#include "results/ranking.h"
#include "ui/main/mainPanels.h"

#include <QHash>
#include <QMainWindow>
#include <atomic>
#include <chrono>
#include <functional>

#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

class FileLock;
struct FetchedHistory;
struct OnlineSource;
struct UpdatePlan;
class frmGSGuolv;
class frmErrarr;
class frmErrarrLei;
class frmGSGL;
class frmGsCsArr;
class frmGsbz;
class frmLslb;
class frmDaoru;
struct ImportReading;
class frmXhfw;
class QProgressDialog;
namespace dlg {
class OpenMessage;
}
class frmZoushi;
class frmYilou;
class frmCanshuZs;
class frmTouzhu;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    // Takes over the open connection for the whole run and runs the start-up.
    frmMain(const GameProfile& profile, std::unique_ptr<FormulaDb> formulaDb, QWidget* parent = nullptr);
    ~frmMain() override;

    // Starts the program of `profile`: opens its database in the program
    // folder and runs the main window; returns the exit status.
    static int run(const GameProfile& profile, int argc, char** argv);
    // Holds `folder` for the window's life, opens its database and builds
    // the window; nullptr once the user has been told why it cannot start.
    static std::unique_ptr<frmMain> start(const GameProfile& profile, const QString& folder);

    const GameProfile& profile() const { return m_profile; }
    Session& session() { return *m_session; }
    qint32 selectedIssue() const { return m_selectedIssue; }
    const QString& issueText() const { return m_issueText; }
    // FormulaCount: formulas of the current kind when the formula grid was last listed.
    int formulaCount() const { return m_formulaCount; }
    const std::vector<int>& rowIdx() const { return m_rowIdx; }
    bool showChinese() const { return m_showChinese; }

    // The refresh chain's steps, each a session call whose signal the grids
    // follow: formula grid, history grid with the next issue, evaluation of
    // the current kind.
    void AddGongshi();
    void AddHaoma();
    void QihaoXianshi();
    void Yansuan();
    // Writes the held statistics of EvalTable back into it, renumbering idx.
    void ArrGs();
    // The formula grid's rows again, and its statistics from what is held.
    void AddGongshiZhonglei();
    void AddGongshiCsZhonglei();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Ends the program, the search window first when it is open; that may
    // ask, and "no" keeps both open.
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    // Connects the panels' controls to the handlers.
    void wirePanels();
    void startUp();

    void positionChosen(int k);
    void playChosen();

    // What the window shows of the session's signals.
    void followSession();
    void showKind();
    void showFormulas(const std::vector<FormulaRecord>& formulas);
    void showHistory(const QString& error);
    void showVerification(EvaluationRun& run);
    void showRenumbering(const QString& table, const QHash<int, int>& renumbered);

    // The entry row and the past issue's boxes as in a program without
    // draws: the start issue in both, today's date, no number typed, the
    // next draw chosen. A refresh then proposes the issue after the newest
    // draw, if any.
    void startEntryRowOver();
    bool numberBoxKey(int box, QKeyEvent* key);
    void enterDraw();
    void scrollHistoryToEnd();
    void reformatDateBox();
    void historyMouseUp(Qt::MouseButton button, int row);

    void addTypedFormula();
    // KillMode set by a formula text, shown on the 杀/生 options without
    // running their handlers.
    void takeKillMode(bool kill);
    void tabClicked();
    void chooseKindOfTable(const QString& table);
    formulagrid::Context formulaGridContext() const;
    // The line above the formula grid: how many of the kind's formulas beat
    // chance, from what is held for the kind and mode shown.
    void showChanceLine();

    // Settings menu, evaluation options and documentation buttons
    void updateSetupChecks();
    void setupItemTriggered(const QString& name);
    // mnu3D(index): another official game is served, from its own database,
    // once the user agrees; never while an online update runs.
    void chooseGame(int index);
    // The title names the game served, and so do the other windows' and
    // the messages'.
    void showServedGame();
    // The window after the session opened another game's database: its
    // caption, the entry row as at start-up, and no window left showing
    // results of the other game's data.
    void showGameSwitched();
    void openDocumentation(const QString& key, const QString& what);
    // Command22: the formula search window. The main window waits for it,
    // but for its close box.
    void showSearch();

    // History deletions
    void deleteNewestDraw();
    void deleteAllDraws();
    void deleteDownToIssue();
    void deleteLastDraws();
    // The date box gets the date of the draw after the newest one.
    void followNewestDraw();
    // Reads the history again into its grid, the grid hidden meanwhile.
    void reloadHistoryGrid();
    void afterDeletionByAmount();
    // CompactDb: compacts the database file after a deletion. False when the
    // connection could not be reopened; the program then ends.
    bool CompactDb(const QString& title);

    const GameProfile& m_profile;
    std::unique_ptr<FileLock> m_folderLock; // released after the session's database
    std::unique_ptr<Session> m_session;

    ColumnRange m_highlight;         // positions drawn bold blue at the last refresh
    qint32 m_selectedIssue = 0;      // SelectedIssue
    QString m_issueText;             // IssueText
    int m_formulaCount = 0;          // FormulaCount
    bool m_showChinese = true;       // ShowChinese
    std::vector<int> m_rowIdx;       // RowIdx: idx of formula grid row r at r - 1

    // The window's controls, by what it shows.
    EntryRow m_entry;
    KindChoice m_kindChoice;
    OptionsRow m_options;
    HistoryPanel m_history;
    CommandRows m_commands;
    FormulaPanel m_formulas;

    // ---------------------------------------------------------------- online updates
public:
    // The year the online update takes as the current one (0: the clock's)
    // and the time limit of each page; tests set both.
    void setOnlineClock(int currentYear, std::chrono::milliseconds pageTimeLimit);
    // What a job did, in the sentence the close question says once it has
    // ended ("导入历史号码已完成，新增 24,000 期。"); asked on the job's thread
    // as it ends. Without one the question says that `what` has ended.
    using DoneNote = std::function<QString()>;
    // Runs `job`, the command `what`, off the window's thread under the busy
    // pointer; the window keeps painting but takes no input until the job
    // ends, but for the widgets `reachable` accepts. Its close box asks
    // whether to stop the job, which then sees its `stop` flag raised, and
    // close; a question still open when the job ends says what it did
    // (`doneNote`) and asks only whether to close.
    void runBusy(const QString& what, const std::function<void(const std::atomic<bool>& stop)>& job,
                 const std::function<bool(const QObject*)>& reachable = {}, const DoneNote& doneNote = {});

private:
    // Click of Command21.
    void onlineHistoryUpdate();
    // Loads the pages of `plan` off the window's thread, with a progress
    // window that names the year read and can stop the update before the
    // next page.
    FetchedHistory fetchYears(const OnlineSource& source, const UpdatePlan& plan, const QString& site);
    // The web address stored under `key`, asked for with `prompt` when none
    // is; nullopt when the user cancels or types no http(s) address.
    std::optional<QString> webAddress(const QString& key, const QString& prompt);
    // A failure to reach or read the address stored under `key`: `message`
    // offers to change it, in an input box holding it, and stores the new
    // address, which it returns to be tried at once; nullopt when none is.
    std::optional<QString> offerNewAddress(const QString& message, const QString& title, const QString& key,
                                           const QString& prompt);
    // Asks the job of runBusy() to stop: its stop flag is raised and the
    // update's progress says so.
    void askToStopBusy();
    // runBusy() with `progress` shown meanwhile and within reach: its 停止,
    // close box and Esc ask the job to stop. Kosmar's game choice stays
    // within reach too, to say that it waits for the job's end.
    void runWithProgress(QProgressDialog& progress, const QString& what,
                         const std::function<void(const std::atomic<bool>& stop)>& job,
                         const DoneNote& doneNote = {});
    // runWithProgress() with a progress window of its own, for work of
    // unknown length: titled `what`, saying `label`.
    // The window shows over `over`, else over the main window.
    void runStoppable(const QString& what, const QString& label,
                      const std::function<void(const std::atomic<bool>& stop)>& job, QWidget* over = nullptr,
                      const DoneNote& doneNote = {});
    // runStoppable() for work that counts its steps: `job` tells the bar
    // the steps done of all through the function it is handed.
    using StepsDone = std::function<void(int done, int total)>;
    void runCounted(const QString& what, const QString& label,
                    const std::function<void(const std::atomic<bool>& stop, const StepsDone& steps)>& job,
                    const DoneNote& doneNote = {});
    // The main window's close while a job runs: asks whether to stop it and
    // close once it has ended, or, once it has, whether to close; true when
    // the user agreed.
    bool closeWhileBusy();
    // The job of run `run` of runBusy() has ended, having done what `said`
    // says: a close question open meanwhile says so.
    void busyEnded(int run, const QString& said);
    // The close question once the job has ended: what it did, then whether
    // to close.
    QString closeAfterWorkQuestion() const;
    // After runBusy(): when the user asked to close meanwhile, the window
    // closes next and the command should end without its messages.
    bool closingAfterBusy();

    bool m_busyOffThread = false; // a job runs off the window's thread
    std::atomic<bool> m_stopAsked = false; // raised on the window's thread, read by the job's
    bool m_closeWhenDone = false;
    QString m_busyWhat; // the command runBusy() runs, for the close question
    int m_busyRun = 0;  // counts the runs of runBusy(), so that a late end is told of its own run only
    std::optional<QString> m_busyDone;           // what the job said as it ended; nullopt while it runs
    dlg::OpenMessage* m_closeQuestion = nullptr; // the close question, while it is open
    int m_onlineYear = 0;
    std::chrono::milliseconds m_pageTimeLimit{30000};

    // Online formula update
    // Click of cmdGsgx.
    void onlineFormulaUpdate();

    // Formula files, selection and filter
public:
    // ClickedIdx: the idx of the formula grid row of the last right click, 0
    // when that row held no formula.
    int clickedIdx() const { return m_clickedIdx; }

private:
    void importFormulaFile();                       // Command10
    // After the import or the online update stored a file's formulas: the
    // mode of the file's last 下期-form line, and the kind listed anew.
    void showReadFormulas(bool killMode);
    void exportAllKinds();                          // Command11
    void exportGrid();                              // Command20
    void exportGridWorkbook();                      // mnuExl
    void finishExport(const Expected<QString>& written);
    void openExported(const QString& path);
    void formulaGridMouseUp(Qt::MouseButton button, int row, int col);
    void invertChoice();                            // Command5
    void chooseAllFormulas();                       // Command8
    void clearAllFormulaTables();                   // Command2
    void deleteClickedFormula(bool choiceMoves);    // mnuDelGS, mnuDelLst
    void deleteFormulasByChoice(bool chosen);       // mnuDelXzGS, mnuDelNXzGS
    void showAfterDeletion(const Expected<int>& deleted, bool keepChoice);
    void showFormulaFilter();                       // Command7

    int m_clickedIdx = 0;
    frmGSGuolv* m_filterWindow = nullptr;
    QPointer<frmGSGL> m_search; // while it is open

    // ---- Calculate: votes and ranking windows
private:
    // Command23's Click: the dispatch to the eight vote procedures.
    void Command23Click();
    // frmGsCsArr shown modal; the close box unloads it.
    void showBestSettings();
    // FormActivate, Show and Command2 of the ranking window of the run;
    // after a past issue's run, the window sets its ranking against the
    // draw that run names.
    void handOverVotes(bool byPosition, bool chosen);
    std::vector<QStringList> detailedListRows() const;

    QPointer<frmGsCsArr> m_frmGsCsArr;
    QPointer<frmErrarr> m_frmErrarr;
    QPointer<frmErrarrLei> m_frmErrarrLei;
    // History-grid result columns, their pages, and the history exports
public:
    // The paged verification of the page whose first formula is `first`.
    void YansuanA(int first);
    // First formulas of the pages verified since the window was built (tests).
    const std::vector<int>& pageRuns() const { return m_pageRuns; }

private:
    void Check1Click();
    void HScroll1Change();
    void runPage(int first, const std::vector<FormulaRecord>& formulas);
    void cmdLsdcTxtClick();
    void cmdDcexlClick();

    // The history import: a file chosen (cmdDaoru, mnuDaoru) or dropped on
    // the history grid, or the clipboard (mnuNiantie), shown in the preview,
    // then stored off the window's thread.
    void importHistoryFile(const QString& path = QString());
    void importClipboard();
    // Drags of one local file over the history grid, and its drop.
    bool historyDrop(QEvent* event);
    // Whether the database can take the draws, found before a file is read;
    // the user told why not.
    bool canStoreImport();
    void previewAndStore(frmDaoru& preview);
    // How the preview reads its sources: apart from the window's thread with
    // the shared progress window and its 停止.
    std::function<bool(QWidget*, const QString&, const std::function<void(const std::atomic<bool>&)>&)>
    importReading();
    void storeImported(const ImportReading& reading, bool replaceConflicts);

    int m_resultPage = 0; // first formula of the page shown; 0: the full run's columns
    std::vector<int> m_pageRuns;

    // Per-issue vote list, formula grid sorting and calculation steps
public:
    // StepFormula and StepFormulaCN: the formula the calculation steps show.
    const QString& stepFormula() const { return m_stepFormula; }
    const QString& stepFormulaCN() const { return m_stepFormulaCN; }

private:
    void Command12Click();          // the per-issue vote list
    void formulaGridDblClick();     // MSFlexGrid2's DblClick: the sort
    void mnuCulateClick();          // the calculation steps of ClickedIdx

    QString m_stepFormula;
    QString m_stepFormulaCN;
    QPointer<frmLslb> m_frmLslb;
    QPointer<frmXhfw> m_frmXhfw;
    QPointer<frmGsbz> m_frmGsbz;

    // The trend windows: each opened once and brought forward after.
private:
    void showTrendChart();  // mnuZoushi
    void showOmissions();   // mnuYilou
    void showParamTrend();  // mnuCanshuZs

    QPointer<frmZoushi> m_frmZoushi;
    QPointer<frmYilou> m_frmYilou;
    QPointer<frmCanshuZs> m_frmCanshuZs;

    // 投注缩水, opened once and brought forward after; a ranking window's
    // 缩水 opens it with the ranking's verdicts.
private:
    void showBets();
    void shrinkRanking(const QString& kindTable, const RankingList& list, bool kill);

    QPointer<frmTouzhu> m_frmTouzhu;
};
