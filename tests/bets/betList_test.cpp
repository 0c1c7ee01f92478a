// The list of bets as it leaves the program: the export's lines and size, a
// full disk, a refused file and a stop that leave no partial file (and an
// earlier file whole), the clipboard's first 10,000 lines, the workbook's limit.
#include "bets/betList.h"

#include "games/registry.h"
#include "support/fullDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString& path) {
    // A file that cannot be opened reads as empty, so the callers compare against text that is not
    // empty to tell the two apart.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hurvat's bets of red 1–7 and blue 5–6: seven red sets, fourteen bets.
BetList smallHurvatList() {
    const BetForm& form = profileByName(QStringLiteral("hurvat"))->bets;
    BetNumbers numbers = allChosen(form);
    // Killing both parts first leaves only the numbers set below: C(7, 6) = 7 red sets times 2
    // blue balls.
    setPart(numbers, form, 0, NumberMode::Killed);
    setPart(numbers, form, 1, NumberMode::Killed);
    for (int n = 1; n <= 7; ++n)
        numbers.setMode(0, n, form, NumberMode::Chosen);
    numbers.setMode(1, 5, form, NumberMode::Chosen);
    numbers.setMode(1, 6, form, NumberMode::Chosen);
    return BetList::build(form, numbers, {}, BetContext{}).value();
}

TEST(BetList, TheExportWritesOneBetALineAndNothingElse) {
    const BetList list = smallHurvatList();
    ASSERT_EQ(list.count(), 14u);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bets.txt"));
    std::vector<std::uint64_t> told;
    const Expected<ExportEnd> end = exportBets(list, path, [&](std::uint64_t done, std::uint64_t all) {
        EXPECT_EQ(all, 14u);
        // How often progress is reported is left open; the test asks only that it is reported at
        // least once and that the last report covers all 14 bets.
        told.push_back(done);
    });
    ASSERT_TRUE(end) << end.error().toStdString();
    EXPECT_EQ(end->written, 14u);
    EXPECT_FALSE(end->stopped);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), 14u);
    const QByteArray text = readAll(path);
    // Each line takes 22 bytes: 17 for the six red numbers and their spaces, 3 for the plus sign
    // and blue number, 2 for the line end. The size announced beforehand must equal what is really
    // written.
    EXPECT_EQ(qint64(text.size()), qint64(exportBytes(list)));
    // Splitting at the line feed leaves the carriage return on each line, which is how the
    // comparisons below check the line ends too.
    const QList<QByteArray> lines = text.split('\n');
    EXPECT_EQ(lines.front(), QByteArray("01 02 03 04 05 06+05\r"));
    EXPECT_EQ(lines[1], QByteArray("01 02 03 04 05 06+06\r"));
    EXPECT_EQ(lines[13], QByteArray("02 03 04 05 06 07+06\r"));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".part")));

    // A digit bet: one digit a position, the first position first.
    const BetForm& kosmar = profileByName(QStringLiteral("kosmar"))->bets;
    BetNumbers digits = allChosen(kosmar);
    for (int p = 0; p < 3; ++p)
        setPart(digits, kosmar, p, NumberMode::Killed);
    // One digit at each of the first two positions and two at the third give 1 * 1 * 2 = 2 bets.
    for (const auto& [p, d] : {std::pair{0, 4}, {1, 9}, {2, 1}, {2, 7}})
        digits.setMode(p, d, kosmar, NumberMode::Chosen);
    const BetList few = BetList::build(kosmar, digits, {}, BetContext{}).value();
    EXPECT_EQ(clipboardText(few), QStringLiteral("4 9 1\n4 9 7\n"));
    // Five characters and a two-byte line end make 7, while the clipboard text above ends its
    // lines with a bare line feed.
    EXPECT_EQ(few.lineBytes(), 7);
}

