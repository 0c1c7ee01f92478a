// The state one program's windows share, apart from any window: the
// database connection, the settings and evaluation options, the history, the
// formula state and compiled formulas, the current kind with DirectPlay and
// the kill mode, the vote tallies and the past votes. It runs the refresh
// chains and tells the windows, which follow its signals.
//
// The history is replaced on every reload. Nothing here keeps an engine that
// borrows its columns (ColumnData, Verifier, ChosenVoters): each run builds
// its own from the history as it then is.
#pragma once

#include "app/formulaDb.h"
#include "app/sharedState.h"
#include "evaluation/bestSettings.h"
#include "evaluation/formulaCache.h"
#include "evaluation/formulaLineReader.h"
#include "evaluation/pagedVerify.h"
#include "evaluation/votes.h"
#include "formulas/formulaState.h"
#include "formulas/formulaStore.h"
#include "history/history.h"
#include "model/gameProfile.h"
#include "platform/expected.h"
#include "results/pastVotes.h"
#include "search/searchSession.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SettingsStore;

class Session : public QObject {
    Q_OBJECT
public:
    // Takes over the open connection and reads the evaluation options; the
    // kind is the game's start kind. Nothing is loaded until the first refresh.
    Session(const GameProfile& profile, std::unique_ptr<FormulaDb> formulaDb, QObject* parent = nullptr);
    ~Session() override;

    const GameProfile& profile() const { return m_profile; }
    FormulaDb& formulaDb() { return *m_formulaDb; }
    // The official game whose database is open (an index in the profile's
    // subGames; 0 for a program of one game).
    int servedGame() const { return m_formulaDb->subGame(); }
    // Opens the database of official game `subGame` in place of the one
    // open, stores the game's code as "GsZl", lets go of everything held of
    // the other game's data (history, formula state, votes, the search's
    // finds) and runs refreshAll(). Fails with the message for the user,
    // changing nothing, when that database cannot be opened.
    Expected<> switchGame(int subGame);
    SettingsStore& store() { return *m_store; }
    // The settings menu changes these through the store functions of settingsMenu.h.
    EvalSettings& settings() { return m_settings; }
    const EvalSettings& settings() const { return m_settings; }
    VerifyOptions verifyOptions() const;

    // CurPosition, CurTable and the play that chose them.
    const FormulaKind& kind() const { return m_kind; }
    // DirectPlay: the play as the main window's play buttons or the search
    // window last set it, read by the search and the past-results list. The
    // main window's own calculation and grids follow kind().direct.
    bool directPlay() const { return m_directPlay; }
    void setDirectPlay(bool direct) { m_directPlay = direct; }
    bool killMode() const { return m_killMode; }
    void setKillMode(bool kill) { m_killMode = kill; }

    const History& historyByIssue() const { return m_history; }
    // PrevDraw: the newest draw, position 1 first; zeros for an empty history.
    const std::vector<int>& prevDraw() const { return m_prevDraw; }
    // False while the last reload could not read the history; nothing is
    // verified until it can.
    bool historyReadable() const { return m_historyReadable; }

    FormulaState& formulaState() { return m_formulaState; }
    const FormulaState& formulaState() const { return m_formulaState; }
    FormulaCache& cache() { return m_cache; }
    // EvalTable: the table of the last full verification.
    const QString& evalTable() const { return m_evalTable; }
    // Full verifications run so far (tests).
    int verificationCount() const { return m_verificationCount; }

    // Whether verifications work out the history grid's result columns.
    void setResultColumnsShown(bool shown) { m_resultColumnsShown = shown; }
    ResultDisplay resultDisplay() const { return {m_resultColumnsShown, m_settings.showInCurrent}; }

    const VoteTallies& voteTallies() const { return m_tallies; }
    // CountedFormulas of the last chosen-formula run that reached its ranking window.
    const CountedFormulas& countedFormulas() const { return m_counted; }
    // The last vote run that reached its ranking window.
    const VoteRun& lastVoteRun() const { return m_lastVoteRun; }
    // PickCount: set by every vote run that was not refused, also one that
    // stopped before its ranking window.
    int pickCount() const { return m_pickCount; }
    BestSettings& bestSettings() { return m_bestSettings; }
    const BestSettings& bestSettings() const { return m_bestSettings; }
    // PastIssueCount, PastIssue, PastDraw, PastRank of the last per-issue vote list.
    const PastVotes& pastVotes() const { return m_pastVotes; }

