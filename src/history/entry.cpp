/*
 * Checks a draw typed into the entry row, derives its columns and appends derived draws to
 * `Lishi`. numbersFault finds the first bad number, checkTypedNumbers words it for the user, and
 * checkTypedDraw adds the issue and the date. Storing runs through DrawAppender, which uses its
 * two prepared statements again for each draw, while appendDraws puts a transaction around it
 * unless one is open. The append looks only at the issue and the count of values, so numbers have
 * to be checked before a draw is derived.
 */
#include "history/entry.h"

#include "history/dateText.h"
#include "history/history.h"
#include "history/issue.h"
#include "platform/database.h"

#include <algorithm>

namespace {

// A number as the entry's form takes it: up to its box's characters, all
// ASCII digits, within its position's range.
bool isEntryNumber(const EntryForm& form, const NumberRange& range, const QString& text) {
    // Empty text has to fail here: toInt would read it as 0, which a range starting at 0 contains.
    if (text.isEmpty() || text.size() > form.boxChars) return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return range.contains(text.toInt());
}

QString duplicateMessage(const QString& issue) {
    return QStringLiteral("期号 %1 已经在历史记录中。").arg(issue);
}

QString writeFailure(const QString& why) {
    return QStringLiteral("无法写入历史记录：%1").arg(why);
}

} // namespace

std::optional<std::pair<int, int>> repeatedPosition(const GameProfile& p, const std::vector<int>& numbers) {
    // Runs are 1-based and include both ends. For the run 1..5 and the numbers 3 8 3 8 1, position
    // 3 is the first to match an earlier one, so the result is {3, 1}, the later position first.
    // at() throws if `numbers` ends before a run does.
    for (const auto& [first, last] : p.procedures.distinctRuns)
        for (int i = first + 1; i <= last; ++i)
            for (int j = first; j < i; ++j)
                if (numbers.at(size_t(i - 1)) == numbers.at(size_t(j - 1))) return std::pair{i, j};
    return std::nullopt;
}

std::vector<int> deriveEnteredDraw(const GameProfile& p, const std::vector<int>& numbers,
                                   std::vector<int>& previous, const QString& issue,
                                   const std::optional<QDate>& day) {
    // No day and an invalid day come out alike, as a default DrawDate.
    const DrawDate date =
        day && day->isValid() ? DrawDate{day->year(), day->month(), day->day()} : DrawDate{};
    return p.procedures.deriveDraw(p, numbers, previous, issue, date, std::nullopt);
}

std::vector<int> typedNumbers(const QStringList& boxes) {
    std::vector<int> numbers;
    // toInt gives 0 for text that is no number, so an unchecked box would pass for a drawn 0.
    for (const QString& box : boxes)
        numbers.push_back(box.toInt());
    return numbers;
}

std::optional<NumbersFault> numbersFault(const GameProfile& p, const QStringList& boxes) {
    const EntryForm& form = p.procedures.entry;
    for (int i = 1; i <= p.positions; ++i) {
        const NumberRange range = p.rangeOfPosition(i);
        // value() gives an empty text past the end of the list, so a list that is too short is
        // reported as Missing at its first absent position.
        const QString text = boxes.value(i - 1);
        if (isEntryNumber(form, range, text)) continue;
        NumbersFault fault{NumbersFault::Missing, i, 0, text, range};
        if (!text.isEmpty()) {
            // Digits wider than the box but naming a number of the range ("07" in a digit box)
            // are no number the box takes; other digits name a number out of the range.
            const bool digits = std::all_of(text.begin(), text.end(), isAsciiDigit);
            // Nine digits fit an int. A longer text could overflow, toInt would then return 0, and
            // a range holding 0 would accept it; such a text counts as out of range instead. With
            // a one-character box and the range 0..9, "12" is OutOfRange while "x" is NotANumber.
            const bool inRange = digits && text.size() <= 9 && range.contains(text.toInt());
            fault.kind = digits && !inRange ? NumbersFault::OutOfRange : NumbersFault::NotANumber;
        }
        return fault;
    }
    // Reached only once each position has passed, so the conversion is reliable and there is a
    // number for each position. The later of the two equal positions becomes the fault's position
    // and so gets the focus.
    if (const auto repeated = repeatedPosition(p, typedNumbers(boxes)))
        return NumbersFault{NumbersFault::Repeated, repeated->first, repeated->second,
                            boxes.value(repeated->first - 1), p.rangeOfPosition(repeated->first)};
    return std::nullopt;
}

