// A draw typed into the entry row: the checks it must pass before anything
// is stored, and the append of derived draws to the history table, shared
// with the online update.
#pragma once

#include "platform/expected.h"
#include "platform/statement.h"

#include "model/gameProfile.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class History;

namespace db {
class Database;
}

// Why a typed draw is refused, and the box that gets the focus.
struct EntryProblem {
    int box = 0; // 0: issue box Text1, -1: date box Text4, i >= 1: number box txtIpt(i)
    QString message;
};

// A draw ready for `Lishi`.
struct StoredDraw {
    QString issue;
    std::vector<int> values; // aligned with the profile's history columns
};

// The first position (1-based) whose number repeats an earlier one of its
// run of distinct positions, with that earlier position; nullopt when none
// does. `numbers` holds every position, position 1 first.
std::optional<std::pair<int, int>> repeatedPosition(const GameProfile& p, const std::vector<int>& numbers);

// The numbers of the number boxes, position 1 first, once checkTypedDraw
// let them pass.
std::vector<int> typedNumbers(const QStringList& boxes);

// The history columns of the draw `numbers` (position 1 first) entered
// after the draw `previous` (its numbers; zeros before the first draw), on
// `day` when the entry gives one. `previous` then holds this draw, for the
// draw after it. A typed draw and every draw of a history import are derived
// so, one after the other in issue order: a draw's columns never depend on
// how it was entered.
std::vector<int> deriveEnteredDraw(const GameProfile& p, const std::vector<int>& numbers,
                                   std::vector<int>& previous, const QString& issue,
                                   const std::optional<QDate>& day);

// What is wrong with a draw's numbers, found by numbersFault: the typed
// entry and the history import check numbers alike and word it each their
// own way, the entry by its boxes, the import by the file's numbers.
struct NumbersFault {
    enum Kind {
        Missing,    // the position has no text
        NotANumber, // its text is no number its box takes (not digits, or wider than the box)
        OutOfRange, // digits, but no number of the position's range
        Repeated,   // it repeats an earlier position of its run of distinct positions
    };
    Kind kind = Missing;
    int position = 0;  // 1-based
    int repeats = 0;   // Repeated: the earlier position
    QString text;      // the position's text
    NumberRange range; // the position's range
};

// The first fault of a draw's numbers, one text a position as typed into
// the number boxes: a number must fit its box and lie in the range of its
// position, and a run of distinct positions must not repeat one. nullopt
// when they may be stored.
std::optional<NumbersFault> numbersFault(const GameProfile& p, const QStringList& boxes);

// numbersFault worded for the entry row, naming the box that gets the focus.
std::optional<EntryProblem> checkTypedNumbers(const GameProfile& p, const QStringList& boxes);

// The first problem of a typed draw (number boxes from the left, then the
// issue, then the date when the entry has a date box); nullopt when it may be
// stored. A number must fit its box and lie in the range of the entry's form.
std::optional<EntryProblem> checkTypedDraw(const GameProfile& p, const QString& issue, const QString& date,
                                           const QStringList& boxes, const History& history);

// Stores draws in `Lishi` one at a time, inside a transaction the caller
// holds, with statements made once: appendDraws runs through it, and so does
// a caller that stores each draw as it derives it rather than holding every
// draw's columns at once.
class DrawAppender {
public:
    // Fails with a message for the user when the table cannot be written.
    static Expected<DrawAppender> prepare(db::Database& database, const GameProfile& p);

    // Stores one draw, `values` aligned with the profile's history columns.
    // Fails with a message naming the issue when it is stored already, its
    // values do not fit the columns, or the write fails.
    Expected<> append(const QString& issue, const std::vector<int>& values);

private:
    DrawAppender(qsizetype columns, db::Statement exists, db::Statement insert);

    qsizetype m_columns = 0;
    db::Statement m_exists;
    db::Statement m_insert;
};

// Stores every draw or none. An issue already stored (or twice in `draws`)
// fails the whole append with an error naming it. Runs in a transaction of its
// own, or inside the caller's when one is open (the caller then rolls back).
// `going`, when given, is told the draws stored so far after each one; its
// false ends the append with an empty reason, as a failure.
Expected<> appendDraws(db::Database& database, const GameProfile& p, const std::vector<StoredDraw>& draws,
                       const std::function<bool(int stored)>& going = {});
