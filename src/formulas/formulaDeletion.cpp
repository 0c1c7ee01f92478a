#include "formulas/formulaDeletion.h"

#include "model/gameProfile.h"
#include "formulas/formulaState.h"
#include "formulas/formulaRebuild.h"
#include "platform/database.h"

#include <QHash>
#include <utility>
#include <vector>

namespace {

FormulaDeletion failed(const QString& why) {
    FormulaDeletion r;
    r.error = QStringLiteral("无法删除公式，公式表没有改动：%1").arg(why);
    return r;
}

// Deletes the rows numbered `numbers` and renumbers, in one transaction.
FormulaDeletion deleteNumbers(db::Database& database, const GameProfile& profile, const QString& table,
                              const std::vector<int>& numbers, QHash<int, int>* oldToNew) {
    if (!profile.formulaTables().contains(table)) return failed(QStringLiteral("没有公式表 %1").arg(table));
    db::Transaction tx(database);
    if (!tx.active()) return failed(tx.error());
    FormulaDeletion r;
    {
        db::Statement del = database.prepare(QStringLiteral("DELETE FROM %1 WHERE idx = ?").arg(table));
        for (int idx : numbers) {
            del.bind(1, idx);
            if (!del.exec()) return failed(del.error());
            r.deleted += database.changes();
            del.reset();
        }
    }
    Expected<QHash<int, int>> renumbered = renumberFormulaTable(database, profile, table);
    if (!renumbered) return failed(renumbered.error());
    if (!tx.commit()) return failed(tx.error());
    if (oldToNew) *oldToNew = std::move(*renumbered);
    r.ok = true;
    return r;
}

} // namespace

FormulaDeletion deleteFormula(db::Database& database, const GameProfile& profile, FormulaState& state,
                              const QString& table, int idx, ChoiceAfterDeletion choice) {
    QHash<int, int> oldToNew;
    FormulaDeletion r = deleteNumbers(database, profile, table, {idx}, &oldToNew);
    if (!r.ok) return r;
    // Statistics and computed values always follow their formulas; only the
    // choice may stay at the numbers.
    std::vector<std::pair<int, bool>> choices;
    if (choice == ChoiceAfterDeletion::StayAtNumbers)
        for (const int n : oldToNew)
            choices.emplace_back(n, state.isSelected(table, n));
    state.renumber(table, oldToNew);
    for (const auto& [n, chosen] : choices)
        state.setSelected(table, n, chosen);
    return r;
}

FormulaDeletion deleteByChoice(db::Database& database, const GameProfile& profile, FormulaState& state,
                               const QString& table, const std::vector<int>& listed, bool chosen) {
    std::vector<int> numbers;
    for (int idx : listed)
        if (state.isSelected(table, idx) == chosen) numbers.push_back(idx);
    QHash<int, int> oldToNew;
    FormulaDeletion r = deleteNumbers(database, profile, table, numbers, &oldToNew);
    if (r.ok) {
        // Statistics follow their formulas until the next verification; the
        // choice starts afresh.
        state.renumber(table, oldToNew);
        for (const int n : oldToNew)
            state.setSelected(table, n, true);
    }
    return r;
}

FormulaDeletion clearAllFormulas(db::Database& database, const GameProfile& profile, FormulaState& state) {
    db::Transaction tx(database);
    if (!tx.active()) return failed(tx.error());
    FormulaDeletion r;
    for (const QString& table : profile.formulaTables()) {
        if (const Expected<> emptied = database.exec(QStringLiteral("DELETE FROM %1").arg(table)); !emptied)
            return failed(emptied.error());
        r.deleted += database.changes();
    }
    if (!tx.commit()) return failed(tx.error());
    for (const QString& table : profile.formulaTables())
        state.resetTable(table);
    r.ok = true;
    return r;
}
