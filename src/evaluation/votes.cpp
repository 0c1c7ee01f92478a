/*
 * Turns the three calculate options into one of eight procedures and runs it to fill the vote
 * tallies. A run first fixes the target draw, then plans which tables vote into which positions,
 * reads all their formulas, and only then makes one pass per plan entry. A chosen pass counts the
 * numbers its voters name and puts the counts through the game's rule; a best pass walks the
 * formulas by stored statistics until enough numbers are covered. Both write computed values into
 * the formula state and replace one position of the tallies.
 */
#include "evaluation/votes.h"

#include "model/gameProfile.h"
#include "evaluation/chosenVoters.h"
#include "evaluation/columnData.h"
#include "evaluation/formulaCache.h"
#include "formulas/formulaState.h"
#include "evaluation/expression.h"
#include "evaluation/verify.h"
#include "formulas/formulaStore.h"
#include "history/history.h"
#include "history/issue.h"

#include <algorithm>

// Each option owns one bit, which the three predicates below test again. First play with a past
// issue gives 1 + 4 = 5, EvalBestCheckByPos.
int calculateIndex(bool firstPlay, bool chosenFormulas, bool pastIssue) {
    return (firstPlay ? 1 : 0) + (chosenFormulas ? 2 : 0) + (pastIssue ? 4 : 0);
}

int calculateIndex(const GameProfile& profile, bool directPlay, bool chosenFormulas, bool pastIssue) {
    return calculateIndex(!profile.hasPlays() || directPlay, chosenFormulas, pastIssue);
}

VoteProcedure voteProcedureOf(int index) {
    // The mask keeps the three option bits, so an index outside 0..7 wraps: 8 becomes 0.
    return VoteProcedure(index & 7);
}

QString voteProcedureName(VoteProcedure procedure) {
    static const char* const names[] = {"EvalBestNext",        "EvalBestNextByPos",   "EvalChosenNext",
                                        "EvalChosenNextByPos", "EvalBestCheck",       "EvalBestCheckByPos",
                                        "EvalChosenCheck",     "EvalChosenCheckByPos"};
    return QString::fromLatin1(names[int(procedure) & 7]);
}

QString voteProcedureName(const GameProfile& profile, VoteProcedure procedure) {
    if (profile.procedures.votes.firstPlay == FirstPlayVotes::ChosenKind && isByPosition(procedure))
        return voteProcedureName(VoteProcedure(int(procedure) & ~1));
    return voteProcedureName(procedure);
}

bool isByPosition(VoteProcedure procedure) {
    return (int(procedure) & 1) != 0;
}
bool isChosenMethod(VoteProcedure procedure) {
    return (int(procedure) & 2) != 0;
}
bool isPastIssue(VoteProcedure procedure) {
    return (int(procedure) & 4) != 0;
}

int nextDrawTarget(const History& history) {
    return history.count() - 1;
}

Expected<int> pastIssueTarget(const History& history, const QString& typed) {
    const QString issue = typed.trimmed();
    if (issue.isEmpty()) return failure(QStringLiteral("请在“验证历史结果”下面输入需要验证的期号。"));
    if (!isValidIssue(issue))
        return failure(QStringLiteral("“%1”不是期号，请输入历史记录中已有的期号。").arg(issue));
    const qsizetype at = history.issues().indexOf(issue);
    if (at < 0) return failure(QStringLiteral("历史记录中没有第%1期，无法验证这一期。").arg(issue));
    // The first stored draw has no draw before it: nothing votes.
    return int(at) - 1;
}

Expected<std::vector<FormulaRecord>> voteSet(const GameProfile& profile, FormulaStore& store, const QString& table,
                                             bool kill) {
    Expected<std::vector<FormulaRecord>> set = store.modeFormulas(table, kill);
    if (set) return set;
    return failure(QStringLiteral("无法读取公式表 %1 的公式，没有计算结果：\n%2")
                       .arg(profile.tableTitle(table), set.error()));
}

