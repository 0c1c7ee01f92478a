// A row is read by columns found for the whole file, never row by row: the
// issue column is the one that most rows begin with an issue in, the date
// column the one that most rows hold a date in, and the numbers begin at the
// column from which most rows read as a draw. A row whose issue column holds
// no issue is a header, a blank line or prose, and is passed over; every
// other row is listed, with what stopped it where it cannot be stored.
//
// Nothing is kept of a row between the passes over the sheet but what its
// ImportRow holds: a row is split into tokens again each time it is looked
// at, so a file of millions of short lines costs the program no more than
// the rows it lists.
#include "history/historyImport.h"

#include "history/dateText.h"
#include "history/derive.h"
#include "history/entry.h"
#include "history/history.h"
#include "history/issue.h"
#include "platform/database.h"
#include "platform/tableFile.h"
#include "platform/transaction.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>
#include <optional>

namespace {

// The most cells a row may have and still be read as a draw: a longer one
// (the reader keeps only the first tablefile::kMaxCells) is an error.
constexpr int kMaxTokens = tablefile::kMaxCells;
// How far past the column where they would begin the numbers may begin.
constexpr int kNumberColumnsTried = 6;
// How often the stop flag is looked at and progress reported, in rows or draws.
constexpr int kStep = 256;
// The cells of a row looked at for the issue and the date.
constexpr int kColumnsLooked = 16;
// "Nearly every draw row", in percent: a number after the draw's numbers on
// so many rows is a further number of each draw, which a sales or prize
// pool column never is.
constexpr int kNearlyEvery = 90;
// Rows refused for a number out of range or repeated: more than this share
// (in percent) of the rows read, and at least kFewRefused of them, is
// another game's file; a few slips in a file of the game are not.
constexpr int kRefusedPercent = 3;
constexpr int kFewRefused = 3;
// The other lines a row of an issue the file contradicts names at most.
constexpr int kLinesNamed = 5;
// The earliest year of a draw when the game names no first year.
constexpr int kEarliestYear = 1980;
constexpr int kLatestYear = 2099;

bool plausibleYear(int year) {
    return year >= kEarliestYear && year <= kLatestYear;
}

// The seven-digit issue a cell is written as ("2004001", "04001",
// "2004-001", "第2004001期") of a year from 1800 to 2099, the early ones
// included so that the reading can say they are too early; empty when the
// cell is no issue.
QString issueShaped(QStringView cell) {
    QStringView t = cell.trimmed();
    if (t.startsWith(u'第')) t = t.mid(1).trimmed();
    if (t.endsWith(u'期')) t = t.chopped(1).trimmed();
    const auto century = [](QStringView year) {
        return asciiDigitsValue(year) >= 1800 && asciiDigitsValue(year) <= 2099;
    };
    if (t.size() == 7 && allAsciiDigits(t)) return century(t.left(4)) ? t.toString() : QString();
    if (t.size() == 5 && allAsciiDigits(t))
        return QString::number(fullYear(asciiDigitsValue(t.left(2)))) + t.right(3).toString();
    if (t.size() == 8 && t[4] == QLatin1Char('-') && allAsciiDigits(t.left(4)) &&
        allAsciiDigits(t.right(3)) && century(t.left(4)))
        return t.left(4).toString() + t.right(3).toString();
    return {};
}

int issueYear(const QString& issue) {
    return asciiDigitsValue(QStringView(issue).left(4));
}

// The issue a cell names when the issue column is looked for: one of a
// year draws may have.
QString issueOf(QStringView cell) {
    QString issue = issueShaped(cell);
    return issue.isEmpty() || plausibleYear(issueYear(issue)) ? issue : QString();
}

// The date a cell holds: "2004-01-01", "2004/1/1", "2004.01.01", "20040101",
// "2004年1月1日", or with a two-digit year "04-01-01", "04/1/1", "04.1.1",
// a weekday or time of day after it allowed. A number alone is no date
// unless it has the eight digits of a whole one.
std::optional<QDate> dateOf(QStringView cell) {
    static constexpr DateForms kFileForms{.twoDigitYear = true,
                                          .compact = true,
                                          .chinese = true,
                                          .dayAfter = true,
                                          .earliestYear = kEarliestYear,
                                          .latestYear = kLatestYear};
    return readDate(cell, kFileForms);
}

// A cell that may stand between a draw's date and its numbers.
bool isBesideDate(QStringView cell) {
    return cell.trimmed().isEmpty() || isWeekday(cell) || isTimeOfDay(cell);
}

// What splits a cell holding a whole line, as it splits a line of text: the
// delimiters (tab, comma, semicolon, full-width ones too) and the blanks.
bool isLineDelimiter(QChar c) {
    return c == u'\t' || c == u',' || c == u';' || c == u'\uFF0C' || c == u'\uFF1B';
}

bool isLineBlank(QChar c) {
    return c == u' ' || c == u'\u3000' || c == u'\u00A0';
}

// A cell's text split as the text reader splits a line into cells: each
// delimiter ends a cell (two in a row leave an empty one between them), and
// a run of blanks ends one between two texts.
void splitAsLine(QStringView text, std::vector<QStringView>& cells) {
    qsizetype from = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isLineDelimiter(text[i])) continue;
        const QStringView field = text.sliced(from, i - from);
        qsizetype start = -1;
        bool any = false;
        for (qsizetype j = 0; j <= field.size(); ++j) {
            const bool blank = j == field.size() || isLineBlank(field[j]);
            if (!blank && start < 0) start = j;
            if (blank && start >= 0) {
                cells.push_back(field.sliced(start, j - start));
                start = -1;
                any = true;
            }
        }
        if (!any) cells.push_back({});
        from = i + 1;
    }
}

