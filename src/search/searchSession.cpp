/*
 * Runs the formula search: it draws random candidate formulas, measures them on the history and
 * keeps those that pass the bounds. Manual, scheme and tuning runs share that path and work in
 * batches limited by candidates or time, so the caller calls again until the result reports an
 * end. The finds, the tested count and the scheme's current kind live in the session between
 * batches. A manual or scheme run needs its start call first, which sets the bound texts or the
 * scheme's state. Bounds, term counts and quotas go to and from the settings by kind.
 */
#include "search/searchSession.h"

#include "evaluation/chanceBaseline.h"
#include "evaluation/formulaCache.h"
#include "formulas/formulaState.h"
#include "formulas/formulaStore.h"
#include "history/history.h"
#include "platform/settings.h"
#include "platform/vbmath.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

const QString kQuotaSection = QStringLiteral("SSSZ");
const QString kTermCountKey = QStringLiteral("text2");
const QString kHoldOutKey = QStringLiteral("Liuchu");

// Gives the fewest digits that read back as the same double, so 0.1 is stored as 0.1 and nothing
// is lost on reload.
QString shortestText(double x) {
    return QString::number(x, 'g', QLocale::FloatingPointShortest);
}

// The highest number, not the count of kinds, sizes the per-kind vectors, so a number that no kind
// uses still has a slot.
int highestSearchNumber(const GameProfile& profile) {
    int n = 0;
    for (const KindSpec& k : profile.kinds)
        n = std::max(n, k.searchNumber);
    return n;
}

// A batch's time box. It opens when the batch is called, so the batch's own
// setup counts against it, and a further candidate starts only when the
// longest one of the batch so far would still end inside it: a batch that
// tested the clock only after each candidate would overrun by its last one.
// A candidate that took many times the batch's mean, or more than a
// sixteenth of the box, was held up by the system, not slow: it does not set
// the forecast, which would end the batch early for nothing. A budget of
// 0 is no box: there is always room for another.
class BatchClock {
public:
    using Clock = std::chrono::steady_clock;
    // Members are initialized in the order of their declaration, and m_last and m_deadline build
    // on m_start, so m_start has to stay declared ahead of them.
    explicit BatchClock(std::chrono::nanoseconds budget)
        : m_boxed(budget != budget.zero()), m_start(Clock::now()), m_last(m_start),
          m_deadline(m_start + budget), m_cap(budget / 16) {}

    // After a candidate: whether the next one fits in the box.
    bool roomForAnother() {
        if (!m_boxed) return true;
        const Clock::time_point now = Clock::now();
        ++m_candidates;
        // In a box of 16 ms the fixed cap is 1 ms. After 100 candidates in 4 ms the mean is 0.04
        // ms and 16 times that is 0.64 ms, so a last candidate that took 2 ms enters the forecast
        // as 0.64 ms.
        const Clock::duration cap = std::min<Clock::duration>(m_cap, 16 * (now - m_start) / m_candidates);
        m_longest = std::max(m_longest, std::min<Clock::duration>(now - m_last, cap));
        m_last = now;
        return now + m_longest < m_deadline;
    }

private:
    bool m_boxed;
    Clock::time_point m_start;
    Clock::time_point m_last;
    Clock::time_point m_deadline;
    Clock::duration m_cap;
    Clock::duration m_longest{};
    int m_candidates = 0;
};

} // namespace

// Kinds are numbered from 1, so each vector has one slot more than the highest number and slot 0
// stays unused. The bounds start from the profile's defaults until loadThresholds() reads the
// stored ones.
SearchSession::SearchSession(const GameProfile& profile)
    : m_profile(profile), m_kindCount(highestSearchNumber(profile)), m_killBounds(size_t(kindCount() + 1)),
      m_keepBounds(size_t(kindCount() + 1)), m_storedCount(size_t(kindCount() + 1), 0),
      m_schemeStoredCount(size_t(kindCount() + 1), 0) {
    for (int kind = 1; kind <= kindCount(); ++kind)
        if (const KindSpec* row = kindSpec(kind)) {
            m_killBounds[size_t(kind)] = row->searchKillBounds;
            m_keepBounds[size_t(kind)] = row->searchKeepBounds;
        }
}

SearchSession::SearchSession(const GameProfile& profile, quint64 seed) : SearchSession(profile) {
    m_random.seed(seed);
}

// 0 stands for no kind, and kindIndex() and kindSpec() turn it into -1 and null.
int SearchSession::kindNumber(int option, bool direct) const {
    const KindSpec* kind = m_profile.kindOf(option, direct);
    return kind ? kind->searchNumber : 0;
}

