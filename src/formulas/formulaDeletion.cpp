/*
 * Changes the database first and the held FormulaState only after the commit, so a failed command
 * leaves the state as it was. Single deletion and deletion by choice share one routine that hands
 * back a map from old to new idx; the state moves along that map before any choice is set at the
 * new numbers.
 */
#include "formulas/formulaDeletion.h"

#include "model/gameProfile.h"
#include "formulas/formulaState.h"
#include "formulas/formulaRebuild.h"
#include "platform/database.h"

#include <QHash>
#include <utility>
#include <vector>

namespace {

std::unexpected<QString> failed(const QString& why) {
    return failure(QStringLiteral("无法删除公式，公式表没有改动：%1").arg(why));
}

// Deletes the rows numbered `numbers` and renumbers, in one transaction.
Expected<int> deleteNumbers(db::Database& database, const GameProfile& profile, const QString& table,
                            const std::vector<int>& numbers, QHash<int, int>* oldToNew) {
    // A table name cannot be bound as a parameter and goes into the SQL text, so it must be one of
    // the profile's tables.
    if (!profile.formulaTables().contains(table)) return failed(QStringLiteral("没有公式表 %1").arg(table));
    db::Transaction tx(database);
    if (!tx.active()) return failed(tx.error());
    int deleted = 0;
    {
        // The inner scope ends this statement before the table is renumbered and the transaction
        // committed.
        db::Statement del = database.prepare(QStringLiteral("DELETE FROM %1 WHERE idx = ?").arg(table));
        for (int idx : numbers) {
            del.bind(1, idx);
            if (!del.exec()) return failed(del.error());
            // Counts rows really deleted: a number without a row adds 0.
            deleted += database.changes();
            del.reset();
        }
    }
    Expected<QHash<int, int>> renumbered = renumberFormulaTable(database, profile, table);
    if (!renumbered) return failed(renumbered.error());
    if (!tx.commit()) return failed(tx.error());
    // Handed out only after the commit, so no caller renumbers its state by a change that was
    // undone.
    if (oldToNew) *oldToNew = std::move(*renumbered);
    return deleted;
}

} // namespace

Expected<int> deleteFormula(db::Database& database, const GameProfile& profile, FormulaState& state,
                            const QString& table, int idx, ChoiceAfterDeletion choice) {
    QHash<int, int> oldToNew;
    Expected<int> r = deleteNumbers(database, profile, table, {idx}, &oldToNew);
    if (!r) return r;
    // Statistics and computed values always follow their formulas; only the
    // choice may stay at the numbers.
    std::vector<std::pair<int, bool>> choices;
    // Read before renumber() moves the choices. Iterating a QHash gives its values, here the new
    // numbers. Deleting 2 of 1 to 3 makes old 3 the new 2, which then takes the choice number 2
    // had.
    if (choice == ChoiceAfterDeletion::StayAtNumbers)
        for (const int n : oldToNew)
            choices.emplace_back(n, state.isSelected(table, n));
    state.renumber(table, oldToNew);
    for (const auto& [n, chosen] : choices)
        state.setSelected(table, n, chosen);
    return r;
}

Expected<int> deleteByChoice(db::Database& database, const GameProfile& profile, FormulaState& state,
                             const QString& table, const std::vector<int>& listed, bool chosen) {
    std::vector<int> numbers;
    for (int idx : listed)
        if (state.isSelected(table, idx) == chosen) numbers.push_back(idx);
    QHash<int, int> oldToNew;
    Expected<int> r = deleteNumbers(database, profile, table, numbers, &oldToNew);
    if (r) {
        // Statistics follow their formulas until the next verification; the
        // choice starts afresh.
        state.renumber(table, oldToNew);
        // These are new numbers, so they may be set only once the state is renumbered.
        for (const int n : oldToNew)
            state.setSelected(table, n, true);
    }
    return r;
}

Expected<int> clearAllFormulas(db::Database& database, const GameProfile& profile, FormulaState& state) {
    // One transaction spans all the tables: a failure at a later one also brings back the rows of
    // those already emptied.
    db::Transaction tx(database);
    if (!tx.active()) return failed(tx.error());
    int deleted = 0;
    for (const QString& table : profile.formulaTables()) {
        if (const Expected<> emptied = database.exec(QStringLiteral("DELETE FROM %1").arg(table)); !emptied)
            return failed(emptied.error());
        deleted += database.changes();
    }
    if (!tx.commit()) return failed(tx.error());
    // A separate loop, since resetting inside the first would lose the state of tables whose rows
    // a later failure restores.
    for (const QString& table : profile.formulaTables())
        state.resetTable(table);
    return deleted;
}
