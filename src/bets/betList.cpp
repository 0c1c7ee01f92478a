/*
 * Keeps the bets that pass the numbers and conditions in compact form and hands them out as text,
 * a file or a sheet. build stores a decimal code per digit bet, or for balls just the passing
 * masks of each zone, whose product is the list. bet() unpacks one by its index, and line, the
 * export, the clipboard and the sheet all go through it, so they agree in order. The export writes
 * beside the target and takes its name only once complete.
 */
#include "bets/betList.h"

#include "bets/betEngine.h"
#include "platform/systemError.h"

#include <QDir>
#include <QFile>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

using namespace betengine;

namespace {

// Every digit bet the numbers allow, in order, first position most significant.
template <class Leaf>
void digitBets(const std::vector<std::vector<std::uint64_t>>& words,
               const std::vector<std::vector<int>>& digits, size_t p, std::uint64_t word, std::uint64_t mask,
               std::uint32_t code, int low, Leaf& leaf) {
    // All positions are placed, so the bet is judged here with its full word and mask.
    if (p == words.size()) {
        leaf(word, mask, code);
        return;
    }
    // Each digit becomes the code's next decimal place: 4 then 2 gives 4 * 10 + 2 = 42. Up to nine
    // places fit the 32 bits.
    for (const int d : digits[p])
        digitBets(words, digits, p + 1, word + words[p][size_t(d)], mask | (std::uint64_t(1) << d),
                  code * 10 + std::uint32_t(d), low, leaf);
}

} // namespace

Expected<BetList> BetList::build(const BetForm& form, const BetNumbers& numbers,
                                 const std::vector<BetCondition>& conditions, const BetContext& context) {
    if (const QString problem = numbersProblem(form, numbers); !problem.isEmpty()) return failure(problem);
    BetList list;
    // The form is kept because codes and masks cannot be read back into numbers without its
    // ranges.
    list.m_form = form;
    const std::vector<ZoneRules> rules = zoneRules(form, conditions);
    if (form.byPosition) {
        // A digit bet's digits are its own numbers: the ranges of the digit
        // games start at 0 and hold ten.
        std::vector<std::vector<std::uint64_t>> words;
        std::vector<std::vector<int>> digits;
        for (int p = 0; p < int(form.parts.size()); ++p) {
            words.push_back(partWords(form, p, context));
            digits.emplace_back();
            for (int i = 0; i < form.parts[size_t(p)].range.count(); ++i)
                if (numbers.modes[size_t(p)][size_t(i)] != NumberMode::Killed) digits.back().push_back(i);
        }
        const ZoneRules& r = rules.front();
        // Counted first, so the list takes no more room than its bets.
        list.m_digits.reserve(size_t(DigitCounter(form).histogram(r, numbers, context).back()));
        auto leaf = [&](std::uint64_t word, std::uint64_t mask, std::uint32_t code) {
            if (r.firstFailed(word, mask, context) < 0) list.m_digits.push_back(code);
        };
        digitBets(words, digits, 0, 0, 0, 0, form.parts.front().range.low, leaf);
        return list;
    }
    // Zones are stored separately, so memory grows with the sum of their combinations, not with
    // the product.
    for (const ZoneRules& r : rules)
        list.m_zones.push_back(passingMasks(form, r, numbers.modes[size_t(r.zone)], context));
    return list;
}

std::uint64_t BetList::count() const {
    if (m_form.byPosition) return m_digits.size();
    // A list never built has no zones; the empty product would otherwise say 1.
    if (m_zones.empty()) return 0;
    std::uint64_t n = 1;
    for (const auto& z : m_zones)
        n *= z.size();
    return n;
}