TEST(BetList, AFailedOrStoppedExportLeavesNoPartialFileAndTheEarlierOneWhole) {
    // Red 1–12 with every blue ball: 14,784 bets, many chunks of the export.
    const BetForm& form = profileByName(QStringLiteral("hurvat"))->bets;
    BetNumbers numbers = allChosen(form);
    for (int n = 13; n <= 33; ++n)
        numbers.setMode(0, n, form, NumberMode::Killed);
    const BetList list = BetList::build(form, numbers, {}, BetContext{}).value();
    ASSERT_EQ(list.count(), 924u * 16u);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bets.txt"));
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    // This known content shows afterwards whether an export that did not finish touched the file
    // already at its path.
    earlier.write("earlier\r\n");
    earlier.close();

    // The export needs 14,784 * 22 = 325,248 bytes, far more than the 4096 given to diskWithRoom,
    // so it cannot complete.
    const Expected<ExportEnd> full = exportBets(list, path, {}, nullptr, diskWithRoom<4096>);
    ASSERT_FALSE(full);
    EXPECT_TRUE(full.error().contains(diskFullText())) << full.error().toStdString();
    EXPECT_TRUE(full.error().contains(QDir::toNativeSeparators(path)));
    EXPECT_EQ(readAll(path), QByteArray("earlier\r\n"));
    // Listing the whole folder catches a leftover under any name, not just the .part one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("bets.txt")});

    // The flag is set before the export begins, so the outcome does not depend on timing. A stop
    // is a successful result with stopped set, not an error.
    std::atomic<bool> stop{true};
    const Expected<ExportEnd> stopped = exportBets(list, path, {}, &stop);
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(stopped->stopped);
    EXPECT_EQ(readAll(path), QByteArray("earlier\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("bets.txt")});

    // The folder does not exist, so the file cannot be created, and the message differs from the
    // one for a disk that fills up.
    const Expected<ExportEnd> refused =
        exportBets(list, dir.filePath(QStringLiteral("no/such/folder/bets.txt")));
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().startsWith(QStringLiteral("无法写入文件：")));
}

TEST(BetList, TheClipboardTakesTheFirstTenThousandAndTheWorkbookItsRowLimit) {
    const BetForm& form = profileByName(QStringLiteral("hurvat"))->bets;
    BetNumbers numbers = allChosen(form);
    for (int n = 13; n <= 33; ++n)
        numbers.setMode(0, n, form, NumberMode::Killed);
    const BetList list = BetList::build(form, numbers, {}, BetContext{}).value();
    // The text ends with a line feed, and SkipEmptyParts drops the empty piece after it that would
    // make the count one too many.
    const QStringList lines = clipboardText(list).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), kClipboardBets);
    EXPECT_EQ(lines.back(), list.line(kClipboardBets - 1));
    EXPECT_EQ(sheetProblem(list), QString());
    const sheet::SheetSource sheet = betSheet(list);
    // Row 0 is the heading, so the rows are one more than the bets, and the columns are six red
    // numbers and one blue.
    EXPECT_EQ(sheet.rows, 924 * 16 + 1);
    EXPECT_EQ(sheet.cols, 7);
    // Rows 1 and 2 are the first two bets. They differ in the blue ball because the last part
    // varies fastest.
    EXPECT_EQ(sheet.cell(1, 6).text, QStringLiteral("1"));
    EXPECT_EQ(sheet.cell(2, 6).text, QStringLiteral("2"));

    // With every number chosen the list has 17,721,088 bets, beyond the 1,048,575 that fit a sheet
    // of 1,048,576 rows once the heading has taken one.
    const BetList whole = BetList::build(form, allChosen(form), {}, BetContext{}).value();
    EXPECT_EQ(
        sheetProblem(whole),
        QStringLiteral("共 17,721,088 注，工作簿最多只能放 1,048,575 注；请导出为文本文件，或再缩水后导出"));
    // At 22 bytes a line this comes to 389,863,936 bytes, which the question rounds to 0.4 GB.
    EXPECT_EQ(exportBytes(whole), 17721088u * 22u);
    EXPECT_TRUE(exportSizeQuestion(exportBytes(whole)).startsWith(QStringLiteral("导出的文件有 0.4 GB")));
}

} // namespace
