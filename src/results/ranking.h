// The ranking of one position's numbers by their votes, as the ranking
// windows show it: the list (one row per number with its three tallies, the
// rows of the work table ErrarrLei), its orders, the verdict of each number,
// the summary by vote count, the two grids and the spreadsheet export.
#pragma once

#include "platform/expected.h"

#include "platform/spreadsheet.h"

#include <QString>
#include <optional>
#include <vector>

class FlexGridModel;
class VoteTallies;
struct GameProfile;
struct KindSpec;
struct NumberRange;

namespace db {
class Database;
}

// One number of a ranking list.
struct NumberTally {
    int num = 0;
    int eTrr = 0; // ETrrcount: every vote
    int err = 0;  // Errcount: kill votes
    int trr = 0;  // Trrcount: keep votes

    bool operator==(const NumberTally&) const = default;
};
using RankingList = std::vector<NumberTally>;

// The list of tally position `position` over the numbers of `range`, ascending.
RankingList rankingListOf(const NumberRange& range, const VoteTallies& tallies, int position);

// Lists descend when the user reversed them or in keep mode; they ascend only
// in kill mode unreversed.
bool rankingDescending(bool kill, bool reversed);
// The fill's order: by every vote (ETrrcount). Equal counts keep numbers
// ascending in either direction, as do the other orders.
RankingList fillOrder(const RankingList& list, bool kill, bool reversed);
// What one tab of a picking ranking window took.
struct TabPicks {
    std::vector<int> taken;      // in pick order
    std::vector<int> passedOver; // taken by an earlier tab before this one was done: shown grey
    std::optional<int> first;    // the number PickResult gets; none for an empty list
};
// The picks of one tab: in the mode's fill order (never the reversed one), the
// first `pickCount` numbers not in `picked`, which gains them. The number after
// the last pick ends the tab; PickResult takes the first number not passed
// over, so a `pickCount` of 0 or less takes nothing but still names the top one.
TabPicks pickNumbers(const RankingList& list, bool kill, int pickCount, std::vector<bool>& picked);

// One tab of the ranking window by position: the list of its position and,
// where the game's tabs pick across each other, what it took.
struct RankingTab {
    int position = 0;
    RankingList list;
    std::optional<TabPicks> picks;
};
struct RankedTabs {
    std::vector<RankingTab> tabs;
    QString pickResult; // PickResult: every tab's first pick, each followed by a blank
};
// The numbers a ranking of `kind`'s votes lists: the kind's vote range, the
// game's tally range where no kind is named.
NumberRange rankingRange(const GameProfile& profile, const KindSpec* kind);
// The list of tally row `position` over the range of option `position`'s
// direct kind: one tab of the ranking by position, or the one view of a kind.
RankingList positionRankingList(const GameProfile& profile, const VoteTallies& tallies, int position);

// The tabs of `positions` in order, each list in its position's kind's vote
// range; where the game's tabs pick, each takes `pickCount` numbers no earlier
// tab took.
RankedTabs rankingTabsOf(const GameProfile& profile, const VoteTallies& tallies, bool kill,
                          const std::vector<int>& positions, int pickCount);

// The window a vote run is shown in.
struct RankingShow {
    bool byPosition = false; // frmErrarrLei, else frmErrarr
    // Its tabs are the positions the run's passes filled, each picking
    // PickCount numbers; else the positions up to the chosen one.
    bool runPositions = false;
};
RankingShow rankingShowOf(const GameProfile& profile, bool byPositionRun);

// The re-sort's order by number-grid column 1 (num), 2 (ETrrcount), 3
// (Errcount) or 4 (Trrcount); nullopt for any other column.
std::optional<RankingList> resortOrder(const RankingList& list, int column, bool kill, bool reversed);
// The export's order: ascending kill votes (Errcount).
RankingList exportOrder(const RankingList& list);

// "滤杀" (excluded) when the kill mode differs from having no vote, else "保留".
bool isExcluded(bool kill, int eTrr);
QString verdictText(bool kill, int eTrr);
// Text colour of an excluded row: dark green; of a retained one: black.
int verdictColor(bool kill, int eTrr);

// One row of the count summary: a vote count that occurs, how many numbers
// have it and which (each followed by a blank, in the list's order).
struct CountSummaryRow {
    int count = 0;
    int numbers = 0;
    QString numberText;

    bool operator==(const CountSummaryRow&) const = default;
};
// Fewest votes first in kill mode, most first in keep mode.
std::vector<CountSummaryRow> countSummary(const RankingList& ordered, bool kill);

// The number grid: six columns, headers (the re-sort's long ones when
// `longHeaders`), widths of the first `widthCols` columns, one row per number
// in `ordered` with its verdict and colour.
void writeNumberGrid(FlexGridModel& grid, const RankingList& ordered, bool kill, bool longHeaders,
                     int widthCols);
// The count summary grid; `numbersHeader` heads its column of numbers.
void writeSummaryGrid(FlexGridModel& grid, const std::vector<CountSummaryRow>& rows,
                      const QString& numbersHeader = QStringLiteral("号码"));

// Empties the work table ErrarrLei and stores `list` in it, in one transaction.
Expected<> refillErrarrLei(db::Database& database, const RankingList& list);

// The export sheet: header row, then per row its place, number and ETrrcount.
sheet::SheetSource rankingSheet(const RankingList& ordered);