int SearchSession::kindIndex(int kind) const {
    // Without this test, the 0 that means no kind could match a row whose own search number is 0.
    if (kind < 1) return -1;
    for (size_t i = 0; i < m_profile.kinds.size(); ++i)
        if (m_profile.kinds[i].searchNumber == kind) return int(i);
    return -1;
}

const KindSpec* SearchSession::kindSpec(int kind) const {
    const int i = kindIndex(kind);
    return i < 0 ? nullptr : &m_profile.kinds[size_t(i)];
}

QString SearchSession::kindTable(int kind) const {
    const KindSpec* row = kindSpec(kind);
    return row ? row->table : QString();
}

// Both modes' quotas share one settings section, and the offset keeps their keys apart: with an
// offset of 20, kind 3 would use key 3 for kill and 23 for keep.
QString SearchSession::quotaKey(int kind, bool kill) const {
    return QString::number(kill ? kind : kind + m_profile.keepQuotaKeyOffset);
}

void SearchSession::loadThresholds(const SettingsStore& store) {
    for (int mode = 0; mode < 2; ++mode) {
        const bool kill = mode == 0;
        for (int kind = 1; kind <= kindCount(); ++kind) {
            const KindSpec* row = kindSpec(kind);
            if (!row) continue;
            auto& bounds = kill ? m_killBounds[size_t(kind)] : m_keepBounds[size_t(kind)];
            const auto& defaults = kill ? row->searchKillBounds : row->searchKeepBounds;
            for (int b = 0; b < kBoundCount; ++b) {
                // Both modes' bounds of a kind share its section: bound 3 is read from key 3 for
                // kill and from key 13 for keep. saveKindSettings() writes the same keys, so the
                // two must change together.
                const QString key = QString::number(kill ? b : b + 10);
                bool isNumber = false;
                const float x = store.text(sectionOf(kind), key, QString()).trimmed().toFloat(&isNumber);
                // The fallback works bound by bound: one missing or unreadable text takes its own
                // default and leaves the other bounds as stored. The finite test is needed because
                // toFloat() also accepts "inf" and "nan".
                bounds[size_t(b)] = isNumber && std::isfinite(x) ? x : defaults[size_t(b)];
            }
        }
    }
}

float SearchSession::threshold(bool kill, int bound, int kind) const {
    // Kind 0 has a slot in the vectors but no meaning, so it gets 0 like a number out of range.
    if (kind < 1 || kind > kindCount() || bound < 0 || bound >= kBoundCount) return 0;
    return (kill ? m_killBounds : m_keepBounds)[size_t(kind)][size_t(bound)];
}

std::array<QString, SearchSession::kBoundCount> SearchSession::boundBoxes(int kind, bool kill) const {
    std::array<QString, kBoundCount> boxes;
    for (int b = 0; b < kBoundCount; ++b)
        boxes[size_t(b)] = vb::singleText(threshold(kill, b, kind));
    return boxes;
}

void SearchSession::saveKindSettings(SettingsStore& store, int kind, bool kill,
                                     const std::array<QString, kBoundCount>& boxes,
                                     const QString& termCountText) {
    if (kind < 1 || kind > kindCount()) return;
    // This batch can sit inside the one that tuneAllKinds() holds open over all the kinds.
    const SettingsBatch batch(store);
    auto& bounds = kill ? m_killBounds[size_t(kind)] : m_keepBounds[size_t(kind)];
    for (int b = 0; b < kBoundCount; ++b) {
        const double x = vb::val(boxes[size_t(b)]);
        // Memory and store change together, so threshold() and boundBoxes() give the new values
        // without a reload. Memory holds a float, while the store gets the text of the full
        // double.
        bounds[size_t(b)] = float(x);
        store.setText(sectionOf(kind), QString::number(kill ? b : b + 10), shortestText(x));
    }
    store.setText(sectionOf(kind), kTermCountKey, shortestText(vb::val(termCountText)));
}

QString SearchSession::termCountText(const SettingsStore& store, int kind) const {
    return store.text(sectionOf(kind), kTermCountKey, QStringLiteral("8"));
}

// Nothing for a text that is no usable term count, so that callers can keep the value they had.
std::optional<int> SearchSession::termCountOf(const QString& text) {
    bool isNumber = false;
    const double x = text.trimmed().toDouble(&isNumber);
    if (!isNumber || !std::isfinite(x)) return std::nullopt;
    const double r = vb::roundHalfEven(x);
    // The range is tested after rounding: 1.5 becomes 2 and passes, 24.5 becomes 24 and passes,
    // and 24.6 becomes 25 and is refused.
    if (r < 2 || r > 24) return std::nullopt;
    return int(r);
}

