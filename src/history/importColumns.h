// The columns of a history file, found from all its rows: the issue column
// is the one most rows begin with an issue in, the date column the one most
// rows hold a date in, and the numbers begin at the column from which most
// rows read as a draw. Nothing outside the history import uses it.
#pragma once

#include "history/historyImport.h"

#include <QStringList>

#include <atomic>

namespace historyimport {

// The columns of a file, found from its rows, and what is unsure of them.
struct ColumnsFound {
    ImportColumns columns;
    bool unsure = false;
    QStringList notes;        // what the guess took, for the user to check
    bool moreNumbers = false; // a number of the draw's span follows the numbers on nearly every draw row
    bool stopped = false;
};

// The columns of the file: those given, the others found from every row.
ColumnsFound findColumns(const GameProfile& p, const tablefile::Sheet& sheet, const ImportColumns& given,
                         const std::atomic<bool>* stop);

} // namespace historyimport
