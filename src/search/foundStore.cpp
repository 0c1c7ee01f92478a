/*
 * Writes a search's finds into their formula tables and words the questions and messages around
 * that step. The finds are grouped by table; then, inside one transaction, each table is counted,
 * emptied if asked, checked for room, appended to and deduplicated, with the commit after the last
 * table. A failure returns before the commit, with a text that names the table at fault and the
 * others. The counts gathered on the way feed the closing message.
 */
#include "search/foundStore.h"

#include "formulas/formulaRebuild.h"
#include "formulas/formulaStore.h"
#include "model/gameProfile.h"
#include "platform/database.h"
#include "platform/transaction.h"
#include "search/searchSession.h"

#include <algorithm>

namespace {

// Why a store failed, for the user: the table at fault named once by its
// kind, and the store's other tables, which the rollback left without any
// formula too.
std::unexpected<QString> failed(const GameProfile& profile, const QStringList& tables, const QString& table,
                                const QString& why) {
    // An empty `table` means that the transaction itself failed: no name matches it, so all the
    // tables land in `others` and the wording below speaks of all tables instead of the rest.
    QStringList others;
    for (const QString& t : tables)
        if (t != table) others << profile.tableTitle(t);
    QString text = QStringLiteral("公式没有存入数据库，数据库没有改动。\n");
    text += table.isEmpty() ? why : QStringLiteral("%1：%2").arg(profile.tableTitle(table), why);
    if (!others.isEmpty())
        text += (table.isEmpty() ? QStringLiteral("\n各公式表都没有收到公式：%1。")
                                 : QStringLiteral("\n其余公式表也没有收到公式：%1。"))
                    .arg(others.join(QStringLiteral("、")));
    return failure(text);
}

// The finds grouped by table, tables in the order first met.
struct Grouped {
    QStringList tables;
    std::vector<std::vector<FormulaRecord>> batches;
};

// The two lists run in parallel: the batch at index i belongs to the table at index i. Finds keep
// their list order within a batch.
Grouped groupByTable(const GameProfile& profile, const std::vector<FoundFormula>& found) {
    Grouped g;
    for (const FoundFormula& f : found) {
        const QString table = f.table(profile);
        qsizetype i = g.tables.indexOf(table);
        if (i < 0) {
            g.tables << table;
            g.batches.emplace_back();
            i = g.tables.size() - 1;
        }
        FormulaRecord r;
        r.bolKill = f.kill;
        r.gongshi = f.code;
        r.gongshiCN = f.text;
        g.batches[size_t(i)].push_back(std::move(r));
    }
    return g;
}

// Rows of `table` once its duplicates are dropped, as the rebuild drops them.
Expected<int> distinctCount(db::Database& database, const QString& table) {
    // A table name can't be bound as an SQL parameter, so it is spliced into the text; the caller
    // checks it with isTable() first.
    db::Statement q = database.prepare(
        QStringLiteral("SELECT count(*) FROM (SELECT DISTINCT bolKill, gongshi, gongshiCN FROM %1)").arg(table));
    // An aggregate without grouping yields one row even for an empty table, so no row here means
    // that the query failed.
    if (q.step()) return q.int32(0);
    return failure(q.error());
}

} // namespace

std::vector<FoundTableCount> tableCounts(db::Database& database, const GameProfile& profile,
                                         const QStringList& tables) {
    const FormulaStore store(database, profile);
    std::vector<FoundTableCount> counts;
    for (const QString& table : tables)
        counts.push_back({table, store.count(table), 0, 0});
    return counts;
}

std::vector<FoundTableCount> foundTables(db::Database& database, const GameProfile& profile,
                                         const std::vector<FoundFormula>& found) {
    return tableCounts(database, profile, groupByTable(profile, found).tables);
}

bool replaceLoses(const std::vector<FoundTableCount>& tables) {
    return std::any_of(tables.begin(), tables.end(), [](const FoundTableCount& t) { return t.before > 0; });
}