void SearchSession::storeTermCount(SettingsStore& store, int kind, int termCount) const {
    store.setText(sectionOf(kind), kTermCountKey, QString::number(termCount));
}

QString SearchSession::holdOutText(const SettingsStore& store) const {
    return store.text(kQuotaSection, kHoldOutKey, QStringLiteral("0"));
}

void SearchSession::storeHoldOut(SettingsStore& store, int draws) const {
    store.setText(kQuotaSection, kHoldOutKey, QString::number(draws));
}

std::optional<int> SearchSession::holdOutOf(const QString& text, int most) {
    // A blank box means that no draws are held out, while a bad entry gives nothing, so the caller
    // can tell the two apart.
    if (text.trimmed().isEmpty()) return 0;
    bool isNumber = false;
    // A fraction such as 5.5 is refused here, not rounded as termCountOf() does.
    const int draws = text.trimmed().toInt(&isNumber);
    if (!isNumber || draws < 0 || draws > most) return std::nullopt;
    return draws;
}

// Uses the scores taken when each formula was found, so nothing is measured again, even if the
// history has changed since.
QString SearchSession::foundSummary() const {
    std::vector<FindScore> scores;
    scores.reserve(m_found.size());
    for (const FoundFormula& f : m_found)
        scores.push_back(f.score);
    return findScoreSummary(scores);
}

void SearchSession::countStored(db::Database& database) {
    const FormulaStore formulas(database, m_profile);
    m_storedTotal = 0;
    for (int kind = 1; kind <= kindCount(); ++kind) {
        const QString table = kindTable(kind);
        // A negative count is taken as 0, so that it can't lower the total of the other kinds.
        const int n = table.isEmpty() ? 0 : std::max(0, formulas.count(table));
        m_storedCount[size_t(kind)] = n;
        m_storedTotal += n;
    }
}

int SearchSession::storedCount(int kind) const {
    return kind >= 1 && kind <= kindCount() ? m_storedCount[size_t(kind)] : 0;
}

// The boxes are indexed by kind number, slot 0 unused; at() throws if there are fewer than
// kindCount() + 1 of them.
void SearchSession::saveQuotas(SettingsStore& store, bool kill, const std::vector<QString>& boxes) const {
    for (int kind = 1; kind <= kindCount(); ++kind)
        store.setText(kQuotaSection, quotaKey(kind, kill), shortestText(vb::val(boxes.at(size_t(kind)))));
}

std::vector<QString> SearchSession::loadQuotas(const SettingsStore& store, bool kill) const {
    std::vector<QString> boxes(size_t(kindCount() + 1));
    // An absent kind shows 0 whatever the store holds for it.
    for (int kind = 1; kind <= kindCount(); ++kind)
        boxes[size_t(kind)] = isAbsentKind(kind) ? QStringLiteral("0")
                                                 : store.text(kQuotaSection, quotaKey(kind, kill),
                                                              m_profile.searchQuotaDefault);
    return boxes;
}

// Here the stored counts are read from the given label texts; the other overload takes those that
// countStored() last read.
qint64 SearchSession::quotaTotal(const std::vector<QString>& quotas, const std::vector<QString>& storedLabels,
                                 bool keepMode) const {
    return quotaTotalOf(quotas, keepMode, [&](int kind) { return vb::val(storedLabels.at(size_t(kind))); });
}

qint64 SearchSession::quotaTotal(const std::vector<QString>& quotas, bool keepMode) const {
    return quotaTotalOf(quotas, keepMode, [this](int kind) { return double(storedCount(kind)); });
}

qint64 SearchSession::quotaTotalOf(const std::vector<QString>& quotas, bool keepMode,
                                   const std::function<double(int kind)>& stored) const {
    double total = 0;
    for (int kind = 1; kind <= kindCount(); ++kind) {
        if (isAbsentKind(kind)) continue;
        const double q = vb::val(quotas.at(size_t(kind)));
        const double s = stored(kind);
        // In keep mode a quota is a level to reach: a quota of 50 adds 20 where 30 are stored, and
        // 0 where 60 are. Otherwise it is added whole.
        const double add = keepMode ? (s < q ? q - s : 0) : q;
        // The running sum is rounded at each step, not just at the end: two quotas of 1.5 give 2,
        // then 3.5, which rounds to 4.
        const double next = vb::roundHalfEven(total + add);
        // A sum beyond 32 bits leaves that box out.
        if (std::abs(next) <= 2147483647.0) total = next;
    }
    return qint64(total);
}

// Finds listed earlier stay and still count towards the stop count. The bound texts are fixed here
// for the run, and each batch parses them again.
void SearchSession::startManualRun(const std::array<QString, kBoundCount>& boxes) {
    m_testedCount = 0;
    m_schemeRun = false;
    m_boundText = boundTextsOf(boxes);
}

