// Reads a formula text file's lines one at a time, as both the text import
// and the online update read them: the cut before the "连准" suffix, the
// trim, the parse and translation of the game's words, the character test
// and the compile check. It follows the two table names the lines set, the
// table of the current line (CurTable) and EvalTable, which a bracket-form
// line sets to the previous line's table, and the mode each 下期-form line
// sets (KillMode). A formula typed in the main window is read by the same
// steps, against the window's kind and mode (readTypedFormula).
#pragma once

#include "formulas/formulaStore.h"
#include "formulas/formulaText.h"
#include "platform/expected.h"

#include <QString>

class FormulaCache;

class FormulaLineReader {
public:
    enum class Outcome {
        Blank, // nothing left after the cut and the trim
        // The parse does not read it, or, where a kind is named in parts, it
        // names no kind of the game.
        Unreadable,
        // Its expression holds a character other than letters, digits,
        // blanks, "(", ")", "*", "+", "-", "/", "[", "`" and "{", or does
        // not compile.
        Rejected,
        Formula, // a formula to store
    };

    struct Line {
        Outcome outcome = Outcome::Blank;
        QString table;         // Formula: the table it goes to
        FormulaRecord formula; // Formula: bolKill, gongshi and gongshiCN
        // Unreadable: the text as cut and trimmed; Rejected: the expression.
        QString listed;
        // Formula: its table differs from EvalTable, so the line enters it.
        bool entersTable = false;
        bool nextDrawForm = false; // Formula: written in the 下期 form
    };

    // Starts with the window's CurTable, EvalTable and KillMode.
    FormulaLineReader(const GameProfile& profile, FormulaCache& cache, const QString& table,
                      const QString& evalTable, bool killMode);

    Line read(const QString& line);

    const QString& table() const { return m_table; }
    const QString& evalTable() const { return m_evalTable; }
    bool killMode() const { return m_kill; }

private:
    const GameProfile& m_profile;
    FormulaCache& m_cache;
    QString m_table;
    QString m_evalTable;
    bool m_kill;
};

// A typed formula ready to store: the table it goes to and its record.
struct TypedFormula {
    QString table;
    FormulaRecord formula; // bolKill, gongshi and gongshiCN
};

// Reads a typed formula: its kind as its words name it, else `current`'s,
// its mode as its 下期 form names it, else `killMode`, and the compile check.
// Fails with the message for the user when the text names no kind it can go
// to or does not compile.
Expected<TypedFormula> readTypedFormula(const GameProfile& profile, FormulaCache& cache, const QString& text,
                                        const CurrentKind& current, bool killMode);
