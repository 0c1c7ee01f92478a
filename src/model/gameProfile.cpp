/*
 * Answers questions about one game from the data its profile holds, changing none of it. Lookups
 * by table or by option and play walk `kinds` from the front, so the first match wins and the
 * order of the kinds counts; titles, value ranges and positions are built on those lookups. A miss
 * shows in the returned value, such as a null pointer, empty text or an unset range. The sub-game
 * methods work by index into `subGames`, which servedGame derives from a stored code.
 */
#include "model/gameProfile.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>

int GameProfile::paramCount() const {
    int n = int(paramCode.size()) - 1;
    // Only trailing padding is dropped: a list of "", "L1A", "", "L1B", "" gives 3, so an entry
    // below the count may still be empty.
    while (n > 0 && paramCode[n].isEmpty())
        --n;
    return n;
}

QStringList GameProfile::historyColumns() const {
    QStringList cols;
    // Gaps in the catalogue are skipped here, so an index into this list need not match the
    // catalogue's index.
    for (int i = 1; i < paramCode.size(); ++i)
        if (!paramCode[i].isEmpty()) cols << paramCode[i];
    cols << extraColumns;
    return cols;
}

double TrendPart::chancePerDraw() const {
    // Six positions over the numbers 1 to 33 give 6/33, about 0.18; an unset range has a count of
    // 0 and must not reach the division.
    return range.isSet() ? std::min(1.0, double(positions.size()) / double(range.count())) : 0.0;
}

namespace {

// The positions of the sets of `tested` that `take` takes, ascending, each once.
template <class Take> std::vector<int> positionsOf(const std::vector<TestedSet>& tested, Take take) {
    std::vector<int> all;
    for (const TestedSet& set : tested)
        if (take(set)) all.insert(all.end(), set.positions.begin(), set.positions.end());
    // unique drops only neighbouring duplicates, so the sort has to come first: 3, 1 and 1, 2
    // become 1, 2, 3.
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

} // namespace

std::vector<int> KindSpec::positions() const {
    return positionsOf(tested, [](const TestedSet&) { return true; });
}

std::vector<int> KindSpec::votePositions() const {
    return positionsOf(tested, [this](const TestedSet& set) { return set.range == voteRange; });
}

QStringList GameProfile::formulaTables() const {
    QStringList t;
    for (const KindSpec& k : kinds)
        t << k.table;
    return t;
}

const KindSpec* GameProfile::kindOfTable(const QString& table) const {
    // The result points into `kinds`, so it holds only while that vector is neither changed nor
    // destroyed.
    for (const KindSpec& k : kinds)
        if (k.table == table) return &k;
    return nullptr;
}

QString GameProfile::tableTitle(const QString& table) const {
    const KindSpec* kind = kindOfTable(table);
    return kind && !kind->caption.isEmpty() ? kind->caption : table;
}

const KindSpec* GameProfile::kindOf(int k, bool direct) const {
    for (const KindSpec& kind : kinds)
        if (kind.option == k && kind.play == (direct ? 0 : 1)) return &kind;
    return nullptr;
}

QString GameProfile::kindTable(int k, bool direct) const {
    const KindSpec* kind = kindOf(k, direct);
    return kind ? kind->table : QString();
}

int GameProfile::positionOfKind(int k) const {
    const KindSpec* kind = kindOf(k, true);
    return kind && !kind->tested.empty() && !kind->tested.front().positions.empty()
               ? kind->tested.front().positions.front()
               : 0;
}

NumberRange GameProfile::rangeOfPosition(int p) const {
    for (const KindSpec& k : kinds)
        for (const TestedSet& set : k.tested)
            if (std::find(set.positions.begin(), set.positions.end(), p) != set.positions.end())
                return set.range;
    return {};
}

int GameProfile::kindOptions() const {
    int n = 0;
    for (const KindSpec& k : kinds)
        n = std::max(n, k.option);
    return n;
}

bool GameProfile::hasPlays() const {
    return std::any_of(kinds.begin(), kinds.end(), [](const KindSpec& k) { return k.play != 0; });
}

int GameProfile::kindIndex(const QString& table) const {
    for (size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i].table == table) return int(i);
    return -1;
}

QString GameProfile::tableOfKind(int index) const {
    return index >= 0 && size_t(index) < kinds.size() ? kinds[size_t(index)].table : QString();
}

NumberRange GameProfile::tallyRange() const {
    if (kinds.empty()) return {};
    // Starting from a default range would pull the low end to 0; from the first kind, 1..33 and
    // 1..16 give 1..33.
    NumberRange r = kinds.front().voteRange;
    for (const KindSpec& k : kinds) {
        r.low = std::min(r.low, k.voteRange.low);
        r.high = std::max(r.high, k.voteRange.high);
    }
    return r;
}

NumberRange GameProfile::valueRange(const QString& table) const {
    const KindSpec* kind = kindOfTable(table);
    return kind ? kind->voteRange : tallyRange();
}

QString GameProfile::windowCaption() const {
    return captionName + QStringLiteral("Quantilo");
}

int GameProfile::servedGame(int code) const {
    for (size_t i = 0; i < subGames.size(); ++i)
        if (subGames[i].code == code) return int(i);
    // The fallback index is returned unchecked; databaseFile and mainCaption check the index they
    // are given.
    return subGames.empty() ? 0 : otherCodesGame;
}

QString GameProfile::databaseFile(int subGame) const {
    return subGame >= 0 && size_t(subGame) < subGames.size() ? subGames[size_t(subGame)].databaseFile
                                                             : kDatabaseFile;
}

// The caption ends with the program's own, which the window system then
// does not add a second time.
QString GameProfile::mainCaption(int subGame) const {
    if (subGame < 0 || size_t(subGame) >= subGames.size()) return windowCaption();
    return subGames[size_t(subGame)].name + QStringLiteral(" - ") + windowCaption();
}
