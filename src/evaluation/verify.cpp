#include "evaluation/verify.h"

#include "evaluation/FormulaCache.h"
#include "evaluation/expression.h"
#include "evaluation/pagedVerify.h"
#include "formulas/FormulaStore.h"
#include "history/History.h"
#include "platform/database.h"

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
    if (options.lookbackPeriods <= 0)
        w.first = 1;
    else
        w.first = drawCount - options.lookbackPeriods - (options.excludeCurrent ? 0 : 1);
    // The oldest draw has no prediction and is never scored.
    if (w.first < 1)
        w.first = 1;
    return w;
}

std::vector<int> testedColumns(const GameProfile& profile, const History& history, const QString& table) {
    std::vector<int> cols;
    for (int k = 1; k <= profile.positions; ++k) {
        for (bool direct : {true, false}) {
            if (!direct && k == 1)
                continue;
            if (profile.kindTable(k, direct) != table)
                continue;
            const int pos = profile.positionOfKind(k);
            const int last = direct ? pos : profile.positions;
            for (int p = pos; p <= last; ++p)
                cols.push_back(history.column(QStringLiteral("L%1A").arg(p)));
            return cols;
        }
    }
    return cols;
}

namespace {

// rint rounds half to even in the default rounding mode, like nearbyint, but
// inline: nearbyint saves and restores the floating-point state on every call.
double roundHalfEven(double value) { return std::rint(value); }

// What a draw's value predicts for the next draw, as the success rule needs
// it: the digit 0..9, kNoDigit for a negative prediction (its remainder keeps
// the sign and equals no digit), kNoPrediction for none.
constexpr int kNoPrediction = -1;
constexpr int kNoDigit = 10;

int predictedDigit(double value) {
    const double r = roundHalfEven(value);
    // NaN fails both comparisons.
    if (!(r >= double(std::numeric_limits<qint32>::min()) && r <= double(std::numeric_limits<qint32>::max())))
        return kNoPrediction;
    const int n = int(r);
    return n < 0 ? kNoDigit : n % 10;
}

} // namespace

std::optional<qint64> predictionOf(double value) {
    const double r = roundHalfEven(value);
    if (!(r >= double(std::numeric_limits<qint32>::min()) && r <= double(std::numeric_limits<qint32>::max())))
        return std::nullopt;
    return qint64(r);
}

Verifier::Verifier(const GameProfile& profile, const History& history, FormulaCache& cache)
    : m_profile(profile), m_history(history), m_cache(cache) {}

FormulaVerification Verifier::verify(const QString& gongshi, bool kill, const std::vector<int>& tested,
                                     const VerifyOptions& options, VerifyExtent extent) {
    FormulaVerification out;
    const int n = m_history.count();
    m_success.assign(size_t(n), 0);
    m_values.clear();
    m_valuesFrom = 0;
    if (n == 0)
        return out;
    const VerifyWindow window = verifyWindow(n, options);
    // The statistics need values from the draw before the window to the
    // newest draw.
    const int from = extent == VerifyExtent::AllDraws ? 0 : std::max(0, std::min(window.first, n - 1) - 1);
    const ColumnData data = columnDataOf(m_history);
    const CompiledFormula& formula = m_cache.get(gongshi);
    evaluateFormula(formula, data, from, n - 1, m_values);
    m_valuesFrom = from;
    out.newestValue = predictionOf(m_values.back());

    const std::vector<std::uint16_t>& drawn = digitMasks(tested);
    const auto hitOn = [&](int d) {
        if (drawn.empty())
            return false;
        const int digit = predictedDigit(m_values[size_t(d - 1 - from)]);
        return digit != kNoPrediction && ((drawn[size_t(d)] >> digit) & 1) != (kill ? 1 : 0);
    };
    if (extent == VerifyExtent::AllDraws)
        for (int d = 1; d < window.first && d < n; ++d)
            m_success[size_t(d)] = hitOn(d);

    FormulaStats& s = out.stats;
    int curHit = 0;
    int curMiss = 0;
    for (int d = window.first, i = 1; d <= window.last; ++d, ++i) {
        const bool hit = hitOn(d);
        m_success[size_t(d)] = hit;
        const qint64 weight = options.weighted ? qint64(i) * i : 1;
        out.totalWeight += weight;
        if (hit) {
            curMiss = 0;
            s.hitWeight += weight;
            s.maxHitRun = std::max(s.maxHitRun, ++curHit);
        } else {
            curHit = 0;
            s.maxMissRun = std::max(s.maxMissRun, ++curMiss);
        }
    }
    s.lastHitRun = curHit;
    s.lastMissRun = curMiss;
    s.rate = out.totalWeight == 0 ? 0.0f : float(double(s.hitWeight) / double(out.totalWeight) * 100.0);
    return out;
}

const std::vector<std::uint16_t>& Verifier::digitMasks(const std::vector<int>& tested) {
    if (tested == m_maskColumns && m_masks.size() == size_t(m_history.count()))
        return m_masks;
    m_maskColumns = tested;
    m_masks.clear();
    std::vector<const int*> columns;
    for (int c : tested)
        if (c >= 0)
            columns.push_back(m_history.values(c).data());
    if (columns.empty())
        return m_masks;
    m_masks.assign(size_t(m_history.count()), 0);
    for (size_t d = 0; d < m_masks.size(); ++d)
        for (const int* column : columns)
            // Drawn digits are 0..9; any other value equals no predicted digit.
            if (column[d] >= 0 && column[d] <= 9)
                m_masks[d] |= std::uint16_t(1u << column[d]);
    return m_masks;
}

