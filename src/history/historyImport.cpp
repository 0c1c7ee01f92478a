// A row is read by columns found for the whole file, never row by row: the
// issue column is the one that most rows begin with an issue in, the date
// column the one that most rows hold a date in, and the numbers begin at the
// column from which most rows read as a draw. A row whose issue column holds
// no issue is a header, a blank line or prose, and is passed over.
#include "history/historyImport.h"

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

bool allDigits(QStringView s) {
    if (s.isEmpty()) return false;
    for (const QChar c : s)
        if (!isAsciiDigit(c)) return false;
    return true;
}

int digitsValue(QStringView s) {
    int v = 0;
    for (const QChar c : s)
        v = v * 10 + (c.unicode() - '0');
    return v;
}

bool plausibleYear(int year) {
    return year >= 1980 && year <= 2099;
}

// The seven-digit issue a cell names ("2004001", "04001", "2004-001",
// "第2004001期"); empty when the cell is no issue.
QString issueOf(QStringView cell) {
    QStringView t = cell.trimmed();
    if (t.startsWith(u'第')) t = t.mid(1).trimmed();
    if (t.endsWith(u'期')) t = t.chopped(1).trimmed();
    if (t.size() == 7 && allDigits(t)) return plausibleYear(digitsValue(t.left(4))) ? t.toString() : QString();
    if (t.size() == 5 && allDigits(t)) {
        const int yy = digitsValue(t.left(2));
        return QString::number(yy < 80 ? 2000 + yy : 1900 + yy) + t.right(3).toString();
    }
    if (t.size() == 8 && t[4] == QLatin1Char('-') && allDigits(t.left(4)) && allDigits(t.right(3)) &&
        plausibleYear(digitsValue(t.left(4))))
        return t.left(4).toString() + t.right(3).toString();
    return {};
}

// "(四)", "（四）", "星期四", "周四", "礼拜天".
bool isWeekday(QStringView t) {
    t = t.trimmed();
    if ((t.startsWith(u'(') && t.endsWith(u')')) || (t.startsWith(u'（') && t.endsWith(u'）')))
        t = t.mid(1).chopped(1).trimmed();
    for (const QStringView lead : {QStringView(u"星期"), QStringView(u"礼拜"), QStringView(u"周")})
        if (t.startsWith(lead)) {
            t = t.mid(lead.size());
            break;
        }
    return t.size() == 1 && QStringView(u"一二三四五六日天").contains(t[0]);
}

// "20:30" or "20:30:00".
bool isTimeOfDay(QStringView t) {
    t = t.trimmed();
    return (t.size() == 5 || t.size() == 8) && t[2] == QLatin1Char(':') && allDigits(t.left(2)) &&
           allDigits(t.mid(3, 2)) && (t.size() == 5 || (t[5] == QLatin1Char(':') && allDigits(t.mid(6))));
}

// What may follow a date in its cell: a weekday, a time of day, or both.
bool isDateTail(QStringView t) {
    t = t.trimmed();
    if (t.isEmpty() || isWeekday(t) || isTimeOfDay(t)) return true;
    for (qsizetype i = 1; i < t.size(); ++i)
        if (t[i].isSpace()) return isWeekday(t.left(i)) && isTimeOfDay(t.mid(i));
    return false;
}

// A cell that may stand between a draw's date and its numbers.
bool isBesideDate(QStringView cell) {
    return cell.trimmed().isEmpty() || isWeekday(cell) || isTimeOfDay(cell);
}

// The date a cell holds: "2004-01-01", "2004/1/1", "2004.01.01", "20040101"
// or "2004年1月1日", a weekday or time of day after it allowed.
std::optional<QDate> dateOf(QStringView cell) {
    const QStringView t = cell.trimmed();
    if (t.size() < 8 || !allDigits(t.left(4))) return std::nullopt;
    const int year = digitsValue(t.left(4));
    if (!plausibleYear(year)) return std::nullopt;
    qsizetype at = 4;
    const auto number = [&](int most) -> int {
        const qsizetype from = at;
        while (at < t.size() && at - from < most && isAsciiDigit(t[at])) ++at;
        return at > from ? digitsValue(t.mid(from, at - from)) : -1;
    };
    int month = -1, day = -1;
    const QChar sep = t[4];
    if (sep == QLatin1Char('-') || sep == QLatin1Char('/') || sep == QLatin1Char('.')) {
        ++at;
        month = number(2);
        if (at >= t.size() || t[at] != sep) return std::nullopt;
        ++at;
        day = number(2);
    } else if (sep == u'年') {
        ++at;
        month = number(2);
        if (at >= t.size() || t[at] != u'月') return std::nullopt;
        ++at;
        day = number(2);
        if (at < t.size() && t[at] == u'日') ++at;
    } else {
        month = number(2);
        day = number(2);
        if (at != 8) return std::nullopt;
    }
    if (at < t.size() && isAsciiDigit(t[at])) return std::nullopt;
    if (!isDateTail(t.mid(at))) return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid()) return std::nullopt;
    return date;
}

