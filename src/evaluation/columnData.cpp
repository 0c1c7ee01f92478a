/*
 * Builds the name lookup and the borrowed view through which formulas read history columns by
 * index.
 */
#include "evaluation/columnData.h"

ColumnIndex makeColumnIndex(const QStringList& names) {
    ColumnIndex index;
    // Of names differing only in case the last one wins, as insert replaces the value.
    for (int i = 0; i < names.size(); ++i)
        index.insert(names[i].toLower(), i);
    return index;
}

ColumnData::ColumnData(std::vector<const int*> columns, int drawCount)
    : m_columns(std::move(columns)), m_drawCount(drawCount) {}

ColumnData::ColumnData(const std::vector<std::vector<int>>& columns) {
    m_columns.reserve(columns.size());
    for (const std::vector<int>& c : columns)
        m_columns.push_back(c.data());
    // Taken from the first column alone, hence the equal-length rule.
    m_drawCount = columns.empty() ? 0 : int(columns.front().size());
}

const int* ColumnData::column(int index) const {
    return index >= 0 && index < columnCount() ? m_columns[index] : nullptr;
}