ChosenVoteRule::ChosenVoteRule(const GameProfile& profile, const KindSpec* kind, bool kill, int numberSlots)
    : m_slots(numberSlots) {
    const ChosenVote vote = profile.procedures.chosenVote;
    if (!vote || !kind) return;
    m_low = kind->voteRange.low;
    // The tallies name numbers 0..numberSlots - 1 only.
    const int numbers = std::clamp(numberSlots - m_low, 0, kind->voteRange.count());
    // One flat table, a row per number: with low 1 and 10 slots, number 3 is row 2 and starts at
    // offset 20. tally() relies on the same layout.
    m_effects.assign(size_t(numbers) * size_t(numberSlots), 0);
    std::vector<int> effect(size_t(numberSlots), 0);
    for (int i = 0; i < numbers; ++i) {
        // The buffer is reused, so without this a row would also carry what the rule wrote for
        // earlier numbers.
        std::fill(effect.begin(), effect.end(), 0);
        vote(*kind, kill, m_low + i, effect);
        std::copy(effect.begin(), effect.end(), m_effects.begin() + std::ptrdiff_t(i) * numberSlots);
    }
}

void ChosenVoteRule::tally(const std::vector<int>& named, std::vector<int>& tallies) const {
    if (m_effects.empty()) {
        tallies = named;
        return;
    }
    // Each row is scaled by how many formulas named its number: if 3 formulas named it and its row
    // holds 1 at slot 4, slot 4 gains 3. Rows may touch the same slot, hence the sum.
    tallies.assign(size_t(m_slots), 0);
    const int numbers = int(m_effects.size()) / std::max(m_slots, 1);
    for (int i = 0; i < numbers; ++i) {
        const int times = named[size_t(m_low + i)];
        if (times == 0) continue;
        const int* effect = m_effects.data() + std::ptrdiff_t(i) * m_slots;
        for (int n = 0; n < m_slots; ++n)
            tallies[size_t(n)] += times * effect[n];
    }
}

// The walk lists the whole set while `counted` holds just the voters. Votes are first gathered by
// the number named, then the kind's rule turns them into the counts that are stored.
VotePass chosenPass(const VoteInput& in, const QString& table, const std::vector<FormulaRecord>& set,
                    int position, int targetDraw, VoteTallies& tallies) {
    VotePass pass{position, table, int(set.size()), {}, {}};
    for (const FormulaRecord& f : set)
        pass.walk.push_back(f.idx);
    const ChosenVoters voters(in.profile, in.cache, set, table, in.state);
    pass.counted = voters.idxs();

    const ColumnData data = columnDataOf(in.history);
    const int newest = in.history.count() - 1;
    std::vector<int> named(size_t(tallies.numberSlots()), 0);
    // A vote lists its table afresh: only the formulas it reads show a value.
    in.state.clearCalcValues(table, in.kill, CalcValueRule::Engine);
    for (int i = 0; i < voters.size(); ++i) {
        const std::optional<int> atNewest = voters.remainderAt(i, data, newest);
        in.state.setCalcValue(table, in.kill, voters.idxs()[size_t(i)],
                              atNewest ? QString::number(*atNewest) : QString());
        // The value shown is the one on the newest draw, but the vote comes from the target draw.
        // They coincide when predicting the next draw; for a past issue the formula is evaluated a
        // second time.
        const std::optional<int> vote =
            targetDraw == newest ? atNewest : voters.remainderAt(i, data, targetDraw);
        // The range check has to come first, because the value is then used as an index into
        // `named`.
        if (vote && isVotedNumber(voters.range(), *vote)) ++named[size_t(*vote)];
    }
    std::vector<int> counts;
    ChosenVoteRule(in.profile, in.profile.kindOfTable(table), in.kill, tallies.numberSlots()).tally(named, counts);
    tallies.set(position, positionVotesOf(counts, in.kill));
    return pass;
}

namespace {

// The statistics a formula carries in its table's sort columns.
FormulaStats storedStats(const FormulaRecord& f) {
    FormulaStats stats;
    stats.rate = f.sglGsRate;
    stats.maxMissRun = f.intGsErrCon;
    stats.maxHitRun = f.intGsTrueCon;
    stats.lastMissRun = f.intGsErrLst;
    stats.lastHitRun = f.intGsTrueLst;
    return stats;
}

} // namespace

