// Tables out of the files players keep their draws in: text files of any of
// the encodings such files come in, workbooks (.xlsx and the older .xls), and
// the HTML of a table copied from a browser. A reader hands over cell texts
// row by row and knows nothing of what the cells mean; every refusal comes
// with its reason in Chinese, and nothing is read beyond what is needed to
// refuse. Every reading runs in the reader program (platform/readerProgram.h)
// within a minute and a page's memory bound: a library's crash, a file's
// absurd claims or its size end in a reason, never in the caller's end.
#pragma once

#include "platform/expected.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <vector>

namespace tablefile {

// One sheet of a workbook, one table of an HTML page, or the whole of a text
// file: rows of cell texts, trimmed. The texts of every cell lie one after
// another in one string, so that a row costs about its text; a line or row
// without any text is no row, only counted (blankLines()).
class Sheet {
public:
    QString name; // the sheet's name; "" for text

    // What is wrong with a row as it was read, beside its cells.
    enum Flaw : quint8 {
        Cut = 1,        // it had more than kMaxCells cells; only its first kMaxCells are kept
        Misencoded = 2, // its bytes are not of the encoding the rest of the text is in
    };

    int rows() const { return int(m_rows.size()); }
    // The cells of `row`; the empty cells at a workbook row's end are left out.
    int cells(int row) const;
    // The text of a cell; empty beyond the row's cells.
    QStringView cell(int row, int column) const;
    // The cells of `row` as a list, for what shows them.
    QStringList cellList(int row) const;
    // 1-based line (text) or row (sheet) number, for messages.
    int sourceLine(int row) const { return m_rows[size_t(row)].line; }
    bool cut(int row) const { return m_rows[size_t(row)].flaws & Cut; }
    bool misencoded(int row) const { return m_rows[size_t(row)].flaws & Misencoded; }
    // The most cells of a row.
    int widest() const { return m_widest; }
    // The lines or rows without text, which are not rows.
    int blankLines() const { return m_blank; }

    // Building, row by row: startRow(), its cells in column order, endRow().
    void startRow(int sourceLine);
    void addCell(QStringView text);
    // The cell of `column`, past those added so far; the ones between stay
    // empty.
    void setCell(int column, QStringView text);
    // A row without any text is counted among blankLines() and dropped.
    void endRow(quint8 flaws = 0);

private:
    friend class Handover; // hands a sheet from the reader program to its caller

    struct Row {
        quint32 firstCell = 0; // index into m_cellEnds
        quint32 line : 30 = 0;
        quint32 flaws : 2 = 0;
    };
    QString m_text;
    std::vector<quint32> m_cellEnds; // where each cell's text ends in m_text
    std::vector<Row> m_rows;
    int m_widest = 0;
    int m_blank = 0;
    // The row being built.
    qint32 m_line = 0;
    quint32 m_rowStart = 0; // its first cell
    bool m_hasText = false;
};

struct Table {
    std::vector<Sheet> sheets; // text: one sheet
    QString encoding;          // text: "UTF-8", "GB18030", "UTF-16LE", "UTF-16BE"; empty otherwise
};

// A file larger than this is refused from its size, before it is read.
inline constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;
// The cells kept of one row; the rest of a longer row is passed over.
inline constexpr int kMaxCells = 4096;
// The most all parts of a workbook read may take uncompressed together: a
// workbook whose parts would inflate beyond it is refused rather than read.
inline constexpr qint64 kMaxInflatedBytes = 256LL * 1024 * 1024;

// Reads a file by its content (not only its extension): .xlsx (zip), .xls
// (BIFF in an OLE container), an HTML page with a table (as readHtml(), what
// some sites hand out as .xls), else text (as readText()). Refuses, with a
// Chinese reason, a file over kMaxFileBytes (from its size, before reading
// it), an empty file, a binary file that is no workbook, an unreadable file
// (the system's reason in Chinese), a workbook without any non-empty sheet.
// `stop` raised ends the reading with stoppedText().
Expected<Table> readFile(const QString& path, const std::atomic<bool>* stop = nullptr);

// Text whose encoding is found from its content: a BOM (UTF-8, UTF-16 LE or
// BE) names it; else it is UTF-8 when most lines with bytes beyond ASCII are
// valid UTF-8, GB18030 (which reads every GBK file) when they are not. A line
// not valid in that encoding is read in the other one and marked
// Sheet::Misencoded. Lines end in CR LF, LF or CR; cells are split on tabs,
// commas (CSV quoting honoured), semicolons (full-width commas and
// semicolons too) and runs of blanks (ASCII, U+3000 and U+00A0). Refuses text without any cell, binary data
// and more than kMaxFileBytes.
Expected<Table> readText(const QByteArray& bytes, const std::atomic<bool>* stop = nullptr);

// Every <table> of the page with text a sheet ("表格1", ...), each <tr> a row
// of its <td>/<th> texts (white space collapsed, <br> a blank, a cell
// spanning columns followed by empty cells); a table inside a cell is a sheet
// of its own and not repeated in the outer cell's text. Refuses a page without
// a table with text. The page is parsed a piece at a time
// (web::readTables).
Expected<Table> readHtml(const QString& html, const std::atomic<bool>* stop = nullptr);

// The reason a reading ended by its stop flag gives.
QString stoppedText();

} // namespace tablefile