    // The formula search's state, which outlives its window.
    SearchSession& search() { return *m_search; }

    // The formulas of the current kind in the kill mode, in idx order.
    std::vector<FormulaRecord> currentFormulas() const;
    // The formula numbered `idx` among them; none when it is not there.
    std::optional<FormulaRecord> currentFormula(int idx) const;

    // Stores a typed formula at the end of its table and chooses it; fails
    // with the message for the user when it could not be stored. The caller
    // lists the formulas anew.
    Expected<> addFormula(const TypedFormula& typed);

    // The refresh chains. After a change of the history: reload, verify.
    void refreshHistory();
    // After a change of the library or of the mode: list, reload, verify.
    void refreshAll();
    // A new kind (its table from position and play), then refreshAll().
    void setKind(int position, bool direct);
    // JSQS stored and its period taken, then the current kind verified again.
    void setLookback(int choice);

    // Stores a typed draw after the newest one: the numbers of `boxes`, which
    // checkTypedDraw passed, position 1 first, its columns derived from
    // PrevDraw; fails when it could not be stored. The caller runs
    // refreshHistory().
    Expected<> appendDraw(const QString& issue, const std::optional<QDate>& date, const QStringList& boxes);

    // The chains' steps.
    void listFormulas();
    void reloadHistory();
    // Yansuan's core: every formula of the current kind, then the statistics
    // written back; false when the history could not be read.
    bool verify();
    // ArrGs's core: the held statistics of EvalTable written into it, idx renumbered.
    bool writeBackStatistics();

    // YansuanA's core: the page of `formulas` (the current kind's) from `first`.
    EvaluationRun verifyPage(int first, const std::vector<FormulaRecord>& formulas);
    // The 计算值 of `formulas` (the current kind's) on the newest draw.
    void computeCalcValues(const std::vector<FormulaRecord>& formulas);
    // Runs `procedure` over the current kind into the tallies; true when the
    // run reaches its ranking window, which then shows lastVoteRun(), false
    // when it has no confirmed best settings, and the message for the user
    // when it was refused or could not read a formula table.
    Expected<bool> vote(VoteProcedure procedure, const QString& pastIssue);
    // Command12's core: the per-issue vote list of the current kind becomes
    // pastVotes(), also when the database fails (which it reports).
    Expected<> runPastVotes(const std::function<void(int done)>& progress);

signals:
    void kindChanged();
    // Another official game's database was opened; its refresh follows.
    void gameSwitched();
    // The current kind's formulas were read anew.
    void formulasListed(const std::vector<FormulaRecord>& formulas);
    // A formula was chosen or un-chosen; a change of many sends one each.
    void formulasChosen();
    // The history was reloaded; with an `error` it could not be read and the
    // one held before stays.
    void historyReloaded(const QString& error);
    // A full verification ended; a view may take the run's result columns.
    void verified(EvaluationRun& run);
    // The write-back gave formulas of `table` new numbers (old idx -> new).
    void formulasRenumbered(const QString& table, const QHash<int, int>& renumbered);
    void statisticsNotWritten(const QString& error);

private:
    // verify() over `formulas`, the current kind's as just read.
    bool verifyFormulas(const std::vector<FormulaRecord>& formulas);

    const GameProfile& m_profile;
    std::unique_ptr<FormulaDb> m_formulaDb;
    std::unique_ptr<SettingsStore> m_store;
    EvalSettings m_settings;
    FormulaKind m_kind;
    bool m_directPlay = true;
    bool m_killMode = true;
    History m_history;
    std::vector<int> m_prevDraw;
    bool m_historyReadable = true;
    FormulaState m_formulaState;
    FormulaCache m_cache;
    QString m_evalTable;
    int m_verificationCount = 0;
    bool m_resultColumnsShown = false;
    VoteTallies m_tallies;
    CountedFormulas m_counted;
    BestSettings m_bestSettings;
    VoteRun m_lastVoteRun;
    int m_pickCount = 1;
    PastVotes m_pastVotes;
    std::unique_ptr<SearchSession> m_search;
};
