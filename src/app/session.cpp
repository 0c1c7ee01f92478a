/*
 * Holds the working state of the program around one open database: history, chosen formula kind,
 * settings, and what verification and votes leave behind. The main path lists the formulas of the
 * current kind, loads the history, verifies the formulas against it and writes their statistics
 * back, with signals reporting each stage. Verification and votes share the column cache and the
 * formula state, which belong to one database; switchGame therefore starts them afresh before it
 * runs that path again.
 */
#include "app/session.h"

#include "app/settingsMenu.h"
#include "formulas/formulaRebuild.h"
#include "history/derive.h"
#include "history/entry.h"
#include "platform/database.h"
#include "platform/settings.h"

namespace {

// The oldest or newest stored issue (SQL `min` or `max`); 0 for none.
qint64 storedIssue(FormulaDb* formulaDb, const QString& aggregate) {
    // strQQH is a text column, so min and max compare as text: "99" ranks above "100", and the
    // order is that of the numbers only while the issues have equal length. On an empty table the
    // aggregate still returns one row, holding NULL.
    if (!formulaDb) return 0;
    db::Statement q = formulaDb->db().prepare(QStringLiteral("SELECT %1(strQQH) FROM Lishi").arg(aggregate));
    return q.step() && !q.isNull(0) ? q.text(0).toLongLong() : 0;
}

} // namespace

// The settings are read through m_store and from the issues in m_formulaDb, so both members must
// be initialised before m_settings. No history is loaded and nothing verified here; that waits for
// a refresh.
Session::Session(const GameProfile& profile, std::unique_ptr<FormulaDb> formulaDb, QObject* parent)
    : QObject(parent), m_profile(profile), m_formulaDb(std::move(formulaDb)),
      m_store(std::make_unique<SettingsStore>(profile.settingsApp)),
      m_settings(readStartupSettings(*m_store, profile, storedIssue(m_formulaDb.get(), QStringLiteral("min")),
                                     storedIssue(m_formulaDb.get(), QStringLiteral("max")))),
      m_kind(formulaKind(profile, profile.startPosition, profile.startPlay == 0)),
      m_directPlay(profile.startPlay == 0), m_history(profile), m_prevDraw(size_t(profile.positions), 0),
      m_cache(makeColumnIndex(profile.historyColumns())), m_tallies(profile),
      m_search(std::make_unique<SearchSession>(profile)) {
    // Wherever a formula's choice changes, the windows that show the chosen
    // formulas' votes hear it from here.
    m_formulaState.watchChoice([this] { emit formulasChosen(); });
}

Session::~Session() = default;

VerifyOptions Session::verifyOptions() const {
    return verifyOptionsOf(m_settings, m_profile);
}

std::vector<FormulaRecord> Session::currentFormulas() const {
    // A table that cannot be read lists no formula, as an empty one.
    return FormulaStore(m_formulaDb->db(), m_profile)
        .modeFormulas(m_kind.table, m_killMode)
        .value_or(std::vector<FormulaRecord>{});
}

// The new formula is selected under the number the store gave it. It is neither listed nor
// verified here, so the caller has to refresh.
Expected<> Session::addFormula(const TypedFormula& typed) {
    const Expected<int> idx = FormulaStore(m_formulaDb->db(), m_profile).append(typed.table, typed.formula);
    if (!idx) return failure(QStringLiteral("公式没有添加：") + idx.error());
    m_formulaState.setSelected(typed.table, *idx, true);
    return {};
}

void Session::refreshHistory() {
    reloadHistory();
    verify();
}

void Session::refreshAll() {
    // The formulas just listed are the ones verified: read once.
    const std::vector<FormulaRecord> formulas = currentFormulas();
    // Goes out before the verified signal, so listeners know the formulas before their results
    // arrive.
    emit formulasListed(formulas);
    reloadHistory();
    verifyFormulas(formulas);
}

Expected<> Session::switchGame(int subGame) {
    // The other database is opened before anything held here changes: on failure the session keeps
    // its database, its results and the stored choice of game.
    Expected<std::unique_ptr<FormulaDb>> opened = FormulaDb::open(m_formulaDb->folder(), m_profile, subGame);
    if (!opened) return failure(opened.error());
    chooseLotteryKind(*m_store, m_settings, m_profile, subGame);
    m_formulaDb = std::move(*opened);
    // Formula numbers, votes and finds belong to the database they came from.
    m_formulaState = FormulaState();
    m_cache.reset(makeColumnIndex(m_profile.historyColumns()));
    m_evalTable.clear();
    m_tallies = VoteTallies(m_profile);
    m_counted = CountedFormulas();
    m_lastVoteRun = VoteRun();
    m_pickCount = 1;
    m_pastVotes = PastVotes();
    m_search = std::make_unique<SearchSession>(m_profile);
    // At this signal m_history still holds the previous game's draws; refreshAll below loads the
    // new ones.
    emit gameSwitched();
    refreshAll();
    return {};
}

void Session::setKind(int position, bool direct) {
    m_kind = formulaKind(m_profile, position, direct);
    emit kindChanged();
    refreshAll();
}

void Session::setLookback(int choice) {
    chooseLookback(*m_store, m_settings, m_profile, choice);
    // The choice touches neither the formula list nor the stored draws, so verifying again is
    // enough.
    verify();
}

