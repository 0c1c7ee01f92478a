/*
 * Keeps one mode per number for each part of a bet and answers whether bets can be made from them.
 * A number n of a part sits at index n - range.low, so the form passed in must be the one the
 * modes were sized from by allChosen. Clicks step a mode through nextMode, while votes and
 * rankings overwrite modes in bulk through isExcluded. None of the setters checks the counts, so
 * numbersProblem has to judge the result before bets are built.
 */
#include "bets/betNumbers.h"

#include "results/ranking.h"

// With low 1, number 7 is read at index 6. A number below low turns into a huge size_t, so at()
// throws rather than reading outside the part.
NumberMode BetNumbers::mode(int part, int number, const BetForm& form) const {
    const NumberRange& range = form.parts.at(size_t(part)).range;
    return modes.at(size_t(part)).at(size_t(number - range.low));
}

void BetNumbers::setMode(int part, int number, const BetForm& form, NumberMode mode) {
    const NumberRange& range = form.parts.at(size_t(part)).range;
    modes.at(size_t(part)).at(size_t(number - range.low)) = mode;
}

BetNumbers allChosen(const BetForm& form) {
    BetNumbers out;
    for (const BetPart& part : form.parts)
        out.modes.emplace_back(size_t(part.range.count()), NumberMode::Chosen);
    return out;
}

void setPart(BetNumbers& numbers, const BetForm& form, int part, NumberMode mode) {
    // A digit position has no 胆: every bet names one number there anyway.
    if (form.byPosition && mode == NumberMode::Dan) return;
    std::vector<NumberMode>& modes = numbers.modes.at(size_t(part));
    std::fill(modes.begin(), modes.end(), mode);
}

// Dan leaves the switch and falls to the final return, which closes the cycle at Chosen.
NumberMode nextMode(const BetForm& form, NumberMode mode) {
    switch (mode) {
    case NumberMode::Chosen:
        return NumberMode::Killed;
    case NumberMode::Killed:
        return form.byPosition ? NumberMode::Chosen : NumberMode::Dan;
    case NumberMode::Dan:
        break;
    }
    return NumberMode::Chosen;
}

QString modeText(NumberMode mode) {
    switch (mode) {
    case NumberMode::Chosen:
        return QStringLiteral("选");
    case NumberMode::Killed:
        return QStringLiteral("杀");
    case NumberMode::Dan:
        break;
    }
    return QStringLiteral("胆");
}

// `votes` must hold at least range.count() entries, as votes[i] belongs to number low + i.
std::vector<NumberMode> modesFromVotes(const NumberRange& range, const int* votes, bool kill) {
    std::vector<NumberMode> out(size_t(range.count()), NumberMode::Chosen);
    for (int i = 0; i < range.count(); ++i)
        if (isExcluded(kill, votes[i])) out[size_t(i)] = NumberMode::Killed;
    return out;
}

// Numbers outside the range are skipped, which keeps the unchecked index below within the part.
void applyRanking(BetNumbers& numbers, const BetForm& form, int part, const std::vector<NumberTally>& list,
                  bool kill) {
    const NumberRange& range = form.parts.at(size_t(part)).range;
    std::vector<NumberMode>& modes = numbers.modes.at(size_t(part));
    for (const NumberTally& t : list)
        if (range.contains(t.num))
            modes[size_t(t.num - range.low)] =
                isExcluded(kill, t.eTrr) ? NumberMode::Killed : NumberMode::Chosen;
}

// An empty name matches nothing, even a part whose own table name is empty. Test for -1 before
// passing the result on as a part.
int partOfKind(const BetForm& form, const QString& kindTable) {
    for (size_t i = 0; i < form.parts.size(); ++i)
        if (!kindTable.isEmpty() && form.parts[i].kindTable == kindTable) return int(i);
    return -1;
}

// Parts are checked in order and the first problem found is returned. The sizes are compared first
// because the loops index both lists together.
QString numbersProblem(const BetForm& form, const BetNumbers& numbers) {
    if (numbers.modes.size() != form.parts.size()) return QStringLiteral("号码的选择与本彩种的投注不符");
    for (size_t i = 0; i < form.parts.size(); ++i) {
        const BetPart& part = form.parts[i];
        if (numbers.modes[i].size() != size_t(part.range.count()))
            return QStringLiteral("%1：号码的选择与本彩种的投注不符").arg(part.name);
        int chosen = 0;
        int dan = 0;
        for (const NumberMode m : numbers.modes[i]) {
            // A Dan counts as chosen too: with 6 picks, 2 Dan and 3 Chosen make 5, one short.
            chosen += m != NumberMode::Killed;
            dan += m == NumberMode::Dan;
        }
        // Needs its own test: 7 Dan for 6 picks would pass the check for too few numbers.
        if (dan > part.picks)
            return QStringLiteral("%1：定了 %2 个胆，一注只有 %3 个号码")
                .arg(part.name)
                .arg(dan)
                .arg(part.picks);
        if (chosen < part.picks) {
            if (form.byPosition) return QStringLiteral("%1：没有选号码").arg(part.name);
            return QStringLiteral("%1：选了 %2 个号码，一注要 %3 个")
                .arg(part.name)
                .arg(chosen)
                .arg(part.picks);
        }
    }
    return {};
}
