// Cells live in one hash keyed by (row, column), so a change of Cols needs no
// re-keying and only written cells cost memory. A cell whose text is empty and
// whose styles are the defaults is not kept. Compact columns are plain
// vectors indexed by column and row, looked up before the provider.
#include "platform/flexGridModel.h"

#include <algorithm>

namespace {

// A colour of 0 is black and counts as a style; only negative values mean none.
bool isEmpty(const FlexGridModel::CellValue& v) {
    return v.text.isEmpty() && v.foreColor < 0 && v.backColor < 0 && !v.bold;
}

} // namespace

// m_cols is declared before m_colWidths, so its default of 2 is already set when the vector is
// sized from it.
FlexGridModel::FlexGridModel(QObject* parent)
    : QAbstractTableModel(parent), m_colWidths(std::size_t(m_cols), DefaultColWidthTwips) {}

// Both directions set m_rows between the begin and end calls, as Qt requires: views ask for the
// new count when the end call reaches them. The ranges are inclusive, so going from 5 rows to 3
// announces rows 3 to 4. With redraw off the calls are left out and setRedraw() makes up for them.
// m_lastStoredRow is not lowered, which is harmless because it is only an upper bound.
void FlexGridModel::setRows(int rows) {
    rows = std::max(rows, 0);
    if (rows == m_rows) return;
    const int old = m_rows;
    if (rows < old) {
        if (m_redraw) beginRemoveRows({}, rows, old - 1);
        m_rows = rows;
        dropCellsIf([rows](int r, int) { return r >= rows; });
        m_rowHeights.erase(m_rowHeights.lower_bound(rows), m_rowHeights.end());
        if (m_redraw) endRemoveRows();
        // Done after the removal has ended, so that fixedChanged() reaches listeners when the
        // model is consistent again.
        if (m_fixedRows > rows) setFixedRows(rows);
    } else {
        if (m_redraw) beginInsertRows({}, old, rows - 1);
        m_rows = rows;
        if (m_redraw) endInsertRows();
    }
}

// Works like setRows(), and also keeps m_colWidths at exactly one entry per column, which
// colWidthTwips() relies on when it indexes the vector.
void FlexGridModel::setCols(int cols) {
    cols = std::max(cols, 0);
    if (cols == m_cols) return;
    const int old = m_cols;
    if (cols < old) {
        if (m_redraw) beginRemoveColumns({}, cols, old - 1);
        m_cols = cols;
        dropCellsIf([cols](int, int c) { return c >= cols; });
        m_colWidths.resize(std::size_t(cols));
        m_colAligns.erase(m_colAligns.lower_bound(cols), m_colAligns.end());
        // The vector is cut and its empty tail dropped, so that its last entry is again the last
        // column with cells. With compact columns 2 and 6, a cut to 5 columns pops the empty 4 and
        // 3 and leaves m_compactLast at 2. With column 6 alone everything is popped and both
        // bounds return to -1.
        if (m_compactLast >= cols) {
            m_compact.resize(std::size_t(cols));
            while (!m_compact.empty() && m_compact.back().empty())
                m_compact.pop_back();
            m_compactLast = int(m_compact.size()) - 1;
            if (m_compactLast < m_compactFirst) m_compactFirst = m_compactLast = -1;
        }
        if (m_redraw) endRemoveColumns();
        if (m_fixedCols > cols) setFixedCols(cols);
    } else {
        if (m_redraw) beginInsertColumns({}, old, cols - 1);
        m_cols = cols;
        m_colWidths.resize(std::size_t(cols), DefaultColWidthTwips);
        if (m_redraw) endInsertColumns();
    }
}

void FlexGridModel::setFixedRows(int n) {
    n = std::clamp(n, 0, m_rows);
    if (n == m_fixedRows) return;
    m_fixedRows = n;
    if (m_redraw) emit fixedChanged();
}

void FlexGridModel::setFixedCols(int n) {
    n = std::clamp(n, 0, m_cols);
    if (n == m_fixedCols) return;
    m_fixedCols = n;
    if (m_redraw) emit fixedChanged();
}

// The pointer leads into m_cells and holds until that cell is erased; adding other cells does not
// move it.
const FlexGridModel::CellValue* FlexGridModel::stored(int row, int col) const {
    if (row > m_lastStoredRow) return nullptr;
    const auto it = m_cells.find(key(row, col));
    return it == m_cells.end() ? nullptr : &it->second;
}