bool isSeparator(QChar c) {
    switch (c.unicode()) {
    case ',': case ';': case '|': case '+': case ':':
    case u'，': case u'；': case u'、': case u'｜': case u'＋': case u'：':
        return true;
    default:
        return c.isSpace();
    }
}

// One row of the sheet split into tokens: a cell's text split further on
// blanks, commas, "|", "+" and ":", where a draw's numbers or zones may part.
struct RowTokens {
    std::vector<QStringView> tokens;
    std::vector<int> cellStart; // index of each cell's first token; one more entry than cells
    bool tooLong = false;
    bool blank = true;

    int cells() const { return int(cellStart.size()) - 1; }
};

RowTokens tokenize(const QStringList& cells, bool cut) {
    RowTokens r;
    r.tooLong = cut || cells.size() > kMaxTokens;
    r.cellStart.reserve(size_t(std::min<qsizetype>(cells.size(), kMaxTokens)) + 1);
    for (const QString& cell : cells) {
        if (int(r.tokens.size()) > kMaxTokens) {
            r.tooLong = true;
            break;
        }
        r.cellStart.push_back(int(r.tokens.size()));
        const QStringView text(cell);
        qsizetype from = -1;
        for (qsizetype i = 0; i <= text.size(); ++i) {
            const bool sep = i == text.size() || isSeparator(text[i]);
            if (!sep && from < 0) from = i;
            if (sep && from >= 0) {
                r.tokens.push_back(text.mid(from, i - from));
                from = -1;
            }
        }
        if (!cell.trimmed().isEmpty()) r.blank = false;
    }
    r.cellStart.push_back(int(r.tokens.size()));
    return r;
}

// The texts of the number boxes a row fills from `firstCell` on: one token a
// number, and a run of digits that fills the draw, or its zone, to the end
// with whole numbers of the box's width (a digit game's "4914483", a ball
// game's "0309122027+3108") split into them. A shorter run is one number,
// so that two-digit balls never pass for a digit game's digits.
QStringList numberBoxes(const GameProfile& p, const RowTokens& r, int firstCell) {
    QStringList boxes;
    if (firstCell < 0 || firstCell >= r.cells()) return boxes;
    const int width = std::max(1, p.procedures.entry.boxChars);
    const int zoneEnd = p.drawnSecondZone > 1 ? p.drawnSecondZone - 1 : p.positions;
    for (size_t k = size_t(r.cellStart[size_t(firstCell)]); k < r.tokens.size() && boxes.size() < p.positions;
         ++k) {
        const QStringView t = r.tokens[k];
        const qsizetype filled = boxes.size() + t.size() / width;
        if (t.size() > width && t.size() % width == 0 && (filled == zoneEnd || filled == p.positions) &&
            allDigits(t)) {
            for (qsizetype i = 0; i < t.size(); i += width)
                boxes << t.mid(i, width).toString();
        } else {
            boxes << t.toString();
        }
    }
    return boxes;
}

