// Storing the draws of a history import: the stored draws and the file's
// merged in issue order, each written as it is derived, as if every draw had
// been typed in issue order. Only the draw after a changed one can change: a
// draw's columns come from it and the draw before it. Of a stored draw whose
// previous draw changes, the columns taken from the draw before are derived
// again; every other column keeps what is stored.
#include "history/historyImport.h"

#include "history/entry.h"
#include "history/importRow.h"
#include "platform/database.h"
#include "platform/transaction.h"

#include <QHash>

#include <algorithm>
#include <map>

using historyimport::kStep;

namespace {

// A draw of the game's numbers for telling what its derivation reads: each
// position's low number moved on by `shift` within its range.
std::vector<int> sampleDraw(const GameProfile& p, int shift) {
    std::vector<int> numbers;
    for (int i = 1; i <= p.positions; ++i) {
        const NumberRange range = p.rangeOfPosition(i);
        numbers.push_back(range.low + (i + shift) % std::max(1, range.count()));
    }
    return numbers;
}

// The history columns the derivation takes from the draw before (one flag a
// column): those that come out otherwise for one draw after other draws.
std::vector<char> columnsFromPrevious(const GameProfile& p) {
    const std::vector<int> numbers = sampleDraw(p, 0);
    const std::vector<std::vector<int>> previous{std::vector<int>(size_t(p.positions), 0), numbers,
                                                 sampleDraw(p, 3), sampleDraw(p, 7)};
    const QString issue = QStringLiteral("2004002");
    std::vector<std::vector<int>> derived;
    for (std::vector<int> prev : previous)
        derived.push_back(
            p.procedures.deriveDraw(p, numbers, prev, issue, DrawDate{2004, 1, 2}, std::nullopt));
    std::vector<char> fromPrevious(derived.front().size(), 0);
    for (const std::vector<int>& values : derived)
        for (size_t c = 0; c < fromPrevious.size() && c < values.size(); ++c)
            if (values[c] != derived.front()[c]) fromPrevious[c] = 1;
    return fromPrevious;
}

// One draw of the history as it will stand: a stored one (`stored` its row),
// an imported one (`row`), or a stored one whose numbers the import replaces
// (both).
struct MergedDraw {
    QString issue;
    int stored = -1;
    const ImportRow* row = nullptr;
};

QString writeFailure(const QString& why) {
    return QStringLiteral("无法写入历史记录：%1").arg(why);
}

// The stored draws' issues and numbers, in issue order.
struct StoredNumbers {
    QStringList issues;
    std::vector<std::vector<int>> numbers;
};

Expected<StoredNumbers> loadStoredNumbers(db::Database& database, const GameProfile& p) {
    QStringList columns;
    for (int i = 1; i <= p.positions; ++i)
        columns << QStringLiteral("L%1A").arg(i);
    db::Statement q = database.prepare(QStringLiteral("SELECT strQQH, %1 FROM Lishi ORDER BY strQQH")
                                           .arg(columns.join(QStringLiteral(", "))));
    StoredNumbers stored;
    while (q.step()) {
        stored.issues << q.text(0);
        std::vector<int> numbers(size_t(p.positions));
        for (int i = 0; i < p.positions; ++i)
            numbers[size_t(i)] = q.int32(i + 1);
        stored.numbers.push_back(std::move(numbers));
    }
    if (!q.ok()) return failure(q.error());
    return stored;
}

// The stored draws and the rows of `reading` to store, in issue order; a
// 冲突 row whose numbers the import replaces marks its stored draw.
std::vector<MergedDraw> mergeDraws(const GameProfile& p, const StoredNumbers& stored,
                                   const ImportReading& reading, bool replaceConflicts) {
    const int storedCount = int(stored.issues.size());
    QHash<QString, int> storedRow;
    storedRow.reserve(storedCount);
    std::vector<MergedDraw> merged;
    merged.reserve(size_t(storedCount) + reading.rows.size());
    for (int r = 0; r < storedCount; ++r) {
        storedRow.insert(stored.issues[r], r);
        merged.push_back({stored.issues[r], r, nullptr});
    }
    bool inserted = false;
    for (const ImportRow& row : reading.rows) {
        const bool wanted =
            row.status == ImportStatus::New || (replaceConflicts && row.status == ImportStatus::Conflict);
        if (!wanted || int(row.numbers.size()) != p.positions) continue;
        const auto at = storedRow.constFind(row.issue);
        if (at == storedRow.cend()) {
            merged.push_back({row.issue, -1, &row});
            inserted = true;
        } else if (row.status == ImportStatus::Conflict && stored.numbers[size_t(*at)] != row.numbers) {
            merged[size_t(*at)].row = &row;
        }
    }
    if (inserted)
        std::stable_sort(merged.begin(), merged.end(),
                         [](const MergedDraw& a, const MergedDraw& b) { return a.issue < b.issue; });
    return merged;
}

// The draws to write (one flag a draw): the imported ones, and the stored
// ones whose previous draw changes.
std::vector<char> drawsToWrite(const GameProfile& p, const StoredNumbers& stored,
                               const std::vector<MergedDraw>& merged) {
    const std::vector<int> none(size_t(p.positions), 0);
    std::vector<char> changed(merged.size(), 0);
    const std::vector<int>* prev = &none;
    for (size_t i = 0; i < merged.size(); ++i) {
        const MergedDraw& d = merged[i];
        const std::vector<int>& before = d.stored <= 0 ? none : stored.numbers[size_t(d.stored - 1)];
        changed[i] = d.row || before != *prev;
        prev = d.row ? &d.row->numbers : &stored.numbers[size_t(d.stored)];
    }
    return changed;
}

// The statements that set some columns of a stored draw, made once for each
// set of columns.
class DrawUpdates {
public:
    DrawUpdates(db::Database& database, const GameProfile& p)
        : m_database(database), m_columns(p.historyColumns()) {}

