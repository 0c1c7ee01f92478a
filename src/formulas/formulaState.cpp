/*
 * Holds in memory what is known of the formulas in each table, by their idx. The choice is kept by
 * table alone, so both modes share it, while statistics, calculated values, total weight and
 * chance figures are kept by table and mode. Since idx is the only link to a formula, renumber or
 * resetTable has to follow when the table's rows get new numbers.
 */
#include "formulas/formulaState.h"

bool FormulaState::isSelected(const QString& table, int idx) const {
    // A formula without an entry counts as chosen, so only departures from that need storing.
    const auto t = m_selected.constFind(table);
    return t == m_selected.constEnd() ? true : t->value(idx, true);
}

void FormulaState::setSelected(const QString& table, int idx, bool selected) {
    // Compared before the write, since the old choice is gone afterwards. A first setSelected(t,
    // 5, true) stores an entry but reports no change; a following false does.
    const bool changed = isSelected(table, idx) != selected;
    m_selected[table][idx] = selected;
    if (changed) choiceChanged();
}

// The pointer leads into the held hash: use it before the statistics are next changed. Null means
// none are held.
const FormulaStats* FormulaState::stats(const QString& table, bool kill, int idx) const {
    const auto t = m_stats.constFind(key(table, kill));
    if (t == m_stats.constEnd()) return nullptr;
    const auto s = t->constFind(idx);
    return s == t->constEnd() ? nullptr : &*s;
}

void FormulaState::setStats(const QString& table, bool kill, int idx, const FormulaStats& stats) {
    m_stats[key(table, kill)][idx] = stats;
}

qint64 FormulaState::totalWeight(const QString& table, bool kill) const {
    return m_total.value(key(table, kill), 0);
}

void FormulaState::setTotalWeight(const QString& table, bool kill, qint64 total) {
    m_total[key(table, kill)] = total;
}

const ChanceFigures* FormulaState::chance(const QString& table, bool kill) const {
    const auto c = m_chance.constFind(key(table, kill));
    return c == m_chance.constEnd() ? nullptr : &*c;
}

void FormulaState::setChance(const QString& table, bool kill, const ChanceFigures& figures) {
    m_chance[key(table, kill)] = figures;
}

QString FormulaState::calcValue(const QString& table, bool kill, int idx) const {
    const auto t = m_calc.constFind(key(table, kill));
    return t == m_calc.constEnd() ? QString() : t->value(idx);
}

void FormulaState::setCalcValue(const QString& table, bool kill, int idx, const QString& value) {
    m_calc[key(table, kill)][idx] = value;
}

const FormulaStats* FormulaState::View::stats(int idx) const {
    if (!m_stats) return nullptr;
    const auto s = m_stats->constFind(idx);
    return s == m_stats->constEnd() ? nullptr : &*s;
}

// The view points into this state's hashes, so it must not be used after they change;
// writeBackStatistics finishes reading its view before it calls renumber. A part with no entry
// stays null.
FormulaState::View FormulaState::view(const QString& table, bool kill) const {
    // Each of the state's hashes is looked up once here, by its text key,
    // rather than once a formula.
    View v;
    const auto selected = m_selected.constFind(table);
    if (selected != m_selected.constEnd()) v.m_selected = &*selected;
    const QString k = key(table, kill);
    const auto stats = m_stats.constFind(k);
    if (stats != m_stats.constEnd()) v.m_stats = &*stats;
    const auto calc = m_calc.constFind(k);
    if (calc != m_calc.constEnd()) v.m_calc = &*calc;
    v.m_chance = chance(table, kill);
    v.m_total = totalWeight(table, kill);
    return v;
}

FormulaState::Writer FormulaState::writer(const QString& table, bool kill, qsizetype count) {
    const QString k = key(table, kill);
    QHash<int, FormulaStats>& stats = m_stats[k];
    QHash<int, QString>& calc = m_calc[k];
    // Room for all formulas up front spares the hashes from growing step by step while they are
    // filled.
    stats.reserve(count);
    calc.reserve(count);
    return Writer(stats, calc);
}

void FormulaState::clearCalcValues(const QString& table, bool kill, CalcValueRule rule) {
    if (rule == CalcValueRule::None) return;
    if (rule == CalcValueRule::Engine) {
        m_calc.remove(key(table, kill));
        return;
    }
    const auto t = m_calc.find(key(table, kill));
    if (t == m_calc.end()) return;
    // Under the remaining rule unchosen formulas keep their values; one without a recorded choice
    // counts as chosen and loses its value.
    t->removeIf([&](const QHash<int, QString>::iterator it) { return isSelected(table, it.key()); });
}

namespace {

template <typename T> void remap(QHash<int, T>& map, const QHash<int, int>& oldToNew) {
    // A fresh hash keeps overlapping numbers apart: with 2 -> 1 and 3 -> 2, moving in place could
    // overwrite an entry not yet moved. An idx missing from oldToNew is dropped, so callers must
    // map unchanged numbers to themselves.
    QHash<int, T> moved;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const auto to = oldToNew.constFind(it.key());
        if (to != oldToNew.constEnd()) moved.insert(*to, it.value());
    }
    map = std::move(moved);
}

} // namespace

void FormulaState::renumber(const QString& table, const QHash<int, int>& oldToNew) {
    // The contains checks keep operator[] from creating empty entries. Total weight and chance
    // figures do not depend on idx and stay.
    if (m_selected.contains(table)) remap(m_selected[table], oldToNew);
    for (bool kill : {true, false}) {
        const QString k = key(table, kill);
        if (m_stats.contains(k)) remap(m_stats[k], oldToNew);
        if (m_calc.contains(k)) remap(m_calc[k], oldToNew);
    }
}

// Afterwards every formula of the table counts as chosen again, and the total weight reads 0. The
// import calls this after a rebuild, when an old idx may belong to another formula.
void FormulaState::resetTable(const QString& table) {
    if (m_selected.remove(table)) choiceChanged();
    for (bool kill : {true, false}) {
        const QString k = key(table, kill);
        m_stats.remove(k);
        m_calc.remove(k);
        m_total.remove(k);
        m_chance.remove(k);
    }
}
