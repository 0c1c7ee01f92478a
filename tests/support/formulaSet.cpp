/*
 * Turns formula texts into records in memory, taking each idx from the set's size before the push,
 * so repeated texts still get numbers of their own.
 */
#include "support/formulaSet.h"

#include "formulas/formulaStore.h"

std::vector<FormulaRecord> formulaSet(const QStringList& texts, bool kill) {
    std::vector<FormulaRecord> set;
    set.reserve(size_t(texts.size()));
    for (const QString& t : texts) {
        FormulaRecord f;
        f.bolKill = kill;
        f.gongshi = t;
        f.idx = int(set.size()) + 1;
        set.push_back(f);
    }
    return set;
}
