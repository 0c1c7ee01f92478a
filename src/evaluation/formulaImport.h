// The formula text import: every line of a text file that reads as a formula
// of the game goes into the table of the kind it names (or of the line before
// it); every other non-blank line is listed in the program folder's
// "无法识别公式.txt", written anew by each import. Entering a table from
// another one first rebuilds it without duplicates. Files written by the
// exports read back: a line is cut before its "连准" suffix.
#pragma once

#include "evaluation/evaluationTypes.h"
#include "platform/expected.h"

#include <QString>
#include <QStringList>

// What the main window holds when the import starts.
struct ImportStart {
    QString table;     // CurTable: the kind shown
    QString evalTable; // EvalTable: the table of the last verification
    bool killMode = true;
};

// What an import did. A failed import changed nothing (the database, the
// held state and the unrecognised file) and says why.
struct FormulaImport {
    int stored = 0;
    bool killMode = true;      // KillMode afterwards: the last 下期-form line's
    QStringList rejected;      // the lines of the unrecognised file
    QString unrecognisedPath;  // folder/无法识别公式.txt
    QString unrecognisedError; // set when that file could not be written
};

// Name of the file of unrecognised lines in the program folder.
QString unrecognisedFileName();

// True when a name ends in "txt", in any case, as the import demands.
bool isFormulaTextName(const QString& path);

// Reads `path` and stores its formulas in one transaction. Each table the
// import enters from another table is rebuilt without duplicates first (for
// 下期-form lines only once), never deduplicating the lines of one visit
// among themselves, and every table written is renumbered 1..n (with the
// statistics held for that table and mode). A line is stored only when its expression
// holds nothing but letters, digits, blanks, "(", ")", "*", "+", "-", "/",
// "[", "`" and "{", and compiles. Tables rebuilt lose what `state` held for
// them; renumbered tables keep it under their new numbers.
Expected<FormulaImport> importFormulaText(db::Database& database, const GameProfile& profile,
                                          FormulaCache& cache, FormulaState& state, const QString& path,
                                          const QString& folder, const ImportStart& start);