// `i` must be below count(). An empty zone makes the count 0, so no index is valid then and the
// division by a zone's size is never reached.
std::vector<std::vector<int>> BetList::bet(std::uint64_t i) const {
    std::vector<std::vector<int>> out(m_form.parts.size());
    if (m_form.byPosition) {
        std::uint32_t code = m_digits.at(size_t(i));
        // Read from the last place backwards, so leading zeros return: code 42 over three
        // positions gives 2, 4, then 0.
        for (size_t p = m_form.parts.size(); p-- > 0;) {
            out[p] = {m_form.parts[p].range.low + int(code % 10)};
            code /= 10;
        }
        return out;
    }
    // The first zone varies slowest.
    for (size_t z = m_zones.size(); z-- > 0;) {
        const std::uint64_t n = m_zones[z].size();
        std::uint64_t mask = m_zones[z].at(size_t(i % n));
        i /= n;
        // Clears the lowest bit each round, so the numbers come out ascending.
        for (; mask; mask &= mask - 1)
            out[z].push_back(m_form.parts[z].range.low + std::countr_zero(mask));
    }
    return out;
}

QString BetList::line(std::uint64_t i) const {
    const std::vector<std::vector<int>> numbers = bet(i);
    QString text;
    for (size_t z = 0; z < numbers.size(); ++z) {
        if (z > 0) text += m_form.byPosition ? QLatin1Char(' ') : QLatin1Char('+');
        for (size_t k = 0; k < numbers[z].size(); ++k) {
            if (k > 0) text += QLatin1Char(' ');
            text += m_form.byPosition ? QString::number(numbers[z][k])
                                      : QStringLiteral("%1").arg(numbers[z][k], 2, 10, QLatin1Char('0'));
        }
    }
    return text;
}

// Has to match what line() writes plus CR LF, because the export's size is worked out from it.
// Five and two balls give 7 * 3 + 1 = 22: 14 digits, 6 separators and 2 for the line end.
int BetList::lineBytes() const {
    int numbers = 0;
    for (const BetPart& p : m_form.parts)
        numbers += p.picks;
    const int width = m_form.byPosition ? 1 : 2;
    // Each number and the mark after it, the last one's being CR LF.
    return numbers * (width + 1) + 1;
}

std::uint64_t BetList::heldBytes() const {
    // Capacity, not size: the room actually taken, spare included.
    std::uint64_t bytes = m_digits.capacity() * sizeof(std::uint32_t);
    for (const auto& z : m_zones)
        bytes += z.capacity() * sizeof(std::uint64_t);
    return bytes;
}

std::uint64_t exportBytes(const BetList& list) {
    return list.count() * std::uint64_t(list.lineBytes());
}

QString exportSizeQuestion(std::uint64_t bytes) {
    // A GB is 2^30 bytes here, so 1,610,612,736 bytes shows as 1.5.
    return QStringLiteral("导出的文件有 %1 GB（%2 字节），是否继续导出？")
        .arg(double(bytes) / double(std::uint64_t(1) << 30), 0, 'f', 1)
        .arg(groupedCount(bytes));
}

