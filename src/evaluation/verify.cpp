// A run verifies thousands of formulas over thousands of draws, so the
// per-draw work is kept free of branches: whether a formula hits a draw is
// close to a coin toss, which no branch predictor guesses. The drawn numbers
// of each draw are a bit mask made once per run; one pass over the window
// scores every tested set, sums the weights and leaves the flags as bits,
// whose runs are then read 64 draws at a time.
#include "evaluation/verify.h"

#include "evaluation/drawScoring.h"

#include "evaluation/expression.h"
#include "evaluation/formulaCache.h"
#include "evaluation/pagedVerify.h"
#include "formulas/formulaStore.h"
#include "history/history.h"
#include "platform/database.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

ColumnData columnDataOf(const History& history) {
    std::vector<const int*> columns;
    columns.reserve(size_t(history.columnNames().size()));
    for (int c = 0; c < history.columnNames().size(); ++c)
        columns.push_back(history.values(c).data());
    return ColumnData(std::move(columns), history.count());
}

VerifyWindow verifyWindow(int drawCount, const VerifyOptions& options) {
    VerifyWindow w;
    w.last = drawCount - 1;
    // The oldest draw has no prediction: the whole history starts after it,
    // and only a look-back that reaches it takes it in (as a miss), where the
    // game's window does.
    if (options.lookbackPeriods <= 0) {
        w.first = 1;
        return w;
    }
    const int oldest = options.firstDrawInWindow ? 0 : 1;
    w.first = drawCount - options.lookbackPeriods - (options.excludeCurrent ? 0 : 1);
    if (w.first < oldest) w.first = oldest;
    return w;
}

VerifyWindow verifyWindow(const History& history, const VerifyOptions& options) {
    if (!options.issueInterval) return verifyWindow(history.count(), options);
    // Issues are stored in ascending order; a reversed interval or one
    // outside the history leaves the window empty.
    const QStringList& issues = history.issues();
    VerifyWindow w{0, -1};
    for (int i = 0; i < issues.size(); ++i) {
        if (!options.issueInterval->contains(issues[i].toLongLong())) continue;
        if (w.last < w.first) w.first = i;
        w.last = i;
    }
    return w;
}

TestedSets testedColumns(const GameProfile& profile, const History& history, const QString& table) {
    const KindSpec* kind = profile.kindOfTable(table);
    return kind ? testedColumns(*kind, history) : TestedSets();
}

TestedSets testedColumns(const KindSpec& kind, const History& history) {
    TestedSets sets;
    for (const TestedSet& set : kind.tested) {
        TestedColumns cols{{}, set.range};
        for (int p : set.positions)
            cols.columns.push_back(history.column(QStringLiteral("L%1A").arg(p)));
        sets.push_back(std::move(cols));
    }
    return sets;
}

std::optional<qint64> predictionOf(double value) {
    const double r = std::rint(value);
    if (!(r >= double(std::numeric_limits<qint32>::min()) && r <= double(std::numeric_limits<qint32>::max())))
        return std::nullopt;
    return qint64(r);
}

Verifier::Verifier(const History& history, FormulaCache* cache)
    : m_history(history), m_cache(cache), m_data(columnDataOf(history)) {}

FormulaVerification Verifier::verify(const QString& gongshi, bool kill, const TestedSets& tested,
                                     const VerifyOptions& options, VerifyExtent extent) {
    return verify(m_cache->get(gongshi), kill, tested, options, verifyWindow(m_history, options), extent);
}

const std::vector<char>& Verifier::successes() const {
    if (m_successFromBits) {
        m_successFromBits = false;
        m_success.assign(size_t(m_history.count()), 0);
        spreadFlags(m_bitsWindow);
    }
    return m_success;
}

void Verifier::spreadFlags(const VerifyWindow& window) const {
    for (int d = window.first; d <= window.last; ++d) {
        const int k = d - window.first;
        m_success[size_t(d)] = char(m_bits[size_t(k) / 64] >> (k % 64) & 1);
    }
}