std::optional<FormulaRecord> Session::currentFormula(int idx) const {
    // A table that cannot be read holds no formula, as an empty one.
    return FormulaStore(m_formulaDb->db(), m_profile).formula(m_kind.table, m_killMode, idx).value_or(std::nullopt);
}

Expected<> Session::appendDraw(const QString& issue, const std::optional<QDate>& typedDate,
                               const QStringList& boxes) {
    if (!m_profile.procedures.deriveDraw) return failure(QStringLiteral("本程序尚不能录入开奖号码。"));
    // Deriving works on a copy, which becomes m_prevDraw only once the draw is stored. After a
    // failed append, the next entry still builds on the last stored draw. m_history is not updated
    // here; that takes refreshHistory.
    std::vector<int> prev = m_prevDraw;
    const std::vector<int> values = deriveEnteredDraw(m_profile, typedNumbers(boxes), prev, issue, typedDate);
    if (Expected<> stored = appendDraws(m_formulaDb->db(), m_profile, {StoredDraw{issue, values}}); !stored)
        return stored;
    m_prevDraw = std::move(prev);
    return {};
}

void Session::listFormulas() {
    emit formulasListed(currentFormulas());
}

void Session::reloadHistory() {
    Expected<History> loaded = History::load(m_formulaDb->db(), m_profile);
    // A history that cannot be read is not an empty one: keep the one held.
    m_historyReadable = loaded.has_value();
    if (m_historyReadable) m_history = std::move(*loaded);
    // An emptied history must not serve as the previous draw of the next one.
    m_prevDraw = m_history.lastDraw();
    // Sent after a failed load as well, with the error; m_history and m_prevDraw then still
    // describe the last history that could be read.
    emit historyReloaded(errorOf(loaded));
}

bool Session::verify() {
    return m_historyReadable && verifyFormulas(currentFormulas());
}

// True means the formulas were evaluated, not that their statistics reached the database: a failed
// write is reported only by signal.
bool Session::verifyFormulas(const std::vector<FormulaRecord>& formulas) {
    if (!m_historyReadable) return false;
    ++m_verificationCount;
    EvaluationRun run = verifyAll(m_profile, m_history, m_cache, formulas, m_kind.table, m_killMode,
                                  verifyOptions(), resultDisplay(), m_formulaState);
    // Remembers which table the results belong to, and must be set before writeBackStatistics,
    // which uses it.
    m_evalTable = m_kind.table;
    // Sent before the statistics are written, so the run carries the formula numbers from before
    // any renumbering; formulasRenumbered follows with the changes.
    emit verified(run);
    writeBackStatistics();
    return true;
}

bool Session::writeBackStatistics() {
    // The leading :: is needed: inside the class the plain name would find this method, not the
    // free function.
    const Expected<QHash<int, int>> renumbered =
        ::writeBackStatistics(m_formulaDb->db(), m_profile, m_evalTable, m_killMode, m_formulaState);
    if (!renumbered) {
        emit statisticsNotWritten(renumbered.error());
        return false;
    }
    if (!renumbered->isEmpty()) emit formulasRenumbered(m_evalTable, *renumbered);
    return true;
}

// Evaluates the given formulas from `first` for the caller alone: unlike verifyFormulas it sends
// no signal, leaves m_verificationCount and m_evalTable as they are and writes nothing back.
EvaluationRun Session::verifyPage(int first, const std::vector<FormulaRecord>& formulas) {
    return ::verifyPage(m_profile, m_history, m_cache, formulas, m_kind.table, m_killMode, verifyOptions(),
                        first, resultDisplay(), m_formulaState);
}

void Session::computeCalcValues(const std::vector<FormulaRecord>& formulas) {
    ::computeCalcValues(m_profile, m_history, m_cache, formulas, m_kind.table, m_killMode, m_formulaState);
}

Expected<bool> Session::vote(VoteProcedure procedure, const QString& pastIssue) {
    FormulaStore store(m_formulaDb->db(), m_profile);
    const VoteInput in{m_profile,  m_history,       store,        m_cache,   m_formulaState,
                       m_killMode, m_kind.position, m_kind.table, pastIssue, m_bestSettings};
    VoteRun run = runVoteProcedure(procedure, in, m_tallies);
    // A refused vote leaves the pick count, the counted formulas and the last run as they were.
    if (run.refused) return failure(run.message);
    m_pickCount = run.pickCount;
    // False is no failure: the procedure ran and its pick count is kept, but there is no run to
    // take over as the last one.
    if (!run.handOver) return false;
    // Has to be copied before run is moved from on the next step.
    if (isChosenMethod(procedure)) m_counted = run.counted;
    m_lastVoteRun = std::move(run);
    return true;
}

Expected<> Session::runPastVotes(const std::function<void(int done)>& progress) {
    PastVoteRun run;
    Expected<> stored = ::runPastVotes(m_formulaDb->db(), m_profile, m_history, m_cache, m_kind.table,
                                       m_killMode, m_formulaState, run, progress);
    // The votes are taken over even when storing them failed; the returned error tells the caller
    // about that.
    m_pastVotes = std::move(run.votes);
    return stored;
}
