// The program folder: where the database (one per official game) and
// every exported file live.
#pragma once

#include "app/formulaDb.h"
#include "platform/fileLock.h"

#include <QString>

#include <memory>

struct GameProfile;

// The folder named by the environment variable FORMULA_HOME when it is set,
// otherwise the executable's folder.
QString programFolder();

// Holds `folder` for this run of the program of `profile`, by a lock file
// beside formula.mdb: a second program working on the same database would
// lose it under the first one's compaction. The one lock covers every
// database in the folder (each official game's), whichever is open, and
// the compaction's scratch file they share. Fails with a message for the
// user, naming the holder when another program holds the folder.
Expected<std::unique_ptr<FileLock>> holdProgramFolder(const QString& folder, const GameProfile& profile);

// A program folder as a run of the program holds it: the folder's lock, and
// the database of the official game the program works on.
struct HeldFolder {
    std::unique_ptr<FileLock> lock; // let go after the database
    std::unique_ptr<FormulaDb> database;
};

// Holds `folder` and opens the database of the official game the stored
// "GsZl" chooses (made with every table, and marked with the game's code,
// where it is missing), as the program does at its start. Fails with a
// message for the user.
Expected<HeldFolder> openProgramFolder(const QString& folder, const GameProfile& profile);
