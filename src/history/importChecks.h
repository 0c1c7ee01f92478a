// The checks of the rows a history file gives: what is wrong with a row as
// the file alone shows it, rows of one issue the file gives other numbers
// for, each row against the stored draws, and the serials missing between
// the rows. Nothing outside the history import uses it.
#pragma once

#include "history/historyImport.h"
#include "history/importRow.h"

#include <QHash>

namespace historyimport {

// How a row's numbers came out, for telling another game's file.
enum class NumbersRead : char {
    Whole,        // a draw of the game
    OutOfRange,   // a number out of its range, or repeated
    OtherRefusal, // missing, no number, a zone mark out of place, a row too long
    Misencoded,   // refused in a line of another encoding, which says nothing of the game
};

// What a row holds once checked by what the file alone shows: its issue,
// date and numbers, 新 or 错误 with the reason, and how its numbers came out.
struct RowChecked {
    ImportRow row;
    NumbersRead numbers = NumbersRead::OtherRefusal;
};

// The checks of one row of `sheet` (`cells`, split into `tokens`), its issue
// `issue` as the issue column writes it, by the columns `columns`.
class RowCheck {
public:
    RowCheck(const GameProfile& p, const ImportColumns& columns);
    RowChecked check(const tablefile::Sheet& sheet, int r, const RowCells& cells, const RowTokens& tokens,
                     QString issue) const;

private:
    // The problem of the row's numbers, if any, and how they came out.
    QString numbersProblem(const RowTokens& tokens, ImportRow& row, NumbersRead& read) const;

    const GameProfile& m_p;
    ImportColumns m_columns;
    bool m_withDate;
    int m_earliest;
};

// The numbers of every stored draw, by issue.
QHash<QString, std::vector<int>> storedNumbers(const History& stored);

// Rows of an issue that the file gives other numbers for are errors, each
// naming the others' lines; a row repeating one before it is passed over
// (its flag in `again` set). Only rows whose numbers read as a draw count.
void markContradictions(std::vector<ImportRow>& rows, const std::vector<NumbersRead>& read,
                        std::vector<char>& again);

// A row that passed the file's checks, against the stored draws: 新, 已有
// or 冲突; one to be stored without the date its game keeps is an error.
void checkAgainstStored(ImportRow& row, const QHash<QString, std::vector<int>>& stored, bool withDate);

// Serials missing between the rows read of a year (in issue order), that are
// not stored either: "2004 年缺少 2004057–2004059 共 3 期". A row refused
// still holds its serial.
QStringList missingSerials(const std::vector<ImportRow>& rows,
                           const QHash<QString, std::vector<int>>& stored);

} // namespace historyimport