// The first source that has the cell supplies all of it: texts and colours of different sources
// are never mixed. The contains() test comes first because compact() depends on it and so that the
// provider is not asked about cells outside the grid.
FlexGridModel::CellValue FlexGridModel::cell(int row, int col) const {
    if (!contains(row, col)) return {};
    if (const CellValue* v = stored(row, col)) return *v;
    if (const CompactCell* c = compact(row, col)) return compactValue(*c);
    if (m_provider) return m_provider(row, col);
    return {};
}

// Needs a column that passed contains(): with no compact columns both bounds are -1, and a col of
// -1 would get through the range test to the vector. Columns between the bounds may be empty or
// differ in length, so the row is checked against the column's own size. With a first row of 3,
// row 5 is entry 2.
const CompactCell* FlexGridModel::compact(int row, int col) const {
    if (col < m_compactFirst || col > m_compactLast) return nullptr;
    const CompactColumn& cells = m_compact[std::size_t(col)];
    const int i = row - m_compactFirstRow;
    return i >= 0 && i < int(cells.size()) ? &cells[std::size_t(i)] : nullptr;
}

FlexGridModel::CellValue FlexGridModel::compactValue(const CompactCell& cell) const {
    // The texts of -9..9 are shared, so serving a cell allocates nothing.
    static const std::vector<QString> digits = [] {
        std::vector<QString> texts;
        for (int n = -9; n <= 9; ++n)
            texts.push_back(QString::number(n));
        return texts;
    }();
    CellValue v;
    // A cell without a number keeps an empty text but still gets its colours. The shared texts
    // start at -9, so -9 is entry 0 and 4 is entry 13.
    if (cell.number != CompactCell::kNoNumber)
        v.text = cell.number >= -9 && cell.number <= 9 ? digits[std::size_t(cell.number + 9)]
                                                       : QString::number(cell.number);
    if (cell.colour < m_palette.size()) v.backColor = m_palette[cell.colour];
    if (cell.colour < m_forePalette.size()) v.foreColor = m_forePalette[cell.colour];
    return v;
}

void FlexGridModel::setCompactPalette(std::vector<int> back, std::vector<int> fore) {
    if (back == m_palette && fore == m_forePalette) return;
    m_palette = std::move(back);
    m_forePalette = std::move(fore);
    if (m_compactFirst >= 0) compactChanged(m_compactFirst, m_compactLast);
}

void FlexGridModel::setCompactColumns(int firstRow, std::vector<CompactColumnFill> fills) {
    // The old range is kept because the cells that vanish have to be repainted too.
    const int oldFirst = m_compactFirst;
    const int oldLast = m_compactLast;
    m_compact = std::vector<CompactColumn>(); // frees, as clear() would not
    m_compactFirst = m_compactLast = -1;
    m_compactFirstRow = std::max(firstRow, 0);
    for (CompactColumnFill& f : fills) {
        if (f.column < 0 || f.column >= m_cols || f.cells.empty()) continue;
        // Grows only as far as the highest column filled, leaving empty entries in the gaps: fills
        // for columns 4 and 7 make 8 entries with bounds 4 and 7. When two fills name the same
        // column, the later one replaces the earlier.
        if (std::size_t(f.column) >= m_compact.size()) m_compact.resize(std::size_t(f.column) + 1);
        m_compact[std::size_t(f.column)] = std::move(f.cells);
        m_compactFirst = m_compactFirst < 0 ? f.column : std::min(m_compactFirst, f.column);
        m_compactLast = std::max(m_compactLast, f.column);
    }
    if (oldFirst < 0 && m_compactFirst < 0) return;
    // A bound of -1 would win the minimum, so a missing range is set aside first; in the maximum
    // below it loses by itself. Old columns 2..5 and new ones 4..7 signal 2..7.
    const int first = oldFirst < 0         ? m_compactFirst
                      : m_compactFirst < 0 ? oldFirst
                                           : std::min(oldFirst, m_compactFirst);
    compactChanged(first, std::max(oldLast, m_compactLast));
}

void FlexGridModel::clearCompactColumns() {
    setCompactColumns(0, {});
}

int FlexGridModel::compactColumnCount() const {
    return int(
        std::count_if(m_compact.begin(), m_compact.end(), [](const CompactColumn& c) { return !c.empty(); }));
}

// Counts capacity rather than size, since that is what the vectors really hold, empty entries
// included.
std::size_t FlexGridModel::compactBytes() const {
    std::size_t bytes = m_compact.capacity() * sizeof(CompactColumn);
    for (const CompactColumn& c : m_compact)
        bytes += c.capacity() * sizeof(CompactCell);
    return bytes;
}