QStringView cellText(const QStringList& cells, int column) {
    return column >= 0 && column < cells.size() ? QStringView(cells[column]) : QStringView();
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

// Whether the issues of a column follow one another, as an issue column's do
// and a column of other numbers' do not: most have a neighbour.
bool issuesFollowOn(const QSet<int>& issues) {
    if (issues.size() < 3) return false;
    int neighboured = 0;
    for (const int i : issues)
        if (issues.contains(i - 1) || issues.contains(i + 1)) ++neighboured;
    return neighboured * 2 >= issues.size();
}

// The columns of the file: those given, the others found from every row.
ImportColumns findColumns(const GameProfile& p, const tablefile::Sheet& sheet,
                          const std::vector<RowTokens>& tokens, const ImportColumns& given, bool& unsure) {
    ImportColumns found = given;
    const size_t n = sheet.rows.size();
    std::vector<char> usable(n, 0);
    for (size_t r = 0; r < n; ++r)
        usable[r] = !tokens[r].blank && !tokens[r].tooLong;

    if (found.issue < 0) {
        std::map<int, int> firstIssue;
        std::map<int, int> issueCells;
        std::map<int, QSet<int>> issuesOf;
        for (size_t r = 0; r < n; ++r) {
            if (!usable[r]) continue;
            const QStringList& cells = sheet.rows[r];
            bool first = true;
            for (int c = 0; c < cells.size() && c < kColumnsLooked; ++c) {
                const QString issue = issueOf(cells[c]);
                if (issue.isEmpty()) continue;
                if (first) ++firstIssue[c];
                first = false;
                ++issueCells[c];
                issuesOf[c].insert(issue.toInt());
            }
        }
        found.issue = mostCounted(firstIssue, 0);
        // A second column of issues that follow one another: either could be
        // the draw's.
        for (const auto& [c, count] : issueCells)
            if (c != found.issue && count * 5 >= issueCells[found.issue] * 4 && issuesFollowOn(issuesOf[c]))
                unsure = true;
    }

    std::vector<char> drawRow(n, 0);
    int drawRows = 0;
    for (size_t r = 0; r < n; ++r)
        if (usable[r] && !issueOf(cellText(sheet.rows[r], found.issue)).isEmpty()) {
            drawRow[r] = 1;
            ++drawRows;
        }

    if (found.date == -1) {
        std::map<int, int> dates;
        for (size_t r = 0; r < n; ++r) {
            if (!drawRow[r]) continue;
            const QStringList& cells = sheet.rows[r];
            for (int c = 0; c < cells.size() && c < kColumnsLooked; ++c)
                if (c != found.issue && dateOf(cells[c])) ++dates[c];
        }
        const int best = mostCounted(dates, -2);
        found.date = best >= 0 && dates[best] * 2 >= drawRows ? best : -2;
    }

    // The numbers follow the issue, before or after the date.
    if (found.firstNumber < 0) {
        const auto passed = [&found](const QStringList& cells, int c) {
            return c < cells.size() && (c == found.date || isBesideDate(cells[c]));
        };
        std::map<int, int> natural, reads;
        for (size_t r = 0; r < n; ++r) {
            if (!drawRow[r]) continue;
            const QStringList& cells = sheet.rows[r];
            int c = found.issue + 1;
            while (passed(cells, c)) ++c;
            ++natural[c];
            for (int tried = c; tried < cells.size() && tried <= c + kNumberColumnsTried; ++tried)
                if (!passed(cells, tried) && !checkTypedNumbers(p, numberBoxes(p, tokens[r], tried))) {
                    ++reads[tried];
                    break;
                }
        }
        const int naturalColumn = mostCounted(natural, found.issue + 1);
        found.firstNumber = mostCounted(reads, naturalColumn);
        // A column that is no number of the draw stands before the numbers.
        if (found.firstNumber != naturalColumn) unsure = true;
    }
    return found;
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

QString repeatedIssueMessage(const QString& issue, int firstLine) {
    return QStringLiteral("期号 %1 在文件中已出现过（第%2行），号码不同。").arg(issue).arg(firstLine);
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
    const size_t n = sheet.rows.size();
    std::vector<RowTokens> tokens;
    tokens.reserve(n);
    for (size_t r = 0; r < n; ++r) {
        if (r % kStep == 0 && stopped()) {
            reading.stopped = true;
            return reading;
        }
        tokens.push_back(tokenize(sheet.rows[r], r < sheet.cut.size() && sheet.cut[r]));
    }
    reading.columns = findColumns(p, sheet, tokens, columns, reading.unsure);
    const ImportColumns& cols = reading.columns;
    const bool withDate = keepsDate(p);

    // Rows read, in file order; whether each one's numbers were refused.
    std::vector<ImportRow> rows;
    std::vector<char> numbersRefused;
    rows.reserve(n);
    for (size_t r = 0; r < n; ++r) {
        if (r % kStep == 0 && stopped()) {
            reading.stopped = true;
            return reading;
        }
        const RowTokens& t = tokens[r];
        const QStringList& cells = sheet.rows[r];
        ImportRow row;
        row.sourceLine = r < sheet.sourceLines.size() ? sheet.sourceLines[r] : int(r) + 1;
        row.issue = issueOf(cellText(cells, cols.issue));
        if (t.blank || (row.issue.isEmpty() && !t.tooLong)) {
            ++reading.skipped;
            continue;
        }
        bool refused = false;
        if (t.tooLong) {
            row.reason = tooLongMessage();
            refused = true;
        } else if (const QStringList boxes = numberBoxes(p, t, cols.firstNumber);
                   const auto problem = checkTypedNumbers(p, boxes)) {
            row.reason = problem->message;
            refused = true;
        } else {
            row.numbers = typedNumbers(boxes);
            if (!isValidIssue(row.issue)) {
                row.reason = issueFormMessage();
            } else if (withDate && cols.date >= 0) {
                const QStringView text = cellText(cells, cols.date);
                if (const std::optional<QDate> day = dateOf(text)) {
                    row.day = *day;
                    row.date = writeDateBox(*day, p);
                } else if (!text.trimmed().isEmpty()) {
                    row.reason = unreadDateMessage(text);
                }
            }
        }
        row.status = row.reason.isEmpty() ? ImportStatus::New : ImportStatus::Error;
        rows.push_back(std::move(row));
        numbersRefused.push_back(refused);
    }

    // A second row of an issue: the same draw again is passed over, another
    // draw is an error.
    std::vector<char> again(rows.size(), 0);
    QHash<QString, size_t> firstOf;
    for (size_t i = 0; i < rows.size(); ++i) {
        ImportRow& row = rows[i];
        if (row.status == ImportStatus::Error) continue;
        const auto it = firstOf.constFind(row.issue);
        if (it == firstOf.cend()) {
            firstOf.insert(row.issue, i);
            continue;
        }
        if (rows[*it].numbers == row.numbers) {
            again[i] = 1;
            ++reading.skipped;
        } else {
            row.status = ImportStatus::Error;
            row.reason = repeatedIssueMessage(row.issue, rows[*it].sourceLine);
        }
    }

    const QHash<QString, std::vector<int>> storedByIssue = storedNumbers(stored);
    int refusedCount = 0;
    std::vector<ImportRow> kept;
    kept.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        if (again[i]) continue;
        ImportRow& row = rows[i];
        refusedCount += numbersRefused[i];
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
        kept.push_back(std::move(row));
    }
    rows = std::move(kept);

    std::stable_sort(rows.begin(), rows.end(), [](const ImportRow& a, const ImportRow& b) {
        if (a.issue.isEmpty() != b.issue.isEmpty()) return b.issue.isEmpty();
        return a.issue < b.issue;
    });
    reading.rows = std::move(rows);
    reading.notThisGame = refusedCount * 2 > int(reading.rows.size());

    // Serials missing between the draws read of a year that are not stored either.
    std::map<int, std::vector<int>> serials;
    for (const ImportRow& row : reading.rows)
        if (row.status != ImportStatus::Error) serials[row.issue.left(4).toInt()].push_back(row.issue.right(3).toInt());
    for (auto& [year, list] : serials) {
        for (size_t i = 1; i < list.size(); ++i) {
            int from = -1;
            for (int s = list[i - 1] + 1; s <= list[i]; ++s) {
                const bool missing =
                    s < list[i] && !storedByIssue.contains(issueText(year, s));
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

SheetReading readFirstSheetWithDraws(const GameProfile& p, const tablefile::Table& table, const History& stored) {
    SheetReading chosen;
    for (int s = 0; s < int(table.sheets.size()); ++s) {
        ImportReading r = readImport(p, table.sheets[size_t(s)], stored);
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

DrawDate drawDate(const QDate& day) {
    return day.isValid() ? DrawDate{day.year(), day.month(), day.day()} : DrawDate{};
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
        const DrawDate date = d.row ? drawDate(d.row->day) : DrawDate{};
        const std::vector<int> values =
            p.procedures.deriveDraw(p, numbers, prev, d.issue, date, std::nullopt);
        prev = numbers;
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
