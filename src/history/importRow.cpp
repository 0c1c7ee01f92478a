// A row is split into tokens again each time it is looked at: nothing of a
// row is kept between the passes over a sheet but what its ImportRow holds.
#include "history/importRow.h"

#include "history/dateText.h"
#include "history/issue.h"

namespace historyimport {

namespace {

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
    // Fields and cells are views into the text, so nothing is copied. "2004001 01,,02" gives
    // "2004001", "01", an empty cell and "02".
    qsizetype from = 0;
    // The index runs one past the last character, so that the end of the text closes the last
    // field just as a delimiter would.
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
        // A field without text still takes a cell, which keeps the cells after it in their
        // columns.
        if (!any) cells.push_back({});
        from = i + 1;
    }
}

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

// A dash, dot or slash does not separate, so "2004-01-01" stays one token, while "21:30" falls
// into "21" and "30" with the colon as the mark of the second.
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

} // namespace

bool plausibleYear(int year) {
    return year >= kEarliestYear && year <= kLatestYear;
}

QString issueShaped(QStringView cell) {
    QStringView t = cell.trimmed();
    if (t.startsWith(u'第')) t = t.mid(1).trimmed();
    if (t.endsWith(u'期')) t = t.chopped(1).trimmed();
    // asciiDigitsValue does not check its input, so each use below tests for digits first.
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

// "1950001" passes issueShaped but gives an empty result here, its year lying before
// kEarliestYear.
QString issueOf(QStringView cell) {
    QString issue = issueShaped(cell);
    return issue.isEmpty() || plausibleYear(issueYear(issue)) ? issue : QString();
}

std::optional<QDate> dateOf(QStringView cell) {
    static constexpr DateForms kFileForms{.twoDigitYear = true,
                                          .compact = true,
                                          .chinese = true,
                                          .dayAfter = true,
                                          .earliestYear = kEarliestYear,
                                          .latestYear = kLatestYear};
    return readDate(cell, kFileForms);
}

bool isBesideDate(QStringView cell) {
    return cell.trimmed().isEmpty() || isWeekday(cell) || isTimeOfDay(cell);
}

void RowCells::look(const tablefile::Sheet& sheet, int row) {
    m_cells.clear();
    const int n = sheet.cells(row);
    int texts = 0, only = -1;
    // Counting stops at the second text, since two are enough to take the row's cells as they
    // stand.
    for (int c = 0; c < n && texts < 2; ++c)
        if (!sheet.cell(row, c).isEmpty()) {
            ++texts;
            only = c;
        }
    if (texts == 1) {
        // Empty cells stand in for the columns before the text, so the split begins at the text's
        // own column: "2004001 01 02" alone in column 2 fills columns 2, 3 and 4.
        m_cells.resize(size_t(only));
        splitAsLine(sheet.cell(row, only), m_cells);
        return;
    }
    for (int c = 0; c < n; ++c)
        m_cells.push_back(sheet.cell(row, c));
}

void tokenize(const RowCells& cells, bool cut, RowTokens& r) {
    r.tokens.clear();
    r.marks.clear();
    r.cellStart.clear();
    // For a row already too long the token loop is skipped. Only the closing cellStart entry is
    // then written, so cells() is 0 and readDrawAt reads nothing.
    r.tooLong = cut || cells.size() > kMaxTokens;
    r.blank = true;
    for (int c = 0; c < cells.size() && r.blank; ++c)
        r.blank = cells[c].trimmed().isEmpty();
    // Declared outside the loop over the cells, so a mark at the end of a cell, or in a cell of
    // its own, still reaches the next token: the cells "05", "+", "06" give "06" the mark.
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
            // Set only after the token before it has been stored. In "05+06" the plus therefore
            // goes to "06", not to "05".
            if (i < text.size() && isZoneMark(text[i])) mark = text[i];
        }
        if (int(r.tokens.size()) > kMaxTokens) r.tooLong = true;
    }
    // The closing entry makes cells() come out right and gives cellOf its value for the end of the
    // row.
    r.cellStart.push_back(int(r.tokens.size()));
}

DrawRead readDraw(const GameProfile& p, const RowTokens& r, int from) {
    DrawRead d;
    // At least 1, because the width is a divisor below.
    const int width = std::max(1, p.procedures.entry.boxChars);
    const int zoneEnd = p.drawnSecondZone > 1 ? p.drawnSecondZone - 1 : p.positions;
    int k = from;
    for (; k < int(r.tokens.size()) && d.boxes.size() < p.positions; ++k) {
        const QStringView t = r.tokens[size_t(k)];
        const int next = int(d.boxes.size()) + 1;
        // A mark before the first token read does not stand between two of the draw's numbers, so
        // it is passed over. Of several misplaced marks the first is kept.
        if (k > from && !r.marks[size_t(k)].isNull() && next != p.drawnSecondZone && d.markBefore == 0) {
            d.markBefore = next;
            d.mark = r.marks[size_t(k)];
        }
        // The boxes filled if the token were split. With two-digit boxes, five numbers in the
        // first zone and seven in all, "0309122027" reaches 5 and "3108" then reaches 7, so both
        // split. With one-digit boxes and seven positions, a leading "12" reaches only 2 and stays
        // one box.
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

// An empty cell shares its start with the next cell, so reading from it begins at the next token
// in the row. A column outside the row gives no boxes.
DrawRead readDrawAt(const GameProfile& p, const RowTokens& r, int column) {
    if (column < 0 || column >= r.cells()) return {};
    return readDraw(p, r, r.cellStart[size_t(column)]);
}

std::vector<int> numbersRead(const QStringList& boxes) {
    std::vector<int> numbers;
    for (const QString& box : boxes) {
        // Nine digits at most, so that toInt cannot overflow. A result shorter than `boxes` tells
        // the caller that a box held no such number.
        if (!allAsciiDigits(box) || box.size() > 9) break;
        numbers.push_back(box.toInt());
    }
    return numbers;
}

NumberRange drawSpan(const GameProfile& p) {
    NumberRange span = p.rangeOfPosition(1);
    for (int i = 2; i <= p.positions; ++i) {
        const NumberRange r = p.rangeOfPosition(i);
        // One span covers all positions, gaps included: ranges 1 to 5 and 10 to 12 give 1 to 12.
        span = {std::min(span.low, r.low), std::max(span.high, r.high)};
    }
    return span;
}

bool numberFollows(const GameProfile& p, const RowTokens& r, const DrawRead& d, const NumberRange& span) {
    if (d.end >= int(r.tokens.size())) return false;
    // Read as the start of another draw, so a run of digits that would fill a draw or its first
    // zone is split and only its first number is tested.
    const QString first = readDraw(p, r, d.end).boxes.value(0);
    // The length and digit tests come before the value is computed. With two-digit boxes a
    // following "2004" fails on its length alone.
    return first.size() <= std::max(1, p.procedures.entry.boxChars) && allAsciiDigits(first) &&
           span.contains(asciiDigitsValue(first));
}

} // namespace historyimport