// One row of the sheet as the reading sees it: its cells, but a row whose
// only text is one cell holding several texts (a whole draw in one cell of
// a workbook or a page's table) has that cell split as a text line is.
// Reused from row to row.
class RowCells {
public:
    void look(const tablefile::Sheet& sheet, int row) {
        m_cells.clear();
        const int n = sheet.cells(row);
        int texts = 0, only = -1;
        for (int c = 0; c < n && texts < 2; ++c)
            if (!sheet.cell(row, c).isEmpty()) {
                ++texts;
                only = c;
            }
        if (texts == 1) {
            m_cells.resize(size_t(only));
            splitAsLine(sheet.cell(row, only), m_cells);
            return;
        }
        for (int c = 0; c < n; ++c)
            m_cells.push_back(sheet.cell(row, c));
    }
    int size() const { return int(m_cells.size()); }
    // Empty beyond the row's cells.
    QStringView operator[](int column) const {
        return column >= 0 && column < size() ? m_cells[size_t(column)] : QStringView();
    }

private:
    std::vector<QStringView> m_cells;
};

// A zone mark between two numbers: "+", "|" or ":", full-width ones too.
bool isZoneMark(QChar c) {
    switch (c.unicode()) {
    case '+':
    case '|':
    case ':':
    case u'＋':
    case u'｜':
    case u'：':
        return true;
    default:
        return false;
    }
}

bool isSeparator(QChar c) {
    switch (c.unicode()) {
    case ',':
    case ';':
    case u'，':
    case u'；':
    case u'、':
        return true;
    default:
        return c.isSpace() || isZoneMark(c);
    }
}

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

void tokenize(const RowCells& cells, bool cut, RowTokens& r) {
    r.tokens.clear();
    r.marks.clear();
    r.cellStart.clear();
    r.tooLong = cut || cells.size() > kMaxTokens;
    r.blank = true;
    for (int c = 0; c < cells.size() && r.blank; ++c)
        r.blank = cells[c].trimmed().isEmpty();
    QChar mark;
    for (int c = 0; c < cells.size() && !r.tooLong; ++c) {
        const QStringView text = cells[c];
        r.cellStart.push_back(int(r.tokens.size()));
        qsizetype from = -1;
        for (qsizetype i = 0; i <= text.size(); ++i) {
            const bool sep = i == text.size() || isSeparator(text[i]);
            if (!sep && from < 0) from = i;
            if (sep && from >= 0) {
                r.tokens.push_back(text.mid(from, i - from));
                r.marks.push_back(mark);
                mark = QChar();
                from = -1;
            }
            if (i < text.size() && isZoneMark(text[i])) mark = text[i];
        }
        if (int(r.tokens.size()) > kMaxTokens) r.tooLong = true;
    }
    r.cellStart.push_back(int(r.tokens.size()));
}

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
DrawRead readDraw(const GameProfile& p, const RowTokens& r, int from) {
    DrawRead d;
    const int width = std::max(1, p.procedures.entry.boxChars);
    const int zoneEnd = p.drawnSecondZone > 1 ? p.drawnSecondZone - 1 : p.positions;
    int k = from;
    for (; k < int(r.tokens.size()) && d.boxes.size() < p.positions; ++k) {
        const QStringView t = r.tokens[size_t(k)];
        const int next = int(d.boxes.size()) + 1;
        if (k > from && !r.marks[size_t(k)].isNull() && next != p.drawnSecondZone && d.markBefore == 0) {
            d.markBefore = next;
            d.mark = r.marks[size_t(k)];
        }
        const qsizetype filled = d.boxes.size() + t.size() / width;
        if (t.size() > width && t.size() % width == 0 && (filled == zoneEnd || filled == p.positions) &&
            allAsciiDigits(t)) {
            for (qsizetype i = 0; i < t.size(); i += width)
                d.boxes << t.mid(i, width).toString();
        } else {
            d.boxes << t.toString();
        }
    }
    d.end = k;
    return d;
}

// The draw read from the first token of cell `column`.
DrawRead readDrawAt(const GameProfile& p, const RowTokens& r, int column) {
    if (column < 0 || column >= r.cells()) return {};
    return readDraw(p, r, r.cellStart[size_t(column)]);
}