// What a batch reads once: the kind and the candidates' form, the
// catalogue's columns, the tested sets of the kind, the keep test's bounds
// where the batch keeps finds, and a verifier that borrows the history for
// this batch only, so a reload between ticks leaves nothing pointing into
// freed columns.
struct SearchSession::Batch {
    SearchKindState kind;
    CandidateForm form;
    // The history and the options are borrowed, not copied, so both must outlive the batch.
    const History& history;
    const VerifyOptions& options;
    std::vector<int> columns;
    // Declared ahead of `tested`, whose initializer reads it.
    int index; // the kind's index into the profile's kinds; -1 for none
    TestedSets tested;
    Verifier verifier;
    // `bounds` and `window` must stay declared ahead of `tail`: members are initialized in the
    // order of their declaration, and tailCheck() reads both.
    ParsedBounds bounds;
    VerifyWindow window;
    VerifyWindow held; // the draws held out, newer than the window
    TailCheck tail;
    CandidateSource source;

    // `boundTexts` null: a batch that keeps nothing (the tuning's).
    Batch(const SearchSession& s, const SearchKindState& k, const CandidateForm& f, const History& h,
          const VerifyOptions& o, const BoundTexts* boundTexts = nullptr)
        : kind(k), form(f), history(h), options(o), columns(catalogueColumns(s.m_profile, h)),
          index(s.kindIndex(k.searchKind)),
          tested(testedColumns(s.m_profile, h, s.m_profile.tableOfKind(index))), verifier(h),
          bounds(boundTexts ? parseBounds(*boundTexts) : ParsedBounds{}),
          window(searchWindow(h, o, s.m_holdOut)), held(heldOutWindow(h.count(), s.m_holdOut)),
          tail(boundTexts ? tailCheck(bounds, window) : TailCheck{}),
          source(candidateSource(s.m_profile, f)) {}
};

// Replaces the session's last candidate and counts it as tested. Its texts aren't written here:
// testCandidate() writes them for a find, and completeLastCandidate() for the one a batch ends on.
CompiledFormula SearchSession::drawNext(Batch& batch) {
    m_lastCandidate = drawCandidate(batch.source, batch.kind.termCount, m_random);
    ++m_testedCount;
    return candidateProgram(batch.columns, m_lastCandidate);
}

void SearchSession::measure(Batch& batch, const CompiledFormula& program, const VerifyWindow& window) {
    m_lastMeasures = evaluateCandidate(batch.verifier, program, batch.tested, batch.kind.searchKill,
                                       batch.options, window);
    // The windows are compared by address, not by content, so a full measurement must pass
    // batch.window itself; a copy of it would be marked as partial.
    m_lastMeasuresPartial = &window != &batch.window;
}

// Tests one candidate in up to two steps. Where the bounds allow a tail check, the tail window is
// measured first, and a candidate that can no longer pass is dropped without the cost of the full
// window.
void SearchSession::testCandidate(Batch& batch, bool* listFull) {
    const CompiledFormula program = drawNext(batch);
    if (batch.tail.active()) {
        measure(batch, program, batch.tail.window);
        if (!tailMayPass(batch.tail, m_lastMeasures)) return;
    }
    measure(batch, program, batch.window);
    if (!passesBounds(m_lastMeasures, batch.bounds)) return;
    // The limit is looked at only after a pass, so a full list is reported by the next candidate
    // that would have joined it, and that one is not added.
    if (foundCount() >= kMaxFound) {
        *listFull = true;
        return;
    }
    // This must come before the copies below, which take the candidate's code and text.
    writeCandidateTexts(m_profile, batch.kind, batch.form, m_lastCandidate);
    FoundFormula f;
    f.code = m_lastCandidate.code;
    f.text = m_lastCandidate.text;
    f.kind = batch.index;
    f.kill = batch.kind.searchKill;
    f.score = scoreFind(batch, program);
    m_found.push_back(f);
    m_list << f.text;
}

