// Draws read from a file or the clipboard into the history: what each row of
// a table means (issue, date, numbers), how it stands against the stored
// history, and storing the new draws as if every draw had been typed in issue
// order, later draws derived again.
#pragma once

#include "platform/expected.h"

#include "model/gameProfile.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <vector>

class History;

namespace db {
class Database;
}

namespace tablefile {
struct Sheet;
struct Table;
}

enum class ImportStatus {
    New,      // 新: not stored yet
    Same,     // 已有: stored with the same numbers
    Conflict, // 冲突: stored with other numbers
    Error,    // 错误: refused, `reason` says why
};

struct ImportRow {
    int sourceLine = 0;             // the sheet's line or row number
    QString issue;                  // seven-digit form; empty only for a row too long to read that names none
    QString date;                   // as the game's date box writes it; empty when the game keeps none
    QDate day;                      // the date read; null when the row has none or the game keeps none
    // Position 1 first. Of a 错误 row, the numbers as far as they read as
    // numbers, out of range or not: fewer than the game's when one is missing
    // or no number; none of a row too long to be a draw.
    std::vector<int> numbers;
    ImportStatus status = ImportStatus::Error;
    QString reason; // 错误: why, in Chinese, of what the file holds ("第 6 个号码 34 超出 1–33。")
    std::vector<int> storedNumbers; // 冲突: the numbers stored for the issue
};

// The columns (0-based cells of a row) holding the issue, the date and the
// first number; -1 lets the reading find it. A date of -2: the rows have none.
struct ImportColumns {
    int issue = -1;
    int date = -1;
    int firstNumber = -1;

    bool operator==(const ImportColumns&) const = default;
};

struct ImportReading {
    std::vector<ImportRow> rows; // in issue order; rows without an issue last, in file order
    int skipped = 0;             // header rows, blank lines, prose, a draw given again
    ImportColumns columns;       // the columns used
    bool unsure = false;         // the columns were a guess: the user may choose them
    // With `unsure`, the guess in a sentence to show, naming the columns
    // taken and those that looked alike: "第一个号码取自第 4 列（第 3 列也像号码），请核对。"
    QString unsureNote;
    // The most cells of a row as the reading split it: the columns
    // `columns` may name. A row whose only text is one cell holding a whole
    // draw counts the cells it was split into, as a text line's are.
    int cells = 0;
    QStringList gaps; // "2004 年缺少 2004057–2004059 共 3 期"; a serial of a 错误 row is not missing
    // The numbers do not look like the game's: most rows are refused, more
    // than a few in a hundred have a number out of range or repeated, or a
    // number of the draw's range follows the numbers on nearly every row
    // (more numbers a draw than the game draws).
    bool notThisGame = false;
    bool stopped = false;        // the stop flag ended the reading

    int count(ImportStatus status) const;
};

// Whether the draws of `p` keep their date, so that a row needs one.
bool keepsDate(const GameProfile& p);

// What the preview says when most rows are errors.
QString notThisGameMessage();

// Reads every row of `sheet` as a draw of `p` and checks its numbers as the
// entry row checks a typed draw, then against `stored`. A row whose issue
// column holds no issue is skipped; every other row is listed. A row is an
// error, with what could be read of it, when its numbers are refused, a zone
// mark ("+", "|", ":") stands between two numbers anywhere but where the
// game's second zone begins, its issue's year is before the game's first,
// its text is in another encoding than the rest of the file, or the file
// gives its issue other numbers in another row (then every such row is an
// error, naming the others' lines); a row giving a draw again is skipped.
// Where the game's derived columns hold the date, a row to be stored (新,
// 冲突) without a readable date is an error; a 已有 row needs none, as
// nothing of it is stored.
ImportReading readImport(const GameProfile& p, const tablefile::Sheet& sheet, const History& stored,
                         const ImportColumns& columns = {}, const std::atomic<bool>* stop = nullptr);

// The sheet a table opens on, read: the first that holds a draw, else the
// first that holds a row read as one, errors and all; sheet -1 when no sheet
// holds any.
struct SheetReading {
    int sheet = -1;
    ImportReading reading;
};
// `stop` raised ends the reading, which is then marked stopped.
SheetReading readFirstSheetWithDraws(const GameProfile& p, const tablefile::Table& table, const History& stored,
                                     const std::atomic<bool>* stop = nullptr);

struct ImportOutcome {
    int added = 0;
    int replaced = 0;
    bool stopped = false; // the stop flag ended it: nothing was stored
};

// Stores the 新 rows of `reading` (and, with `replaceConflicts`, the numbers
// of its 冲突 rows) in one transaction, deriving again each stored draw whose
// previous draw changed, so the history equals the one typing every draw in
// issue order gives. A failure, a stop or a reading that was stopped leaves
// the history as it was. `progress` is told, every few hundred draws, the
// steps done of the steps to do (each draw derived, then each draw written).
Expected<ImportOutcome> storeImport(db::Database& database, const GameProfile& p, const ImportReading& reading,
                                    bool replaceConflicts, const std::atomic<bool>* stop = nullptr,
                                    const std::function<void(int done, int total)>& progress = {});
