// What the readers of the kinds of table file (tableFile.h) share among
// themselves, in the reader program; no other file includes this one.
#pragma once

#include "platform/tableFile.h"

namespace tablefile {

// The reasons more than one reader gives.
QString notTextText(); // a file that is neither text nor a workbook
QString noSheetText(); // a workbook without any sheet with a cell of text
QString damagedText(); // a workbook whose bytes are not what a workbook's are

// An .xlsx workbook (a zip) whose bytes are `bytes`.
Expected<Table> readXlsx(const QByteArray& bytes);
// An .xls workbook (BIFF in an OLE container) at `path`.
Expected<Table> readXls(const QString& path);

} // namespace tablefile
