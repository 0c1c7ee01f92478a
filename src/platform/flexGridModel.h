// The cells of a grid window in the grid's own terms: Rows, Cols, fixed
// header rows and columns, TextMatrix, per-cell colours (&HBBGGRR integers)
// and bold, column widths and row heights in twips. Only cells that were
// written are stored, so a grid of thousands of rows by thousands of columns
// costs nothing until it is filled; cells that were not written may be served
// on demand by a cell provider. Wide blocks of small numbers on colours (the
// history grid's result columns) are held as compact columns instead, two
// bytes a cell. The view draws the fixed rows and columns as
// headers; to Qt they are ordinary rows and columns of this model.
#pragma once

#include "platform/compactColumn.h"

#include <QAbstractTableModel>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

// Converts a Windows colour 0x00BBGGRR to 0x00RRGGBB.
inline int rgbFromBgr(int bgr) {
    return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

class FlexGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // Roles beyond Qt's: plain ints (-1 = no colour) and a bool.
    enum Role { ForeColorRole = Qt::UserRole + 1, BackColorRole, BoldRole };

    // What a cell holds; colours are 0x00BBGGRR, -1 for none.
    struct CellValue {
        QString text;
        int foreColor = -1;
        int backColor = -1;
        bool bold = false;
    };
    using CellProvider = std::function<CellValue(int row, int col)>;

    static constexpr int DefaultColWidthTwips = 960;
    static constexpr int TwipsPerPixel = 15;

    explicit FlexGridModel(QObject* parent = nullptr);

    int rows() const { return m_rows; }
    // Growing keeps every cell; shrinking drops the cells of the rows removed.
    void setRows(int rows);
    int cols() const { return m_cols; }
    // Growing keeps every cell; shrinking drops the cells of the columns removed.
    void setCols(int cols);
    int fixedRows() const { return m_fixedRows; }
    // Clamped to 0..rows().
    void setFixedRows(int n);
    int fixedCols() const { return m_fixedCols; }
    // Clamped to 0..cols().
    void setFixedCols(int n);

    // Empty outside the grid; setters ignore cells outside the grid.
    QString textMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    int cellForeColor(int row, int col) const;
    void setCellForeColor(int row, int col, int bgr);
    int cellBackColor(int row, int col) const;
    void setCellBackColor(int row, int col, int bgr);
    bool cellFontBold(int row, int col) const;
    void setCellFontBold(int row, int col, bool bold);
    // The whole cell: the stored one, else the compact one, else the
    // provider's, else empty.
    CellValue cell(int row, int col) const;

    // Empties the text of every stored cell; sizes and styles stay.
    void clear();
    // Drops the colours and bold of every stored cell.
    void clearStyles();

    // ColAlignment of the old grid: 0 left top, 1 left centre, ... 8 right
    // bottom (row-major by horizontal then vertical), 9 general: numbers
    // right, other texts left, vertically centred.
    static constexpr int AlignGeneral = 9;
    int colAlignment(int col) const;
    void setColAlignment(int col, int alignment);
    // The Qt alignment of a cell of `col`; nullopt for the general rule.
    std::optional<Qt::Alignment> colQtAlignment(int col) const;

    int colWidthTwips(int col) const;
    // A negative width restores the default.
    void setColWidthTwips(int col, int twips);
    // -1 when the row has the view's default height.
    int rowHeightTwips(int row) const;
    // A negative height restores the default.
    void setRowHeightTwips(int row, int twips);

    // Serves the cells that are not stored (nothing stored for the cell at all).
    void setCellProvider(CellProvider provider);
    const CellProvider& cellProvider() const { return m_provider; }
    // Tells views that the provider's answers changed.
    void refresh();

    // Back and text colours (-1: none) of the compact colour codes 0, 1, ...;
    // a code beyond a palette has none.
    void setCompactPalette(std::vector<int> back, std::vector<int> fore = {});
    // Replaces every compact column by `fills`, whose cells start at row
    // `firstRow`; columns outside the grid are dropped. One change signal
    // covers the old and the new columns.
    void setCompactColumns(int firstRow, std::vector<CompactColumnFill> fills);
    void clearCompactColumns();
    // Columns holding compact cells, and the bytes those cells take.
    int compactColumnCount() const;
    std::size_t compactBytes() const;

    bool redraw() const { return m_redraw; }
    // Off: changes emit no signals. Back on: one model reset.
    void setRedraw(bool on);

    // Cells held in memory (written texts or styles).
    std::size_t storedCellCount() const { return m_cells.size(); }
    bool isStored(int row, int col) const;
    // (row, column) of every stored cell, in no order.
    std::vector<std::pair<int, int>> storedCells() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void fixedChanged();
    void colWidthChanged(int col);
    void rowHeightChanged(int row);

private:
    static quint64 key(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }
    bool contains(int row, int col) const { return row >= 0 && col >= 0 && row < m_rows && col < m_cols; }
    const CellValue* stored(int row, int col) const;
    // Applies `change` to the stored cell (created on demand) and drops it when empty.
    void edit(int row, int col, const std::function<void(CellValue&)>& change);
    void dropCellsIf(const std::function<bool(int row, int col)>& drop);
    void cellChanged(int row, int col);
    const CompactCell* compact(int row, int col) const;
    CellValue compactValue(const CompactCell& cell) const;
    // Signals a change of the compact columns first..last.
    void compactChanged(int first, int last);

    int m_rows = 2;
    int m_cols = 2;
    int m_fixedRows = 1;
    int m_fixedCols = 1;
    bool m_redraw = true;
    std::unordered_map<quint64, CellValue> m_cells;
    // No cell below this row was ever stored: the rows a provider serves,
    // tens of thousands, are read and written without a look into m_cells.
    int m_lastStoredRow = -1;
    std::vector<int> m_colWidths;    // twips, one per column
    std::map<int, int> m_rowHeights; // twips, only rows not at the default
    std::map<int, int> m_colAligns;  // only columns not AlignGeneral
    CellProvider m_provider;
    std::vector<CompactColumn> m_compact; // by column; empty where none
    int m_compactFirstRow = 0;
    int m_compactFirst = -1; // first and last column holding compact cells
    int m_compactLast = -1;
    std::vector<int> m_palette;
    std::vector<int> m_forePalette;
};
