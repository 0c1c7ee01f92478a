// Showing an exported file: hands it to the desktop's handler for its type
// and, for a workbook, tells the user when there is none.
#pragma once

#include "platform/spreadsheet.h"

#include <QString>
#include <QUrl>
#include <functional>

namespace sheet {

// Opens path with the desktop handler; on failure shows the system's message
// naming the list and the path, and returns false.
bool showWorkbook(const QString& path, const QString& listName = kDefaultListName);

// Writes src to path and shows it (the message naming src.listName); a
// failed write is reported by a message naming the file and returns false.
bool exportAndShow(const QString& path, const SheetSource& src);

// Hands a file or web address to the desktop's handler (or the test opener);
// false when none takes it.
bool openDocument(const QUrl& url);

// Replaces the desktop handler (tests); an empty function restores it.
void setDocumentOpener(std::function<bool(const QUrl&)> opener);

} // namespace sheet
