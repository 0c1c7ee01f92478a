#include "evaluation/verify.h"

#include "evaluation/FormulaCache.h"
#include "evaluation/expression.h"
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

std::optional<qint64> predictionOf(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    const double r = std::nearbyint(value); // the default rounding mode: half to even
    if (r > double(std::numeric_limits<qint32>::max()) || r < double(std::numeric_limits<qint32>::min()))
        return std::nullopt;
    return qint64(r);
}

Verifier::Verifier(const GameProfile& profile, const History& history, FormulaCache& cache)
    : m_profile(profile), m_history(history), m_cache(cache) {}

FormulaVerification Verifier::verify(const QString& gongshi, bool kill, const std::vector<int>& tested,
                                     const VerifyOptions& options) {
    FormulaVerification out;
    const int n = m_history.count();
    m_success.assign(size_t(n), 0);
    if (n == 0)
        return out;
    const VerifyWindow window = verifyWindow(n, options);
    // Values are needed from the draw before the window to the newest draw.
    const int from = std::max(0, std::min(window.first, n - 1) - 1);
    const ColumnData data = columnDataOf(m_history);
    const CompiledFormula& formula = m_cache.get(gongshi);
    evaluateFormula(formula, data, from, n - 1, m_values);
    out.newestValue = predictionOf(m_values.back());

    std::vector<const int*> digits;
    for (int c : tested)
        if (c >= 0)
            digits.push_back(m_history.values(c).data());
    const bool scorable = !digits.empty();

    FormulaStats& s = out.stats;
    int curHit = 0;
    int curMiss = 0;
    qint64 weight = 0;
    for (int d = window.first, i = 1; d <= window.last; ++d, ++i) {
        bool hit = false;
        if (scorable) {
            if (const auto pred = predictionOf(m_values[size_t(d - 1 - from)])) {
                const qint64 number = *pred % 10; // keeps the sign: a negative number names no digit
                if (kill) {
                    hit = true;
                    for (const int* col : digits)
                        if (col[d] == number)
                            hit = false;
                } else {
                    for (const int* col : digits)
                        if (col[d] == number)
                            hit = true;
                }
            }
        }
        m_success[size_t(d)] = hit;
        weight = options.weighted ? qint64(i) * i : 1;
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

std::vector<VerifyRunRow> verifyTable(const GameProfile& profile, const History& history, FormulaCache& cache,
                                      const std::vector<FormulaRecord>& formulas, const QString& table, bool kill,
                                      const VerifyOptions& options, FormulaState& state) {
    std::vector<VerifyRunRow> rows;
    rows.reserve(formulas.size());
    Verifier verifier(profile, history, cache);
    const std::vector<int> tested = testedColumns(profile, history, table);
    VerifyWindow window = verifyWindow(history.count(), options);
    qint64 total = 0;
    for (int i = 1; i <= window.size(); ++i)
        total += options.weighted ? qint64(i) * i : 1;
    state.setTotalWeight(table, kill, total);
    state.clearCalcValues(table, kill);
    for (const FormulaRecord& f : formulas) {
        VerifyRunRow row{f.idx, verifier.verify(f.gongshi, kill, tested, options)};
        state.setStats(table, kill, f.idx, row.result.stats);
        state.setCalcValue(table, kill, f.idx,
                           state.isSelected(table, f.idx) ? calcValueText(profile, row.result.newestValue)
                                                          : QString());
        rows.push_back(std::move(row));
    }
    return rows;
}

bool writeBackStatistics(db::Database& database, const GameProfile& profile, const QString& table, bool kill,
                         FormulaState& state, QHash<int, int>* renumberedOut, QString* error) {
    if (!profile.formulaTables().contains(table)) {
        if (error)
            *error = QStringLiteral("没有公式表 %1").arg(table);
        return false;
    }
    // Inside a caller's transaction (an import) the caller commits.
    std::optional<db::Transaction> tx;
    if (!database.inTransaction())
        tx.emplace(database);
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
    if (tx && !tx->commit()) {
        if (error)
            *error = tx->error();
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
