// What the formula search window works with and what outlives its closing:
// the kind being searched, the bounds of every kind and their settings, the
// quotas and their total, the last candidate and the formulas found. The
// window reads its controls and calls this; the program's Session holds one.
//
// Kinds are numbered as the window numbers them: each kind's `searchNumber`
// (the digit games leave the number of option 1's group play unused). A
// kind's settings section is its number plus the game's section offset.
#pragma once

#include "evaluation/chanceBaseline.h"
#include "formulas/formulaExport.h"
#include "model/gameProfile.h"
#include "search/candidate.h"
#include "search/findScore.h"
#include "search/foundStore.h"
#include "search/searchRandom.h"

#include <QString>
#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class FormulaCache;
class FormulaState;
class SettingsStore;
struct VerifyOptions;

namespace db {
class Database;
}

// One formula found: FoundCode, FoundText, and the kind (an index into the
// profile's kinds) and the mode it was tested for, which storing it must keep,
// and its rates on the draws searched and held out.
struct FoundFormula {
    QString code;
    QString text;
    int kind = -1;
    bool kill = true;
    FindScore score;
    bool operator==(const FoundFormula&) const = default;

    // The table of its kind; empty for none.
    QString table(const GameProfile& profile) const { return profile.tableOfKind(kind); }
};

// The run a search window has going, if any.
enum class SearchRun { None, Manual, Scheme, Tuning };

// What would end a run or drop the finds not stored: the program ending, the
// search window closing, or a new plan starting, which begins its own list.
enum class SearchEnd { ProgramExit, WindowClose, NewScheme };

// What a manual run reads from the window, once per batch.
struct ManualRunControls {
    SearchKindState kind;
    CandidateForm form;
    bool autoStop = false; // Check1 "自动中止"
    QString stopCount;     // Text1(15)
};

// How much one batch may do: at most `candidates` (0: no limit) within
// `budget` (0: no time box). The window boxes its batches in a few
// milliseconds to stay responsive; a batch limited by its count alone tests
// that many candidates however busy the machine is.
struct BatchLimit {
    int candidates = 0;
    std::chrono::nanoseconds budget{0};
};

struct BatchResult {
    int tested = 0;
    bool stopped = false;  // the run ended: stop count reached or list full
    bool listFull = false; // a find had no room left
};

// The tuning's running values, single precision as the bounds they become.
struct TunedValues {
    float rate = 0;
    float maxMiss = 0;
    float maxHit = 0;
    float lastMiss = 0;
    float lastHit = 0;

    // The first sample of a run seeds every value; a later one moves each
    // value halfway toward it where it is strictly better on that measure.
    void take(const CandidateMeasures& sample, bool first);
    // Text1(0), (3), (4), (7) and (8); the other boxes stay unset.
    std::array<std::optional<QString>, 10> boxes() const;
};

// What a tuning run reads from the window: the kind and the candidates' form.
struct TuneControls {
    SearchKindState kind;
    CandidateForm form;
    QString sampleCount; // Text7
};

struct TuneBatchResult {
    int tested = 0;
    bool finished = false; // the sample count was reached: the boxes are due
    bool stopped = false;  // the run ended without boxes: no kind to tune
};

// What a scheme run reads from the window, once per batch.
struct SchemeControls {
    std::vector<QString> quotas; // Text5 by kind number, 0 unused
    bool keepMode = true;        // Option4(0) "公式保有数量"
    bool kill = true;            // Option2(0) "杀"
    CandidateForm form;
    int termCount = 8; // the scroll bar's value, kept where a kind stores none
};

struct SchemeBatchResult {
    int tested = 0;
    bool ended = false;    // the last kind finished: the plan's store is due
    bool listFull = false; // a find had no room left; the plan pauses
    QString target;        // Text1(15) of the kind searched last, when written
};

class SearchSession {
public:
    static constexpr int kMaxFound = 32767;
    static constexpr int kBoundCount = 10;

    explicit SearchSession(const GameProfile& profile);
    // With its random numbers seeded (tests, benchmarks).
    SearchSession(const GameProfile& profile, quint64 seed);

    const GameProfile& profile() const { return m_profile; }
    SearchRandom& random() { return m_random; }