// Measures a find again on the searched and the held-out draws, each against the find's own
// baseline. The kind's baselines behind this are kept between finds and computed anew only when
// some part of the key has changed.
FindScore SearchSession::scoreFind(Batch& batch, const CompiledFormula& program) {
    const History& h = batch.history;
    BasesKey key;
    key.history = &h;
    key.draws = h.count();
    // The history's address and count alone would miss a reload that kept the same number of
    // draws, so the newest issue is part of the key.
    key.newest = h.issues().value(h.count() - 1);
    key.kind = batch.index;
    key.kill = batch.kind.searchKill;
    key.weighted = batch.options.weighted;
    key.searched = batch.window;
    key.held = batch.held;
    if (!(key == m_basesKey)) {
        const QString table = m_profile.tableOfKind(batch.index);
        m_searchedBase = kindBaseline(m_profile, h, table, key.kill, batch.options, batch.window);
        // With no draws held out the baseline is a blank one, and the matching test below keeps it
        // from being used.
        m_heldOutBase = batch.held.size() > 0
                            ? kindBaseline(m_profile, h, table, key.kill, batch.options, batch.held)
                            : KindBaseline{};
        m_basesKey = key;
    }
    // A find's own baseline counts the draws where it named no number as
    // their sure outcome, which only its verification with the kind's
    // chances finds.
    const auto ownBase = [&](const KindBaseline& base, const VerifyWindow& window) {
        const DrawChances draws = base.draws();
        const FormulaStats s =
            batch.verifier
                .verify(program, key.kill, batch.tested, batch.options, window, VerifyExtent::Window, &draws)
                .stats;
        // The rate comes first and the baseline second, the order in which the std::tie calls
        // below unpack them.
        return std::pair{double(s.rate), formulaChance(base, s.hitWeight, s.noNumber).baseline};
    };
    FindScore score;
    score.searchedDraws = batch.window.size();
    std::tie(score.searched, score.searchedBase) = ownBase(m_searchedBase, batch.window);
    // Without held-out draws the three fields keep their 0, by which findScoreSummary() leaves the
    // find out of the held-out mean.
    if (batch.held.size() > 0) {
        score.heldOutDraws = batch.held.size();
        std::tie(score.heldOut, score.heldOutBase) = ownBase(m_heldOutBase, batch.held);
    }
    return score;
}

// A batch can end on a candidate that the tail check dropped, whose measures cover only the tail
// and whose texts were never written. Both are made good here once per batch instead of for each
// candidate. The program is rebuilt from the last candidate, not drawn, so the tested count
// doesn't move.
void SearchSession::completeLastCandidate(Batch& batch) {
    if (m_lastMeasuresPartial) measure(batch, candidateProgram(batch.columns, m_lastCandidate), batch.window);
    if (m_lastCandidate.text.isEmpty())
        writeCandidateTexts(m_profile, batch.kind, batch.form, m_lastCandidate);
}

BatchResult SearchSession::runManualBatch(const ManualRunControls& controls, const History& history,
                                          const VerifyOptions& options, const BatchLimit& limit) {
    BatchResult result;
    BatchClock clock(limit.budget);
    Batch batch(*this, controls.kind, controls.form, history, options, &m_boundText);
    // No kind has nowhere to record a find: the run ends untested.
    if (batch.index < 0) {
        result.stopped = true;
        return result;
    }
    const double stopAt = vb::val(controls.stopCount);
    // The limits are looked at after the test, so a call gets through at least one candidate even
    // when its time is already used up.
    while (true) {
        testCandidate(batch, &result.listFull);
        ++result.tested;
        if (result.listFull || (controls.autoStop && foundCount() >= stopAt)) {
            result.stopped = true;
            break;
        }
        // 0 means no limit on candidates. With a budget of 0 as well, the loop ends only on a full
        // list or the automatic stop.
        if (limit.candidates > 0 && result.tested >= limit.candidates) break;
        if (!clock.roomForAnother()) break;
    }
    completeLastCandidate(batch);
    return result;
}

void TunedValues::take(const CandidateMeasures& m, bool first) {
    // The first sample sets the value; later ones count only when better, and then move it
    // halfway. A rate of 80 followed by 90 gives 85, a 70 after that changes nothing, and an 86
    // gives 85.5. The result depends on the order of the samples and is neither their mean nor
    // their best.
    const auto mv = [first](float& running, float sample, bool better) {
        if (first)
            running = sample;
        else if (better)
            running = (sample + running) / 2.0f;
    };
    mv(rate, m.rate, m.rate > rate);
    // For miss runs the smaller value is the better one, so the comparison turns round against the
    // rate and the hit runs.
    mv(maxMiss, float(m.maxMissRun), float(m.maxMissRun) < maxMiss);
    mv(maxHit, float(m.maxHitRun), float(m.maxHitRun) > maxHit);
    mv(lastMiss, float(m.lastMissRun), float(m.lastMissRun) < lastMiss);
    mv(lastHit, float(m.lastHitRun), float(m.lastHitRun) > lastHit);
}

