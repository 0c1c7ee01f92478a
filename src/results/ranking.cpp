/*
 * Turns vote tallies into ranked number lists and lays those lists out for grids, a database table
 * and a sheet. A list starts in number order from rankingListOf; the ordering functions return
 * sorted copies, so the caller's list is left as it was. The kill or keep mode decides both the
 * sort direction and which counts exclude a number. The grid, summary and sheet writers do not
 * sort by themselves: they take the rows in the order given, so ordering has to come first.
 */
#include "results/ranking.h"

#include "model/gameProfile.h"
#include "evaluation/voteTallies.h"
#include "platform/flexGridModel.h"
#include "platform/database.h"

#include <algorithm>
#include <map>

namespace {

constexpr int kBlack = 0;
constexpr int kGreen = 0x008000; // dark enough to read on white

// Orders by `key`, numbers ascending among equals in both directions.
template <typename Key> RankingList ordered(const RankingList& list, bool descending, Key key) {
    // The number breaks ties upwards even when the key descends: with counts 5:2, 3:2, 8:4,
    // descending gives 8, 3, 5.
    RankingList out = list;
    std::stable_sort(out.begin(), out.end(), [&](const NumberTally& a, const NumberTally& b) {
        const int ka = key(a);
        const int kb = key(b);
        if (ka != kb) return descending ? ka > kb : ka < kb;
        return a.num < b.num;
    });
    return out;
}

} // namespace

RankingList rankingListOf(const NumberRange& range, const VoteTallies& tallies, int position) {
    RankingList list;
    // Both ends are included, and a range whose low lies above its high gives an empty list.
    for (int n = range.low; n <= range.high; ++n)
        list.push_back({n, tallies.eTrr(position, n), tallies.err(position, n), tallies.trr(position, n)});
    return list;
}

// Only the kill mode without `reversed` ascends, which puts the numbers with the fewest counts
// first; the keep mode descends either way.
bool rankingDescending(bool kill, bool reversed) {
    return reversed || !kill;
}

RankingList fillOrder(const RankingList& list, bool kill, bool reversed) {
    return ordered(list, rankingDescending(kill, reversed), [](const NumberTally& t) { return t.eTrr; });
}

// Takes up to pickCount numbers from the top of the fill order and marks them in `picked`, which
// the caller carries from one tab to the next. With the order 3, 7, 2, number 3 already marked and
// pickCount 2, it passes over 3, takes 7 and 2, and sets first to 7.
TabPicks pickNumbers(const RankingList& list, bool kill, int pickCount, std::vector<bool>& picked) {
    TabPicks picks;
    int j = 0;
    for (const NumberTally& t : fillOrder(list, kill, false)) {
        // The number is used as an index into `picked`, so negatives are skipped and the vector
        // grows to fit before it is read.
        if (t.num < 0) continue;
        if (size_t(t.num) >= picked.size()) picked.resize(size_t(t.num) + 1, false);
        if (j < pickCount && picked[size_t(t.num)]) {
            picks.passedOver.push_back(t.num);
            continue;
        }
        // Once enough are taken the walk ends, so later marked numbers are not listed as passed
        // over. With pickCount 0 the top number still becomes `first`, marked or not, and nothing
        // is taken.
        if (j >= pickCount) {
            if (j == 0) picks.first = t.num;
            break;
        }
        picked[size_t(t.num)] = true;
        picks.taken.push_back(t.num);
        if (++j == 1) picks.first = t.num;
    }
    return picks;
}

// Without a kind at the position the game's general tally range serves, so a null `kind` is valid
// here.
NumberRange rankingRange(const GameProfile& profile, const KindSpec* kind) {
    return kind ? profile.valueRange(kind->table) : profile.tallyRange();
}

RankingList positionRankingList(const GameProfile& profile, const VoteTallies& tallies, int position) {
    return rankingListOf(rankingRange(profile, profile.kindOf(position, true)), tallies, position);
}

