// A row is read by columns found for the whole file, never row by row (see
// importColumns.h). A row whose issue column holds no issue is a header, a
// blank line or prose, and is passed over; every other row is listed, with
// what stopped it where it cannot be stored (importChecks.h).
//
// Nothing is kept of a row between the passes over the sheet but what its
// ImportRow holds: a row is split into tokens again each time it is looked
// at, so a file of millions of short lines costs the program no more than
// the rows it lists.
#include "history/historyImport.h"

#include "history/history.h"
#include "history/importChecks.h"
#include "history/importColumns.h"
#include "history/importRow.h"
#include "platform/tableFile.h"

#include <algorithm>

using namespace historyimport;

namespace {

// Rows refused for a number out of range or repeated: more than this share
// (in percent) of the rows read, and at least kFewRefused of them, is
// another game's file; a few slips in a file of the game are not.
constexpr int kRefusedPercent = 3;
constexpr int kFewRefused = 3;

// The rows of the sheet that name an issue, in file order, each checked by
// what the file alone shows, and how its numbers came out; false when the
// stop came.
struct SheetRows {
    std::vector<ImportRow> rows;
    std::vector<NumbersRead> read;
};

bool readRows(const GameProfile& p, const tablefile::Sheet& sheet, const std::atomic<bool>* stop,
              ImportReading& reading, SheetRows& out) {
    const RowCheck check(p, reading.columns);
    RowCells cells;
    RowTokens t;
    for (int r = 0; r < sheet.rows(); ++r) {
        if (r % kStep == 0 && stop && stop->load()) return false;
        cells.look(sheet, r);
        reading.cells = std::max(reading.cells, cells.size());
        tokenize(cells, sheet.cut(r), t);
        QString issue = issueShaped(cells[reading.columns.issue]);
        if (t.blank || (issue.isEmpty() && !t.tooLong && !sheet.misencoded(r))) {
            ++reading.skipped;
            continue;
        }
        RowChecked checked = check.check(sheet, r, cells, t, std::move(issue));
        out.rows.push_back(std::move(checked.row));
        out.read.push_back(checked.numbers);
    }
    return true;
}

// The rows of `read`, a row the file gives again left out and counted as
// skipped, each against the stored draws, in issue order (rows without an
// issue last); whether the file is another game's.
void settleRows(const GameProfile& p, SheetRows read, const QHash<QString, std::vector<int>>& stored,
                const bool moreNumbers, ImportReading& reading) {
    std::vector<char> again(read.rows.size(), 0);
    markContradictions(read.rows, read.read, again);
    int refused = 0, outOfRange = 0;
    for (size_t i = 0; i < read.rows.size(); ++i) {
        refused += read.read[i] == NumbersRead::OutOfRange || read.read[i] == NumbersRead::OtherRefusal;
        outOfRange += read.read[i] == NumbersRead::OutOfRange;
        reading.skipped += again[i];
    }
    const bool withDate = keepsDate(p);
    std::vector<ImportRow>& rows = read.rows;
    size_t kept = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (again[i]) continue;
        checkAgainstStored(rows[i], stored, withDate);
        if (kept != i) rows[kept] = std::move(rows[i]);
        ++kept;
    }
    rows.resize(kept);
    std::stable_sort(rows.begin(), rows.end(), [](const ImportRow& a, const ImportRow& b) {
        if (a.issue.isEmpty() != b.issue.isEmpty()) return b.issue.isEmpty();
        return a.issue < b.issue;
    });
    reading.rows = std::move(rows);
    const int count = int(reading.rows.size());
    reading.notThisGame = refused * 2 > count ||
                          (outOfRange >= kFewRefused && outOfRange * 100 > count * kRefusedPercent) ||
                          moreNumbers;
}

} // namespace

int ImportReading::count(ImportStatus status) const {
    int n = 0;
    for (const ImportRow& row : rows)
        if (row.status == status) ++n;
    return n;
}

QString notThisGameMessage() {
    return QStringLiteral("文件中的号码不像是本彩种的开奖号码");
}

ImportReading readImport(const GameProfile& p, const tablefile::Sheet& sheet, const History& stored,
                         const ImportColumns& columns, const std::atomic<bool>* stop) {
    ImportReading reading;
    const ColumnsFound found = findColumns(p, sheet, columns, stop);
    if (found.stopped) {
        reading.stopped = true;
        return reading;
    }
    reading.columns = found.columns;
    reading.unsure = found.unsure;
    if (found.unsure)
        reading.unsureNote = found.notes.join(QStringLiteral("；")) + QStringLiteral("，请核对。");
    reading.skipped = sheet.blankLines();
    SheetRows rows;
    if (!readRows(p, sheet, stop, reading, rows)) {
        reading.stopped = true;
        return reading;
    }
    const QHash<QString, std::vector<int>> storedByIssue = storedNumbers(stored);
    settleRows(p, std::move(rows), storedByIssue, found.moreNumbers, reading);
    reading.gaps = missingSerials(reading.rows, storedByIssue);
    return reading;
}

SheetReading readFirstSheetWithDraws(const GameProfile& p, const tablefile::Table& table,
                                     const History& stored, const std::atomic<bool>* stop) {
    SheetReading chosen;
    for (int s = 0; s < int(table.sheets.size()); ++s) {
        ImportReading r = readImport(p, table.sheets[size_t(s)], stored, {}, stop);
        if (r.stopped) return {s, std::move(r)};
        const bool draws = int(r.rows.size()) > r.count(ImportStatus::Error);
        if (r.rows.empty() || (chosen.sheet >= 0 && !draws)) continue;
        chosen = {s, std::move(r)};
        if (draws) break;
    }
    return chosen;
}