    // The number of the kind option k chooses with the play; 0 for none.
    int kindNumber(int option, bool direct) const;
    // The highest kind number, unused ones included (Tarvik 14).
    int kindCount() const { return m_kindCount; }
    // A number up to kindCount() that names no kind.
    bool isAbsentKind(int kind) const { return kind >= 1 && kind <= kindCount() && !kindSpec(kind); }
    const KindSpec* kindSpec(int kind) const;
    // Index in the profile's kinds of the kind numbered `kind`; -1 for none.
    int kindIndex(int kind) const;
    QString kindTable(int kind) const;
    QString sectionOf(int kind) const { return QString::number(kind + m_profile.searchForm.sectionOffset); }
    QString quotaKey(int kind, bool kill) const;

    // ThresholdTable: every kind's bounds in both modes from the settings,
    // each absent or unreadable one its kind's default.
    void loadThresholds(const SettingsStore& store);
    float threshold(bool kill, int bound, int kind) const;
    // Text1(0..9) for a kind and mode: each bound's shortest text.
    std::array<QString, kBoundCount> boundBoxes(int kind, bool kill) const;
    // Command8: the boxes into the table and the settings of the kind's
    // section (keys b, or 10 + b in the keep mode), the term count box as "text2".
    void saveKindSettings(SettingsStore& store, int kind, bool kill,
                          const std::array<QString, kBoundCount>& boxes, const QString& termCountText);
    // The stored term count of a kind ("text2", "8" when absent) and the
    // number it gives when that is a whole number 2..24.
    QString termCountText(const SettingsStore& store, int kind) const;
    static std::optional<int> termCountOf(const QString& text);
    void storeTermCount(SettingsStore& store, int kind, int termCount) const;

    // 留出最近 H 期: the newest draws no run judges its candidates on, set
    // before a run; 0 judges them on every draw of the search's window.
    void setHoldOut(int draws) { m_holdOut = std::max(draws, 0); }
    int holdOut() const { return m_holdOut; }
    // The stored hold-out text ("0" when none) and storing a hold-out, in the
    // section of the quotas.
    QString holdOutText(const SettingsStore& store) const;
    void storeHoldOut(SettingsStore& store, int draws) const;
    // The hold-out `text` names when it is a whole number 0..`most`.
    static std::optional<int> holdOutOf(const QString& text, int most);
    // The finds' means on the draws searched and held out beside chance
    // (findScoreSummary); empty for no finds.
    QString foundSummary() const;

    // StoredCount of every kind and StoredTotal, counted in the database at
    // the window's load: what its labels show until it loads again.
    void countStored(db::Database& database);
    int storedCount(int kind) const;
    qint64 storedTotal() const { return m_storedTotal; }

    // Command9 and Command10: the quota boxes (index = kind number, 0 unused)
    // of the mode, stored under section "SSSZ" and read back with the default.
    void saveQuotas(SettingsStore& store, bool kill, const std::vector<QString>& boxes) const;
    std::vector<QString> loadQuotas(const SettingsStore& store, bool kill) const;
    // The total rule: quotas against the shown stored counts (index = kind
    // number), summed in 32 bits and taken half to even after each addition.
    qint64 quotaTotal(const std::vector<QString>& quotas, const std::vector<QString>& storedLabels,
                      bool keepMode) const;
    // The same against the counts of the load, which the window shows.
    qint64 quotaTotal(const std::vector<QString>& quotas, bool keepMode) const;

    // Command1: a manual run starts; finds of earlier runs stay. A paused
    // plan stays resumable, though the finds are no longer stored as its own
    // until it resumes.
    void startManualRun(const std::array<QString, kBoundCount>& boxes);
    // Timer1's batch: candidates until the limit, testing the stop
    // conditions after each one. A batch of no kind tests nothing and stops.
    BatchResult runManualBatch(const ManualRunControls& controls, const History& history,
                               const VerifyOptions& options, const BatchLimit& limit);

