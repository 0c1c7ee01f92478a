/*
 * Turns formula votes into a mode for each number, and replays stored draws to measure how many
 * bets those numbers and a list of conditions leave. The choice for the next draw and the replay
 * both go through partVotes() and modesOf(), so they reach their numbers in the same way. A replay
 * first gathers the votes of each part, then walks the draws from oldest to newest. Each draw is
 * judged against the context and the earlier combinations, and joins them only afterwards. Digit
 * games count bets with a DigitCounter, ball games with one ZoneReplay per zone.
 */
#include "bets/betBacktest.h"

#include "bets/betEngine.h"
#include "evaluation/votes.h"
#include "formulas/formulaStore.h"
#include "history/history.h"
#include "trends/killMarks.h"

#include <bit>
#include <cmath>
#include <unordered_set>

using namespace betengine;

namespace {

// The votes the chosen formulas of part `part`'s kind cast on draws
// first..last: every vote 按计算结果 and the backtest read comes from here.
KindVotes partVotes(const GameProfile& profile, const History& history, FormulaCache& cache,
                    const BetVoteSets& sets, const FormulaState& state, int part, int first, int last,
                    const std::function<void(int done, int voters)>& progress = {},
                    const std::atomic<bool>* stop = nullptr) {
    static const std::vector<FormulaRecord> none;
    // A part past the end of byPart votes with no formulas. Both branches are lvalues of one type,
    // so the reference binds without copying the records.
    const std::vector<FormulaRecord>& set =
        size_t(part) < sets.byPart.size() ? sets.byPart[size_t(part)] : none;
    return chosenKindVotes(profile, history, cache, set, profile.bets.parts[size_t(part)].kindTable,
                           sets.kill, state, first, last, progress, stop);
}

// The modes the votes cast on the k-th draw of `votes` give part `part`;
// every number chosen where the part has no kind.
std::vector<NumberMode> modesOf(const BetPart& part, const KindVotes& votes, int k) {
    // Without votes for exactly this range and draw there is nothing to judge by, so every number
    // stays open. The result still holds one mode per number of the range, which count() relies on
    // when it indexes modes by bit.
    if (votes.ranges.empty() || votes.ranges.front() != part.range || k >= votes.draws())
        return std::vector<NumberMode>(size_t(part.range.count()), NumberMode::Chosen);
    return modesFromVotes(part.range, votes.votes(0, k), votes.kill);
}

// A ball zone replayed draw after draw. The conditions that look at no past
// draw are judged once, over every combination of the zone; a draw then
// only keeps those its numbers allow and its 重号 and 排除开出过的号码 let
// pass, so a hundred draws cost little more than one.
class ZoneReplay {
public:
    ZoneReplay(const BetForm& form, int zone, const std::vector<BetCondition>& conditions) : m_zone(zone) {
        const BetPart& part = form.parts[size_t(zone)];
        m_range = part.range;
        // Indexed by the count of repeated numbers, 0 to picks. Several 重号 conditions on one zone
        // are combined by "and": with six picks, 0-2 and 1-3 together leave only 1 and 2 allowed.
        m_repeatsOk.assign(size_t(part.picks) + 1, 1);
        for (const BetCondition& c : conditions) {
            if (c.zone != zone) continue;
            if (c.stat == BetStat::Repeats) {
                for (int r = 0; r <= part.picks; ++r)
                    m_repeatsOk[size_t(r)] = m_repeatsOk[size_t(r)] && c.allows(r);
            } else if (c.stat == BetStat::Drawn) {
                m_excludesDrawn = true;
            } else {
                // The list must be complete before the rules are built from it, since the rules
                // keep pointers into it and a later push_back could move its elements.
                m_lookNoBack.push_back(c);
            }
        }
        m_rules = zoneRules(form, m_lookNoBack)[size_t(zone)];
        // Every number counts as chosen here and the context is empty, so the masks depend on the
        // form and the conditions alone and can serve every draw. The modes of a particular draw
        // are applied later, in count().
        m_masks =
            passingMasks(form, m_rules, std::vector<NumberMode>(size_t(m_range.count()), NumberMode::Chosen),
                         BetContext{});
    }

    // The rules point into the conditions held: a move keeps them, a copy would not.
    ZoneReplay(const ZoneReplay&) = delete;
    // Moving a vector hands over its buffer, so the addresses that the rules hold stay valid in
    // the new object.
    ZoneReplay(ZoneReplay&&) noexcept = default;