// The numbers of a draw's boxes, up to the first box that holds no number.
std::vector<int> numbersRead(const QStringList& boxes) {
    std::vector<int> numbers;
    for (const QString& box : boxes) {
        if (!allAsciiDigits(box) || box.size() > 9) break;
        numbers.push_back(box.toInt());
    }
    return numbers;
}

// The numbers any position of the game holds, lowest to highest.
NumberRange drawSpan(const GameProfile& p) {
    NumberRange span = p.rangeOfPosition(1);
    for (int i = 2; i <= p.positions; ++i) {
        const NumberRange r = p.rangeOfPosition(i);
        span = {std::min(span.low, r.low), std::max(span.high, r.high)};
    }
    return span;
}

// Whether a number of the draw's span, as the draw's boxes write one,
// follows the draw read: what a further number of each draw looks like.
bool numberFollows(const GameProfile& p, const RowTokens& r, const DrawRead& d, const NumberRange& span) {
    if (d.end >= int(r.tokens.size())) return false;
    const QString first = readDraw(p, r, d.end).boxes.value(0);
    return first.size() <= std::max(1, p.procedures.entry.boxChars) && allAsciiDigits(first) &&
           span.contains(asciiDigitsValue(first));
}

// A draw of the game's numbers for telling what its derivation reads: each
// position's low number moved on by `shift` within its range.
std::vector<int> sampleDraw(const GameProfile& p, int shift) {
    std::vector<int> numbers;
    for (int i = 1; i <= p.positions; ++i) {
        const NumberRange range = p.rangeOfPosition(i);
        numbers.push_back(range.low + (i + shift) % std::max(1, range.count()));
    }
    return numbers;
}

// The history columns the derivation takes from the draw before (one flag a
// column): those that come out otherwise for one draw after other draws.
std::vector<char> columnsFromPrevious(const GameProfile& p) {
    const std::vector<int> numbers = sampleDraw(p, 0);
    const std::vector<std::vector<int>> previous{
        std::vector<int>(size_t(p.positions), 0), numbers, sampleDraw(p, 3), sampleDraw(p, 7)};
    const QString issue = QStringLiteral("2004002");
    std::vector<std::vector<int>> derived;
    for (std::vector<int> prev : previous)
        derived.push_back(p.procedures.deriveDraw(p, numbers, prev, issue, DrawDate{2004, 1, 2}, std::nullopt));
    std::vector<char> fromPrevious(derived.front().size(), 0);
    for (const std::vector<int>& values : derived)
        for (size_t c = 0; c < fromPrevious.size() && c < values.size(); ++c)
            if (values[c] != derived.front()[c]) fromPrevious[c] = 1;
    return fromPrevious;
}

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