// A slot left empty means that tuning has no value for that bound, and tuneAllKinds() then keeps
// the present one.
std::array<std::optional<QString>, 10> TunedValues::boxes() const {
    // Halves go up here: 2.5 becomes 3, where vb::roundHalfEven() would give 2.
    const auto nearest = [](float x) { return QString::number(qint64(std::floor(double(x) + 0.5))); };
    std::array<std::optional<QString>, 10> b;
    b[0] = vb::singleText(rate);
    b[3] = nearest(maxMiss);
    b[4] = nearest(maxHit);
    b[7] = nearest(lastMiss);
    // A lower bound of 0 on the last hit run would keep formulas that just missed.
    b[8] = std::floor(lastHit) > 0 ? nearest(lastHit) : QStringLiteral("1");
    return b;
}

// Samples are measured on the full window without a tail check, as a tuning batch has no bounds to
// check against.
void SearchSession::tuningSample(Batch& batch, bool first) {
    measure(batch, drawNext(batch), batch.window);
    m_tuned.take(m_lastMeasures, first);
}

TuneBatchResult SearchSession::runTuningBatch(const TuneControls& controls, const History& history,
                                              const VerifyOptions& options, const BatchLimit& limit) {
    TuneBatchResult result;
    BatchClock clock(limit.budget);
    Batch batch(*this, controls.kind, controls.form, history, options);
    // No kind has no sets to measure against: the run ends without boxes.
    if (batch.index < 0) {
        result.stopped = true;
        return result;
    }
    const double samples = vb::val(controls.sampleCount);
    while (true) {
        // The session's tested count runs on across batches, so it must be 0 when a tuning run
        // starts; that 0 also marks the first sample. The test comes before the draw, so when the
        // last sample coincides with a batch limit, the next call is the one that reports the end.
        if (!(samples > double(m_testedCount))) {
            result.finished = true;
            break;
        }
        tuningSample(batch, m_testedCount == 0);
        ++result.tested;
        if (limit.candidates > 0 && result.tested >= limit.candidates) break;
        if (!clock.roomForAnother()) break;
    }
    return result;
}

// Takes all the samples of one kind in a single call, without a time box. `progress` runs after
// each sample and may be empty.
void SearchSession::tuneKind(const TuneControls& controls, const History& history,
                             const VerifyOptions& options, const std::function<void()>& progress) {
    Batch batch(*this, controls.kind, controls.form, history, options);
    if (batch.index < 0) return;
    const double samples = vb::val(controls.sampleCount);
    for (int s = 1; s <= samples; ++s) {
        tuningSample(batch, s == 1);
        if (progress) progress();
    }
}

// The order matters to tuneAllKinds(), where a kind without a usable term count takes that of the
// kind tuned before it.
std::vector<int> SearchSession::tuneOrder() const {
    std::vector<int> order;
    if (!m_profile.hasPlays()) {
        for (int kind = 1; kind <= kindCount(); ++kind)
            order.push_back(kind);
        return order;
    }
    // With three options this gives options 3, 2, 1 of play 1 and then 3, 2, 1 of play 0, leaving
    // out pairs that have no kind.
    for (int play = 1; play >= 0; --play)
        for (int option = m_profile.kindOptions(); option >= 1; --option)
            if (const KindSpec* kind = m_profile.kindOf(option, play == 0))
                order.push_back(kind->searchNumber);
    return order;
}

SearchKindState SearchSession::kindState(int kind, bool kill, int termCount) const {
    const KindSpec* row = kindSpec(kind);
    SearchKindState k;
    k.searchKind = kind;
    // Options count from 1 and captions from 0. Without a row the kind number stands in for the
    // option, and value() gives an empty caption when the index is out of range.
    k.kindCaption = m_profile.optionCaptions.value((row ? row->option : kind) - 1);
    k.playWord = m_profile.playCaptions.value(row ? row->play : 0);
    k.searchKill = kill;
    k.termCount = termCount;
    return k;
}

void SearchSession::tuneAllKinds(SettingsStore& store, bool kill, const CandidateForm& form,
                                 const QString& sampleCount, const History& history,
                                 const VerifyOptions& options,
                                 const std::function<void(int kind)>& progress) {
    // Every kind's bounds reach the file in one write.
    const SettingsBatch batch(store);
    int terms = 8;
    for (const int kind : tuneOrder()) {
        if (!kindSpec(kind)) continue;
        // The scroll bar keeps its value when the stored text is no term count.
        terms = termCountOf(termCountText(store, kind)).value_or(terms);
        TuneControls controls;
        controls.kind = kindState(kind, kill, terms);
        controls.form = form;
        controls.sampleCount = sampleCount;
        // drawNext() counts up from here, so the tested count is that of the kind being tuned.
        m_testedCount = 0;
        tuneKind(controls, history, options, [&] {
            if (progress) progress(kind);
        });
        // All the boxes are saved below, so they start from the present bounds and only those with
        // a tuned value are replaced.
        auto boxes = boundBoxes(kind, kill);
        const auto tuned = m_tuned.boxes();
        for (size_t b = 0; b < boxes.size(); ++b)
            if (tuned[b]) boxes[b] = *tuned[b];
        saveKindSettings(store, kind, kill, boxes, QString::number(terms));
    }
}

