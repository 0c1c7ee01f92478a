// Deletions of draws from the newest end of the history, each in one
// transaction: either every draw it names goes or none does. The deletions by
// amount ask for a compaction afterwards, which the caller runs once the
// deletion is committed.
#pragma once

#include "platform/expected.h"

#include <QString>
#include <optional>

class History;
struct GameProfile;

namespace db {
class Database;
}

// What a deletion did. A failed one deleted nothing; its message says why for
// the user, and is empty when nothing needs saying (Cancel, an empty answer).
struct DrawDeletion {
    int deletedCount = 0;
    bool needsCompaction = false; // deleted by an amount the user typed
};

// Deletes the draw with the greatest issue; nothing on an empty history.
Expected<DrawDeletion> deleteNewest(db::Database& database);

// Deletes every draw. Runs in a transaction of its own, or inside the
// caller's when one is open (the caller then rolls back on failure).
Expected<DrawDeletion> deleteAll(db::Database& database);

// Deletes every draw whose issue, compared as text, lies after `answer`.
// The answer must be an issue of the game's form; otherwise nothing goes and
// the message is the one a typed draw gets for such an issue.
Expected<DrawDeletion> deleteAfter(db::Database& database, const QString& answer);

// Deletes the newest N draws, N being the answer rounded half to even; N must
// be at least 1, and an N beyond the number of draws deletes them all.
Expected<DrawDeletion> deleteLast(db::Database& database, const QString& answer);

// Title of both input boxes and of the question below.
QString deletionTitle();
// The question asked before every one of `count` draws is deleted.
QString deleteAllQuestion(int count);
// Prompt of "删除到选定期(&D)", with the game's example issue.
QString deleteAfterPrompt(const GameProfile& profile);
// Proposed answer of "删除到选定期(&D)": of `issues` (the history, in issue
// order) the newest one before `issue` (the clicked row's, or the newest
// where the game proposes from it), so that accepting it deletes `issue` and
// what follows. Empty when no draw comes before `issue`.
QString deleteAfterProposal(const QStringList& issues, qint64 issue);
// The same proposal on `history` after a click on the row of `clickedIssue`
// (0 when none was clicked): from the clicked row, or from the newest draw
// where the game proposes from it. None where nothing is to be asked: such a
// game's empty history.
std::optional<QString> deleteAfterProposal(const GameProfile& profile, const History& history,
                                           qint64 clickedIssue);
// Prompt of "删除最后指定数量期历史(&E)".
QString deleteLastPrompt();
// Proposed answer of "删除最后指定数量期历史(&E)".
QString deleteLastProposal();
