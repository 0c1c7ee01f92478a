// The online formula update: the game's formula collection, downloaded from
// the address kept in the settings, replaces every formula table at once.
// The download is kept as a local file in the program folder and read with
// the import's line reader; the tables change only when at least one line
// gives a formula, so a failed or odd download never costs a formula.
#pragma once

#include "evaluation/evaluationTypes.h"
#include "platform/fileWrite.h"
#include "platform/pageLoader.h"

#include <QString>

// Settings key ("IniSetting") of the formula download address.
inline const QString kFormulaAddressKey = QStringLiteral("GsUrl");

// A local file smaller than this is no formula file and is not read.
inline constexpr qint64 kMinFormulaFileBytes = 1025;

// The confirmation asked before an update, with the game's word, its title,
// and the prompt of the input box asking for the download address.
QString formulaUpdateQuestion(const GameProfile& profile);
QString formulaUpdateTitle();
// The command's name, as its progress and the close question name it.
QString formulaUpdateWork();
// What its progress says while the file comes.
QString formulaUpdateProgress();
// The closing message of an update stopped by the user.
QString formulaUpdateStopped();
QString formulaAddressPrompt();

// What an update did.
struct FormulaUpdateResult {
    bool replaced = false; // the formula tables hold the download now
    int stored = 0;        // formulas stored
    int skipped = 0;       // non-blank lines that gave no formula
    bool killMode = true;  // replaced: KillMode afterwards, the last 下期-form line's
    QString message;       // for the user; empty when there is nothing to say
    // The address gave no formula file: it could not be reached, or what it
    // sent was no formula text. The address may be wrong.
    bool addressFailed = false;
};

// Takes `fetched` through the update: a failed fetch changes nothing; else
// the bytes go to the local file (written under a temporary name, then
// renamed), and a file of at least kMinFormulaFileBytes of text (code page
// 936 or UTF-8, as textfile::readLines finds it) is read. Every line read as
// a formula goes, in file order, to the table it names or to the table of
// the line before it (the first to `table`), in the mode of the last
// 下期-form line (at first `killMode`). When one line or
// more did, every formula table is emptied and refilled in one transaction,
// idx 1..n per table in file order with no statistics, and `state`
// forgets what it held for them: every formula chosen. `table` and
// `killMode` are where the reading starts; the caller's kind stays, and its
// mode becomes the result's, as after an import. `write` writes the local
// file.
FormulaUpdateResult updateFormulas(db::Database& database, const GameProfile& profile, FormulaCache& cache,
                                   FormulaState& state, const web::FetchResult& fetched,
                                   const QString& folder, const QString& table, bool killMode,
                                   filewrite::WriteCall write = ::write);