// Covers all rows, because the block replaced may have started or ended at other rows than the new
// one.
void FlexGridModel::compactChanged(int first, int last) {
    last = std::min(last, m_cols - 1);
    if (!m_redraw || m_rows <= 0 || first > last) return;
    emit dataChanged(index(0, first), index(m_rows - 1, last));
}

// This getter and the three below build the whole cell, so reading the text and a colour of a
// provided cell calls the provider twice.
QString FlexGridModel::textMatrix(int row, int col) const {
    return cell(row, col).text;
}
int FlexGridModel::cellForeColor(int row, int col) const {
    return cell(row, col).foreColor;
}
int FlexGridModel::cellBackColor(int row, int col) const {
    return cell(row, col).backColor;
}
bool FlexGridModel::cellFontBold(int row, int col) const {
    return cell(row, col).bold;
}

// All cell setters come through here. On a plain cell, setting a colour to -1 stores nothing and
// signals nothing. On a provided cell showing "7", setting an empty text stores a cell that hides
// the 7 and keeps the provided colours.
void FlexGridModel::edit(int row, int col, const std::function<void(CellValue&)>& change) {
    if (!contains(row, col)) return;
    // A cell written over a provided or compact one starts from what that
    // showed (a colour set on it keeps its text), and stays even when empty,
    // since it hides that one.
    const bool hides = m_provider || compact(row, col);
    const quint64 k = key(row, col);
    auto it = m_cells.find(k);
    if (it == m_cells.end()) {
        CellValue v = hides ? cell(row, col) : CellValue{};
        change(v);
        if (isEmpty(v) && !hides) return;
        m_cells.emplace(k, std::move(v));
        // Has to be raised with each insertion: stored() does not look below this row and would
        // miss the new cell.
        m_lastStoredRow = std::max(m_lastStoredRow, row);
    } else {
        change(it->second);
        if (isEmpty(it->second) && !hides) m_cells.erase(it);
    }
    cellChanged(row, col);
}

bool FlexGridModel::isStored(int row, int col) const {
    return stored(row, col) != nullptr;
}

// Undoes key(): row 3, column 5 has the key 12884901893, whose upper 32 bits are 3 and lower 32
// bits 5.
std::vector<std::pair<int, int>> FlexGridModel::storedCells() const {
    std::vector<std::pair<int, int>> cells;
    cells.reserve(m_cells.size());
    for (const auto& entry : m_cells)
        cells.emplace_back(int(entry.first >> 32), int(entry.first & 0xFFFFFFFFu));
    return cells;
}

void FlexGridModel::setTextMatrix(int row, int col, const QString& text) {
    edit(row, col, [&text](CellValue& v) { v.text = text; });
}

// Any negative colour becomes -1, the one value for "none" that readers are promised.
void FlexGridModel::setCellForeColor(int row, int col, int bgr) {
    edit(row, col, [bgr](CellValue& v) { v.foreColor = bgr < 0 ? -1 : bgr; });
}

void FlexGridModel::setCellBackColor(int row, int col, int bgr) {
    edit(row, col, [bgr](CellValue& v) { v.backColor = bgr < 0 ? -1 : bgr; });
}

void FlexGridModel::setCellFontBold(int row, int col, bool bold) {
    edit(row, col, [bold](CellValue& v) { v.bold = bold; });
}

// No roles are named, which tells views that any of them may have changed.
void FlexGridModel::cellChanged(int row, int col) {
    if (!m_redraw) return;
    const QModelIndex i = index(row, col);
    emit dataChanged(i, i);
}

// Visits every stored cell, so the cost follows the cells written and not the size of the grid. It
// signals nothing; the caller does that.
void FlexGridModel::dropCellsIf(const std::function<bool(int row, int col)>& drop) {
    std::erase_if(m_cells, [&drop](const auto& entry) {
        return drop(int(entry.first >> 32), int(entry.first & 0xFFFFFFFFu));
    });
}

// A cell that still has a colour or bold stays stored without text.
void FlexGridModel::clear() {
    for (auto& [k, v] : m_cells)
        v.text.clear();
    std::erase_if(m_cells, [](const auto& entry) { return isEmpty(entry.second); });
    refresh();
}

void FlexGridModel::clearStyles() {
    for (auto& [k, v] : m_cells) {
        v.foreColor = -1;
        v.backColor = -1;
        v.bold = false;
    }
    std::erase_if(m_cells, [](const auto& entry) { return isEmpty(entry.second); });
    refresh();
}