    // Sets the columns `set` of the draw `issue` to their `values` (aligned
    // with the history columns).
    Expected<> update(const QString& issue, const std::vector<int>& set, const std::vector<int>& values) {
        auto it = m_updates.find(set);
        if (it == m_updates.end()) {
            QStringList sets;
            for (const int c : set)
                sets << m_columns[c] + QStringLiteral(" = ?");
            it = m_updates
                     .emplace(set, m_database.prepare(QStringLiteral("UPDATE Lishi SET %1 WHERE strQQH = ?")
                                                          .arg(sets.join(QStringLiteral(", ")))))
                     .first;
        }
        db::Statement& statement = it->second;
        if (!statement.ok()) return failure(writeFailure(statement.error()));
        for (size_t k = 0; k < set.size(); ++k)
            statement.bind(int(k) + 1, values[size_t(set[k])]);
        statement.bind(int(set.size()) + 1, issue);
        if (!statement.exec()) return failure(writeFailure(statement.error()));
        statement.reset();
        return {};
    }

private:
    db::Database& m_database;
    QStringList m_columns;
    std::map<std::vector<int>, db::Statement> m_updates;
};

// Writes the merged draws in issue order, each as soon as it is derived, so
// no more than one draw's columns are held at a time, however long the
// history. `step` comes before each derivation and each write: false ends
// the writing, stopped.
class DrawWriter {
public:
    DrawWriter(db::Database& database, const GameProfile& p, DrawAppender& appender)
        : m_p(p), m_appender(appender), m_updates(database, p) {
        const std::vector<char> fromPrevious = columnsFromPrevious(p);
        for (size_t c = 0; c < fromPrevious.size(); ++c)
            if (fromPrevious[c]) m_previousColumns.push_back(int(c));
        for (qsizetype c = 0; c < p.historyColumns().size(); ++c)
            m_allColumns.push_back(int(c));
    }