RankedTabs rankingTabsOf(const GameProfile& profile, const VoteTallies& tallies, bool kill,
                          const std::vector<int>& positions, int pickCount) {
    const bool picks = profile.procedures.votes.rankingTabs == RankingTabs::PicksAcross;
    RankedTabs out;
    // Declared outside the loop so that a number taken by one tab is passed over by the tabs after
    // it; the order of `positions` therefore changes the picks.
    std::vector<bool> picked;
    for (const int p : positions) {
        RankingTab tab;
        tab.position = p;
        tab.list = positionRankingList(profile, tallies, p);
        if (picks) {
            tab.picks = pickNumbers(tab.list, kill, pickCount, picked);
            // `first` is tested for being set, not for its value, so number 0 also reaches the
            // result text.
            if (tab.picks->first) out.pickResult += QString::number(*tab.picks->first) + QLatin1Char(' ');
        }
        out.tabs.push_back(std::move(tab));
    }
    return out;
}

// A run by position shows by position whatever the plan says; otherwise the plan's second play
// decides. Running the positions also needs tabs that pick across each other.
RankingShow rankingShowOf(const GameProfile& profile, bool byPositionRun) {
    const VotesPlan& plan = profile.procedures.votes;
    RankingShow show;
    show.byPosition = byPositionRun || plan.secondPlay == SecondPlayVotes::AtKindPosition;
    show.runPositions = show.byPosition && plan.rankingTabs == RankingTabs::PicksAcross;
    return show;
}

// The columns are those of writeNumberGrid. Column 0, the row number, and column 5, the verdict,
// have no key of their own and give nullopt, so the caller can tell that no new order applies.
std::optional<RankingList> resortOrder(const RankingList& list, int column, bool kill, bool reversed) {
    const bool descending = rankingDescending(kill, reversed);
    switch (column) {
    case 1:
        return ordered(list, descending, [](const NumberTally& t) { return t.num; });
    case 2:
        return ordered(list, descending, [](const NumberTally& t) { return t.eTrr; });
    case 3:
        return ordered(list, descending, [](const NumberTally& t) { return t.err; });
    case 4:
        return ordered(list, descending, [](const NumberTally& t) { return t.trr; });
    default:
        return std::nullopt;
    }
}

// Ascends by `err` in both modes, unlike fillOrder, which follows `eTrr` and the mode.
RankingList exportOrder(const RankingList& list) {
    return ordered(list, false, [](const NumberTally& t) { return t.err; });
}

// In the kill mode any nonzero count excludes a number; in the keep mode a zero count does. So
// eTrr 0 is kept when killing and excluded when keeping, and eTrr 3 the other way round.
bool isExcluded(bool kill, int eTrr) {
    return kill != (eTrr == 0);
}

QString verdictText(bool kill, int eTrr) {
    return isExcluded(kill, eTrr) ? QStringLiteral("滤杀") : QStringLiteral("保留");
}

int verdictColor(bool kill, int eTrr) {
    return isExcluded(kill, eTrr) ? kGreen : kBlack;
}

// Groups the numbers by eTrr, each group's text following the order of the input. Numbers 3 and 7
// with count 0 and 2 with count 1 give the rows 0, 2, "3 7 " and 1, 1, "2 ".
std::vector<CountSummaryRow> countSummary(const RankingList& ordered, bool kill) {
    std::map<int, CountSummaryRow> byCount;
    for (const NumberTally& t : ordered) {
        CountSummaryRow& row = byCount[t.eTrr];
        row.count = t.eTrr;
        ++row.numbers;
        row.numberText += QString::number(t.num) + QLatin1Char(' ');
    }
    std::vector<CountSummaryRow> rows;
    for (const auto& [count, row] : byCount)
        rows.push_back(row);
    // The map yields ascending counts, which suits the kill mode; the keep mode wants the highest
    // first, as in its ranking.
    if (!kill) std::reverse(rows.begin(), rows.end());
    return rows;
}