Expected<StoredFinds> storeFoundFormulas(db::Database& database, const GameProfile& profile,
                                         const std::vector<FoundFormula>& found, bool replace) {
    const Grouped grouped = groupByTable(profile, found);
    const QStringList& tables = grouped.tables;
    // With no finds no transaction is opened; the empty result counts as success, and
    // storeClosing() words it as nothing to store.
    if (tables.isEmpty()) return StoredFinds{};

    const auto fail = [&](const QString& table, const QString& why) {
        return failed(profile, tables, table, why);
    };
    // Opened before the first table is touched, so a failure at the third table also undoes what
    // was written to the first two.
    db::Transaction tx(database);
    if (!tx.active()) return fail(QString(), tx.error());
    FormulaStore store(database, profile);
    std::vector<FoundTableCount> counts;
    for (qsizetype i = 0; i < tables.size(); ++i) {
        const QString& table = tables[i];
        const std::vector<FormulaRecord>& batch = grouped.batches[size_t(i)];
        if (!store.isTable(table)) return fail(table, QStringLiteral("没有这个公式表"));
        FoundTableCount count{table, store.count(table), 0, 0};
        // What stays of the formulas held before: none after a replace, the
        // distinct ones after an append.
        const Expected<int> kept = replace ? Expected<int>(0) : distinctCount(database, table);
        if (!kept) return fail(table, kept.error());
        if (replace)
            if (const Expected<> emptied = database.exec(QStringLiteral("DELETE FROM %1").arg(table));
                !emptied)
                return fail(table, emptied.error());
        // Read after the delete, so a replace has the emptied table's room for its batch.
        const Expected<TableFill> held = store.fill(table);
        if (!held) return fail(table, held.error());
        // The whole batch must fit, counted before the rebuild drops duplicates.
        if (qint64(batch.size()) > held->room()) {
            const QString why =
                held->count >= kMaxFormulas
                    ? QStringLiteral("已满（最多 %1 条公式），现有 %2 条，放不下找到的 %3 条。")
                    : QStringLiteral("现有 %2 条公式，最多 %1 条，放不下找到的 %3 条。");
            return fail(table, why.arg(kMaxFormulas).arg(held->count).arg(batch.size()));
        }
        if (const Expected<> stored = store.appendAll(table, batch); !stored)
            return fail(table, stored.error());
        if (const Expected<> rebuilt = DedupeFormulaTable(database, profile, table); !rebuilt)
            return fail(table, rebuilt.error());
        // Both counts are measured from the formulas kept. Appending 5 finds, one of them already
        // held, to 10 rows of which 8 are distinct ends at 12 rows: 10 - 8 = 2 removed and 12 - 8
        // = 4 added. A replace keeps 0, so all 10 count as removed.
        count.removed = count.before - *kept;
        count.added = store.count(table) - *kept;
        counts.push_back(count);
    }
    if (!tx.commit()) return fail(QString(), tx.error());
    // The summary stays empty here, since it needs the finds' scores; SearchSession::storeFound()
    // fills it in.
    return StoredFinds{tables, std::move(counts), QString()};
}

QString replaceQuestion(const GameProfile& profile, const std::vector<FoundTableCount>& tables,
                        bool atPlanStart) {
    QString text = atPlanStart ? QStringLiteral("搜索完毕后公式将自动更新到数据库：收到新公式的公式表先删除其中的全部现有"
                                                "公式（杀和生公式、手工输入和导入的公式都在内），再存入找到的公式。")
                               : QStringLiteral("公式更新到数据库将先删除下列公式表中的全部现有公式（杀和生公式、手工输入"
                                                "和导入的公式都在内），再存入找到的公式。");
    // Tables that hold nothing are left out of the list, as they lose nothing.
    for (const FoundTableCount& t : tables)
        if (t.before > 0)
            text += QStringLiteral("\n%1：将删除 %2 条公式").arg(profile.tableTitle(t.table)).arg(t.before);
    return text + (atPlanStart ? QStringLiteral("\n\n确实要开始搜索吗？") : QStringLiteral("\n\n确实要删除这些公式吗？"));
}

QString storeClosing(const GameProfile& profile, const StoredFinds& stored) {
    if (stored.counts.empty()) return QStringLiteral("公式追加完毕！\n没有需要存入的公式。");
    QString text = QStringLiteral("公式追加完毕！");
    for (const FoundTableCount& t : stored.counts)
        text += QStringLiteral("\n%1：新增 %2 条，删除 %3 条")
                    .arg(profile.tableTitle(t.table))
                    .arg(t.added)
                    .arg(t.removed);
    if (!stored.summary.isEmpty()) text += QStringLiteral("\n存入的公式") + stored.summary;
    return text;
}
