/*
 * Sets each ranking of a vote replay against the draw after it once, in the constructor, and
 * stores one Row of texts, counts and bit masks per pair. cell() later joins a stored Row with the
 * ranking at the same index and builds header and per-count texts on request. header(), cell() and
 * cols() share one column layout derived from m_places and the count range, so they must change
 * together. showPastList sizes the grid from the list before it installs the cell provider.
 */
#include "results/pastList.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

constexpr int kCountColumnWidth = 1600;

// The trailing space separates the numbers of a cell: 7 gives "07 " and 12 gives "12 ".
QString twoDigits(int n) {
    return QStringLiteral("%1 ").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

namespace {

// The kind of `profile` whose direct play tests `position` alone, with the
// positions its group play tests (the position alone where it has none).
std::pair<const KindSpec*, std::vector<int>> kindAtPosition(const GameProfile& profile, int position) {
    // Kinds count from 1 and the first match wins; its group kind is looked up under the same k.
    // Without a match the kind is null, which the caller must test.
    for (int k = 1; k <= profile.kindOptions(); ++k) {
        const KindSpec* kind = profile.kindOf(k, true);
        if (!kind || kind->positions() != std::vector<int>{position}) continue;
        const KindSpec* group = profile.kindOf(k, false);
        return {kind, group ? group->positions() : std::vector<int>{position}};
    }
    return {nullptr, {position}};
}

} // namespace

PastList::PastList(const PastVotes& votes, const GameProfile& profile, int listPosition, bool direct)
    : m_votes(votes), m_highestCountColumn(profile.pastList.highestCountHasColumn) {
    const auto [kind, group] = kindAtPosition(profile, listPosition);
    // One place per number, within the 64 bits of a row's masks.
    const NumberRange ranked = profile.pastVotesInFirstKindRange && !profile.kinds.empty()
                                   ? profile.kinds.front().voteRange
                               : kind ? kind->voteRange
                                      : profile.tallyRange();
    // Bit r stands for place r and places start at 1, so bit 0 stays unused and 63 is the last
    // place a mask can hold.
    m_places = std::min(ranked.count(), 63);
    const int k = m_votes.count();
    m_min = INT_MAX;
    m_max = INT_MIN;
    // The newest ranking has no draw after it, so 5 draws give 4 rows: row 1 pairs ranks[0] with
    // draws[1], row 4 pairs ranks[3] with draws[4].
    for (int row = 1; row < k; ++row) {
        const std::vector<int>& next = m_votes.draws[size_t(row)];
        auto drawnAt = [&](int j) { return j >= 1 && j <= int(next.size()) ? next[size_t(j - 1)] : -1; };
        const int own = drawnAt(listPosition);
        std::vector<int> matching;
        Row out;
        if (direct) {
            matching.push_back(own);
            out.drawn = QString::number(own);
        } else {
            for (int j : group) {
                matching.push_back(drawnAt(j));
                out.drawn += QString::number(drawnAt(j)) + QLatin1Char(' ');
            }
        }
        const std::vector<RankPlace>& ranking = m_votes.ranks[size_t(row - 1)];
        int groupSize = 0;
        std::vector<int> sizes;
        for (int r = 1; r <= std::min(int(ranking.size()), m_places); ++r) {
            const RankPlace& p = ranking[size_t(r - 1)];
            // The group play can match several places: `places` gathers them all, while `count`
            // ends as that of the last match, the highest since rankings ascend by count.
            if (std::find(matching.begin(), matching.end(), p.num) != matching.end()) {
                out.hits |= std::uint64_t(1) << r;
                out.places = direct ? QString::number(r) : out.places + QString::number(r) + QLatin1Char(' ');
                out.count = p.count;
                out.hasCount = true;
            }
            m_max = std::max(m_max, p.count);
            m_min = std::min(m_min, p.count);
            // Equal counts are neighbours in a sorted ranking, so a look at the place before is
            // enough. Counts 0, 0, 1, 2, 2 give 3 groups of sizes 2, 1, 2; a number at place 3
            // gets group 2 and groupSize 1.
            if (r > 1 && p.count == ranking[size_t(r - 2)].count) {
                ++groupSize;
            } else {
                if (r > 1) sizes.push_back(groupSize);
                groupSize = 1;
                ++out.groups;
            }
            if (p.num == own) {
                out.own |= std::uint64_t(1) << r;
                out.group = out.groups;
            }
        }
        // No change of count closes the last group, so its size is added here, before the lookup
        // by group number.
        sizes.push_back(groupSize);
        if (out.group > 0) out.groupSize = sizes[size_t(out.group - 1)];
        m_rows.push_back(std::move(out));
    }
    // Only the starting limits are left when no place was met; 0 and -1 mark the empty range
    // without overflowing later subtractions.
    if (m_min > m_max) {
        m_min = 0;
        m_max = -1;
    }
}

int PastList::rows() const {
    // The header plus one row per pair makes exactly count() rows; without votes the header still
    // stands.
    return std::max(m_votes.count(), 1);
}

int PastList::cols() const {
    return firstCountColumn() + countColumns();
}

int PastList::countColumns() const {
    // Counts 2 to 5 give 4 columns, or 3 when the highest gets none. An empty range would give -1
    // in that second case without this check.
    if (m_max < m_min) return 0;
    return m_max - m_min + (m_highestCountColumn ? 1 : 0);
}

QString PastList::header(int col) const {
    static const char* const fixed[] = {"期号", "开奖结果", "排位名次", "Err值", "总位次", "位次", "位码数"};
    if (col < 7) return QString::fromUtf8(fixed[col]);
    // With 10 places, column 7 is 排列1, column 17 is Err值1 and column 27 the smallest count.
    if (col < 7 + m_places) return QStringLiteral("排列%1").arg(col - 6);
    if (col < firstCountColumn()) return QStringLiteral("Err值%1").arg(col - 6 - m_places);
    return QStringLiteral("%1次").arg(m_min + col - firstCountColumn());
}

QString PastList::numbersWithCount(int k, int count) const {
    QString text;
    const std::vector<RankPlace>& ranking = m_votes.ranks[size_t(k - 1)];
    for (int r = 0; r < std::min(int(ranking.size()), m_places); ++r)
        if (ranking[size_t(r)].count == count) text += twoDigits(ranking[size_t(r)].num);
    return text;
}

FlexGridModel::CellValue PastList::cell(int row, int col) const {
    FlexGridModel::CellValue v;
    if (row < 0 || col < 0 || row >= rows() || col >= cols()) return v;
    if (row == 0) {
        v.text = header(col);
        return v;
    }
    const Row& data = m_rows[size_t(row - 1)];
    const std::vector<RankPlace>& ranking = m_votes.ranks[size_t(row - 1)];
    // A ranking can be shorter than m_places; null then leaves the cell blank.
    auto place = [&](int r) -> const RankPlace* {
        return r <= int(ranking.size()) ? &ranking[size_t(r - 1)] : nullptr;
    };
    switch (col) {
    case 0:
        // The index is 0-based, so this is the issue of the later draw, the one shown in column 1.
        v.text = m_votes.issues[row];
        break;
    case 1:
        v.text = data.drawn;
        break;
    case 2:
        v.text = data.places;
        break;
    case 3:
        v.text = data.hasCount ? QString::number(data.count) : QString();
        break;
    case 4:
        v.text = QString::number(data.groups);
        break;
    case 5:
        v.text = QString::number(data.group);
        break;
    case 6:
        v.text = QString::number(data.groupSize);
        break;
    default:
        if (col < 7 + m_places) {
            const int r = col - 6;
            if (const RankPlace* p = place(r)) v.text = QString::number(p->num);
            if (data.hits >> r & 1) {
                v.backColor = kBlue;
                v.foreColor = kWhite;
            }
        } else if (col < firstCountColumn()) {
            const int r = col - 6 - m_places;
            if (const RankPlace* p = place(r)) v.text = QString::number(p->count);
            if (data.own >> r & 1) {
                v.backColor = kBlue;
                v.foreColor = kWhite;
            }
        } else {
            v.text = numbersWithCount(row, m_min + col - firstCountColumn());
        }
    }
    return v;
}

void showPastList(FlexGridModel& grid, std::shared_ptr<const PastList> list) {
    grid.setRedraw(false);
    // Nothing stored may hide the list's cells.
    grid.setRows(0);
    grid.setCols(0);
    grid.setRows(list->rows());
    grid.setCols(list->cols());
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    for (int c = 0; c < list->cols(); ++c)
        grid.setColWidthTwips(c, c >= list->firstCountColumn() ? kCountColumnWidth : -1);
    // The captured shared pointer keeps the list alive as long as the grid holds the provider.
    grid.setCellProvider([list](int row, int col) { return list->cell(row, col); });
    grid.setRedraw(true);
}