void writeNumberGrid(FlexGridModel& grid, const RankingList& ordered, bool kill, bool longHeaders,
                     int widthCols) {
    static const int widths[] = {600, 600, 1000, 1000, 1000, 1000};
    const QString headers[] = {
        QStringLiteral("排序序号"),
        QStringLiteral("号码"),
        longHeaders ? QStringLiteral("杀留Err值（公式错误值）") : QStringLiteral("杀留Err值"),
        longHeaders ? QStringLiteral("杀码Err值（公式错误值）") : QStringLiteral("杀码Err值"),
        longHeaders ? QStringLiteral("留码Err值（公式错误值）") : QStringLiteral("留码Err值"),
        QStringLiteral("保留/滤杀"),
    };
    grid.setRedraw(false);
    grid.setCols(6);
    grid.setRows(int(ordered.size()) + 1);
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    for (int c = 0; c < 6; ++c) {
        // Columns from widthCols on get no width here, so a caller can leave the last ones as they
        // are.
        if (c < widthCols) grid.setColWidthTwips(c, widths[c]);
        grid.setTextMatrix(0, c, headers[c]);
    }
    int row = 0;
    for (const NumberTally& t : ordered) {
        // Row 0 holds the headers, so the first number goes to row 1, which is also its shown
        // rank.
        ++row;
        const QString cells[] = {QString::number(row),   QString::number(t.num), QString::number(t.eTrr),
                                 QString::number(t.err), QString::number(t.trr), verdictText(kill, t.eTrr)};
        const int color = verdictColor(kill, t.eTrr);
        for (int c = 0; c < 6; ++c) {
            grid.setTextMatrix(row, c, cells[c]);
            grid.setCellForeColor(row, c, color);
        }
    }
    grid.setRedraw(true);
}

void writeSummaryGrid(FlexGridModel& grid, const std::vector<CountSummaryRow>& rows,
                      const QString& numbersHeader) {
    grid.setRedraw(false);
    grid.setCols(3);
    grid.setRows(int(rows.size()) + 1);
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    grid.setTextMatrix(0, 0, QStringLiteral("杀留次数"));
    grid.setTextMatrix(0, 1, QStringLiteral("个数"));
    grid.setTextMatrix(0, 2, numbersHeader);
    int r = 0;
    for (const CountSummaryRow& row : rows) {
        ++r;
        grid.setTextMatrix(r, 0, QString::number(row.count));
        grid.setTextMatrix(r, 1, QString::number(row.numbers));
        grid.setTextMatrix(r, 2, row.numberText);
    }
    grid.setColWidthTwips(0, 1200);
    grid.setColWidthTwips(1, 1200);
    grid.setColWidthTwips(2, 8000);
    // A list of numbers, also when it holds one: left, beside its count.
    grid.setColAlignment(2, 1);
    grid.setRedraw(true);
}

Expected<> refillErrarrLei(db::Database& database, const RankingList& list) {
    // Emptying and refilling share one transaction, committed only after each insert has
    // succeeded; an error returns before the commit.
    db::Transaction tx(database);
    if (!tx.active()) return failure(tx.error());
    if (Expected<> emptied = database.exec(QStringLiteral("DELETE FROM ErrarrLei")); !emptied) return emptied;
    db::Statement insert = database.prepare(
        QStringLiteral("INSERT INTO ErrarrLei (num, ETrrcount, Errcount, Trrcount) VALUES (?, ?, ?, ?)"));
    for (const NumberTally& t : list) {
        insert.bind(1, t.num);
        insert.bind(2, t.eTrr);
        insert.bind(3, t.err);
        insert.bind(4, t.trr);
        if (!insert.exec()) return failure(insert.error());
        // The one prepared insert serves all rows, so it is reset before the next row binds its
        // values.
        insert.reset();
    }
    if (!tx.commit()) return failure(tx.error());
    return {};
}

sheet::SheetSource rankingSheet(const RankingList& ordered) {
    // The list is captured by value because the sheet reads cells later, when the caller's list
    // may be gone. Row 0 is the header, so row r reads ordered[r - 1]; c must stay within the
    // three columns.
    return sheet::SheetSource{int(ordered.size()) + 1, 3, [ordered](int r, int c) {
                                  static const QString headers[] = {
                                      QStringLiteral("排序序号"), QStringLiteral("号码"),
                                      QStringLiteral("杀留Err值（公式错误值）")};
                                  if (r == 0) return sheet::SheetCell{headers[c]};
                                  const NumberTally& t = ordered[size_t(r - 1)];
                                  const int values[] = {r, t.num, t.eTrr};
                                  return sheet::SheetCell{QString::number(values[c])};
                              }};
}
