// The history as the expression engine reads it: one int array per numeric
// history column, draws in issue order (index 0 = oldest). The arrays are
// borrowed, not copied, so a view is cheap to make after every reload and
// must not outlive the history it was made from.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

// Lower-case column name -> column index: the names a formula may use.
using ColumnIndex = QHash<QString, int>;

// The index of `names` (name i -> i), matched without regard to case.
ColumnIndex makeColumnIndex(const QStringList& names);

class ColumnData {
public:
    ColumnData() = default;
    // Every column must hold `drawCount` values (or be null if no formula reads it).
    ColumnData(std::vector<const int*> columns, int drawCount);
    // A view over whole columns; all of them must have the same length.
    explicit ColumnData(const std::vector<std::vector<int>>& columns);

    int columnCount() const { return int(m_columns.size()); }
    int drawCount() const { return m_drawCount; }
    // Null when the index is out of range or the column was left out.
    const int* column(int index) const;

private:
    std::vector<const int*> m_columns;
    int m_drawCount = 0;
};
