/*
 * Holds the stored draws as one value array per history column. The constructor fixes the columns
 * and their lookup; load and append then push one value onto each array for every issue, so a row
 * number means the same draw in m_issues and in all arrays. The records of unreadable values point
 * at those row numbers too, which is why filtered has to renumber them.
 */
#include "history/history.h"

#include "platform/database.h"

#include <algorithm>
#include <limits>
#include <optional>

// m_values takes its size from m_columnNames, which the class declares first and which is
// therefore built first.
History::History(const GameProfile& profile)
    : m_columnNames(profile.historyColumns()), m_values(size_t(m_columnNames.size())) {
    // Has to be filled before the loop below, whose column() calls look names up in it.
    for (qsizetype i = 0; i < m_columnNames.size(); ++i)
        m_columnByName.insert(m_columnNames[i].toLower(), int(i));
    // A column the profile lacks is kept as -1 rather than left out, so that index p - 1 goes on
    // meaning position p.
    for (int p = 1; p <= profile.positions; ++p)
        m_numberColumns.push_back(column(QStringLiteral("L%1A").arg(p)));
}

namespace {

// The range a value of each column must lie in: the 32 bits the columns
// hold, and for a drawn number its position's range.
std::vector<NumberRange> columnRanges(const History& h, const GameProfile& profile) {
    // Every column starts with the full range of an int, so only a drawn number whose position has
    // a range set can be reported as OutOfRange.
    std::vector<NumberRange> ranges(size_t(h.columnNames().size()),
                                    {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()});
    for (int p = 1; p <= profile.positions; ++p) {
        const int c = h.numberColumns()[size_t(p - 1)];
        if (c >= 0 && profile.rangeOfPosition(p).isSet()) ranges[size_t(c)] = profile.rangeOfPosition(p);
    }
    return ranges;
}

} // namespace

// Column names come from the profile only. A value that cannot be read
// reads as 0, as a NULL always did, and is recorded, so that a count can
// leave its draw out rather than take the 0 for a real value.
Expected<History> History::load(db::Database& database, const GameProfile& profile) {
    History h(profile);
    const std::vector<NumberRange> ranges = columnRanges(h, profile);
    const QString sql = QStringLiteral("SELECT strQQH, %1 FROM Lishi ORDER BY strQQH")
                            .arg(h.m_columnNames.join(QStringLiteral(", ")));
    const int columns = int(h.m_columnNames.size());
    // The count only reserves memory. If it fails, loading goes on, and the main query decides
    // whether the load succeeds.
    db::Statement count = database.prepare(QStringLiteral("SELECT count(*) FROM Lishi"));
    if (count.step()) {
        h.m_issues.reserve(count.int32(0));
        for (std::vector<int>& column : h.m_values)
            column.reserve(size_t(count.int32(0)));
    }
    db::Statement q = database.prepare(sql);
    while (q.step()) {
        const int row = int(h.m_issues.size());
        h.m_issues << q.text(0);
        for (int c = 0; c < columns; ++c) {
            const std::optional<qint64> v = q.wholeNumber(c + 1);
            // Compared as 64 bits before narrowing: 3000000000 does not fit, so it is stored as 0
            // and recorded as TooLarge.
            const bool fits =
                v && *v >= std::numeric_limits<int>::min() && *v <= std::numeric_limits<int>::max();
            h.m_values[size_t(c)].push_back(fits ? int(*v) : 0);
            // A value that fits but lies outside its range is kept as it is and recorded as well:
            // a 12 where the position allows 0..9 stays 12.
            if (fits && ranges[size_t(c)].contains(int(*v))) continue;
            using Why = UnreadableValue::Why;
            const Why why = fits              ? Why::OutOfRange
                            : v               ? Why::TooLarge
                            : q.isNull(c + 1) ? Why::Empty
                                              : Why::NotWhole;
            h.m_unreadable.push_back({row, c, why, q.text(c + 1)});
        }
    }
    // The loop ends alike after the last row and on an error; this test keeps a partly read
    // history from being returned as complete.
    if (!q.ok()) return failure(q.error());
    return h;
}

void History::append(const QString& issue, const std::vector<int>& values) {
    m_issues << issue;
    // Runs over the columns, not over `values`, so all arrays grow by one: missing values become 0
    // and surplus ones are ignored. Nothing is checked against a range or recorded as unreadable,
    // and the caller must append in issue order.
    for (size_t c = 0; c < m_values.size(); ++c)
        m_values[c].push_back(c < values.size() ? values[c] : 0);
}

int History::column(const QString& name) const {
    return m_columnByName.value(name.toLower(), -1);
}

int History::value(int row, const QString& name) const {
    const int c = column(name);
    // An actual 0 and an unknown column or row look the same to the caller.
    if (c < 0 || row < 0 || row >= count()) return 0;
    return m_values[size_t(c)][size_t(row)];
}

bool History::isNumberColumn(int c) const {
    return std::find(m_numberColumns.begin(), m_numberColumns.end(), c) != m_numberColumns.end();
}

std::vector<int> History::numbers(int row) const {
    std::vector<int> drawn;
    drawn.reserve(m_numberColumns.size());
    // `row` is not checked and must lie in 0..count() - 1; lastDraw tests for an empty history
    // before it calls this.
    for (const int c : m_numberColumns)
        drawn.push_back(c >= 0 ? m_values[size_t(c)][size_t(row)] : 0);
    return drawn;
}

History History::filtered(const std::vector<bool>& keep) const {
    History h;
    h.m_columnNames = m_columnNames;
    h.m_columnByName = m_columnByName;
    h.m_numberColumns = m_numberColumns;
    h.m_values.resize(m_values.size());
    // Maps each old row to its new one, -1 for a dropped draw. With the flags 1, 0, 1 it becomes
    // 0, -1, 1, so an unreadable value recorded on row 2 moves to row 1.
    std::vector<int> newRow(size_t(count()), -1);
    for (int r = 0; r < count(); ++r) {
        // Rows beyond the end of `keep` count as not kept.
        if (size_t(r) >= keep.size() || !keep[size_t(r)]) continue;
        newRow[size_t(r)] = int(h.m_issues.size());
        h.m_issues << m_issues[r];
    }
    for (size_t c = 0; c < m_values.size(); ++c) {
        h.m_values[c].reserve(size_t(h.count()));
        for (int r = 0; r < count(); ++r)
            if (newRow[size_t(r)] >= 0) h.m_values[c].push_back(m_values[c][size_t(r)]);
    }
    for (const UnreadableValue& u : m_unreadable)
        if (newRow[size_t(u.row)] >= 0) {
            h.m_unreadable.push_back(u);
            h.m_unreadable.back().row = newRow[size_t(u.row)];
        }
    return h;
}

std::vector<int> History::lastDraw() const {
    // Zeros, one per position, are also what deriveEnteredDraw expects as the draw before the
    // first one.
    if (isEmpty()) return std::vector<int>(m_numberColumns.size(), 0);
    return numbers(count() - 1);
}

QString noDrawsMessage() {
    return QStringLiteral("还没有开奖号码");
}