namespace {

// A blank or any text that is no finite number gives nothing, which the scheme takes as a kind to
// skip.
std::optional<double> numberIn(const QString& text) {
    bool ok = false;
    const double x = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(x)) return std::nullopt;
    return x;
}

} // namespace

// Notes how many formulas each kind with a quota holds at the time of the call. In keep mode
// runSchemeBatch() works out its targets from these numbers, so they stay put while the scheme
// runs.
void SearchSession::modelDsip(db::Database& database, const std::vector<QString>& quotas) {
    const FormulaStore formulas(database, m_profile);
    for (int kind = 1; kind <= kindCount(); ++kind) {
        m_schemeStoredCount[size_t(kind)] = 0;
        const QString table = kindTable(kind);
        if (table.isEmpty() || size_t(kind) >= quotas.size() || !numberIn(quotas[size_t(kind)])) continue;
        m_schemeStoredCount[size_t(kind)] = std::max(0, formulas.count(table));
    }
}

QStringList SearchSession::schemeTables(db::Database& database, const std::vector<QString>& quotas,
                                        bool keepMode) const {
    const FormulaStore formulas(database, m_profile);
    QStringList tables;
    for (int kind = 1; kind <= kindCount(); ++kind) {
        const QString table = kindTable(kind);
        const std::optional<double> quota =
            size_t(kind) < quotas.size() ? numberIn(quotas[size_t(kind)]) : std::nullopt;
        // Kinds can share a table, which is listed once, in the order of the kind numbers.
        if (table.isEmpty() || isAbsentKind(kind) || !quota || tables.contains(table)) continue;
        // A kind that already holds its quota gets no search in keep mode, so it doesn't bring its
        // table into the list.
        if (keepMode && *quota - formulas.count(table) <= 0) continue;
        tables << table;
    }
    return tables;
}

// Drops the finds not stored yet, so the question from endQuestion() belongs before this call.
// `replaceAgreed` holds the tables whose replacement was agreed to, which replaceToAsk() leaves
// out at the plan's end.
void SearchSession::startScheme(db::Database& database, const std::vector<QString>& quotas,
                                const QStringList& replaceAgreed) {
    m_replaceAgreed = replaceAgreed;
    m_schemeRun = true;
    m_schemeActive = true;
    m_found.clear();
    m_schemeFound = 0;
    modelDsip(database, quotas);
    m_schemeKind = nextPresentKind(1);
}

// The loop has no upper end of its own: it needs isAbsentKind() to answer false past the last
// kind, a number that finishSchemeKind() reads as the end.
int SearchSession::nextPresentKind(int from) const {
    while (isAbsentKind(from))
        ++from;
    return from;
}

// The current kind and its number of finds are left as they were, so the scheme goes on in the
// middle of a kind.
bool SearchSession::resumeScheme() {
    if (!m_schemeActive) return false;
    m_schemeRun = true;
    return true;
}

// Moves on to the next present kind and gives true once there is none left, which also makes the
// scheme inactive.
bool SearchSession::finishSchemeKind() {
    m_schemeFound = 0;
    m_schemeKind = nextPresentKind(m_schemeKind + 1);
    if (m_schemeKind <= kindCount()) return false;
    m_schemeActive = false;
    return true;
}

