/*
 * Turns named column values into a row in the profile's column order, upper-casing each profile
 * name before the lookup.
 */
#include "zone/drawColumns.h"

std::vector<int> historyRow(const GameProfile& p, const QHash<QString, int>& byName) {
    const QStringList cols = p.historyColumns();
    std::vector<int> values;
    values.reserve(size_t(cols.size()));
    for (const QString& name : cols)
        values.push_back(byName.value(name.toUpper(), 0));
    return values;
}