    // Command11: a tuning run of the current kind starts.
    void startTuning() { m_testedCount = 0; }
    // Timer3's batch: samples while the sample count (read once) is above
    // TestedCount, until the limit. A batch of no kind tests nothing and stops.
    TuneBatchResult runTuningBatch(const TuneControls& controls, const History& history,
                                   const VerifyOptions& options, const BatchLimit& limit);
    // Tm3: the sample count's samples in one go, the first seeding the values.
    void tuneKind(const TuneControls& controls, const History& history, const VerifyOptions& options,
                  const std::function<void()>& progress = {});
    const TunedValues& tuned() const { return m_tuned; }

    // Command12's kinds: the group kinds, then the direct ones, each from the
    // last position down.
    std::vector<int> tuneOrder() const;
    // The kind controls' members for a kind, as its options set them.
    SearchKindState kindState(int kind, bool kill, int termCount) const;
    // Command12 without its window: every kind of tuneOrder() tuned in turn
    // over its stored bounds and term count, then saved as Command8 saves.
    // `progress` runs after every sample, with the kind being tuned.
    void tuneAllKinds(SettingsStore& store, bool kill, const CandidateForm& form, const QString& sampleCount,
                      const History& history, const VerifyOptions& options,
                      const std::function<void(int kind)>& progress = {});

    // Command5: a plan starts over the quota boxes (by kind number): its own
    // finds only, the stored formulas counted again (ModelDsip), kind 1.
    // `replaceAgreed`: the tables the user agreed, as it starts, that its end
    // may replace.
    void startScheme(db::Database& database, const std::vector<QString>& quotas,
                     const QStringList& replaceAgreed = {});
    // The tables a plan over `quotas` may store into, in kind order: every
    // kind whose quota box holds a number; in the keep mode only those that
    // hold fewer formulas than their quota.
    QStringList schemeTables(db::Database& database, const std::vector<QString>& quotas, bool keepMode) const;
    // ModelDsip: the plan's own count of every kind whose quota box holds a
    // number, which its keep mode reads; the counts of the load stay.
    void modelDsip(db::Database& database, const std::vector<QString>& quotas);
    // Timer2's batch: kinds finish and candidates are tested until the limit,
    // the quota and end tests after each candidate. A kind finished without a
    // candidate costs none.
    SchemeBatchResult runSchemeBatch(const SchemeControls& controls, const SettingsStore& store,
                                     const History& history, const VerifyOptions& options,
                                     const BatchLimit& limit);
    // Started and not ended: Command6 may resume it.
    bool schemeActive() const { return m_schemeActive; }
    // Command6: an active plan goes on where it paused, whatever ran
    // meanwhile, and the store buttons store its finds again; false when no
    // plan is active.
    bool resumeScheme();
    int schemeKind() const { return m_schemeKind; }
    // Whether a plan in this mode moves to each kind's own term count, and
    // so the window's kind options with it: the add mode of a game whose
    // kinds keep the start's term count leaves both as they are.
    bool schemeChoosesKind(bool keepMode) const {
        return keepMode || !m_profile.searchForm.addModeKeepsTermCount;
    }
    int schemeFound() const { return m_schemeFound; }

    qint64 testedCount() const { return m_testedCount; }
    bool schemeRun() const { return m_schemeRun; }
    const BoundTexts& boundText() const { return m_boundText; }
    const Candidate& lastCandidate() const { return m_lastCandidate; }
    const CandidateMeasures& lastMeasures() const { return m_lastMeasures; }
    const std::vector<FoundFormula>& found() const { return m_found; }
    int foundCount() const { return int(m_found.size()); }
    // List1: the display text of every find since the window's load.
    const QStringList& foundTexts() const { return m_list; }
    // The window's load: FoundCount 0 and an empty List1.
    void clearFound() {
        m_found.clear();
        m_list.clear();
    }

    // Command3 and Command4: the found list into its kinds' tables, appended
    // or replacing what they held. Only a store that commits forgets the
    // tables' held state, empties the list (FoundCount 0) and withdraws the
    // plan's replace agreement, as the tables it counted have changed; List1
    // stays. A failure's reason says that the finds are still listed.
    Expected<StoredFinds> storeFound(db::Database& database, FormulaState& state, bool replace);
    // The tables a replace of the finds would write, with what they hold,
    // that the user still has to be asked about: at the plan's end all but
    // those agreed at its start (finds of a manual run while it was paused
    // may go elsewhere), otherwise all.
    std::vector<FoundTableCount> replaceToAsk(db::Database& database, bool planEnd) const;