FormulaVerification Verifier::verify(const CompiledFormula& formula, bool kill, const TestedSets& tested,
                                     const VerifyOptions& options, const VerifyWindow& requested,
                                     VerifyExtent extent, const DrawChances* chances) {
    FormulaVerification out;
    const int n = m_history.count();
    m_valuesFrom = 0;
    m_bitsWindow = {1, 0};
    m_successFromBits = extent == VerifyExtent::Window;
    if (n == 0) {
        m_values.clear();
        m_success.clear();
        m_successFromBits = false;
        return out;
    }
    VerifyWindow window = requested;
    window.first = std::max(window.first, 0);
    window.last = std::min(window.last, n - 1);
    // The statistics read the values from the draw before the window to the
    // window's last but one, the 计算值 the newest; the buffers are written
    // whole, so they are reused as they are.
    const bool allDraws = extent == VerifyExtent::AllDraws;
    const int from = allDraws ? 0 : std::max(0, std::min(window.first, n - 1) - 1);
    const int through = allDraws || window.last >= n - 2 ? n - 1 : std::max(from, window.last - 1);
    // Where chance is asked for, the values' least tells most formulas apart
    // that never name no number, before any draw is scored.
    double least = 0;
    if (chances)
        least = evaluateFormulaLeast(formula, m_data, from, through, m_values);
    else
        evaluateFormula(formula, m_data, from, through, m_values);
    m_valuesFrom = from;
    if (through == n - 1) {
        out.newestValue = predictionOf(m_values.back());
    } else {
        evaluateFormula(formula, m_data, n - 1, n - 1, m_newest);
        out.newestValue = predictionOf(m_newest.back());
    }

    const std::vector<SetMasks>& drawn = drawnMasks(tested);
    // Made afresh each time, so that a copied verifier reads its own masks.
    m_scored.clear();
    for (const SetMasks& set : drawn)
        m_scored.push_back({set.masks.data(), set.range});
    // A formula that names a number of every set on every draw leaves
    // nothing to take out of the kind's sums.
    if (chances && least >= namesEverySetFrom(m_scored.data(), int(m_scored.size()))) chances = nullptr;
    // The result columns show the success of every draw, not only the
    // window's: the draws after the oldest (which has no prediction) are
    // scored as one window, whose flags the window's own pass then replaces.
    if (allDraws) {
        m_success.assign(size_t(n), 0);
        if (!drawn.empty() && n > 1) {
            const VerifyWindow every{1, n - 1};
            scoreInto(kill, from, every, false);
            spreadFlags(every);
        }
    }

    const bool weighted = options.weighted;
    const qint64 total = windowTotalWeight(window, weighted);
    qint64 hitWeight = 0;
    NoNumberDraws none;
    int curHit = 0, curMiss = 0, maxHit = 0, maxMiss = 0;
    const int size = window.size();
    if (drawn.empty()) {
        // No kind of the game: no success statement, every draw a miss.
        maxMiss = curMiss = size;
    } else {
        m_bitsWindow = {window.first, window.last};
        if (size > 0) {
            const WindowScore score = scoreInto(kill, from, window, weighted, chances);
            hitWeight = score.weight;
            none = score.none;
            const FlagRuns& runs = score.runs;
            maxHit = runs.maxHit;
            maxMiss = runs.maxMiss;
            curHit = runs.lastHit;
            curMiss = runs.lastMiss;
        }
    }
    FormulaStats& s = out.stats;
    out.totalWeight = total;
    s.hitWeight = hitWeight;
    s.noNumber = none;
    s.maxHitRun = maxHit;
    s.maxMissRun = maxMiss;
    s.lastHitRun = curHit;
    s.lastMissRun = curMiss;
    s.rate = out.totalWeight == 0 ? 0.0f : float(double(s.hitWeight) / double(out.totalWeight) * 100.0);
    return out;
}

WindowScore Verifier::scoreInto(bool kill, int from, const VerifyWindow& window, bool weighted,
                                const DrawChances* chances) {
    const std::size_t words = std::size_t(window.size() - 1) / 64 + 1;
    if (m_bits.size() < words) m_bits.resize(words);
    return scoreWindowOn(widestScoringUnit(), m_values.data(), from, m_scored.data(), int(m_scored.size()),
                         kill, weighted, m_bits.data(), window.first, window.last, chances);
}