// The columns of a file, found from its rows, and what is unsure of them.
struct ColumnsFound {
    ImportColumns columns;
    bool unsure = false;
    QStringList notes;        // what the guess took, for the user to check
    bool moreNumbers = false; // a number of the draw's span follows the numbers on nearly every draw row
    bool stopped = false;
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

// The columns of the file: those given, the others found from every row.
ColumnsFound findColumns(const GameProfile& p, const tablefile::Sheet& sheet, const ImportColumns& given,
                         const std::atomic<bool>* stop) {
    ColumnsFound result;
    ImportColumns& found = result.columns;
    found = given;
    RowWalk walk(sheet, stop);
    const RowCells& cells = walk.cells;
    const RowTokens& tokens = walk.tokens;
    const auto stopped = [&result] {
        result.stopped = true;
        return result;
    };

    if (found.issue < 0) {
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
        if (!whole) return stopped();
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
    }
    const auto isDrawRow = [&] { return !issueOf(cells[found.issue]).isEmpty(); };

    // The column a header row names the game's positions from, as the
    // program's own exports do; -1 for none.
    int namedPositions = -1;
    const auto namesPositions = [&](int from) {
        for (int i = 0; i < p.positions; ++i)
            if (cells[from + i].trimmed() != p.positionNames.value(i)) return false;
        return true;
    };
    int drawRows = 0;
    std::map<int, int> dates;
    const bool datesRead = walk.each(
        [&] {
            if (!isDrawRow()) {
                for (int c = 0; c < cells.size() && c < kColumnsLooked && namedPositions < 0; ++c)
                    if (namesPositions(c)) namedPositions = c;
                return;
            }
            ++drawRows;
            if (found.date != -1) return;
            for (int c = 0; c < cells.size() && c < kColumnsLooked; ++c)
                if (c != found.issue && dateOf(cells[c])) ++dates[c];
        },
        false);
    if (!datesRead) return stopped();
    if (found.date == -1) {
        const int best = mostCounted(dates, -2);
        found.date = best >= 0 && dates[best] * 2 >= drawRows ? best : -2;
    }

    // The numbers follow the issue, before or after the date. Each row
    // votes for the first column it reads as a draw from; where a further
    // number follows that draw, the later columns are read too, to tell a
    // column before the numbers from more numbers a draw than the game has.
    const NumberRange span = drawSpan(p);
    const auto passed = [&](int c) {
        return c < cells.size() && (c == found.date || isBesideDate(cells[c]));
    };
    std::map<int, int> natural;
    std::map<int, StartStats> starts;
    std::optional<QDate> day; // the row's
    const auto tryStart = [&](int c) {
        StartStats& s = starts[c];
        const int first = tokens.cellStart[size_t(c)];
        if (first < tokens.cellStart[size_t(c) + 1] && allAsciiDigits(tokens.tokens[size_t(first)]))
            ++s.digits;
        // Monday 1 to Sunday 7, or 0.
        if (day && (cells[c] == QString::number(day->dayOfWeek()) ||
                    (day->dayOfWeek() == 7 && cells[c] == QLatin1String("0"))))
            ++s.weekday;
        const DrawRead d = readDrawAt(p, tokens, c);
        if (numbersFault(p, d.boxes)) return std::optional<bool>();
        ++s.valid;
        ++s.endsBefore[tokens.cellOf(d.end)];
        const bool follows = numberFollows(p, tokens, d, span);
        if (!follows) ++s.clean;
        return std::optional<bool>(follows);
    };
    const bool numbersRead = walk.each(
        [&] {
            if (!isDrawRow()) return;
            day = found.date >= 0 ? dateOf(cells[found.date]) : std::nullopt;
            int c = found.issue + 1;
            while (passed(c))
                ++c;
            ++natural[c];
            if (found.firstNumber >= 0) {
                if (found.firstNumber < tokens.cells()) tryStart(found.firstNumber);
                return;
            }
            bool voted = false;
            for (int tried = c; tried < tokens.cells() && tried <= c + kNumberColumnsTried; ++tried) {
                if (passed(tried)) continue;
                const std::optional<bool> follows = tryStart(tried);
                if (!follows) continue;
                if (!voted) ++starts[tried].reads;
                voted = true;
                if (!*follows) break;
            }
        },
        true);
    if (!numbersRead) return stopped();

    const int naturalColumn = mostCounted(natural, found.issue + 1);
    const auto statsOf = [&starts](int c) {
        const auto it = starts.find(c);
        return it == starts.end() ? StartStats{} : it->second;
    };
    const bool searched = found.firstNumber < 0;
    if (searched) {
        std::map<int, int> reads;
        for (const auto& [c, s] : starts)
            reads[c] = s.reads;
        found.firstNumber = mostCounted(reads, naturalColumn);
    }
    const StartStats used = statsOf(found.firstNumber);
    // Where a header names the game's positions over the numbers, it names
    // what follows them too: the own exports put the formulas' results there.
    if (namedPositions != found.firstNumber && used.valid > 0 &&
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
            if (statsOf(c).clean * 2 <= drawRows) continue;
            const bool weekdayBefore = c == found.firstNumber + 1 && used.weekday * 2 > drawRows;
            if (weekdayBefore || countOf(used.endsBefore, c) * 2 > drawRows) {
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
            digits = digits && statsOf(c).digits * 2 > drawRows;
        if (digits)
            note += QStringLiteral("（%1也像号码）").arg(columnsText(naturalColumn, found.firstNumber - 1));
        result.notes << note;
        result.unsure = true;
    }
    return result;
}

QString tooLongMessage() {
    return QStringLiteral("这一行有%1个以上的数，不是一期开奖号码。").arg(kMaxTokens);
}

QString missingDateMessage() {
    return QStringLiteral("缺少开奖日期：本彩种的每一期都要有日期。");
}

QString unreadDateMessage(QStringView text) {
    return QStringLiteral("开奖日期“%1”无法识别。").arg(text.toString());
}

QString misencodedMessage() {
    return QStringLiteral("这一行的文字编码与文件其余部分不同。");
}

QString serialZeroMessage(const QString& issue) {
    return QStringLiteral("期号 %1 的期数是 000：每年的期数从 001 开始。").arg(issue);
}

QString earlyIssueMessage(const GameProfile& p, const QString& issue) {
    if (p.procedures.online && p.procedures.online->firstYear > 0)
        return QStringLiteral("期号 %1 早于本彩种的第一期（%2 年）。")
            .arg(issue)
            .arg(p.procedures.online->firstYear);
    return QStringLiteral("期号 %1 早于 %2 年，不是开奖的期号。").arg(issue).arg(kEarliestYear);
}

// The first year a draw of the game may be of.
int firstYear(const GameProfile& p) {
    return p.procedures.online && p.procedures.online->firstYear > 0 ? p.procedures.online->firstYear
                                                                     : kEarliestYear;
}

QString rangeText(const NumberRange& range) {
    return QStringLiteral("%1–%2").arg(range.low).arg(range.high);
}

// What is wrong with the numbers, as the file has them.
QString numbersMessage(const GameProfile& p, const NumbersFault& f) {
    switch (f.kind) {
    case NumbersFault::Missing:
        return QStringLiteral("缺少第 %1 个号码：本彩种每期有 %2 个号码。").arg(f.position).arg(p.positions);
    case NumbersFault::NotANumber:
        return QStringLiteral("第 %1 个号码“%2”不是 %3 中的号码。")
            .arg(f.position)
            .arg(f.text, rangeText(f.range));
    case NumbersFault::OutOfRange:
        return QStringLiteral("第 %1 个号码 %2 超出 %3。").arg(f.position).arg(f.text, rangeText(f.range));
    case NumbersFault::Repeated:
        return QStringLiteral("第 %1 个号码与第 %2 个重复：同一区的号码不能相同。")
            .arg(f.position)
            .arg(f.repeats);
    }
    return {};
}

QString misplacedMarkMessage(const GameProfile& p, const DrawRead& d) {
    if (p.drawnSecondZone > 1)
        return QStringLiteral("第 %1 个号码前的“%2”不在分区处：分区符只能在第 %3 个号码（%4）前。")
            .arg(d.markBefore)
            .arg(d.mark)
            .arg(p.drawnSecondZone)
            .arg(p.positionNames.value(p.drawnSecondZone - 1));
    return QStringLiteral("第 %1 个号码前有“%2”：本彩种的号码不分区。").arg(d.markBefore).arg(d.mark);
}

QString contradictionMessage(const QString& issue, const QStringList& lines, int others) {
    if (others == 1)
        return QStringLiteral("文件中期号 %1 的另一行（第 %2 行）号码不同，两行都不导入。")
            .arg(issue, lines.front());
    QString named = lines.join(QStringLiteral("、"));
    if (others > lines.size()) named += QStringLiteral("等");
    return QStringLiteral("文件中期号 %1 另有 %2 行号码不同（第 %3 行），这些行都不导入。")
        .arg(issue)
        .arg(others)
        .arg(named);
}

QString gapText(int year, int from, int to) {
    const auto issue = [year](int serial) { return issueText(year, serial); };
    const QString span = from == to ? issue(from) : issue(from) + QChar(0x2013) + issue(to);
    return QStringLiteral("%1 年缺少 %2 共 %3 期").arg(year).arg(span).arg(to - from + 1);
}

// The numbers of every stored draw, by issue.
QHash<QString, std::vector<int>> storedNumbers(const History& stored) {
    QHash<QString, std::vector<int>> byIssue;
    byIssue.reserve(stored.count());
    for (int r = 0; r < stored.count(); ++r)
        byIssue.insert(stored.issues()[r], stored.numbers(r));
    return byIssue;
}

// How a row's numbers came out, for telling another game's file.
enum class NumbersRead : char {
    Whole,        // a draw of the game
    OutOfRange,   // a number out of its range, or repeated
    OtherRefusal, // missing, no number, a zone mark out of place, a row too long
    Misencoded,   // refused in a line of another encoding, which says nothing of the game
};

// Rows of an issue that the file gives other numbers for are errors, each
// naming the others' lines; a row repeating one before it is passed over
// (its flag in `again` set). Only rows whose numbers read as a draw count.
void markContradictions(std::vector<ImportRow>& rows, const std::vector<NumbersRead>& read,
                        std::vector<char>& again) {
    std::vector<size_t> order;
    for (size_t i = 0; i < rows.size(); ++i)
        if (read[i] == NumbersRead::Whole && !rows[i].issue.isEmpty()) order.push_back(i);
    // By issue and numbers, each in file order: a repeated draw follows its first.
    std::stable_sort(order.begin(), order.end(), [&rows](size_t a, size_t b) {
        if (rows[a].issue != rows[b].issue) return rows[a].issue < rows[b].issue;
        return rows[a].numbers < rows[b].numbers;
    });
    for (size_t from = 0; from < order.size();) {
        size_t to = from + 1;
        while (to < order.size() && rows[order[to]].issue == rows[order[from]].issue)
            ++to;
        std::vector<size_t> draws; // one row of each draw the file gives the issue
        for (size_t k = from; k < to; ++k) {
            if (k > from && rows[order[k]].numbers == rows[order[k - 1]].numbers)
                again[order[k]] = 1;
            else
                draws.push_back(order[k]);
        }
        if (draws.size() > 1) {
            std::sort(draws.begin(), draws.end());
            for (const size_t i : draws) {
                QStringList lines;
                for (const size_t j : draws)
                    if (j != i && lines.size() < kLinesNamed) lines << QString::number(rows[j].sourceLine);
                ImportRow& row = rows[i];
                if (row.status == ImportStatus::Error) continue; // it keeps its own reason
                row.status = ImportStatus::Error;
                row.reason = contradictionMessage(row.issue, lines, int(draws.size()) - 1);
            }
        }
        from = to;
    }
}

} // namespace

int ImportReading::count(ImportStatus status) const {
    int n = 0;
    for (const ImportRow& row : rows)
        if (row.status == status) ++n;
    return n;
}

// The derivation gives other columns for another date.
bool keepsDate(const GameProfile& p) {
    if (!p.procedures.deriveDraw) return p.procedures.entry.hasDateBox;
    const std::vector<int> numbers = sampleDraw(p, 0);
    std::vector<int> prevA(size_t(p.positions), 0), prevB(size_t(p.positions), 0);
    const QString issue = QStringLiteral("2004001");
    return p.procedures.deriveDraw(p, numbers, prevA, issue, DrawDate{2004, 1, 1}, std::nullopt) !=
           p.procedures.deriveDraw(p, numbers, prevB, issue, DrawDate{2005, 6, 15}, std::nullopt);
}

QString notThisGameMessage() {
    return QStringLiteral("文件中的号码不像是本彩种的开奖号码");
}

ImportReading readImport(const GameProfile& p, const tablefile::Sheet& sheet, const History& stored,
                         const ImportColumns& columns, const std::atomic<bool>* stop) {
    ImportReading reading;
    const auto stopped = [stop] { return stop && stop->load(); };
    const ColumnsFound found = findColumns(p, sheet, columns, stop);
    if (found.stopped) {
        reading.stopped = true;
        return reading;
    }
    reading.columns = found.columns;
    reading.unsure = found.unsure;
    if (found.unsure)
        reading.unsureNote = found.notes.join(QStringLiteral("；")) + QStringLiteral("，请核对。");
    const ImportColumns& cols = reading.columns;
    const bool withDate = keepsDate(p);
    const int earliest = firstYear(p);
    reading.skipped = sheet.blankLines();

    // Rows read, in file order, and how each one's numbers came out.
    std::vector<ImportRow> rows;
    std::vector<NumbersRead> read;
    RowCells cells;
    RowTokens t;
    for (int r = 0; r < sheet.rows(); ++r) {
        if (r % kStep == 0 && stopped()) {
            reading.stopped = true;
            return reading;
        }
        cells.look(sheet, r);
        reading.cells = std::max(reading.cells, cells.size());
        tokenize(cells, sheet.cut(r), t);
        const bool misencoded = sheet.misencoded(r);
        QString issue = issueShaped(cells[cols.issue]);
        if (t.blank || (issue.isEmpty() && !t.tooLong && !misencoded)) {
            ++reading.skipped;
            continue;
        }
        ImportRow row;
        row.sourceLine = sheet.sourceLine(r);
        row.issue = std::move(issue);
        QString dateProblem;
        if (withDate && cols.date >= 0) {
            const QStringView text = cells[cols.date];
            if (const std::optional<QDate> day = dateOf(text)) {
                row.day = *day;
                row.date = writeDateBox(*day, p);
            } else if (!text.trimmed().isEmpty()) {
                dateProblem = unreadDateMessage(text);
            }
        }
        NumbersRead numbers = NumbersRead::OtherRefusal;
        QString numbersProblem;
        if (t.tooLong) {
            numbersProblem = tooLongMessage();
        } else {
            const DrawRead d = readDrawAt(p, t, cols.firstNumber);
            row.numbers = numbersRead(d.boxes);
            if (const std::optional<NumbersFault> fault = numbersFault(p, d.boxes)) {
                numbersProblem = numbersMessage(p, *fault);
                if (fault->kind == NumbersFault::OutOfRange || fault->kind == NumbersFault::Repeated)
                    numbers = NumbersRead::OutOfRange;
            } else if (d.markBefore > 0) {
                numbersProblem = misplacedMarkMessage(p, d);
            } else {
                numbers = NumbersRead::Whole;
            }
        }
        if (misencoded && numbers != NumbersRead::Whole) numbers = NumbersRead::Misencoded;
        if (misencoded)
            row.reason = misencodedMessage();
        else if (!numbersProblem.isEmpty())
            row.reason = numbersProblem;
        else if (!isValidIssue(row.issue))
            row.reason = serialZeroMessage(row.issue);
        else if (issueYear(row.issue) < earliest)
            row.reason = earlyIssueMessage(p, row.issue);
        else
            row.reason = dateProblem;
        row.status = row.reason.isEmpty() ? ImportStatus::New : ImportStatus::Error;
        rows.push_back(std::move(row));
        read.push_back(numbers);
    }

    // Passed over: a row of a draw the file gave before.
    std::vector<char> again(rows.size(), 0);
    markContradictions(rows, read, again);
    int refused = 0, outOfRange = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        refused += read[i] == NumbersRead::OutOfRange || read[i] == NumbersRead::OtherRefusal;
        outOfRange += read[i] == NumbersRead::OutOfRange;
        reading.skipped += again[i];
    }