    // The question before `end`: the run `running` would end, the finds not
    // stored would be lost. Empty when neither is so; a new plan, which the
    // user starts over a run on purpose, asks only for finds.
    QString endQuestion(SearchRun running, SearchEnd end) const;

    // Label6: QuotaTotal with the stored formulas where the game's plan adds
    // them, `appending` saying whether "自动追加" is ticked.
    qint64 shownPlanTotal(bool appending) const {
        const bool addStored = appending || m_profile.searchForm.total == PlanTotal::AlwaysStored;
        return m_quotaTotal + (addStored ? m_storedTotal : 0);
    }

    // QuotaTotal and KeepMode, which outlive the window.
    qint64 quotaTotalValue() const { return m_quotaTotal; }
    void setQuotaTotalValue(qint64 total) { m_quotaTotal = total; }

    // Command20: List1 into the program folder's all-kinds file of the issue.
    Expected<QString> exportFound(const QString& folder, const QString& issueText) const;

private:
    struct Batch;
    // The next candidate drawn and counted; its compiled program.
    CompiledFormula drawNext(Batch& batch);
    // LastMeasures of `program` over `window`, the batch's own or its newest
    // draws' (then partial).
    void measure(Batch& batch, const CompiledFormula& program, const VerifyWindow& window);
    // One candidate: generation, evaluation, keep test, recording.
    void testCandidate(Batch& batch, bool* listFull);
    // The find `program` just passed the bounds as: its rate on the held-out
    // draws and its own baselines on both windows, worked out now, for
    // finds alone.
    FindScore scoreFind(Batch& batch, const CompiledFormula& program);
    // The last candidate's measures over the whole window, where its newest
    // draws alone rejected it, and its texts: what the window shows of it.
    void completeLastCandidate(Batch& batch);
    // One tuning sample: drawn, counted and evaluated; no texts, no keep test.
    void tuningSample(Batch& batch, bool first);
    // The first kind number from `from` on that is not absent; past
    // kindCount() when none is.
    int nextPresentKind(int from) const;
    // The total rule over `stored`, the stored count of a kind number.
    qint64 quotaTotalOf(const std::vector<QString>& quotas, bool keepMode,
                        const std::function<double(int kind)>& stored) const;
    // SchemeKind to the next kind; true when that ends the plan.
    bool finishSchemeKind();

    const GameProfile& m_profile;
    int m_kindCount = 0;
    SearchRandom m_random;
    // [kind][bound], kind 0 unused.
    std::vector<std::array<float, kBoundCount>> m_killBounds;
    std::vector<std::array<float, kBoundCount>> m_keepBounds;
    std::vector<int> m_storedCount;       // [kind] at the window's load
    std::vector<int> m_schemeStoredCount; // [kind] at the plan's start
    qint64 m_storedTotal = 0;
    qint64 m_quotaTotal = 0;
    qint64 m_testedCount = 0;
    bool m_schemeRun = false;
    BoundTexts m_boundText;
    Candidate m_lastCandidate;
    CandidateMeasures m_lastMeasures;
    bool m_lastMeasuresPartial = false; // of the newest draws only
    TunedValues m_tuned;
    bool m_schemeActive = false;
    int m_schemeKind = 1;
    int m_schemeFound = 0;
    std::vector<FoundFormula> m_found;
    QStringList m_list;
    QStringList m_replaceAgreed;
    int m_holdOut = 0;
    // The baselines of the kind searched last over a search's two windows of
    // one history: a batch lasts a timer tick, so they are kept while the
    // next batches search the same.
    struct BasesKey {
        const History* history = nullptr;
        int draws = 0;
        QString newest;
        int kind = -1;
        bool kill = true;
        bool weighted = true;
        VerifyWindow searched;
        VerifyWindow held;
        bool operator==(const BasesKey&) const = default;
    };
    BasesKey m_basesKey;
    KindBaseline m_searchedBase;
    KindBaseline m_heldOutBase;
};
