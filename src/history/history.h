// The stored draws in memory, in issue order: the issues and one value array
// per history column. Every refresh reloads it; the expression engine and the
// verification read their columns from it instead of querying the database.
#pragma once

#include "platform/expected.h"

#include "model/gameProfile.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace db {
class Database;
}

// A stored value that is no value of its column: NULL, a text or fraction,
// a number beyond the 32 bits a column holds, or a draw's number outside its
// position's range. It reads as 0 (an out-of-range number as it is stored);
// a count that must not take it for a real value leaves its draw out.
struct UnreadableValue {
    enum class Why { Empty, NotWhole, TooLarge, OutOfRange };
    int row = 0;
    int column = 0;
    Why why = Why::Empty;
    QString stored; // the stored value as text; empty for NULL

    bool operator==(const UnreadableValue&) const = default;
};

class History {
public:
    History() = default;
    // An empty history with the columns of `profile`.
    explicit History(const GameProfile& profile);

    // Every row of `Lishi` in issue order, each value that cannot be read
    // recorded; fails when the table cannot be read.
    static Expected<History> load(db::Database& database, const GameProfile& profile);

    // Adds a draw after the last one; `values` aligned with the profile's
    // history columns (missing values read as 0).
    void append(const QString& issue, const std::vector<int>& values);

    int count() const { return int(m_issues.size()); }
    bool isEmpty() const { return m_issues.isEmpty(); }
    const QStringList& issues() const { return m_issues; }
    const QStringList& columnNames() const { return m_columnNames; }

    // Index of a history column, matched without regard to case; -1 if absent.
    int column(const QString& name) const;
    // The column's value on every draw, row r = r-th draw in issue order.
    const std::vector<int>& values(int column) const { return m_values[size_t(column)]; }
    // 0 for an unknown column or row.
    int value(int row, const QString& name) const;
    // Numbers of the newest draw, position 1 first; zeros when empty.
    std::vector<int> lastDraw() const;
    // Whether `column` holds a drawn number (L1A ...).
    bool isNumberColumn(int column) const;
    // The column of each position's drawn number, position 1 first; -1 for
    // one the columns lack.
    const std::vector<int>& numberColumns() const { return m_numberColumns; }
    // The drawn numbers of `row`, position 1 first; 0 for a column lacking.
    std::vector<int> numbers(int row) const;

    // The values load() could not read, by row, then column.
    const std::vector<UnreadableValue>& unreadable() const { return m_unreadable; }
    // A copy holding the draws whose flag in `keep` (one a row) is set.
    History filtered(const std::vector<bool>& keep) const;

private:
    QStringList m_columnNames;
    QHash<QString, int> m_columnByName; // lower-case name -> index
    std::vector<int> m_numberColumns;   // see numberColumns()
    QStringList m_issues;
    std::vector<std::vector<int>> m_values;
    std::vector<UnreadableValue> m_unreadable;
};

// What a command that works on the draws (a calculation, a search) says over
// a history without any, doing nothing else.
QString noDrawsMessage();
