// The reading of one row of a history file: the issue and the date its
// cells name, its cells as the import sees them, the tokens they split into
// and the draw the tokens give from a column on. Shared by the finding of a
// file's columns and the reading of its rows; nothing outside the history
// import uses it.
#pragma once

#include "model/gameProfile.h"
#include "platform/tableFile.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <optional>
#include <vector>

namespace historyimport {

// The most cells a row may have and still be read as a draw: a longer one
// (the reader keeps only the first tablefile::kMaxCells) is an error.
constexpr int kMaxTokens = tablefile::kMaxCells;
// How often the stop flag is looked at and progress reported, in rows or draws.
constexpr int kStep = 256;
// The earliest year of a draw when the game names no first year, and the
// latest of any.
constexpr int kEarliestYear = 1980;
constexpr int kLatestYear = 2099;

// A year draws may have: kEarliestYear to kLatestYear.
bool plausibleYear(int year);
// The seven-digit issue a cell is written as ("2004001", "04001",
// "2004-001", "第2004001期") of a year from 1800 to 2099, the early ones
// included so that the reading can say they are too early; empty when the
// cell is no issue.
QString issueShaped(QStringView cell);
int issueYear(const QString& issue);
// The issue a cell names when the issue column is looked for: one of a
// year draws may have.
QString issueOf(QStringView cell);
// The date a cell holds: "2004-01-01", "2004/1/1", "2004.01.01", "20040101",
// "2004年1月1日", or with a two-digit year "04-01-01", "04/1/1", "04.1.1",
// a weekday or time of day after it allowed. A number alone is no date
// unless it has the eight digits of a whole one.
std::optional<QDate> dateOf(QStringView cell);
// A cell that may stand between a draw's date and its numbers.
bool isBesideDate(QStringView cell);

// One row of the sheet as the reading sees it: its cells, but a row whose
// only text is one cell holding several texts (a whole draw in one cell of
// a workbook or a page's table) has that cell split as a text line is.
// Reused from row to row.
class RowCells {
public:
    void look(const tablefile::Sheet& sheet, int row);
    int size() const { return int(m_cells.size()); }
    // Empty beyond the row's cells.
    QStringView operator[](int column) const {
        return column >= 0 && column < size() ? m_cells[size_t(column)] : QStringView();
    }

private:
    std::vector<QStringView> m_cells;
};

// One row split into tokens: a cell's text split further on blanks, commas
// and zone marks, where a draw's numbers or zones may part. Reused from row
// to row.
struct RowTokens {
    std::vector<QStringView> tokens;
    std::vector<QChar> marks;   // the zone mark written between each token and the one before; 0 for none
    std::vector<int> cellStart; // index of each cell's first token; one more entry than cells
    bool tooLong = false;
    bool blank = true;

    int cells() const { return int(cellStart.size()) - 1; }
    // The cell token `k` stands in; cells() for the end of the row.
    int cellOf(int k) const {
        return int(std::upper_bound(cellStart.begin(), cellStart.end(), k) - cellStart.begin()) - 1;
    }
};

// Splits the row's cells into `r`; `cut`: the reader cut the row short.
void tokenize(const RowCells& cells, bool cut, RowTokens& r);

// The numbers of a draw read from a row's tokens.
struct DrawRead {
    QStringList boxes;  // the texts of the number boxes they fill
    int end = 0;        // the token after the last one read
    int markBefore = 0; // the number (1-based) a zone mark out of its place stands before; 0 for none
    QChar mark;
};

// The draw read from token `from` on: one token a number, and a run of
// digits that fills the draw, or its zone, to the end with whole numbers of
// the box's width (a digit game's "4914483", a ball game's
// "0309122027+3108") split into them. A shorter run is one number, so that
// two-digit balls never pass for a digit game's digits. A zone mark between
// two numbers is in its place only where the game's second zone begins.
DrawRead readDraw(const GameProfile& p, const RowTokens& r, int from);
// The draw read from the first token of cell `column`.
DrawRead readDrawAt(const GameProfile& p, const RowTokens& r, int column);
// The numbers of a draw's boxes, up to the first box that holds no number.
std::vector<int> numbersRead(const QStringList& boxes);
// The numbers any position of the game holds, lowest to highest.
NumberRange drawSpan(const GameProfile& p);
// Whether a number of the draw's span, as the draw's boxes write one,
// follows the draw read: what a further number of each draw looks like.
bool numberFollows(const GameProfile& p, const RowTokens& r, const DrawRead& d, const NumberRange& span);

} // namespace historyimport
