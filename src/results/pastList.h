// The past-results list of the window "历史开奖列表": each ranking of the
// per-issue vote list set against the draw that followed it. Row k (from 1)
// takes the ranking made at draw k and draw k + 1: the number(s) then drawn
// at the chosen position, the place and count they had, how the places group
// by equal counts, the ranked numbers with their counts (blue where drawn),
// and per count the numbers that had it. The list keeps its own copy of the
// votes, so a new vote run changes it only when it is built again; its cells
// are served on demand, however many draws there are.
#pragma once

#include "model/gameProfile.h"
#include "platform/flexGridModel.h"
#include "results/pastVotes.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class PastList {
public:
    static constexpr int kBlue = 0xFF0000;
    static constexpr int kWhite = 0xFFFFFF; // the text on the blue

    // The list of `votes` for position `listPosition` of `profile`. The
    // direct play matches the drawn number at that position only; the group
    // play every number drawn at a position that the group kind of that
    // position tests. A ranking shows as many places (排列1.., Err值1..) as
    // the kind has numbers.
    PastList(const PastVotes& votes, const GameProfile& profile, int listPosition, bool direct);

    int rows() const;
    int cols() const;
    // Places per ranking that the list shows.
    int places() const { return m_places; }
    // The mode of the formulas whose votes the list shows.
    bool kill() const { return m_votes.kill; }
    // The votes the list was built from.
    const PastVotes& votes() const { return m_votes; }
    // First column of the counts ("0次", ...).
    int firstCountColumn() const { return 7 + 2 * m_places; }
    // How many count columns follow it: one per count from the smallest met
    // up to the highest, or up to the one below it where the game's list
    // gives the highest none.
    int countColumns() const;
    // MinErrVal and MaxErrVal: the smallest and largest count in the list;
    // minCount() > maxCount() when the list has no count.
    int minCount() const { return m_min; }
    int maxCount() const { return m_max; }
    // The cell as the grid shows it (texts, blue back colours).
    FlexGridModel::CellValue cell(int row, int col) const;

private:
    struct Row {
        QString drawn;  // 开奖结果
        QString places; // 排位名次
        int count = 0;  // Err值, when hasCount
        bool hasCount = false;
        int groups = 0;         // 总位次
        int group = 0;          // 位次, 0 when the number is not ranked
        int groupSize = 0;      // 位码数, 0 when the number is not ranked
        std::uint64_t hits = 0; // bit r: place r's number was drawn at a matching position
        std::uint64_t own = 0;  // bit r: place r's number was drawn at the chosen position
    };

    QString header(int col) const;
    QString numbersWithCount(int k, int count) const;

    PastVotes m_votes;
    int m_places = 10;
    bool m_highestCountColumn = true;
    std::vector<Row> m_rows; // row k at k - 1
    int m_min = 0;
    int m_max = -1;
};

// Lays `list` out in `grid` (rows, columns, one fixed row and column, the
// count columns' widths) and serves its cells from it.
void showPastList(FlexGridModel& grid, std::shared_ptr<const PastList> list);
