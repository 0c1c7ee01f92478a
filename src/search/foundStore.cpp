#include "search/foundStore.h"

#include "formulas/formulaStore.h"
#include "formulas/formulaRebuild.h"
#include "platform/database.h"
#include "platform/transaction.h"
#include "search/searchSession.h"

namespace {

FoundStoreResult failed(const QString& table, const QString& why) {
    FoundStoreResult r;
    r.error = table.isEmpty()
                  ? QStringLiteral("公式没有存入数据库，数据库没有改动：\n%1").arg(why)
                  : QStringLiteral("公式没有存入数据库，数据库没有改动。\n公式表 %1：%2").arg(table, why);
    return r;
}

} // namespace

FoundStoreResult storeFoundFormulas(db::Database& database, const GameProfile& profile,
                                    const std::vector<FoundFormula>& found, bool replace) {
    QStringList tables;
    std::vector<std::vector<FormulaRecord>> batches;
    for (const FoundFormula& f : found) {
        qsizetype i = tables.indexOf(f.table);
        if (i < 0) {
            tables << f.table;
            batches.emplace_back();
            i = tables.size() - 1;
        }
        FormulaRecord r;
        r.bolKill = f.kill;
        r.gongshi = f.code;
        r.gongshiCN = f.text;
        batches[size_t(i)].push_back(std::move(r));
    }
    if (tables.isEmpty()) {
        FoundStoreResult r;
        r.ok = true;
        return r;
    }

    db::Transaction tx(database);
    if (!tx.active()) return failed(QString(), tx.error());
    FormulaStore store(database, profile);
    for (qsizetype i = 0; i < tables.size(); ++i) {
        const QString& table = tables[i];
        QString error;
        if (!store.isTable(table)) return failed(table, QStringLiteral("没有这个公式表"));
        if (replace && !database.exec(QStringLiteral("DELETE FROM %1").arg(table), &error))
            return failed(table, error);
        if (!store.appendAll(table, batches[size_t(i)], &error) ||
            !DedupeFormulaTable(database, profile, table, &error))
            return failed(table, error);
    }
    if (!tx.commit()) return failed(QString(), tx.error());
    FoundStoreResult r;
    r.ok = true;
    r.tables = tables;
    return r;
}
