// Plain text files as the programs exchange them with their users: code page
// 936 (GBK) with CR LF line ends, whatever the locale of this machine.
#pragma once

#include "platform/expected.h"

#include <QString>
#include <QStringList>

namespace textfile {

// Reads a GBK file line by line; CR LF, LF and CR all end a line, and a final
// line end adds no empty line. Bytes that are not valid GBK fail the read,
// the reason naming the first line that holds them. A file that begins with
// the UTF-8 byte-order mark is read as UTF-8 instead. Reasons name no file.
Expected<QStringList> readLines(const QString& path);

// Writes lines in GBK, each ending in CR LF. Fails, leaving any earlier file
// as it was, when a character has no GBK code or the file cannot be written
// (with the system's reason).
Expected<> writeLines(const QString& path, const QStringList& lines);

// Strips ASCII blanks (U+0020) and ideographic blanks (U+3000) from both
// ends, as formula texts are compared; tabs and other white space stay.
QString trimFormulaText(const QString& text);

} // namespace textfile