    // The combinations `modes` allow that meet every condition of the zone
    // on the draw after `context`'s; `drawn` holds each zone earlier draws had.
    std::uint64_t count(const std::vector<NumberMode>& modes, const BetContext& context,
                        const std::vector<std::uint64_t>& drawn) const {
        // Bit i stands for the number low + i, as in the stored masks. A 胆 is both allowed and
        // required, so it sets a bit in both words.
        std::uint64_t allowed = 0;
        std::uint64_t dan = 0;
        for (int i = 0; i < m_range.count(); ++i) {
            if (modes[size_t(i)] != NumberMode::Killed) allowed |= std::uint64_t(1) << i;
            if (modes[size_t(i)] == NumberMode::Dan) dan |= std::uint64_t(1) << i;
        }
        // With no draw before, this stays 0 and every combination has 0 repeats. In a range
        // starting at 1, the number 7 sets bit 6.
        std::uint64_t last = 0;
        if (size_t(m_zone) < context.last().size())
            for (const int n : context.last()[size_t(m_zone)])
                last |= std::uint64_t(1) << (n - m_range.low);
        // A combination passes when it has no bit outside the allowed numbers, contains all the 胆,
        // and shares a permitted count of numbers with the last draw. A mask with the zone's picks
        // can share at most that many, so the table index stays in range.
        const auto kept = [&](std::uint64_t m) {
            return (m & ~allowed) == 0 && (m & dan) == dan && m_repeatsOk[size_t(std::popcount(m & last))];
        };
        std::uint64_t n = 0;
        for (const std::uint64_t m : m_masks)
            n += kept(m) ? 1 : 0;
        // Earlier combinations are subtracted instead of being looked up for each mask. Only one
        // that was counted above may be taken off, so it must pass both kept() and the zone's
        // rules. `drawn` must hold each combination once, or the same one would be subtracted
        // twice.
        if (m_excludesDrawn)
            for (const std::uint64_t m : drawn)
                if (kept(m) && m_rules.firstFailed(wordOf(m), m, context) < 0) --n;
        return n;
    }

private:
    std::uint64_t wordOf(std::uint64_t mask) const {
        std::uint64_t w = 0;
        // Clearing the lowest set bit each turn visits just the chosen numbers: mask 101 in a
        // range starting at 1 adds the words of 1 and 3.
        for (; mask; mask &= mask - 1)
            w += numberWord(m_range, m_range.low + std::countr_zero(mask));
        return w;
    }

    int m_zone = 0;
    NumberRange m_range;
    std::vector<BetCondition> m_lookNoBack;
    ZoneRules m_rules;
    std::vector<std::uint64_t> m_masks;
    std::vector<char> m_repeatsOk;
    bool m_excludesDrawn = false;
};

// A share in percent, with the digits a small one needs.
QString percentText(double share) {
    // One decimal would show a small share as 0.0, so below 0.1 percent two significant digits are
    // used: a share of 0.00012 gives "0.012", while 0.011 gives "1.1".
    const double pct = share * 100;
    if (pct == 0 || pct >= 0.1) return QString::number(pct, 'f', 1);
    return QString::number(pct, 'g', 2);
}

} // namespace

Expected<BetVoteSets> betVoteSets(const GameProfile& profile, FormulaStore& store, bool kill) {
    BetVoteSets sets;
    sets.kill = kill;
    for (const BetPart& part : profile.bets.parts) {
        // A part without a kind still takes an empty entry, because byPart is read by part index
        // and skipping one would shift the sets of the later parts.
        if (part.kindTable.isEmpty()) {
            sets.byPart.emplace_back();
            continue;
        }
        Expected<std::vector<FormulaRecord>> set = voteSet(profile, store, part.kindTable, kill);
        if (!set) return failure(set.error());
        sets.byPart.push_back(std::move(*set));
    }
    return sets;
}

BetNumbers numbersFromVotes(const GameProfile& profile, const History& history, FormulaCache& cache,
                            const BetVoteSets& sets, const FormulaState& state) {
    const BetForm& form = profile.bets;
    BetNumbers numbers = allChosen(form);
    const int newest = history.count() - 1;
    // Without a draw there are no votes to read, so every number remains chosen.
    if (newest < 0) return numbers;
    for (int part = 0; part < int(form.parts.size()); ++part) {
        // The run covers a single draw, so its votes are at index 0.
        const KindVotes votes = partVotes(profile, history, cache, sets, state, part, newest, newest);
        numbers.modes[size_t(part)] = modesOf(form.parts[size_t(part)], votes, 0);
    }
    return numbers;
}

