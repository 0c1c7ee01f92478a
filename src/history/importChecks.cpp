/*
 * Decides the status of each imported row and words the reason shown for a refused one. RowCheck
 * judges a row alone and leaves it New or Error, with a NumbersRead saying how its numbers came
 * out. markContradictions then uses that result to compare the rows with one another, and
 * checkAgainstStored settles the rows still without an error against the map storedNumbers builds.
 * The first reason given to a row stays, since both later steps leave an Error row's reason alone.
 * missingSerials relies on rows already sorted by issue.
 */
#include "history/importChecks.h"

#include "history/entry.h"
#include "history/history.h"
#include "history/issue.h"

#include <map>

namespace historyimport {

namespace {

// The other lines a row of an issue the file contradicts names at most.
constexpr int kLinesNamed = 5;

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
    // The same condition as in earlyIssueMessage, so the year a refusal names is the year the row
    // was tested against.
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
        // The file's text and the range go in by one arg call, which fills both places in a single
        // pass. In chained calls a "%3" within the file's text would itself be taken for a place
        // to fill.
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
    // drawnSecondZone counts positions from 1 and positionNames from 0, so a second zone starting
    // at position 7 takes its name from entry 6. A value of 1 or less is treated as a game without
    // zones.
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
    // `others` is the full count while `lines` stops at kLinesNamed: with 7 other rows, 5 lines
    // are named and 等 stands for the rest.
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

} // namespace

// The profile is held by reference and must outlive the check; the columns are copied.
RowCheck::RowCheck(const GameProfile& p, const ImportColumns& columns)
    : m_p(p), m_columns(columns), m_withDate(keepsDate(p)), m_earliest(firstYear(p)) {}

RowChecked RowCheck::check(const tablefile::Sheet& sheet, int r, const RowCells& cells,
                           const RowTokens& tokens, QString issue) const {
    RowChecked checked;
    ImportRow& row = checked.row;
    row.sourceLine = sheet.sourceLine(r);
    row.issue = std::move(issue);
    QString dateProblem;
    if (m_withDate && m_columns.date >= 0) {
        const QStringView text = cells[m_columns.date];
        if (const std::optional<QDate> day = dateOf(text)) {
            row.day = *day;
            row.date = writeDateBox(*day, m_p);
        } else if (!text.trimmed().isEmpty()) {
            // Kept aside, as a problem with the encoding, numbers or issue is reported first. A
            // blank date cell sets nothing here: whether the row needs a date depends on the
            // stored draws, which checkAgainstStored looks at.
            dateProblem = unreadDateMessage(text);
        }
    }
    // Runs for a misencoded row too, because it also fills row.numbers, which an error row still
    // shows.
    const QString numbers = numbersProblem(tokens, row, checked.numbers);
    const bool misencoded = sheet.misencoded(r);
    // Numbers that read whole stay Whole even in a misencoded row, so markContradictions still
    // weighs them against other rows of the issue.
    if (misencoded && checked.numbers != NumbersRead::Whole) checked.numbers = NumbersRead::Misencoded;
    // The first problem that applies is the one reported. The validity test must come before
    // issueYear, which is only asked of a valid issue.
    if (misencoded)
        row.reason = misencodedMessage();
    else if (!numbers.isEmpty())
        row.reason = numbers;
    else if (!isValidIssue(row.issue))
        row.reason = serialZeroMessage(row.issue);
    else if (issueYear(row.issue) < m_earliest)
        row.reason = earlyIssueMessage(m_p, row.issue);
    else
        row.reason = dateProblem;
    row.status = row.reason.isEmpty() ? ImportStatus::New : ImportStatus::Error;
    return checked;
}

QString RowCheck::numbersProblem(const RowTokens& tokens, ImportRow& row, NumbersRead& read) const {
    // Holds for every early return below that does not set something more exact.
    read = NumbersRead::OtherRefusal;
    if (tokens.tooLong) return tooLongMessage();
    const DrawRead d = readDrawAt(m_p, tokens, m_columns.firstNumber);
    // Filled before the numbers are judged, so a refused row keeps what could be read; a row too
    // long returns earlier and keeps none.
    row.numbers = numbersRead(d.boxes);
    if (const std::optional<NumbersFault> fault = numbersFault(m_p, d.boxes)) {
        if (fault->kind == NumbersFault::OutOfRange || fault->kind == NumbersFault::Repeated)
            read = NumbersRead::OutOfRange;
        return numbersMessage(m_p, *fault);
    }
    if (d.markBefore > 0) return misplacedMarkMessage(m_p, d);
    read = NumbersRead::Whole;
    return {};
}

QHash<QString, std::vector<int>> storedNumbers(const History& stored) {
    QHash<QString, std::vector<int>> byIssue;
    byIssue.reserve(stored.count());
    for (int r = 0; r < stored.count(); ++r)
        byIssue.insert(stored.issues()[r], stored.numbers(r));
    return byIssue;
}

// The three vectors run in parallel by row index, and `again` must already be as long as `rows`.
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
    // Each turn takes one issue's run, from `from` up to `to`. If row 3 gives draw A, row 5 draw B
    // and row 9 A again, the run is 3, 9, 5: row 9 is flagged in `again`, and rows 3 and 5 become
    // errors naming each other.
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
            // The run was ordered by numbers; sorting by row index lists the lines in the order of
            // `rows`.
            std::sort(draws.begin(), draws.end());
            for (const size_t i : draws) {
                QStringList lines;
                for (const size_t j : draws)
                    if (j != i && lines.size() < kLinesNamed) lines << QString::number(rows[j].sourceLine);
                ImportRow& row = rows[i];
                // Such a row still counts against the others and is named in their reasons.
                if (row.status == ImportStatus::Error) continue; // it keeps its own reason
                row.status = ImportStatus::Error;
                row.reason = contradictionMessage(row.issue, lines, int(draws.size()) - 1);
            }
        }
        from = to;
    }
}

void checkAgainstStored(ImportRow& row, const QHash<QString, std::vector<int>>& stored, bool withDate) {
    if (row.status == ImportStatus::Error) return;
    const auto it = stored.constFind(row.issue);
    if (it == stored.cend()) {
        row.status = ImportStatus::New;
    } else if (*it == row.numbers) {
        // The vectors are compared position by position, so the same numbers in another order are
        // a conflict.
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

QStringList missingSerials(const std::vector<ImportRow>& rows,
                           const QHash<QString, std::vector<int>>& stored) {
    QStringList gaps;
    std::map<int, std::vector<int>> serials;
    for (const ImportRow& row : rows)
        if (isValidIssue(row.issue)) serials[issueYear(row.issue)].push_back(row.issue.right(3).toInt());
    for (auto& [year, list] : serials) {
        // Only the space between two neighbouring rows is searched, so serials before a year's
        // first row or after its last are not reported. Equal serials leave the inner loop nothing
        // to do.
        for (size_t i = 1; i < list.size(); ++i) {
            int from = -1;
            // Runs up to and including list[i], which never counts as missing and so closes a gap
            // still open. Between 56 and 60 with nothing stored, the gap opens at 57 and closes at
            // 60 as 57–59, 3 draws; with 58 stored, 57 and 59 are two gaps.
            for (int s = list[i - 1] + 1; s <= list[i]; ++s) {
                const bool missing = s < list[i] && !stored.contains(issueText(year, s));
                if (missing && from < 0) from = s;
                if (!missing && from >= 0) {
                    gaps << gapText(year, from, s - 1);
                    from = -1;
                }
            }
        }
    }
    return gaps;
}

} // namespace historyimport
