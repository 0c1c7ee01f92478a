// What the readers of the kinds of table file (tableFile.h) share among
// themselves; no other file includes this one.
#pragma once

#include "platform/tableFile.h"

namespace tablefile {

// The reasons more than one reader gives.
QString notTextText(); // a file that is neither text nor a workbook
QString noSheetText(); // a workbook without any sheet with a cell of text

// How often, in rows, a reading looks at its stop flag.
inline constexpr int kStopEvery = 4096;

// Whether `stop` is given and raised.
bool stopped(const std::atomic<bool>* stop);

// An .xlsx workbook (a zip) whose bytes are `bytes`.
Expected<Table> readXlsx(const QByteArray& bytes, const std::atomic<bool>* stop);
// An .xls workbook (BIFF in an OLE container) at `path`.
Expected<Table> readXls(const QString& path, const std::atomic<bool>* stop);

} // namespace tablefile