std::optional<EntryProblem> checkTypedNumbers(const GameProfile& p, const QStringList& boxes) {
    const std::optional<NumbersFault> fault = numbersFault(p, boxes);
    if (!fault) return std::nullopt;
    const QString box = p.positionNames.value(fault->position - 1);
    if (fault->kind == NumbersFault::Repeated)
        return EntryProblem{
            fault->position,
            QStringLiteral("开奖号的第%1个号码框（%2）与第%3个号码框重复：同一区的号码不能相同。")
                .arg(fault->position)
                .arg(box)
                .arg(fault->repeats)};
    // Missing, NotANumber and OutOfRange share this sentence, which states the range the box
    // accepts.
    return EntryProblem{fault->position,
                        QStringLiteral("开奖号的第%1个号码框（%2）必须填入一个%3到%4的数字。")
                            .arg(fault->position)
                            .arg(box)
                            .arg(fault->range.low)
                            .arg(fault->range.high)};
}

std::optional<EntryProblem> checkTypedDraw(const GameProfile& p, const QString& issue, const QString& date,
                                           const QStringList& boxes, const History& history) {
    if (auto problem = checkTypedNumbers(p, boxes)) return problem;
    if (!isValidIssue(issue)) return EntryProblem{0, issueFormMessage()};
    // This asks the history in memory, not the table; DrawAppender::append asks the table again
    // before it writes.
    if (history.issues().contains(issue)) return EntryProblem{0, duplicateMessage(issue)};
    if (p.procedures.entry.hasDateBox && !readDateBox(date, p)) return EntryProblem{-1, dateBoxMessage(p)};
    return std::nullopt;
}

DrawAppender::DrawAppender(qsizetype columns, db::Statement exists, db::Statement insert)
    : m_columns(columns), m_exists(std::move(exists)), m_insert(std::move(insert)) {}

Expected<DrawAppender> DrawAppender::prepare(db::Database& database, const GameProfile& p) {
    const QStringList cols = p.historyColumns();
    QStringList marks;
    // One mark more than there are columns, because strQQH comes first: three columns need four
    // marks.
    for (qsizetype i = 0; i <= cols.size(); ++i)
        marks << QStringLiteral("?");
    db::Statement exists = database.prepare(QStringLiteral("SELECT 1 FROM Lishi WHERE strQQH = ?"));
    // Column names cannot be bound as parameters, so they are joined into the text; they come from
    // the profile, while issue and values are bound.
    db::Statement insert =
        database.prepare(QStringLiteral("INSERT INTO Lishi (strQQH, %1) VALUES (%2)")
                             .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    if (!exists.ok() || !insert.ok())
        return failure(writeFailure(exists.ok() ? insert.error() : exists.error()));
    return DrawAppender(cols.size(), std::move(exists), std::move(insert));
}

// The unique index on strQQH would refuse a duplicate too; asking first lets
// the error name the issue whatever the database's own wording.
Expected<> DrawAppender::append(const QString& issue, const std::vector<int>& values) {
    // Refused before anything is bound, so no value can land in a neighbouring column and no mark
    // is left without its value.
    if (values.size() != size_t(m_columns))
        return failure(QStringLiteral("期号 %1 的数据列数不对，历史记录没有改动。").arg(issue));
    m_exists.bind(1, issue);
    const bool stored = m_exists.step();
    // step() returns false both when no row matches and when the query fails; only ok() tells a
    // new issue from an error.
    if (!m_exists.ok()) return failure(writeFailure(m_exists.error()));
    // Reset before the duplicate is reported, so the statement is ready for the next draw either
    // way.
    m_exists.reset();
    if (stored) return failure(duplicateMessage(issue));
    m_insert.bind(1, issue);
    // Parameters count from 1 and the first is the issue, so values[0] goes to parameter 2.
    for (size_t c = 0; c < values.size(); ++c)
        m_insert.bind(int(c) + 2, values[c]);
    if (!m_insert.exec())
        return failure(QStringLiteral("期号 %1 无法写入历史记录：%2").arg(issue, m_insert.error()));
    m_insert.reset();
    return {};
}

Expected<> appendDraws(db::Database& database, const GameProfile& p, const std::vector<StoredDraw>& draws,
                       const std::function<bool(int stored)>& going) {
    // Stays empty inside a caller's transaction. Being declared before the appender, it outlives
    // the appender's statements on each return, and a failure return leaves without reaching the
    // commit.
    std::optional<db::Transaction> tx;
    if (!database.inTransaction()) {
        tx.emplace(database);
        if (!tx->active()) return failure(writeFailure(tx->error()));
    }
    Expected<DrawAppender> appender = DrawAppender::prepare(database, p);
    if (!appender) return failure(appender.error());
    for (const StoredDraw& draw : draws) {
        // The lookup in append sees the rows inserted earlier in this loop, which is how an issue
        // given twice in `draws` is caught.
        if (Expected<> stored = appender->append(draw.issue, draw.values); !stored) return stored;
        // The draw's index comes from its address, so `draw` must stay a reference into `draws`;
        // after the first draw `going` gets 1. A false after the last draw still fails the append.
        if (going && !going(int(&draw - draws.data()) + 1)) return failure(QString());
    }
    // Only a transaction opened here is committed; a caller's own is left open for the caller to
    // finish.
    if (tx && !tx->commit()) return failure(writeFailure(tx->error()));
    return {};
}
