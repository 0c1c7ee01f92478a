// Formula texts and their translation. A formula is stored as an expression
// over the history columns (L1A+LH+3) but written by people as a line of
// Chinese that also names its kind and its kill/keep mode, in one of two
// forms:
//
//   [第七位直选杀]第一位码+和数+3      bracket form
//   第一位码+和数+3=下期杀第七位直选    下期 form
//   [前区杀]前一码+后二大小+3          a zone game's, named by a class word
//
// How a game names its kinds and where its bracket closes are the profile's
// FormulaTextForm. The Chinese expression becomes a column expression through
// the game's word table (the profile's), one replacement step after another.
#pragma once

#include "model/gameProfile.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

// Who reads a text: the typed entry and the file readers look for the
// bracket's "]" at different places in the zone games.
enum class FormulaSource { Typed, File };

// What a formula text says. When ok is false the text is unrecognised, yet
// kill and the kind still hold what it names: the readers of files follow
// them on such a line too.
struct ParsedFormula {
    bool ok = false;
    // The text names a kind the game has; otherwise the caller files the
    // formula under its current table.
    bool kindKnown = false;
    int position = 0;   // optXing index k of the named kind (kindKnown only)
    bool direct = true; // opTDG(0), table letter "D"; false: opTDG(1), "G"
    // The position word and the play word as named, each on its own, whether
    // or not the game has their kind: 0 and none where a word is not named.
    int namedPosition = 0;
    std::optional<bool> namedDirect;
    // Kill (true) or keep, given by the 下期 form only; the bracket form's
    // kill word is not read and the formula takes the caller's current mode.
    std::optional<bool> kill;
    QString words;       // the expression as written, in Chinese
    QString expression;  // the expression translated to column names
    QString displayText; // the whole text, trimmed (the stored gongshiCN)

    // "Gongshi" & k & "D"/"G" of the named kind; empty when none is named.
    QString table(const GameProfile& profile) const;
};

// The word table of a digit game: the whole-draw words, then the steps of
// `positionSteps` (each position word with its column prefix "L1" ...), then
// the per-position attribute words. Longer words come before the words they
// contain and position words before attribute words. `stats` and
// `mod3Counts` are the letters of the five whole-draw statistics and of the
// mod-3 counts, the neighbour codes the attribute letters of the neighbour
// sum and difference.
WordTable digitWordTable(QChar stats, const WordTable& positionSteps, QChar mod3Counts,
                         const QString& neighbourSum, const QString& neighbourDiff);

// Translates a Chinese expression by applying every step of the game's word
// table in order, then trims it. Words the table lacks stay as they are.
QString translateFormulaWords(const GameProfile& profile, const QString& words);

// Takes a formula text apart: kind, mode and translated expression. Sets
// nothing. Unrecognised: a bracket form without "[" first and "]" closing the
// bracket, a 下期 form beginning with "下期", or an empty expression. A 下期
// form gives its mode in every case; a text that could be cut gives its kind
// also when its expression is empty.
ParsedFormula ParseFormulaText(const GameProfile& profile, const QString& text,
                               FormulaSource source = FormulaSource::Typed);

// The kind a typed formula or a file line falls back on where its text names
// none, or only part of one: the window's choice, or the kind the reader's
// earlier lines named (its table alone).
struct CurrentKind {
    int position = 0;
    bool direct = true;
    QString table;
};

// The table a formula of `parsed` goes to, as the game's words say. A text
// whose words are read together goes to the kind it names (a typed one only
// where the typed entry follows the kind) and else to the current kind; one
// whose words are read apart takes, where typed, the word it lacks from the
// current kind, and must then name a kind the game has. Empty: the text is
// unrecognised, or names no kind of the game where it must.
QString formulaKindTable(const GameProfile& profile, const ParsedFormula& parsed, FormulaSource source,
                         const CurrentKind& current);

// The words that name a kind in its texts: option `option`'s caption, then
// play `play`'s (0: the first) where the game has plays.
QString kindWords(const GameProfile& profile, int option, int play);
// The word of a mode: 杀 (kill) or 生 (keep).
QString modeWord(bool kill);

// A formula text of `kind` in either form, as the search window lists and
// stores what it finds: "[前区杀]前一码+3" or "前一码+3=下期杀前区".
QString formulaText(const GameProfile& profile, const KindSpec& kind, bool kill, const QString& words,
                    bool bracketForm = true);