QString ConditionRate::text() const {
    // Also keeps the division below from running over zero draws.
    if (draws == 0) return QStringLiteral("—");
    return QStringLiteral("%1/%2（%3%）").arg(met).arg(draws).arg(std::lround(100.0 * met / draws));
}

ConditionRate historyRate(const BetForm& form, const History& history, const BetCondition& condition,
                          int draws) {
    ConditionRate rate;
    // Clamped at both ends: 100 draws asked of 40 stored start at draw 0, and a negative request
    // starts past the newest, leaving the rate at 0 of 0.
    const int first = std::max(0, history.count() - std::max(draws, 0));
    BetContext context(form, history, first);
    std::uint64_t word = 0;
    std::uint64_t mask = 0;
    for (int d = first; d < history.count(); ++d) {
        const std::vector<int> drawn = history.numbers(d);
        // A draw that cannot be read is left out, not counted as failing.
        if (drawWord(form, condition.zone, context, drawn, word, mask)) {
            ++rate.draws;
            rate.met += meetsCondition(form, condition, context, drawn) ? 1 : 0;
        }
        // Added after the draw is judged, so that no draw is compared with itself. A draw left out
        // of the rate is still added here.
        context.add(form, drawn);
    }
    return rate;
}

QString backtestProblem(const History& history, int draws) {
    if (history.isEmpty()) return QStringLiteral("还没有开奖号码，无法回测");
    if (draws < 1) return QStringLiteral("回测期数至少为 1 期");
    // One more draw is needed than is replayed, since the oldest replayed draw takes its votes
    // from the one before: 100 draws need 101.
    if (history.count() < draws + 1)
        return QStringLiteral("开奖号码只有 %1 期，回测 %2 期要有 %3 期（每期用它前一期的号码计算）")
            .arg(history.count())
            .arg(draws)
            .arg(draws + 1);
    return {};
}

QString BacktestResult::summary() const {
    const int n = int(rows.size());
    if (n == 0) return QStringLiteral("没有可回测的开奖号码");
    std::uint64_t sum = 0;
    for (const BacktestRow& r : rows)
        sum += r.bets;
    const double mean = double(sum) / n;
    return QStringLiteral(
               "近 %1 期：开奖号码通过 %2 期；平均每期 %3 注（全部的 %4%）；随机选同样多的注平均通过 %5 期")
        .arg(n)
        .arg(passed)
        .arg(groupedCount(std::uint64_t(std::llround(mean))))
        .arg(percentText(allBets ? mean / double(allBets) : 0))
        .arg(QString::number(randomPasses, 'f', 1));
}