QString calcValueText(const GameProfile& profile, const std::optional<qint64>& newestValue) {
    if (!newestValue)
        return QString();
    if (profile.mapping == ValueMapping::Mod10)
        return QString::number(*newestValue % 10);
    return QString::number((*newestValue - 1) % profile.maxNumber + 1);
}

QString rateText(const FormulaStats& stats, qint64 totalWeight) {
    return QStringLiteral("%1% (%2/%3)")
        .arg(QString::number(double(stats.rate), 'f', 4).rightJustified(7, QLatin1Char('0')))
        .arg(stats.hitWeight)
        .arg(totalWeight);
}

qint64 windowTotalWeight(int drawCount, const VerifyOptions& options) {
    const qint64 n = verifyWindow(drawCount, options).size();
    return options.weighted ? n * (n + 1) * (2 * n + 1) / 6 : n;
}

std::vector<VerifyRunRow> verifyTable(const GameProfile& profile, const History& history, FormulaCache& cache,
                                      const std::vector<FormulaRecord>& formulas, const QString& table, bool kill,
                                      const VerifyOptions& options, FormulaState& state) {
    EvaluationRun run = verifyAll(profile, history, cache, formulas, table, kill, options, {}, state);
    std::vector<VerifyRunRow> rows;
    rows.reserve(run.formulas.size());
    for (EvaluatedFormula& f : run.formulas)
        rows.push_back({f.idx, std::move(f.result)});
    return rows;
}

bool writeBackStatistics(db::Database& database, const GameProfile& profile, const QString& table, bool kill,
                         FormulaState& state, QHash<int, int>* renumberedOut, QString* error) {
    if (!profile.formulaTables().contains(table)) {
        if (error)
            *error = QStringLiteral("没有公式表 %1").arg(table);
        return false;
    }
    db::Transaction tx(database);
    struct Row {
        qint64 rowid;
        int idx;
        bool kill;
    };
    std::vector<Row> rows;
    {
        db::Statement q =
            database.prepare(QStringLiteral("SELECT rowid, idx, bolKill FROM %1 ORDER BY idx, rowid").arg(table));
        while (q.step())
            rows.push_back({q.int64(0), q.int32(1), q.int64(2) != 0});
        if (!q.ok()) {
            if (error)
                *error = q.error();
            return false;
        }
    }
    db::Statement stats = database.prepare(
        QStringLiteral("UPDATE %1 SET sglGsRate = ?, intGsErrCon = ?, intGsTrueCon = ?, intGsErrLst = ?, "
                       "intGsTrueLst = ?, idx = ? WHERE rowid = ?")
            .arg(table));
    db::Statement number = database.prepare(QStringLiteral("UPDATE %1 SET idx = ? WHERE rowid = ?").arg(table));
    QHash<int, int> renumbered;
    int n = 0;
    for (const Row& r : rows) {
        ++n;
        const FormulaStats* s = r.kill == kill ? state.stats(table, kill, r.idx) : nullptr;
        bool ok;
        if (s) {
            stats.bind(1, double(s->rate));
            stats.bind(2, s->maxMissRun);
            stats.bind(3, s->maxHitRun);
            stats.bind(4, s->lastMissRun);
            stats.bind(5, s->lastHitRun);
            stats.bind(6, n);
            stats.bind(7, r.rowid);
            ok = stats.exec();
            stats.reset();
        } else if (r.idx != n) {
            number.bind(1, n);
            number.bind(2, r.rowid);
            ok = number.exec();
            number.reset();
        } else {
            ok = true;
        }
        if (!ok) {
            if (error)
                *error = database.lastError().isEmpty() ? QStringLiteral("写入失败") : database.lastError();
            return false;
        }
        if (r.idx != n)
            renumbered.insert(r.idx, n);
    }
    if (!tx.commit()) {
        if (error)
            *error = tx.error();
        return false;
    }
    if (renumberedOut)
        *renumberedOut = renumbered;
    if (!renumbered.isEmpty()) {
        // Unchanged numbers map to themselves so that their state stays.
        for (const Row& r : rows)
            if (!renumbered.contains(r.idx))
                renumbered.insert(r.idx, r.idx);
        state.renumber(table, renumbered);
    }
    return true;
}

void computeCalcValues(const GameProfile& profile, const History& history, FormulaCache& cache,
                       const std::vector<FormulaRecord>& formulas, const QString& table, bool kill,
                       FormulaState& state) {
    state.clearCalcValues(table, kill);
    if (history.isEmpty())
        return;
    const ColumnData data = columnDataOf(history);
    for (const FormulaRecord& f : formulas) {
        if (!state.isSelected(table, f.idx))
            continue;
        const auto value = evaluateFormulaAt(cache.get(f.gongshi), data, history.count() - 1);
        state.setCalcValue(table, kill, f.idx, calcValueText(profile, value ? predictionOf(*value) : std::nullopt));
    }
}