    const QHash<QString, std::vector<int>> storedByIssue = storedNumbers(stored);
    size_t kept = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (again[i]) continue;
        ImportRow& row = rows[i];
        if (row.status != ImportStatus::Error) {
            const auto it = storedByIssue.constFind(row.issue);
            if (it == storedByIssue.cend()) {
                row.status = ImportStatus::New;
            } else if (*it == row.numbers) {
                row.status = ImportStatus::Same;
            } else {
                row.status = ImportStatus::Conflict;
                row.storedNumbers = *it;
            }
            // Nothing is stored of a draw already stored alike: it needs no date.
            if (withDate && !row.day.isValid() && row.status != ImportStatus::Same) {
                row.status = ImportStatus::Error;
                row.reason = missingDateMessage();
            }
        }
        if (kept != i) rows[kept] = std::move(row);
        ++kept;
    }
    rows.resize(kept);

    std::stable_sort(rows.begin(), rows.end(), [](const ImportRow& a, const ImportRow& b) {
        if (a.issue.isEmpty() != b.issue.isEmpty()) return b.issue.isEmpty();
        return a.issue < b.issue;
    });
    reading.rows = std::move(rows);
    const int count = int(reading.rows.size());
    reading.notThisGame = refused * 2 > count ||
                          (outOfRange >= kFewRefused && outOfRange * 100 > count * kRefusedPercent) ||
                          found.moreNumbers;

    // Serials missing between the rows read of a year, that are not stored
    // either: a row refused still holds its serial.
    std::map<int, std::vector<int>> serials;
    for (const ImportRow& row : reading.rows)
        if (isValidIssue(row.issue)) serials[issueYear(row.issue)].push_back(row.issue.right(3).toInt());
    for (auto& [year, list] : serials) {
        for (size_t i = 1; i < list.size(); ++i) {
            int from = -1;
            for (int s = list[i - 1] + 1; s <= list[i]; ++s) {
                const bool missing = s < list[i] && !storedByIssue.contains(issueText(year, s));
                if (missing && from < 0) from = s;
                if (!missing && from >= 0) {
                    reading.gaps << gapText(year, from, s - 1);
                    from = -1;
                }
            }
        }
    }
    return reading;
}