std::vector<SetMasks> drawnSetMasks(const History& history, const TestedSets& tested) {
    std::vector<SetMasks> sets;
    for (const TestedColumns& set : tested) {
        std::vector<const int*> columns;
        for (int c : set.columns)
            if (c >= 0) columns.push_back(history.values(c).data());
        if (columns.empty()) continue;
        SetMasks masks{set.range, std::vector<std::uint64_t>(size_t(history.count()), 0)};
        for (size_t d = 0; d < masks.masks.size(); ++d)
            for (const int* column : columns)
                // A value outside the range equals no predicted number.
                if (set.range.contains(column[d]))
                    masks.masks[d] |= std::uint64_t(1) << (column[d] - set.range.low);
        sets.push_back(std::move(masks));
    }
    return sets;
}

const std::vector<SetMasks>& Verifier::drawnMasks(const TestedSets& tested) {
    if (tested == m_maskSets && !m_masks.empty() && m_masks.front().masks.size() == size_t(m_history.count()))
        return m_masks;
    m_maskSets = tested;
    m_masks = drawnSetMasks(m_history, tested);
    return m_masks;
}

QString calcValueText(const NumberRange& range, const std::optional<qint64>& newestValue) {
    const std::optional<int> number = newestValue ? mapValue(range, double(*newestValue)) : std::nullopt;
    if (!number) return QString();
    // A run writes one per formula: the numbers a range can name share
    // their texts rather than each making its own.
    constexpr int kShared = kMaxNumbers + 2;
    static const std::array<QString, 2 * kShared + 1> shared = [] {
        std::array<QString, 2 * kShared + 1> texts;
        for (int n = -kShared; n <= kShared; ++n)
            texts[size_t(n + kShared)] = QString::number(n);
        return texts;
    }();
    return std::abs(*number) <= kShared ? shared[size_t(*number + kShared)] : QString::number(*number);
}

QString rateText(const FormulaStats& stats, qint64 totalWeight) {
    return QStringLiteral("%1% (%2/%3)").arg(rateFigure(stats)).arg(stats.hitWeight).arg(totalWeight);
}

QString rateFigure(const FormulaStats& stats) {
    return QString::number(double(stats.rate), 'f', 4).rightJustified(7, QLatin1Char('0'));
}

qint64 windowTotalWeight(const VerifyWindow& window, bool weighted) {
    const qint64 n = window.size();
    return weighted ? n * (n + 1) * (2 * n + 1) / 6 : n;
}

qint64 windowTotalWeight(int drawCount, const VerifyOptions& options) {
    return windowTotalWeight(verifyWindow(drawCount, options), options.weighted);
}

qint64 windowTotalWeight(const History& history, const VerifyOptions& options) {
    return windowTotalWeight(verifyWindow(history, options), options.weighted);
}

std::vector<EvaluatedFormula> verifyTable(const GameProfile& profile, const History& history,
                                          FormulaCache& cache, const std::vector<FormulaRecord>& formulas,
                                          const QString& table, bool kill, const VerifyOptions& options,
                                          FormulaState& state, int threads) {
    return verifyAll(profile, history, cache, formulas, table, kill, options, {}, state, threads).formulas;
}

void computeCalcValues(const GameProfile& profile, const History& history, FormulaCache& cache,
                       const std::vector<FormulaRecord>& formulas, const QString& table, bool kill,
                       FormulaState& state) {
    // The grid's refresh before a vote shows the chosen formulas' values
    // only, whatever a verification keeps for the others.
    state.clearCalcValues(table, kill, CalcValueRule::Engine);
    if (history.isEmpty()) return;
    const NumberRange range = profile.valueRange(table);
    const ColumnData data = columnDataOf(history);
    const FormulaState::View held = state.view(table, kill);
    std::vector<std::pair<int, QString>> values;
    for (const FormulaRecord& f : formulas) {
        if (!held.isSelected(f.idx)) continue;
        const auto value = evaluateFormulaAt(cache.get(f.gongshi), data, history.count() - 1);
        values.emplace_back(f.idx, calcValueText(range, value ? predictionOf(*value) : std::nullopt));
    }
    FormulaState::Writer writer = state.writer(table, kill, qsizetype(values.size()));
    for (auto& [idx, text] : values)
        writer.setCalcValue(idx, std::move(text));
}
