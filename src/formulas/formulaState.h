// What the program holds in memory about formulas between refreshes: which
// are chosen, the statistics and computed value of the last verification,
// and the window total. Everything is keyed by the formula's table (and mode)
// and idx, so a run's results never land on another table's formulas.
#pragma once

#include "formulas/chanceFigures.h"
#include "model/gameProfile.h"

#include <QHash>
#include <QString>
#include <functional>
#include <optional>

// The statistics of one verification of one formula.
struct FormulaStats {
    float rate = 0;       // FormulaRate, percent
    qint64 hitWeight = 0; // HitWeight
    int maxMissRun = 0;
    int maxHitRun = 0;
    int lastMissRun = 0;
    int lastHitRun = 0;
    NoNumberDraws noNumber{}; // the window's draws where it named no number, for its 基准
};

class FormulaState {
public:
    // FormulaSelected; a formula of a table never listed counts as chosen.
    bool isSelected(const QString& table, int idx) const;
    void setSelected(const QString& table, int idx, bool selected);
    // `changed` is called after every change of a formula's choice, wherever
    // it is made. It belongs to this object, not to its value: a copy starts
    // without it, and an assignment keeps the one the target had.
    void watchChoice(std::function<void()> changed) { m_choiceWatch.changed = std::move(changed); }

    const FormulaStats* stats(const QString& table, bool kill, int idx) const;
    void setStats(const QString& table, bool kill, int idx, const FormulaStats& stats);
    // TotalWeight of the last run of (table, mode); 0 before any.
    qint64 totalWeight(const QString& table, bool kill) const;
    void setTotalWeight(const QString& table, bool kill, qint64 total);
    // The kind's baseline over the window of the last run of (table, mode);
    // nullptr before any.
    const ChanceFigures* chance(const QString& table, bool kill) const;
    void setChance(const QString& table, bool kill, const ChanceFigures& figures);
    // CalcValue: empty when not chosen or not computable.
    QString calcValue(const QString& table, bool kill, int idx) const;
    void setCalcValue(const QString& table, bool kill, int idx, const QString& value);
    // Empties what a run of (table, mode) is about to write anew, by the
    // game's rule: every 计算值 where an unchosen formula shows none
    // (CalcValueRule::Engine), only the chosen formulas' where an unchosen
    // formula keeps the value it had (CalcValueRule::ChosenOnly), nothing
    // where the run writes none (CalcValueRule::None).
    void clearCalcValues(const QString& table, bool kill, CalcValueRule rule);

    // What is held for the formulas of one table and mode, found once, for
    // the loops that read it formula by formula. Valid while the state lives
    // and nothing is written into it.
    class View {
    public:
        bool isSelected(int idx) const { return !m_selected || m_selected->value(idx, true); }
        const FormulaStats* stats(int idx) const;
        QString calcValue(int idx) const { return m_calc ? m_calc->value(idx) : QString(); }
        const ChanceFigures* chance() const { return m_chance; }
        qint64 totalWeight() const { return m_total; }

    private:
        friend class FormulaState;
        const QHash<int, bool>* m_selected = nullptr;
        const QHash<int, FormulaStats>* m_stats = nullptr;
        const QHash<int, QString>* m_calc = nullptr;
        const ChanceFigures* m_chance = nullptr;
        qint64 m_total = 0;
    };
    View view(const QString& table, bool kill) const;

    // Writes the statistics and 计算值 of many formulas of one table and
    // mode, finding their place once. Valid while the state lives and no
    // other table or mode is written.
    class Writer {
    public:
        void setStats(int idx, const FormulaStats& stats) { (*m_stats)[idx] = stats; }
        void setCalcValue(int idx, const QString& value) { (*m_calc)[idx] = value; }

    private:
        friend class FormulaState;
        Writer(QHash<int, FormulaStats>& stats, QHash<int, QString>& calc) : m_stats(&stats), m_calc(&calc) {}
        QHash<int, FormulaStats>* m_stats;
        QHash<int, QString>* m_calc;
    };
    // Room is made for `count` formulas.
    Writer writer(const QString& table, bool kill, qsizetype count);

    // Moves everything held for the formulas of `table` from their old idx
    // to their new one after a renumbering.
    void renumber(const QString& table, const QHash<int, int>& oldToNew);
    // Forgets everything held for `table` after its rows were replaced or
    // emptied: each of its formulas counts as chosen again.
    void resetTable(const QString& table);

private:
    static QString key(const QString& table, bool kill) {
        return table + (kill ? QLatin1Char('K') : QLatin1Char('S'));
    }

    struct ChoiceWatch {
        std::function<void()> changed;
        ChoiceWatch() = default;
        ChoiceWatch(const ChoiceWatch&) {}
        ChoiceWatch& operator=(const ChoiceWatch&) { return *this; }
    };
    void choiceChanged() const {
        if (m_choiceWatch.changed) m_choiceWatch.changed();
    }

    ChoiceWatch m_choiceWatch;
    QHash<QString, QHash<int, bool>> m_selected;
    QHash<QString, QHash<int, FormulaStats>> m_stats;
    QHash<QString, QHash<int, QString>> m_calc;
    QHash<QString, qint64> m_total;
    QHash<QString, ChanceFigures> m_chance;
};
