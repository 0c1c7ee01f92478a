// The history grid written out as the user sees it: the draws as a text file
// in code page 936 ("更新至<issue>期历史号码.txt"), and every cell with the
// result colours as the workbook "lishi.xlsx". Both read the grid model, so
// they copy exactly what is shown, result columns and pages included.
#pragma once

#include "platform/expected.h"
#include "platform/spreadsheet.h"

#include <QString>
#include <QStringList>
#include <vector>

class FlexGridModel;
struct FormulaRecord;
struct GameProfile;

namespace historyexport {

// "更新至" + issue + "期历史号码.txt"
QString textFileName(const QString& issueText);

// A line of the text file: the issue, one blank, then the numbers run
// together, or with the ball games' form each as "00" and a blank.
QString textLine(const GameProfile& profile, const QString& issue, const QStringList& numbers);

// One line per draw row of the grid (rows 1 to the last) from the issue
// column and the P number columns; the result columns are left out.
QStringList textLines(const GameProfile& profile, const FlexGridModel& grid);

// cmdLsdcTxt: textLines into folder/textFileName(issueText); gives the path
// written. An issue text not of the game's issue form names no file. A
// failure writes nothing, keeps an earlier file of the same name and says why
// for the user.
Expected<QString> exportText(const GameProfile& profile, const FlexGridModel& grid, const QString& folder,
                             const QString& issueText);

// Base name of the workbook in the program folder.
inline const QString kWorkbookName = QStringLiteral("lishi");

// The gongshiCN of the formula each result column shows: formula first + i
// of `formulas` (1-based) over result column i, as many as the grid has
// result columns and the list has formulas.
QStringList resultColumnTexts(const GameProfile& profile, const FlexGridModel& grid,
                              const std::vector<FormulaRecord>& formulas, int first);

// cmdDcexl: grid cell (r, c) as source cell (r, c), that is sheet cell
// (r + 1, c + 1); of the colours only the result columns' blue and green
// backgrounds. When the grid holds draws, `formulaTexts` fill the row after
// the last draw from the first result column on. The grid must outlive the
// source.
sheet::SheetSource historySheet(const GameProfile& profile, const FlexGridModel& grid,
                                const QStringList& formulaTexts);

} // namespace historyexport
