// The bets the funnel leaves, as a list any row of which is worked out from
// its index: a ball bet's zones keep their passing combinations, and bet i
// is the (i / n2)-th of the first zone's with the (i Mod n2)-th of the
// second's, so memory grows with the combinations, never with the bets. A
// digit bet keeps its passing bets as compact numbers. The list goes out as
// a text file (streamed, with progress and a stop), as the first 10,000 lines
// for the clipboard, or as a workbook up to its row limit.
#pragma once

#include "bets/betCondition.h"
#include "bets/betCount.h"
#include "bets/betNumbers.h"
#include "platform/expected.h"
#include "platform/fileWrite.h"
#include "platform/spreadsheet.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class BetList {
public:
    BetList() = default;
    // The bets `numbers` and `conditions` leave, or why none can be made.
    static Expected<BetList> build(const BetForm& form, const BetNumbers& numbers,
                                   const std::vector<BetCondition>& conditions, const BetContext& context);

    std::uint64_t count() const;
    // The numbers of bet i (0 <= i < count()), part by part, ascending in a zone.
    std::vector<std::vector<int>> bet(std::uint64_t i) const;
    // Bet i as a line of the export: "01 02 03 04 05 06+07", a digit bet "4 9 1".
    QString line(std::uint64_t i) const;
    // Bytes of every line of the export, its line end included.
    int lineBytes() const;
    // The memory the list holds its combinations in: bounded by the passing
    // combinations of each zone, never by the bets.
    std::uint64_t heldBytes() const;

private:
    BetForm m_form;
    // Ball bet: per zone, its passing combinations as masks (bit n - low), in
    // the order of their numbers read as words.
    std::vector<std::vector<std::uint64_t>> m_zones;
    // Digit bet: the passing bets, the first position's digit the most significant.
    std::vector<std::uint32_t> m_digits;
};

// The export's size in bytes: the caller asks before one of kExportAskBytes or more.
std::uint64_t exportBytes(const BetList& list);
inline constexpr std::uint64_t kExportAskBytes = std::uint64_t(1) << 30;
// The question before a large export, naming its size ("导出的文件有 1.5 GB，…").
QString exportSizeQuestion(std::uint64_t bytes);

// How an export ended: whole, or stopped (nothing is left on disk then).
struct ExportEnd {
    std::uint64_t written = 0; // bets written
    bool stopped = false;
};
// Writes every bet of `list`, one a line ending in CR LF, to `path`: under
// path + ".part" first, renamed over `path` once whole, so a stop, a full
// disk or a refused write leaves no partial file (and an earlier file as it
// was). `progress` hears the bets written of all, a few hundred times in
// all; a raised `stop` ends it. A failure names the file and the system's
// reason.
Expected<ExportEnd>
exportBets(const BetList& list, const QString& path,
           const std::function<void(std::uint64_t done, std::uint64_t all)>& progress = {},
           const std::atomic<bool>* stop = nullptr, filewrite::WriteCall write = ::write);

// The first kClipboardBets bets, one a line.
inline constexpr int kClipboardBets = 10000;
QString clipboardText(const BetList& list);

// The rows a workbook holds, the heading row included.
inline constexpr std::uint64_t kSheetRows = 1048576;
// Why the list does not fit a workbook, naming the count; empty when it fits.
QString sheetProblem(const BetList& list);
// The workbook's sheet: a heading row, then one bet a row, each number a
// cell, up to the workbook's rows. It reads `list`, which must outlive it.
sheet::SheetSource betSheet(const BetList& list);