SheetReading readFirstSheetWithDraws(const GameProfile& p, const tablefile::Table& table, const History& stored,
                                     const std::atomic<bool>* stop) {
    SheetReading chosen;
    for (int s = 0; s < int(table.sheets.size()); ++s) {
        ImportReading r = readImport(p, table.sheets[size_t(s)], stored, {}, stop);
        if (r.stopped) return {s, std::move(r)};
        const bool draws = int(r.rows.size()) > r.count(ImportStatus::Error);
        if (r.rows.empty() || (chosen.sheet >= 0 && !draws)) continue;
        chosen = {s, std::move(r)};
        if (draws) break;
    }
    return chosen;
}

namespace {

// One draw of the history as it will stand: a stored one (`stored` its row),
// an imported one (`row`), or a stored one whose numbers the import replaces
// (both).
struct MergedDraw {
    QString issue;
    int stored = -1;
    const ImportRow* row = nullptr;
};

QString writeFailure(const QString& why) {
    return QStringLiteral("无法写入历史记录：%1").arg(why);
}

// The stored draws' issues and numbers, in issue order.
struct StoredNumbers {
    QStringList issues;
    std::vector<std::vector<int>> numbers;
};

Expected<StoredNumbers> loadStoredNumbers(db::Database& database, const GameProfile& p) {
    QStringList columns;
    for (int i = 1; i <= p.positions; ++i)
        columns << QStringLiteral("L%1A").arg(i);
    db::Statement q = database.prepare(QStringLiteral("SELECT strQQH, %1 FROM Lishi ORDER BY strQQH")
                                           .arg(columns.join(QStringLiteral(", "))));
    StoredNumbers stored;
    while (q.step()) {
        stored.issues << q.text(0);
        std::vector<int> numbers(size_t(p.positions));
        for (int i = 0; i < p.positions; ++i)
            numbers[size_t(i)] = q.int32(i + 1);
        stored.numbers.push_back(std::move(numbers));
    }
    if (!q.ok()) return failure(q.error());
    return stored;
}

} // namespace