SchemeBatchResult SearchSession::runSchemeBatch(const SchemeControls& controls, const SettingsStore& store,
                                                const History& history, const VerifyOptions& options,
                                                const BatchLimit& limit) {
    SchemeBatchResult result;
    if (!m_schemeActive) return result;
    BatchClock clock(limit.budget);
    // Built only once a kind is really searched, since kinds may be skipped first, and kept while
    // the kind and mode stay the same.
    std::optional<Batch> batch;
    int terms = controls.termCount;
    while (true) {
        const int k = m_schemeKind;
        const QString quota = size_t(k) < controls.quotas.size() ? controls.quotas[size_t(k)] : QString();
        const std::optional<double> q = numberIn(quota);
        // A kind without a quota is passed over without a test, and the assignment in the
        // condition records whether it was the last one.
        if (!q) {
            if ((result.ended = finishSchemeKind())) break;
            continue;
        }
        if (controls.keepMode) {
            // A quota of 50 with 30 stored at the start leaves a target of 20; with 50 or more
            // stored the kind is skipped.
            const double t = *q - m_schemeStoredCount[size_t(k)];
            if (t <= 0) {
                if ((result.ended = finishSchemeKind())) break;
                continue;
            }
            result.target = QString::number(t, 'g', QLocale::FloatingPointShortest);
        } else {
            result.target = quota;
        }
        if (!batch || batch->index != kindIndex(k) || batch->kind.searchKill != controls.kill) {
            // What the kind options set: the kind members, its bounds and its term count.
            if (schemeChoosesKind(controls.keepMode))
                terms = termCountOf(termCountText(store, k)).value_or(terms);
            // This must come before the batch is built, because its constructor parses the bound
            // texts.
            m_boundText = boundTextsOf(boundBoxes(k, controls.kill));
            batch.emplace(*this, kindState(k, controls.kill, terms), controls.form, history, options,
                          &m_boundText);
        }
        // testCandidate() doesn't say whether it kept the candidate, so a find is recognized by
        // the growth of the list.
        const int before = foundCount();
        testCandidate(*batch, &result.listFull);
        ++result.tested;
        if (foundCount() > before) ++m_schemeFound;
        // The scheme stays active on its current kind here, so resumeScheme() can take it up
        // again.
        if (result.listFull) break;
        // finishSchemeKind() runs only when the target is reached. If kinds remain it gives false,
        // and the loop goes on to the limits below with the next kind already set.
        if (m_schemeFound >= vb::val(result.target) && (result.ended = finishSchemeKind())) break;
        if (limit.candidates > 0 && result.tested >= limit.candidates) break;
        if (!clock.roomForAnother()) break;
    }
    // There is no batch when all the kinds left were skipped, and then no new candidate to
    // complete.
    if (batch) completeLastCandidate(*batch);
    return result;
}

// On a failure the finds stay in the session, so the store can be tried again. On success each
// written table's state is reset, and the finds and the agreed replacements are cleared, so the
// next store has to ask anew.
Expected<StoredFinds> SearchSession::storeFound(db::Database& database, FormulaState& state, bool replace) {
    Expected<StoredFinds> r = storeFoundFormulas(database, m_profile, m_found, replace);
    if (!r)
        return failure(r.error() +
                       QStringLiteral("\n找到的公式仍在列表中，可以再次存入，或用“公式中文导出”导出。"));
    for (const QString& table : r->tables)
        state.resetTable(table);
    // Built before the finds are cleared, as it is computed from their scores.
    r->summary = foundSummary();
    m_found.clear();
    m_replaceAgreed.clear();
    return r;
}

// An empty text means that nothing would be lost and no question is needed. Otherwise the running
// search and the finds not stored each add a line, followed by the question itself.
QString SearchSession::endQuestion(SearchRun running, SearchEnd end) const {
    // With no finds to lose, a new scheme starts without a question, whatever is running.
    if (end == SearchEnd::NewScheme && m_found.empty()) return {};
    const QString action = end == SearchEnd::ProgramExit   ? QStringLiteral("退出程序")
                           : end == SearchEnd::WindowClose ? QStringLiteral("关闭公式搜索窗口")
                                                           : QStringLiteral("开始新的搜索方案");
    QStringList lost;
    switch (running) {
    case SearchRun::None:
        break;
    case SearchRun::Manual:
        lost << QStringLiteral("公式搜索正在进行，%1将结束搜索。").arg(action);
        break;
    case SearchRun::Scheme:
        lost << QStringLiteral("搜索方案正在进行，%1将结束搜索方案。").arg(action);
        break;
    case SearchRun::Tuning:
        lost << QStringLiteral("参数检索正在进行，%1将结束检索。").arg(action);
        break;
    }
    if (!m_found.empty())
        lost << QStringLiteral("找到的 %1 条公式还没有存入数据库，%2后将丢失。")
                    .arg(m_found.size())
                    .arg(action);
    if (lost.isEmpty()) return {};
    return lost.join(QLatin1Char('\n')) + QStringLiteral("\n\n确实要%1吗？").arg(action);
}

// The result can include tables that hold nothing; replaceLoses() tells whether a question is
// needed at all.
std::vector<FoundTableCount> SearchSession::replaceToAsk(db::Database& database, bool planEnd) const {
    std::vector<FoundTableCount> tables = foundTables(database, m_profile, m_found);
    // What remains at a plan's end are tables not agreed to when the scheme started.
    if (planEnd)
        std::erase_if(tables, [this](const FoundTableCount& t) { return m_replaceAgreed.contains(t.table); });
    return tables;
}

// Exports the texts in m_list, not the records in m_found. storeFound() empties only the latter,
// so the texts are still there after a store.
Expected<QString> SearchSession::exportFound(const QString& folder, const QString& issueText) const {
    return formulaexport::exportLines(m_profile, folder, issueText, m_list);
}
