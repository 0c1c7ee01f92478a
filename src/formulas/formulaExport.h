// The formula exports: text files in code page 936 for people and for the
// import to read back (a header, the formula lines with a separator after
// every 50th, a final separator), and the formula grid as a workbook. A
// formula line is the formula's Chinese text, ideographic blanks, "连准：",
// its current run of hits and "期"; the import cuts it at "连准".
#pragma once

#include "platform/expected.h"
#include "platform/spreadsheet.h"

#include <QString>
#include <QStringList>

class FlexGridModel;
struct GameProfile;

namespace formulaexport {

// The formula tables of the all-kinds export in file order: the first play
// from the highest kind down, then the second play down to kind 2.
QStringList allKindsTables(const GameProfile& profile);

// "本组公式由《七星彩Quantilo》软件搜索而来", with the game's word.
QString header(const GameProfile& profile);
// Twelve dashes, the count, fourteen dashes and the game's signature.
QString separator(const GameProfile& profile, int count);
// A whole file: the header, an empty line, the formula lines with a separator
// after every 50th, and a final separator with their number.
QStringList framedLines(const GameProfile& profile, const QStringList& formulaLines);

// A line of the all-kinds export: eleven ideographic blanks before "连准：".
QString allKindsLine(const QString& gongshiCN, int lastHitRun);
// The formula lines of the grid export from the texts of the formula and of
// the last hit run in grid rows 1 to the last: each text padded with
// ideographic blanks to one more than a target width, which is the first
// row's length plus 10 and is taken again from each 50th row; a longer text
// is not padded.
QStringList gridLines(const QStringList& texts, const QStringList& runs);

// "2016124期七星彩公式.txt"
QString allKindsFileName(const GameProfile& profile, const QString& issueText);
// "2016124期七星彩第七位直选杀公式.txt": `kindWords` are gridKindWords() of the
// kind and mode shown. The zone games name it as the
// all-kinds file, so one export replaces the other.
QString gridFileName(const GameProfile& profile, const QString& issueText, const QString& kindWords);
// The words that name the grid's kind and mode: the position option's
// caption, the play's where the game has plays, then 杀 or 生 ("第七位直选杀").
QString gridKindWords(const GameProfile& profile, int option, bool direct, bool kill);

// Each export gives the path of the file it wrote. A failure writes nothing,
// keeps an older file of the same name and says why for the user.

// The formula lines given, framed, into folder/allKindsFileName (the search
// window's list of found formulas).
Expected<QString> exportLines(const GameProfile& profile, const QString& folder, const QString& issueText,
                              const QStringList& formulaLines);
// Command20: the rows of the formula grid into folder/gridFileName.
Expected<QString> exportGrid(const GameProfile& profile, const FlexGridModel& grid, const QString& folder,
                             const QString& issueText, const QString& kindWords);

// mnuExl: the formula grid's texts, header row included, every column but
// the last (idx); no colours. The grid must outlive the source.
sheet::SheetSource formulaGridSheet(const FlexGridModel& grid);

} // namespace formulaexport
