// The text of a fetched page as a reader sees it. A page comes from a site
// the program does not control, and the HTML parser can take minutes, or
// gigabytes, or its own stack on some pages: every page is read in the
// reader program (platform/readerProgram.h), bounded in time and memory,
// which the caller can abandon at any moment. A page not read is refused
// with the reason.
#pragma once

#include "platform/expected.h"
#include "platform/pageLoader.h"
#include "platform/workApart.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace web {

// The address space a page's reading may take, so that a well-formed page
// as large as a fetch brings is read. The parser's tree holds a node of 128
// bytes (144 with malloc's own) for every five bytes or so of a table's
// markup: a plain chart table of one-digit cells ("<td>1</td> "), 16 MiB of
// it, took 650 MB (600 MB read from a thread other than the main one).
inline constexpr qsizetype kReadMemory = 48 * kMaxBytes;

// The bounds a page is read within: the time limit (a fetch's, by default),
// kReadMemory, and the caller's stop flag, if any.
apart::Bounds readBounds(std::chrono::milliseconds timeLimit, const std::atomic<bool>* stop = nullptr);

// The charset a page names for itself in a <meta> (charset or http-equiv),
// found in one pass over its bytes as a browser's prescan finds it, without
// parsing the page; empty when it names none. As for a browser, a meta whose
// label names no encoding a browser knows (utf-7) names none, and the prescan
// goes on; a UTF-16 label gives utf-8 (the page was just read as ASCII to
// find it) and x-user-defined gives windows-1252.
QString metaCharset(QByteArrayView page);

// The text of the page's <body>: every text node in document order, script
// and style left out, entities decoded, nothing inserted between nodes and no
// white space collapsed. The bytes are decoded by the charset of
// `contentType`, else of the page's <meta>, else as UTF-8, a charset counting
// only when a browser knows it. Refused, with the reason, when the reading
// ends outside `bounds`.
Expected<QString> bodyText(const QByteArray& bytes, const QString& contentType,
                           const apart::Bounds& bounds = readBounds(kDefaultTimeLimit));

// The texts of the page's elements named `tag` (e.g. "tbody"), in document
// order, laid out as a table reads: every row ends in CR LF, a row's cells
// are joined by a TAB, and the white space inside a cell becomes one blank
// and is trimmed. Text outside any row is left out. Decoded and bounded as
// bodyText().
Expected<QStringList> elementTexts(const QByteArray& bytes, const QString& contentType, const QString& tag,
                                   const apart::Bounds& bounds = readBounds(kDefaultTimeLimit));

// The text of every <table> of the page, in document order, laid out as
// elementTexts() lays a table out, with what a reader sees between the texts
// of a cell: a <br>, and the end of a <p> or <div>, is a blank. A cell that
// spans columns is followed by an empty cell for each further column. A table
// inside a cell has a text of its own, and is left out of the outer cell's. Decoded
// and bounded as bodyText().
Expected<QStringList> tableTexts(const QByteArray& bytes, const QString& contentType,
                                 const apart::Bounds& bounds = readBounds(kDefaultTimeLimit));

// The same reading as bodyText(), done in this process without any bound:
// for a benchmark that measures what the bound costs, never for a fetched
// page.
Expected<QString> bodyTextUnbounded(const QByteArray& bytes, const QString& contentType);

// In the reader program: the rows of every <table> of `utf8` as
// tableTexts() reads them, each as its cells. The tables are numbered in
// document order, a table before those inside it: `table` is told of each as
// it begins, `row` of each row with its table's number. The page is parsed a
// piece at a time, so that a table far larger than a page takes no more
// memory than its rows.
void readTables(const QByteArray& utf8, const std::function<void(int table)>& table,
                const std::function<void(int table, const QStringList& cells)>& row);

} // namespace web
