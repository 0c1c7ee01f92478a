// Tables out of the files players keep their draws in: text files of any of
// the encodings such files come in, workbooks (.xlsx and the older .xls), and
// the HTML of a table copied from a browser. A reader hands over cell texts
// row by row and knows nothing of what the cells mean; every refusal comes
// with its reason in Chinese, and nothing is read beyond what is needed to
// refuse.
#pragma once

#include "platform/expected.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <vector>

namespace tablefile {

// One sheet of a workbook, one table of an HTML page, or the whole of a text
// file.
struct Sheet {
    QString name; // the sheet's name; "" for text
    // Cell texts, row by row, trimmed; blank lines kept as empty rows. A row
    // an .xlsx sheet leaves out is not there (sourceLines tells), and the
    // empty cells at a workbook row's end are left out.
    std::vector<QStringList> rows;
    std::vector<int> sourceLines; // 1-based line (text) or row (sheet) number of each row, for messages
    // Beside each row: true when the row had more than kMaxCells cells and
    // only its first kMaxCells were kept, so the caller can call it an error.
    std::vector<char> cut;
};

struct Table {
    std::vector<Sheet> sheets; // text: one sheet
    QString encoding;          // text: "UTF-8", "GB18030", "UTF-16LE", "UTF-16BE"; empty otherwise
};

// A file larger than this is refused from its size, before it is read.
inline constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;
// The cells kept of one row; the rest of a longer row is passed over.
inline constexpr int kMaxCells = 4096;
// The most a part of a workbook may take uncompressed: a workbook whose part
// would inflate beyond it is refused rather than read.
inline constexpr qint64 kMaxPartBytes = 256LL * 1024 * 1024;

// Reads a file by its content (not only its extension): .xlsx (zip), .xls
// (BIFF in an OLE container), an HTML page with a table (as readHtml(), what
// some sites hand out as .xls), else text (as readText()). Refuses, with a
// Chinese reason, a file over kMaxFileBytes (from its size, before reading
// it), an empty file, a binary file that is no workbook, an unreadable file
// (the system's reason in Chinese), a workbook without any non-empty sheet.
// `stop` raised ends the reading with stoppedText().
Expected<Table> readFile(const QString& path, const std::atomic<bool>* stop = nullptr);

// Text whose encoding is found from its content: a BOM (UTF-8, UTF-16 LE or
// BE) names it; else valid UTF-8 is UTF-8 and anything else GB18030. Lines end
// in CR LF, LF or CR; cells are split on tabs, commas (CSV quoting honoured),
// semicolons (full-width commas and semicolons too) and runs of blanks
// (ASCII, U+3000 and U+00A0). Refuses text without any cell, binary data and
// more than kMaxFileBytes.
Expected<Table> readText(const QByteArray& bytes, const std::atomic<bool>* stop = nullptr);

// Every <table> of the page with text a sheet ("表格1", ...), each <tr> a row
// of its <td>/<th> texts (white space collapsed, <br> a blank, a cell
// spanning columns followed by empty cells); a table inside a cell is a sheet
// of its own and not repeated in the outer cell's text. Refuses a page without
// a table with text. The page is parsed in a child process, bounded in memory
// and time (platform/pageText.h).
Expected<Table> readHtml(const QString& html, const std::atomic<bool>* stop = nullptr);

// The reason a reading ended by its stop flag gives.
QString stoppedText();

} // namespace tablefile
