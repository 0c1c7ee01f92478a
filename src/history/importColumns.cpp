#include "history/importColumns.h"

#include "history/entry.h"
#include "history/importRow.h"
#include "history/issue.h"

#include <QSet>

#include <map>

namespace historyimport {

namespace {

// How far past the column where they would begin the numbers may begin.
constexpr int kNumberColumnsTried = 6;
// The cells of a row looked at for the issue and the date.
constexpr int kColumnsLooked = 16;
// "Nearly every draw row", in percent: a number after the draw's numbers on
// so many rows is a further number of each draw, which a sales or prize
// pool column never is.
constexpr int kNearlyEvery = 90;

template <class Counts> int mostCounted(const Counts& counts, int otherwise) {
    int best = otherwise, most = 0;
    for (const auto& [column, n] : counts)
        if (n > most) { // std::map: ties keep the leftmost column
            best = column;
            most = n;
        }
    return best;
}

template <class Counts> int countOf(const Counts& counts, const typename Counts::key_type& key) {
    const auto it = counts.find(key);
    return it == counts.end() ? 0 : it->second;
}

// Whether the issues of a column follow one another, as an issue column's do
// and a column of other numbers' do not: most have a neighbour.
bool issuesFollowOn(const QSet<int>& issues) {
    if (issues.size() < 3) return false;
    int neighboured = 0;
    for (const int i : issues)
        if (issues.contains(i - 1) || issues.contains(i + 1)) ++neighboured;
    return neighboured * 2 >= issues.size();
}

// "第 3 列" or "第 3–5 列", of 0-based columns.
QString columnsText(int from, int to) {
    return from == to ? QStringLiteral("第 %1 列").arg(from + 1)
                      : QStringLiteral("第 %1–%2 列").arg(from + 1).arg(to + 1);
}

// How the numbers read from one column of the draw rows came out.
struct StartStats {
    int reads = 0;                 // rows whose draw this column is the first one to read
    int valid = 0;                 // rows that read as a draw from it
    int clean = 0;                 // of those, the rows that no further number follows
    int digits = 0;                // rows whose cell here begins with digits
    int weekday = 0;               // rows whose cell here is the digit of their date's weekday
    std::map<int, int> endsBefore; // rows that read from it, by the cell their draw ends before
};

// Reads the sheet row by row for finding its columns; false once the stop flag
// is raised.
class RowWalk {
public:
    RowWalk(const tablefile::Sheet& sheet, const std::atomic<bool>* stop) : m_sheet(sheet), m_stop(stop) {}

    // Each row of the sheet that may hold a draw, as cells; `tokens` too when asked.
    template <class Visit> bool each(Visit&& visit, bool withTokens) {
        for (int r = 0; r < m_sheet.rows(); ++r) {
            if (r % kStep == 0 && m_stop && m_stop->load()) return false;
            if (m_sheet.cut(r)) continue;
            cells.look(m_sheet, r);
            if (cells.size() > kMaxTokens) continue;
            if (withTokens) {
                tokenize(cells, false, tokens);
                if (tokens.blank || tokens.tooLong) continue;
            }
            visit();
        }
        return true;
    }

