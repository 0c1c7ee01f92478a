// Exporting a grid to a spreadsheet workbook. The grids of the programs
// (history, formulas, rankings) hand over their cells through a SheetSource,
// so this file knows nothing of any grid class. The workbook is written to a
// scratch file first and only then moved over the target, so a failed export
// never spoils the previous one.
#pragma once

#include "platform/expected.h"

#include <QString>
#include <functional>

namespace sheet {

// How a message names the list when its caller gives no name of its own.
inline const QString kDefaultListName = QStringLiteral("多参数列表");

// One cell as the grid shows it. Colours are Windows colours (&HBBGGRR);
// -1 leaves the spreadsheet's default.
struct SheetCell {
    QString text;
    int backColor = -1;
    int foreColor = -1;
    bool bold = false;
    // Stored as the text it is even when it reads as a number: an issue or a
    // draw such as "0786666" keeps its leading zero.
    bool asText = false;
};

// A rows x cols grid; cell(r, c) is called once per cell, counted from 0.
struct SheetSource {
    int rows = 0;
    int cols = 0;
    std::function<SheetCell(int r, int c)> cell;
    // For grids of millions of cells: each row goes to disk as it is written,
    // so memory stays flat; texts are then stored in their cells rather than
    // in the shared string table.
    bool constantMemory = false;
    // The worksheet's name, and how the message of a workbook no program
    // opens names the list.
    QString sheetName = QStringLiteral("Sheet1");
    QString listName = kDefaultListName;
};

// Writes src to the single worksheet (src.sheetName) of a new workbook at path, grid
// cell (0, 0) going to A1. Texts that read as decimal numbers are stored as
// numbers, but for cells marked asText. An existing target is replaced only after the new workbook is
// complete, and never when it is read-only. A failure gives the reason alone: the caller's message names
// the file.
Expected<> writeWorkbook(const QString& path, const SheetSource& src);

// The file an export named baseName ("lishi") goes to inside folder.
QString workbookPath(const QString& folder, const QString& baseName);

// What the user is told when no program opens the workbook written at path:
// the system's message naming the list, and where the workbook is.
QString noSpreadsheetProgramMessage(const QString& path,
                                    const QString& listName = kDefaultListName);

} // namespace sheet