Expected<ExportEnd> exportBets(const BetList& list, const QString& path,
                               const std::function<void(std::uint64_t done, std::uint64_t all)>& progress,
                               const std::atomic<bool>* stop, filewrite::WriteCall write) {
    // Written under another name in the same folder, so a file already at `path` stays whole until
    // the rename.
    const QString part = path + QStringLiteral(".part");
    const QByteArray partName = QFile::encodeName(part);
    const int fd = ::open(partName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return failure(QStringLiteral("无法写入文件：%1\n%2")
                           .arg(QDir::toNativeSeparators(path), systemErrorText(errno)));
    // Whatever ends the export early leaves no partial file behind.
    const auto abandon = [&] {
        ::close(fd);
        ::unlink(partName.constData());
    };
    const std::uint64_t all = list.count();
    // Spaces the reports to at most about 256 whatever the length; the least of 1 serves lists
    // shorter than that.
    const std::uint64_t step = std::max<std::uint64_t>(1, all / 256);
    std::uint64_t told = 0;
    QByteArray chunk;
    constexpr qsizetype kChunk = 1 << 18;
    chunk.reserve(kChunk + 64);
    ExportEnd end;
    // An empty list skips the loop, leaving an empty file and no progress call.
    for (std::uint64_t i = 0; i < all; ++i) {
        // A stop is heard before each chunk is made, the first one too.
        if (chunk.isEmpty() && stop && stop->load(std::memory_order_relaxed)) {
            abandon();
            end.stopped = true;
            return end;
        }
        chunk += list.line(i).toLatin1();
        chunk += "\r\n";
        // The last bet flushes whatever has gathered, however little.
        if (chunk.size() >= kChunk || i + 1 == all) {
            if (Expected<> w = filewrite::writeAll(fd, chunk, write); !w) {
                abandon();
                return failure(
                    QStringLiteral("无法写入文件：%1\n%2").arg(QDir::toNativeSeparators(path), w.error()));
            }
            chunk.clear();
            end.written = i + 1;
            // The end is reported even when it falls short of a full step.
            if (progress && (end.written - told >= step || end.written == all)) {
                told = end.written;
                progress(told, all);
            }
        }
    }
    // The data is forced out before the rename, so the final name does not appear on a file whose
    // contents failed to reach the disk.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        // Saved at once, because unlink may overwrite errno.
        const int error = errno;
        ::unlink(partName.constData());
        return failure(QStringLiteral("无法写入文件：%1\n%2")
                           .arg(QDir::toNativeSeparators(path), systemErrorText(error)));
    }
    // Replaces an older file at `path` in one step.
    if (::rename(partName.constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        ::unlink(partName.constData());
        return failure(QStringLiteral("无法写入文件：%1\n%2")
                           .arg(QDir::toNativeSeparators(path), systemErrorText(error)));
    }
    return end;
}

QString clipboardText(const BetList& list) {
    const std::uint64_t n = std::min<std::uint64_t>(list.count(), kClipboardBets);
    QString text;
    // Slightly generous: lineBytes allows for CR LF, while the clipboard gets a bare line feed.
    text.reserve(qsizetype(n) * list.lineBytes());
    for (std::uint64_t i = 0; i < n; ++i) {
        text += list.line(i);
        text += QLatin1Char('\n');
    }
    return text;
}

QString sheetProblem(const BetList& list) {
    // One row is kept for the headings.
    if (list.count() <= kSheetRows - 1) return {};
    return QStringLiteral("共 %1 注，工作簿最多只能放 %2 注；请导出为文本文件，或再缩水后导出")
        .arg(groupedCount(list.count()), groupedCount(kSheetRows - 1));
}

sheet::SheetSource betSheet(const BetList& list) {
    sheet::SheetSource src;
    const std::uint64_t rows = std::min<std::uint64_t>(list.count(), kSheetRows - 1);
    // The first bet stands for all when counting columns, as each bet has the same number of
    // numbers. An empty list has none to ask and gets 0 columns.
    const std::vector<std::vector<int>> first = rows > 0 ? list.bet(0) : std::vector<std::vector<int>>{};
    int cols = 0;
    for (const auto& part : first)
        cols += int(part.size());
    src.rows = int(rows) + 1;
    src.cols = cols;
    src.constantMemory = true;
    src.sheetName = QStringLiteral("投注");
    src.listName = QStringLiteral("投注列表");
    // Holds the list by reference and unpacks a bet for each cell asked for, so the list must
    // outlive the source.
    src.cell = [&list](int r, int c) {
        sheet::SheetCell cell;
        if (r == 0) {
            cell.text = QStringLiteral("号码%1").arg(c + 1);
            return cell;
        }
        int k = c;
        // Row 1 is bet 0, as row 0 holds the headings. The column is counted through the parts:
        // with five and two balls, c = 6 leaves k = 1 in the second part.
        for (const auto& part : list.bet(std::uint64_t(r - 1))) {
            if (k < int(part.size())) {
                cell.text = QString::number(part[size_t(k)]);
                break;
            }
            k -= int(part.size());
        }
        return cell;
    };
    return src;
}
