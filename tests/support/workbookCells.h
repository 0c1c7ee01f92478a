// Reading back a written workbook in tests: the cell texts of its first
// worksheet, shared strings resolved, unpacked with the `unzip` tool.
#pragma once

#include <QString>
#include <map>

// Cell texts by reference ("A1"); empty when the file cannot be read.
std::map<QString, QString> workbookCells(const QString& xlsx);

// "A1"-style reference of grid cell (row, col), both from 0.
QString cellReference(int row, int col);