    RowCells cells;
    RowTokens tokens;

private:
    const tablefile::Sheet& m_sheet;
    const std::atomic<bool>* m_stop;
};

// The issue column: the one most rows begin with an issue in. A second
// column of issues that follow one another makes it unsure. False when the
// stop came.
bool findIssueColumn(RowWalk& walk, ColumnsFound& result) {
    ImportColumns& found = result.columns;
    const RowCells& cells = walk.cells;
    std::map<int, int> firstIssue;
    std::map<int, int> issueCells;
    std::map<int, QSet<int>> issuesOf;
    const bool whole = walk.each(
        [&] {
            bool first = true;
            for (int c = 0; c < cells.size() && c < kColumnsLooked; ++c) {
                const QString issue = issueOf(cells[c]);
                if (issue.isEmpty()) continue;
                if (first) ++firstIssue[c];
                first = false;
                ++issueCells[c];
                issuesOf[c].insert(issue.toInt());
            }
        },
        false);
    if (!whole) return false;
    found.issue = mostCounted(firstIssue, 0);
    // A second column of issues that follow one another: either could be
    // the draw's.
    for (const auto& [c, count] : issueCells)
        if (c != found.issue && count * 5 >= issueCells[found.issue] * 4 && issuesFollowOn(issuesOf[c])) {
            result.unsure = true;
            result.notes << QStringLiteral("期号取自%1（%2也像期号）")
                                .arg(columnsText(found.issue, found.issue), columnsText(c, c));
            break;
        }
    return true;
}

// What the pass over the rows for the date found.
struct DrawRows {
    int count = 0; // rows whose issue column holds an issue
    // The column a header row names the game's positions from, as the
    // program's own exports do; -1 for none.
    int namedPositions = -1;
};

// The date column, where not given: the one at least half the draw rows
// hold a date in, else none. nullopt when the stop came.
std::optional<DrawRows> findDateColumn(const GameProfile& p, RowWalk& walk, ImportColumns& found) {
    const RowCells& cells = walk.cells;
    DrawRows rows;
    const auto namesPositions = [&](int from) {
        for (int i = 0; i < p.positions; ++i)
            if (cells[from + i].trimmed() != p.positionNames.value(i)) return false;
        return true;
    };
    std::map<int, int> dates;
    const bool datesRead = walk.each(
        [&] {
            if (issueOf(cells[found.issue]).isEmpty()) {
                for (int c = 0; c < cells.size() && c < kColumnsLooked && rows.namedPositions < 0; ++c)
                    if (namesPositions(c)) rows.namedPositions = c;
                return;
            }
            ++rows.count;
            if (found.date != -1) return;
            for (int c = 0; c < cells.size() && c < kColumnsLooked; ++c)
                if (c != found.issue && dateOf(cells[c])) ++dates[c];
        },
        false);
    if (!datesRead) return std::nullopt;
    if (found.date == -1) {
        const int best = mostCounted(dates, -2);
        found.date = best >= 0 && dates[best] * 2 >= rows.count ? best : -2;
    }
    return rows;
}

// The votes of the draw rows for the column their numbers begin in. The
// numbers follow the issue, before or after the date. Each row votes for the
// first column it reads as a draw from; where a further number follows that
// draw, the later columns are read too, to tell a column before the numbers
// from more numbers a draw than the game has.
class NumberVotes {
public:
    NumberVotes(const GameProfile& p, const ImportColumns& found)
        : m_p(p), m_found(found), m_span(drawSpan(p)) {}

    // Reads the draw rows of the sheet; false when the stop came.
    bool read(RowWalk& walk) {
        return walk.each(
            [&] {
                if (!issueOf(walk.cells[m_found.issue]).isEmpty()) vote(walk.cells, walk.tokens);
            },
            true);
    }
    // The column after the issue and what stands beside the date, as most rows have it.
    int naturalColumn() const { return mostCounted(m_natural, m_found.issue + 1); }
    // The column most rows read a draw from first.
    int mostRead(int otherwise) const {
        std::map<int, int> reads;
        for (const auto& [c, s] : m_starts)
            reads[c] = s.reads;
        return mostCounted(reads, otherwise);
    }
    StartStats statsOf(int c) const {
        const auto it = m_starts.find(c);
        return it == m_starts.end() ? StartStats{} : it->second;
    }

private:
    bool passed(const RowCells& cells, int c) const {
        return c < cells.size() && (c == m_found.date || isBesideDate(cells[c]));
    }

    void vote(const RowCells& cells, const RowTokens& tokens) {
        const std::optional<QDate> day = m_found.date >= 0 ? dateOf(cells[m_found.date]) : std::nullopt;
        int c = m_found.issue + 1;
        while (passed(cells, c))
            ++c;
        ++m_natural[c];
        if (m_found.firstNumber >= 0) {
            if (m_found.firstNumber < tokens.cells()) tryStart(cells, tokens, day, m_found.firstNumber);
            return;
        }
        bool voted = false;
        for (int tried = c; tried < tokens.cells() && tried <= c + kNumberColumnsTried; ++tried) {
            if (passed(cells, tried)) continue;
            const std::optional<bool> follows = tryStart(cells, tokens, day, tried);
            if (!follows) continue;
            if (!voted) ++m_starts[tried].reads;
            voted = true;
            if (!*follows) break;
        }
    }