int FlexGridModel::colAlignment(int col) const {
    const auto it = m_colAligns.find(col);
    return it == m_colAligns.end() ? AlignGeneral : it->second;
}

// Setting the general alignment erases the entry, so the map holds only the exceptions that
// colAlignment() looks for.
void FlexGridModel::setColAlignment(int col, int alignment) {
    if (col < 0 || col >= m_cols || alignment < 0 || alignment > AlignGeneral) return;
    if (colAlignment(col) == alignment) return;
    if (alignment == AlignGeneral)
        m_colAligns.erase(col);
    else
        m_colAligns[col] = alignment;
    if (m_redraw && m_rows > 0)
        emit dataChanged(index(0, col), index(m_rows - 1, col), {Qt::TextAlignmentRole});
}

// Splits the code into two indexes of 0 to 2: alignment 5 gives 5 / 3 = 1, centred, and 5 % 3 = 2,
// bottom. AlignGeneral has to leave first, as 9 / 3 would index past the table.
std::optional<Qt::Alignment> FlexGridModel::colQtAlignment(int col) const {
    const int a = colAlignment(col);
    if (a == AlignGeneral) return std::nullopt;
    static const Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static const Qt::Alignment vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    return horizontal[a / 3] | vertical[a % 3];
}

int FlexGridModel::colWidthTwips(int col) const {
    return col >= 0 && col < m_cols ? m_colWidths[std::size_t(col)] : DefaultColWidthTwips;
}

void FlexGridModel::setColWidthTwips(int col, int twips) {
    if (col < 0 || col >= m_cols) return;
    // Resolved before the comparison, so that restoring a default already in place emits nothing.
    // A width of 0 is kept as given.
    twips = twips < 0 ? DefaultColWidthTwips : twips;
    if (m_colWidths[std::size_t(col)] == twips) return;
    m_colWidths[std::size_t(col)] = twips;
    if (m_redraw) emit colWidthChanged(col);
}

int FlexGridModel::rowHeightTwips(int row) const {
    const auto it = m_rowHeights.find(row);
    return it == m_rowHeights.end() ? -1 : it->second;
}

// Signals only real changes: erasing a row that had no entry returns early, and try_emplace()
// leaves an existing height alone so that it can be compared first.
void FlexGridModel::setRowHeightTwips(int row, int twips) {
    if (row < 0 || row >= m_rows) return;
    if (twips < 0) {
        if (m_rowHeights.erase(row) == 0) return;
    } else {
        auto [it, added] = m_rowHeights.try_emplace(row, twips);
        if (!added) {
            if (it->second == twips) return;
            it->second = twips;
        }
    }
    if (m_redraw) emit rowHeightChanged(row);
}

// Stored and compact cells stay and still come before the new provider's answers.
void FlexGridModel::setCellProvider(CellProvider provider) {
    m_provider = std::move(provider);
    refresh();
}

void FlexGridModel::refresh() {
    // An empty grid has no valid corner indexes to signal.
    if (m_redraw && m_rows > 0 && m_cols > 0) emit dataChanged(index(0, 0), index(m_rows - 1, m_cols - 1));
}

// The switch does not count: one call with true ends any number of calls with false. The
// fixedChanged(), colWidthChanged() and rowHeightChanged() signals held back meanwhile are not
// sent later, so listeners have to read those values again on the reset.
void FlexGridModel::setRedraw(bool on) {
    if (on == m_redraw) return;
    if (on) {
        // The views saw none of the changes: rebuild them once.
        beginResetModel();
        // Set before the reset ends, so that changes made by slots answering it are signalled
        // again.
        m_redraw = true;
        endResetModel();
    } else {
        m_redraw = false;
    }
}

// A table's cells have no children, so any valid parent has no rows; columnCount() follows the
// same rule.
int FlexGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int FlexGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_cols;
}

// The colour roles return -1 for no colour, not an invalid QVariant, so a reader has to test the
// number. For a column of general alignment the alignment role is invalid, which leaves the choice
// to the view.
QVariant FlexGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return cell(index.row(), index.column()).text;
    case ForeColorRole:
        return cell(index.row(), index.column()).foreColor;
    case BackColorRole:
        return cell(index.row(), index.column()).backColor;
    case BoldRole:
        return cell(index.row(), index.column()).bold;
    case Qt::TextAlignmentRole:
        if (const auto a = colQtAlignment(index.column())) return QVariant::fromValue(*a);
        return {};
    default:
        return {};
    }
}

// Cells are not marked editable: their content changes through the setters, not through Qt's
// editors.
Qt::ItemFlags FlexGridModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
