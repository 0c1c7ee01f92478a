/*
 * Counts the bets that chosen numbers and conditions leave, and judges single draws by the same
 * conditions. countBets checks the numbers, groups the conditions by zone, takes a histogram for
 * each zone and has funnelOf combine them, so no bet is ever listed. cutStepOf and meetsCondition
 * turn a draw into a word and a mask with drawWord and put them to ZoneRules::meets, which the
 * histograms rest on too. The look-back conditions read a BetContext, which has to be fed oldest
 * draw first because the latest one added becomes its last draw.
 */
#include "bets/betCount.h"

#include "bets/betEngine.h"
#include "history/history.h"

#include <algorithm>

using namespace betengine;

BetContext::BetContext(const BetForm& form, const History& history, int before) {
    // A `before` outside the history is pulled in: below zero no draw is held, beyond the end all
    // are read.
    before = std::clamp(before, 0, history.count());
    for (int d = 0; d < before; ++d)
        add(form, history.numbers(d));
}

// Replaces the last draw each time but lets the sets of drawn masks grow.
void BetContext::add(const BetForm& form, const std::vector<int>& drawn) {
    m_drawn.resize(size_t(form.conditionZones()));
    std::vector<std::vector<int>> last;
    bool readable = true;
    for (const BetPart& part : form.parts) {
        std::vector<int> numbers;
        for (const int p : part.positions) {
            // A position the draw does not have becomes low - 1, which contains() refuses, so
            // short draws and out-of-range numbers take the same path.
            const int n = p >= 1 && p <= int(drawn.size()) ? drawn[size_t(p - 1)] : part.range.low - 1;
            readable = readable && part.range.contains(n);
            numbers.push_back(n);
        }
        if (!form.byPosition) std::sort(numbers.begin(), numbers.end());
        last.push_back(std::move(numbers));
    }
    // A draw that cannot be read names no number to repeat.
    m_last = readable ? std::move(last) : std::vector<std::vector<int>>{};
    // Digit bets keep no masks, so wasDrawn answers false for them.
    if (!readable || form.byPosition) return;
    for (int z = 0; z < form.conditionZones(); ++z) {
        std::uint64_t word = 0;
        std::uint64_t mask = 0;
        // An empty context will do: only the mask is stored, and repeats touch only the word.
        if (drawWord(form, z, BetContext{}, drawn, word, mask)) m_drawn[size_t(z)].insert(mask);
    }
}

bool BetContext::wasDrawn(int zone, std::uint64_t mask) const {
    return zone >= 0 && zone < int(m_drawn.size()) && m_drawn[size_t(zone)].contains(mask);
}

int BetFunnel::emptiedAt() const {
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].bets == 0) return int(i);
    return -1;
}

QString BetFunnel::summary() const {
    const int empty = emptiedAt();
    if (empty >= 0)
        return QStringLiteral("没有符合条件的投注（“%1”一步后为 0 注）").arg(steps[size_t(empty)].name);
    return QStringLiteral("共 %1 注，%2 元").arg(groupedCount(bets()), groupedCount(cost()));
}

Expected<BetFunnel> countBets(const BetForm& form, const BetNumbers& numbers,
                              const std::vector<BetCondition>& conditions, const BetContext& context) {
    // Must come first, since the numbers' modes are indexed below.
    if (const QString problem = numbersProblem(form, numbers); !problem.isEmpty()) return failure(problem);
    const std::vector<ZoneRules> rules = zoneRules(form, conditions);
    std::vector<Histogram> histograms;
    if (form.byPosition) {
        histograms.push_back(DigitCounter(form).histogram(rules.front(), numbers, context));
    } else {
        // For balls, the zone's index is also its part's, hence modes[r.zone].
        for (const ZoneRules& r : rules)
            histograms.push_back(zoneHistogram(form, r, numbers.modes[size_t(r.zone)], context));
    }
    return funnelOf(form, numbers, conditions, rules, histograms);
}

int cutStepOf(const BetForm& form, const BetNumbers& numbers, const std::vector<BetCondition>& conditions,
              const BetContext& context, const std::vector<int>& drawn) {
    // The chosen numbers are judged before any condition, as in the funnel, so a draw failing both
    // is reported at 0.
    for (size_t i = 0; i < form.parts.size(); ++i) {
        const BetPart& part = form.parts[i];
        const std::vector<NumberMode>& modes = numbers.modes[i];
        std::uint64_t came = 0;
        for (const int p : part.positions) {
            const int n = p >= 1 && p <= int(drawn.size()) ? drawn[size_t(p - 1)] : part.range.low - 1;
            if (!part.range.contains(n) || modes[size_t(n - part.range.low)] == NumberMode::Killed) return 0;
            came |= std::uint64_t(1) << (n - part.range.low);
        }
        // Every 胆 must be among the numbers that came; `came` has bit n - low for each.
        for (int j = 0; j < part.range.count(); ++j)
            if (modes[size_t(j)] == NumberMode::Dan && !(came & (std::uint64_t(1) << j))) return 0;
    }
    const std::vector<ZoneRules> rules = zoneRules(form, conditions);
    std::vector<std::uint64_t> words(rules.size());
    std::vector<std::uint64_t> masks(rules.size());
    for (size_t z = 0; z < rules.size(); ++z)
        if (!drawWord(form, int(z), context, drawn, words[z], masks[z])) return 0;
    for (size_t c = 0; c < conditions.size(); ++c) {
        // The zone is used as an index directly, so the conditions must belong to this form.
        const size_t z = size_t(conditions[c].zone);
        if (!rules[z].meets(conditions[c], words[z], masks[z], context)) return int(c) + 1;
    }
    return -1;
}

bool meetsCondition(const BetForm& form, const BetCondition& condition, const BetContext& context,
                    const std::vector<int>& drawn) {
    // Rules without conditions still carry the zone's picks, which meets() needs to code ratios
    // and the AC值.
    const std::vector<ZoneRules> rules = zoneRules(form, {});
    std::uint64_t word = 0;
    std::uint64_t mask = 0;
    if (condition.zone < 0 || condition.zone >= int(rules.size()) ||
        !drawWord(form, condition.zone, context, drawn, word, mask))
        return false;
    return rules[size_t(condition.zone)].meets(condition, word, mask, context);
}

QString groupedCount(std::uint64_t n) {
    QString digits = QString::number(n);
    // Works from the right so that earlier insertions do not shift later ones: 1234567 gets commas
    // at 4, then 1. Stopping at 0 keeps 123456 from starting with a comma.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return digits;
}
