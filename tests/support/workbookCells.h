// Reading back a written workbook in tests: the cell texts of its first
// worksheet, shared strings resolved, and its worksheets' names, unpacked
// with the `unzip` tool.
#pragma once

#include <QString>
#include <QStringList>
#include <map>

// Cell texts by reference ("A1"); empty when the file cannot be read.
std::map<QString, QString> workbookCells(const QString& xlsx);

// The names of the workbook's worksheets, in order.
QStringList workbookSheetNames(const QString& xlsx);

// "A1"-style reference of grid cell (row, col), both from 0.
QString cellReference(int row, int col);