    // Reads a draw from column `c`: nullopt when none reads, else whether a
    // further number follows it.
    std::optional<bool> tryStart(const RowCells& cells, const RowTokens& tokens,
                                 const std::optional<QDate>& day, int c) {
        StartStats& s = m_starts[c];
        const int first = tokens.cellStart[size_t(c)];
        if (first < tokens.cellStart[size_t(c) + 1] && allAsciiDigits(tokens.tokens[size_t(first)]))
            ++s.digits;
        // Monday 1 to Sunday 7, or 0.
        if (day && (cells[c] == QString::number(day->dayOfWeek()) ||
                    (day->dayOfWeek() == 7 && cells[c] == QLatin1String("0"))))
            ++s.weekday;
        const DrawRead d = readDrawAt(m_p, tokens, c);
        if (numbersFault(m_p, d.boxes)) return std::nullopt;
        ++s.valid;
        ++s.endsBefore[tokens.cellOf(d.end)];
        const bool follows = numberFollows(m_p, tokens, d, m_span);
        if (!follows) ++s.clean;
        return follows;
    }

    const GameProfile& m_p;
    const ImportColumns& m_found;
    const NumberRange m_span;
    std::map<int, int> m_natural;
    std::map<int, StartStats> m_starts;
};

// The first number's column from the votes, where the user named none, and
// what is unsure of it.
void chooseFirstNumber(const NumberVotes& votes, const DrawRows& rows, bool searched, ColumnsFound& result) {
    ImportColumns& found = result.columns;
    const int naturalColumn = votes.naturalColumn();
    if (searched) found.firstNumber = votes.mostRead(naturalColumn);
    const StartStats used = votes.statsOf(found.firstNumber);
    // Where a header names the game's positions over the numbers, it names
    // what follows them too: the own exports put the formulas' results there.
    if (rows.namedPositions != found.firstNumber && used.valid > 0 &&
        (used.valid - used.clean) * 100 >= used.valid * kNearlyEvery) {
        // A further number follows the draw on nearly every row: either a
        // column before the numbers was read as their beginning, or the file
        // has more numbers a draw than the game. Only what shows itself as
        // standing before a draw is passed over: the digit of the date's
        // weekday, or a whole draw before the draw (the trial draw of the
        // digit games); a column of the numbers' own (a digit game's span
        // after its digits) is not, and neither are more numbers a draw.
        result.moreNumbers = true;
        for (int c = found.firstNumber + 1; searched && c <= found.firstNumber + kNumberColumnsTried; ++c) {
            if (votes.statsOf(c).clean * 2 <= rows.count) continue;
            const bool weekdayBefore = c == found.firstNumber + 1 && used.weekday * 2 > rows.count;
            if (weekdayBefore || countOf(used.endsBefore, c) * 2 > rows.count) {
                found.firstNumber = c;
                result.moreNumbers = false;
            }
            break;
        }
    }
    // The columns passed over before the first number, named where they
    // too begin with digits.
    if (searched && found.firstNumber != naturalColumn) {
        QString note =
            QStringLiteral("第一个号码取自%1").arg(columnsText(found.firstNumber, found.firstNumber));
        bool digits = naturalColumn < found.firstNumber;
        for (int c = naturalColumn; c < found.firstNumber; ++c)
            digits = digits && votes.statsOf(c).digits * 2 > rows.count;
        if (digits)
            note += QStringLiteral("（%1也像号码）").arg(columnsText(naturalColumn, found.firstNumber - 1));
        result.notes << note;
        result.unsure = true;
    }
}

} // namespace

ColumnsFound findColumns(const GameProfile& p, const tablefile::Sheet& sheet, const ImportColumns& given,
                         const std::atomic<bool>* stop) {
    ColumnsFound result;
    result.columns = given;
    RowWalk walk(sheet, stop);
    const auto stopped = [&result] {
        result.stopped = true;
        return result;
    };
    if (result.columns.issue < 0 && !findIssueColumn(walk, result)) return stopped();
    const std::optional<DrawRows> rows = findDateColumn(p, walk, result.columns);
    if (!rows) return stopped();
    const bool searched = result.columns.firstNumber < 0;
    NumberVotes votes(p, result.columns);
    if (!votes.read(walk)) return stopped();
    chooseFirstNumber(votes, *rows, searched, result);
    return result;
}

} // namespace historyimport