// Sorts pointers into `set` together with their statistics and copies each record once at the end,
// so `set` must stay unchanged meanwhile.
std::vector<FormulaRecord> bestOrder(const std::vector<FormulaRecord>& set, const BestSettings& best) {
    struct Keyed {
        const FormulaRecord* formula;
        FormulaStats stats;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(set.size());
    for (const FormulaRecord& f : set)
        keyed.push_back({&f, storedStats(f)});
    std::stable_sort(keyed.begin(), keyed.end(), [&best](const Keyed& a, const Keyed& b) {
        for (size_t k = 0; k < best.sortKey.size(); ++k) {
            const std::optional<double> va = statisticOf(a.stats, best.sortKey[k]);
            const std::optional<double> vb = statisticOf(b.stats, best.sortKey[k]);
            // A level decides only when both statistics exist and differ; otherwise the next level
            // is tried. With equal rates, for example, the second key settles the order.
            if (!va || !vb || *va == *vb) continue;
            return best.sortDesc[k] ? *va > *vb : *va < *vb;
        }
        // Neither formula precedes the other here, which lets the stable sort keep their order in
        // `set`.
        return false;
    });
    std::vector<FormulaRecord> ordered;
    ordered.reserve(keyed.size());
    for (const Keyed& k : keyed)
        ordered.push_back(*k.formula);
    return ordered;
}

int bestLimit(const NumberRange& range, bool kill, int keepLimit) {
    // For a range of 10 numbers and a keep limit of 3, kill mode needs 7 different numbers and
    // keep mode 3. A limit of 0 or below ends the walk in bestPass() before its first formula.
    const int limit = kill ? range.count() - keepLimit : keepLimit;
    return limit >= -32768 && limit <= 32767 ? limit : 0;
}

VotePass bestPass(const VoteInput& in, const QString& table, const std::vector<FormulaRecord>& set,
                  int position, int targetDraw, VoteTallies& tallies, std::vector<char>* taken) {
    VotePass pass{position, table, int(set.size()), {}, {}};
    const std::vector<FormulaRecord> order = bestOrder(set, in.best);
    in.state.clearCalcValues(table, in.kill, CalcValueRule::Engine);

    const KindSpec* kind = in.profile.kindOfTable(table);
    const NumberRange range = kind ? kind->voteRange : NumberRange{};
    const int limit = bestLimit(range, in.kill, in.best.keepLimit);
    const ColumnData data = columnDataOf(in.history);
    std::vector<int> counts(size_t(tallies.numberSlots()), 0);
    // Taken numbers count towards the limit but never enter `counts`, so the stored tallies hold
    // this pass's own votes alone.
    auto covered = [&](int n) { return counts[size_t(n)] > 0 || (taken && (*taken)[size_t(n)]); };
    int distinct = 0;
    for (const FormulaRecord& f : order) {
        // Without taken numbers one formula adds at most one number, so the
        // limit is met, never passed.
        if (distinct >= limit) break;
        pass.walk.push_back(f.idx);
        // An unselected formula is still recorded in the walk, but it neither votes nor triggers a
        // recount.
        if (!in.state.isSelected(table, f.idx)) continue;
        const std::optional<int> r =
            targetDraw < 0 ? std::nullopt
                           : remainderOf(range, evaluateFormulaAt(in.cache.get(f.gongshi), data, targetDraw));
        if (r) {
            in.state.setCalcValue(table, in.kill, f.idx, QString::number(*r));
            if (isVotedNumber(range, *r)) ++counts[size_t(*r)];
        }
        // Taken numbers are first noticed here, after a selected formula, not at the start of the
        // pass. With a limit of 3 and 4 numbers already taken, the walk still goes on to the first
        // selected formula and stops after it.
        distinct = 0;
        for (int n = range.low; n <= range.high; ++n)
            distinct += covered(n) ? 1 : 0;
    }
    // With a range of 0..9 and votes on 2 and 5 only, the other eight numbers become taken. Marks
    // are only added, so a later pass sharing the vector starts with all of them covered.
    if (taken) {
        for (int n = range.low; n <= range.high; ++n)
            if (counts[size_t(n)] == 0) (*taken)[size_t(n)] = 1;
    }
    tallies.set(position, positionVotesOf(counts, in.kill));
    return pass;
}

VoteRun runVoteProcedure(VoteProcedure procedure, const VoteInput& in, VoteTallies& tallies) {
    procedure = voteProcedureOf(int(procedure));
    VoteRun run;
    run.procedure = procedure;
    run.curTable = in.curTable;
    const Expected<int> target =
        isPastIssue(procedure) ? pastIssueTarget(in.history, in.pastIssue) : nextDrawTarget(in.history);
    if (!target) {
        run.refused = true;
        run.handOver = false;
        run.message = target.error();
        return run;
    }
    // This leads back to the typed issue itself: an issue at index 5 votes with draw 4 and is
    // ranked against draw 5. For the first stored draw the target is -1 and this is 0.
    if (isPastIssue(procedure)) run.pastDraw = *target + 1;
    const bool chosen = isChosenMethod(procedure);
    run.pickCount = chosen ? 1 : in.best.keepLimit;
    // Unconfirmed settings end the run before any table is read. It is not marked refused and
    // carries no message; only `handOver` tells the caller.
    if (!chosen && !in.best.confirmed()) {
        run.handOver = false;
        return run;
    }
    // The tables of the run and the tally position of each.
    std::vector<std::pair<QString, int>> plan;
    if (isByPosition(procedure) && in.profile.procedures.votes.firstPlay == FirstPlayVotes::ChosenKind) {
        plan.emplace_back(in.curTable, in.curPosition);
    } else if (isByPosition(procedure)) {
        // With position 3 selected out of 5 kind options, the plan covers positions 1, 2 and 3. A
        // position below 1 leaves the plan empty and the current table as it was.
        const int last = std::min(in.curPosition, in.profile.kindOptions());
        for (int p = 1; p <= last; ++p)
            plan.emplace_back(in.profile.kindTable(p, true), p);
        if (!plan.empty()) run.curTable = plan.back().first;
    } else {
        const bool atPosition = in.profile.procedures.votes.secondPlay == SecondPlayVotes::AtKindPosition;
        plan.emplace_back(in.curTable, atPosition ? in.curPosition : 0);
    }
    // Every table is read before any pass votes or writes a 计算值: a table
    // that cannot be read stops the run with nothing changed.
    std::vector<std::vector<FormulaRecord>> sets;
    for (const auto& [table, position] : plan) {
        Expected<std::vector<FormulaRecord>> set = voteSet(in.profile, in.store, table, in.kill);
        if (!set) {
            run.refused = true;
            run.handOver = false;
            run.message = set.error();
            return run;
        }
        sets.push_back(std::move(*set));
    }
    // Declared outside the loop so that marks pass from one position to the next, which makes the
    // order of the plan matter. With a null `shared` each best pass stands alone; chosen passes do
    // not use it.
    std::vector<char> taken(size_t(tallies.numberSlots()), 0);
    std::vector<char>* shared = in.profile.procedures.votes.bestWalks == BestWalks::ShareTaken ? &taken : nullptr;
    for (size_t i = 0; i < plan.size(); ++i) {
        // `sets` was filled in plan order, so the same index pairs a table with its formulas.
        const auto& [table, position] = plan[i];
        run.passes.push_back(chosen ? chosenPass(in, table, sets[i], position, *target, tallies)
                                    : bestPass(in, table, sets[i], position, *target, tallies, shared));
    }
    if (chosen && !run.passes.empty())
        run.counted = CountedFormulas{run.passes.back().table, in.kill, run.passes.back().counted};
    return run;
}

// A refused run, or one without confirmed settings, returned before its first pass, so its list is
// empty.
std::vector<int> VoteRun::passedPositions() const {
    std::vector<int> positions;
    for (const VotePass& pass : passes)
        positions.push_back(pass.position);
    return positions;
}