    // nullopt when `step` said stop.
    std::optional<Expected<ImportOutcome>> write(const StoredNumbers& stored,
                                                 const std::vector<MergedDraw>& merged,
                                                 const std::vector<char>& changed,
                                                 const std::function<bool()>& step) {
        ImportOutcome outcome;
        // The numbers of the draw before, as the typed entry chains them.
        std::vector<int> prev(size_t(m_p.positions), 0);
        for (size_t i = 0; i < merged.size(); ++i) {
            if (!step()) return std::nullopt;
            const MergedDraw& d = merged[i];
            if (!changed[i]) {
                prev = stored.numbers[size_t(d.stored)];
                continue;
            }
            const std::vector<int>& numbers = d.row ? d.row->numbers : stored.numbers[size_t(d.stored)];
            const std::vector<int> values = deriveEnteredDraw(
                m_p, numbers, prev, d.issue, d.row ? std::optional(d.row->day) : std::nullopt);
            if (values.size() != size_t(m_allColumns.size()))
                return failure(QStringLiteral("期号 %1 的数据列数不对，历史记录没有改动。").arg(d.issue));
            if (!step()) return std::nullopt;
            if (const Expected<> written = writeDraw(d, values); !written) return failure(written.error());
            if (d.row) ++(d.stored < 0 ? outcome.added : outcome.replaced);
        }
        return outcome;
    }

private:
    // An imported draw goes in whole, a stored one's numbers it replaces
    // too; of a stored draw after a changed one, the columns taken from the
    // draw before.
    Expected<> writeDraw(const MergedDraw& d, const std::vector<int>& values) {
        if (d.row && d.stored < 0) return m_appender.append(d.issue, values);
        if (d.row) return m_updates.update(d.issue, m_allColumns, values);
        if (m_previousColumns.empty()) return {};
        return m_updates.update(d.issue, m_previousColumns, values);
    }

    const GameProfile& m_p;
    DrawAppender& m_appender;
    DrawUpdates m_updates;
    std::vector<int> m_allColumns;
    std::vector<int> m_previousColumns;
};

} // namespace

// The derivation gives other columns for another date.
bool keepsDate(const GameProfile& p) {
    if (!p.procedures.deriveDraw) return p.procedures.entry.hasDateBox;
    const std::vector<int> numbers = sampleDraw(p, 0);
    std::vector<int> prevA(size_t(p.positions), 0), prevB(size_t(p.positions), 0);
    const QString issue = QStringLiteral("2004001");
    return p.procedures.deriveDraw(p, numbers, prevA, issue, DrawDate{2004, 1, 1}, std::nullopt) !=
           p.procedures.deriveDraw(p, numbers, prevB, issue, DrawDate{2005, 6, 15}, std::nullopt);
}

Expected<ImportOutcome> storeImport(db::Database& database, const GameProfile& p,
                                    const ImportReading& reading, bool replaceConflicts,
                                    const std::atomic<bool>* stop,
                                    const std::function<void(int done, int total)>& progress) {
    if (!p.procedures.deriveDraw) return failure(QStringLiteral("本程序尚不能录入开奖号码。"));
    const ImportOutcome stoppedOutcome{0, 0, true}; // nothing stored
    // A reading cut short holds only some of the file's rows.
    if (reading.stopped) return stoppedOutcome;
    db::Transaction tx(database);
    if (!tx.active()) return failure(writeFailure(tx.error()));
    // The draws stored now, which may differ from those the rows were read
    // against.
    const Expected<StoredNumbers> loaded = loadStoredNumbers(database, p);
    if (!loaded) return failure(writeFailure(loaded.error()));
    const std::vector<MergedDraw> merged = mergeDraws(p, *loaded, reading, replaceConflicts);
    const std::vector<char> changed = drawsToWrite(p, *loaded, merged);
    // Each draw derived, then each draw written, reported every kStep of them.
    const int steps = int(merged.size()) + int(std::count(changed.begin(), changed.end(), 1));
    int done = 0;
    const auto step = [&] {
        if (done++ % kStep != 0) return true;
        if (stop && stop->load()) return false;
        if (progress) progress(done - 1, steps);
        return true;
    };
    Expected<DrawAppender> appender = DrawAppender::prepare(database, p);
    if (!appender) return failure(appender.error());
    DrawWriter writer(database, p, *appender);
    const std::optional<Expected<ImportOutcome>> written = writer.write(*loaded, merged, changed, step);
    if (!written) return stoppedOutcome;
    if (!*written) return failure(written->error());
    if (!tx.commit()) return failure(writeFailure(tx.error()));
    if (progress) progress(steps, steps);
    return **written;
}