// Only the draw after a changed one can change: a draw's columns come from it
// and the draw before it. Of a stored draw whose previous draw changes, the
// columns taken from the draw before are derived again; every other column
// keeps what is stored.
Expected<ImportOutcome> storeImport(db::Database& database, const GameProfile& p, const ImportReading& reading,
                                    bool replaceConflicts, const std::atomic<bool>* stop,
                                    const std::function<void(int done, int total)>& progress) {
    if (!p.procedures.deriveDraw) return failure(QStringLiteral("本程序尚不能录入开奖号码。"));
    ImportOutcome outcome;
    const ImportOutcome stoppedOutcome{0, 0, true}; // nothing stored
    // A reading cut short holds only some of the file's rows.
    if (reading.stopped) return stoppedOutcome;
    const auto stopped = [stop] { return stop && stop->load(); };
    db::Transaction tx(database);
    if (!tx.active()) return failure(writeFailure(tx.error()));
    // The draws stored now, which may differ from those the rows were read
    // against.
    const Expected<StoredNumbers> loaded = loadStoredNumbers(database, p);
    if (!loaded) return failure(writeFailure(loaded.error()));
    const StoredNumbers& stored = *loaded;
    const int storedCount = int(stored.issues.size());
    QHash<QString, int> storedRow;
    storedRow.reserve(storedCount);
    std::vector<MergedDraw> merged;
    merged.reserve(size_t(storedCount) + reading.rows.size());
    for (int r = 0; r < storedCount; ++r) {
        storedRow.insert(stored.issues[r], r);
        merged.push_back({stored.issues[r], r, nullptr});
    }
    bool inserted = false;
    for (const ImportRow& row : reading.rows) {
        const bool wanted =
            row.status == ImportStatus::New || (replaceConflicts && row.status == ImportStatus::Conflict);
        if (!wanted || int(row.numbers.size()) != p.positions) continue;
        const auto at = storedRow.constFind(row.issue);
        if (at == storedRow.cend()) {
            merged.push_back({row.issue, -1, &row});
            inserted = true;
        } else if (row.status == ImportStatus::Conflict && stored.numbers[size_t(*at)] != row.numbers) {
            merged[size_t(*at)].row = &row;
        }
    }
    if (inserted)
        std::stable_sort(merged.begin(), merged.end(),
                         [](const MergedDraw& a, const MergedDraw& b) { return a.issue < b.issue; });

    const QStringList columns = p.historyColumns();
    const std::vector<char> fromPrevious = columnsFromPrevious(p);
    const std::vector<int> none(size_t(p.positions), 0);
    const int total = int(merged.size());
    // The draws to write: the imported ones, and the stored ones whose
    // previous draw changes.
    std::vector<char> changed(size_t(total), 0);
    int writes = 0;
    {
        const std::vector<int>* prev = &none;
        for (int i = 0; i < total; ++i) {
            const MergedDraw& d = merged[size_t(i)];
            const std::vector<int>& before = d.stored <= 0 ? none : stored.numbers[size_t(d.stored - 1)];
            changed[size_t(i)] = d.row || before != *prev;
            writes += changed[size_t(i)];
            prev = d.row ? &d.row->numbers : &stored.numbers[size_t(d.stored)];
        }
    }
    const int steps = total + writes;
    // Before each of `steps` (each draw derived, each draw written), every
    // kStep of them: false when the user has stopped, else the progress
    // reported.
    int done = 0;
    auto step = [&] {
        if (done++ % kStep != 0) return true;
        if (stopped()) return false;
        if (progress) progress(done - 1, steps);
        return true;
    };
    Expected<DrawAppender> appender = DrawAppender::prepare(database, p);
    if (!appender) return failure(appender.error());
    // Statements by the columns they set.
    std::map<std::vector<int>, db::Statement> updates;
    auto update = [&](const QString& issue, const std::vector<int>& set,
                      const std::vector<int>& values) -> Expected<> {
        auto it = updates.find(set);
        if (it == updates.end()) {
            QStringList sets;
            for (const int c : set)
                sets << columns[c] + QStringLiteral(" = ?");
            it = updates
                     .emplace(set, database.prepare(QStringLiteral("UPDATE Lishi SET %1 WHERE strQQH = ?")
                                                        .arg(sets.join(QStringLiteral(", ")))))
                     .first;
        }
        db::Statement& statement = it->second;
        if (!statement.ok()) return failure(writeFailure(statement.error()));
        for (size_t k = 0; k < set.size(); ++k)
            statement.bind(int(k) + 1, values[size_t(set[k])]);
        statement.bind(int(set.size()) + 1, issue);
        if (!statement.exec()) return failure(writeFailure(statement.error()));
        statement.reset();
        return {};
    };
    std::vector<int> allColumns(size_t(columns.size()));
    for (size_t c = 0; c < allColumns.size(); ++c)
        allColumns[c] = int(c);
    std::vector<int> previousColumns;
    for (size_t c = 0; c < fromPrevious.size(); ++c)
        if (fromPrevious[c]) previousColumns.push_back(int(c));

    // Each draw is written as soon as it is derived, so no more than one
    // draw's columns are held at a time, however long the history.
    std::vector<int> prev = none; // the numbers of the draw before, as the typed entry chains them
    for (int i = 0; i < total; ++i) {
        if (!step()) return stoppedOutcome;
        const MergedDraw& d = merged[size_t(i)];
        if (!changed[size_t(i)]) {
            prev = stored.numbers[size_t(d.stored)];
            continue;
        }
        const std::vector<int>& numbers = d.row ? d.row->numbers : stored.numbers[size_t(d.stored)];
        const std::vector<int> values =
            deriveEnteredDraw(p, numbers, prev, d.issue, d.row ? std::optional(d.row->day) : std::nullopt);
        if (values.size() != size_t(columns.size()))
            return failure(QStringLiteral("期号 %1 的数据列数不对，历史记录没有改动。").arg(d.issue));
        if (!step()) return stoppedOutcome;
        // An imported draw goes in whole, a stored one's numbers it replaces
        // too; of a stored draw after a changed one, the columns taken from
        // the draw before.
        const Expected<> written = d.row && d.stored < 0     ? appender->append(d.issue, values)
                                   : d.row                   ? update(d.issue, allColumns, values)
                                   : previousColumns.empty() ? Expected<>()
                                                             : update(d.issue, previousColumns, values);
        if (!written) return failure(written.error());
        if (d.row) ++(d.stored < 0 ? outcome.added : outcome.replaced);
    }
    if (!tx.commit()) return failure(writeFailure(tx.error()));
    if (progress) progress(steps, steps);
    return outcome;
}