Expected<BacktestResult> runBacktest(const BacktestInput& in,
                                     const std::function<void(int done, int all)>& progress,
                                     const std::atomic<bool>* stop) {
    if (const QString problem = backtestProblem(in.history, in.draws); !problem.isEmpty())
        return failure(problem);
    const BetForm& form = in.profile.bets;
    const int parts = int(form.parts.size());
    const int count = in.history.count();
    // At least 1 after the check above, so draw first - 1 exists.
    const int first = count - in.draws;
    const auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };

    BacktestResult out;
    out.allBets = allBets(form);
    out.cutAlone.assign(in.conditions.size(), 0);

    // The formulas first, then the draws, as the work to report.
    int all = in.draws;
    // Work is counted as one unit per formula in each part's set plus one per draw, so `all` is
    // fixed before the first report.
    for (int p = 0; p < parts; ++p)
        all += size_t(p) < in.sets.byPart.size() ? int(in.sets.byPart[size_t(p)].size()) : 0;
    int done = 0;
    std::vector<KindVotes> votes;
    for (int p = 0; p < parts; ++p) {
        const int before = done;
        const auto told = [&](int formulas, int) {
            done = before + formulas;
            if (progress) progress(done, all);
        };
        // The votes run one draw behind the replay. With 500 stored draws and 100 replayed, first
        // is 400 and the votes cover draws 399 to 498, so index d - first is the draw just before
        // d.
        votes.push_back(partVotes(in.profile, in.history, in.cache, in.sets, in.state, p, first - 1,
                                  count - 2, told, stop));
        if (votes.back().stopped || stopped()) {
            out.stopped = true;
            return out;
        }
        // Sets the part's full share whatever its last report said, so the next part starts from
        // the right total.
        done = before + (size_t(p) < in.sets.byPart.size() ? int(in.sets.byPart[size_t(p)].size()) : 0);
    }

    const std::vector<ZoneRules> rules = zoneRules(form, in.conditions);
    std::optional<DigitCounter> digits;
    std::vector<ZoneReplay> zones;
    if (form.byPosition)
        digits.emplace(form);
    else
        zones.reserve(size_t(form.conditionZones()));
    // Zones are built in index order, because zones[z] is later paired with modes[z] and
    // drawnZones[z].
    for (int z = 0; !form.byPosition && z < form.conditionZones(); ++z)
        zones.emplace_back(form, z, in.conditions);
    // Each zone's distinct combinations of the draws before the one replayed.
    std::vector<std::vector<std::uint64_t>> drawnZones(size_t(form.conditionZones()));
    std::vector<std::unordered_set<std::uint64_t>> seen(size_t(form.conditionZones()));
    // Stores a zone's combination the first time it occurs; the set filters repeats, as
    // ZoneReplay::count() needs. Digit games do not use these lists, and a zone that cannot be
    // read adds nothing.
    const auto remember = [&](const std::vector<int>& drawn) {
        if (form.byPosition) return;
        for (int z = 0; z < form.conditionZones(); ++z) {
            std::uint64_t word = 0;
            std::uint64_t mask = 0;
            if (drawWord(form, z, BetContext{}, drawn, word, mask) && seen[size_t(z)].insert(mask).second)
                drawnZones[size_t(z)].push_back(mask);
        }
    };
    for (int d = 0; d < first; ++d)
        remember(in.history.numbers(d));
    BetContext context(form, in.history, first);
    BetNumbers numbers = allChosen(form);
    double randomPasses = 0;
    for (int d = first; d < count; ++d) {
        if (stopped()) {
            out.stopped = true;
            return out;
        }
        const std::vector<int> drawn = in.history.numbers(d);
        bool readable = true;
        // One unreadable zone leaves the whole draw out of the rows, so it touches neither the
        // passes nor the mean.
        for (int z = 0; z < form.conditionZones() && readable; ++z) {
            std::uint64_t word = 0;
            std::uint64_t mask = 0;
            readable = drawWord(form, z, context, drawn, word, mask);
        }
        if (!readable) {
            ++out.unreadable;
        } else {
            for (int p = 0; p < parts; ++p)
                numbers.modes[size_t(p)] = modesOf(form.parts[size_t(p)], votes[size_t(p)], d - first);
            BacktestRow row;
            row.issue = in.history.issues()[d];
            row.bets = 1;
            if (digits) {
                row.bets = digits->histogram(rules.front(), numbers, context).back();
            } else {
                // The zones are chosen independently, so the bets left are the product of their
                // counts: 200 combinations in one zone and 5 in another make 1000 bets.
                for (size_t z = 0; z < zones.size(); ++z)
                    row.bets *= zones[z].count(numbers.modes[z], context, drawnZones[z]);
            }
            row.cutAt = cutStepOf(form, numbers, in.conditions, context, drawn);
            if (row.cutAt < 0) {
                ++out.passed;
            } else {
                row.cutBy =
                    row.cutAt == 0 ? QStringLiteral("选号") : in.conditions[size_t(row.cutAt - 1)].label;
                // A draw cut by the number choice fails that step already, so no condition can
                // have cut it alone. If a draw fails two conditions, cutBy names the step that
                // cutStepOf() returned and neither gets a cutAlone count.
                if (row.cutAt > 0) {
                    // The draw is lost to this condition alone when it meets every other.
                    int failed = 0;
                    int which = -1;
                    for (size_t c = 0; c < in.conditions.size(); ++c)
                        if (!meetsCondition(form, in.conditions[c], context, drawn)) {
                            ++failed;
                            which = int(c);
                        }
                    if (failed == 1) ++out.cutAlone[size_t(which)];
                }
            }
            // The chance that this many random bets would include the draw: 1000 bets of 100000
            // add 0.01.
            randomPasses += out.allBets ? double(row.bets) / double(out.allBets) : 0;
            out.rows.push_back(row);
        }
        // The draw joins the context and the earlier combinations only after scoring, and does so
        // even when unreadable, so the next draw sees the right predecessor.
        context.add(form, drawn);
        remember(drawn);
        ++done;
        if (progress) progress(done, all);
    }
    out.randomPasses = randomPasses;
    return out;
}
