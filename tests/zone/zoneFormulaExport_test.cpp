// The all-zone export: the three zone tables in order in the current mode,
// separators counted across the zones, each zone table scored by its own
// rule, and the file names of the zone games.
#include "evaluation/exportVerify.h"
#include "evaluation/formulaCache.h"
#include "evaluation/verify.h"
#include "formulas/formulaExport.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "platform/flexGridModel.h"
#include "platform/textfile.h"
#include "support/formulaRows.h"
#include "support/tempProgram.h"
#include "support/testHistory.h"

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {

// Fills the three zone tables of a temporary program, exports them to a text file and reads that
// file back, as lines for the content and as raw bytes for the encoding. The expected lines come
// from the exporter's own line and frame helpers, so the separator numbers, the scores and the
// file names are also checked against literal values. The fixture holds the program, cache and
// state that an export needs together.
const GameProfile& varnel() {
    return varnelProfile();
}

// A lookback of 0 sets no limit, so the whole history is scored.
constexpr VerifyOptions kWhole{0, true, true};

// The encoder gives the bytes of code page 936, to be compared with the file without decoding it.
QByteArray gbk(const QString& text) {
    QStringEncoder encode("GBK");
    return encode(text);
}

class ZoneExportTest : public ::testing::Test {
protected:
    Expected<QString> exportAll(const History& history, bool kill = true) {
        return formulaexport::exportAllKinds(program.db(), varnel(), history, cache, state, program.folder(),
                                             QStringLiteral("2016001"), kill, kWhole);
    }
    QStringList lines(const Expected<QString>& r) {
        // The path is taken without a check, so callers must assert that the export succeeded
        // first.
        const Expected<QStringList> read = textfile::readLines(*r);
        EXPECT_TRUE(read) << read.error().toStdString();
        // A failed read is reported above and then yields an empty list, so the caller's
        // comparison fails instead of reaching for a missing value.
        return read.value_or(QStringList());
    }

    TempProgram program{varnel()};
    // The cache is built for Varnel's column layout, the same profile the program and the exports
    // use.
    FormulaCache cache{makeColumnIndex(varnel().historyColumns())};
    FormulaState state;
};

using zone_formula_export = ZoneExportTest;

// Kill formulas spread over the zones, one keep formula in each: the
// separators count the lines of the whole file.
TEST_F(zone_formula_export, SeparatorsCountAcrossTheZonesInTheModeOnly) {
    // With no draws each formula scores 0, which is the count the expected lines are built with.
    const History none(varnel());
    // A separator follows each 50 lines and one more closes the file with the total. So 30 + 45 +
    // 25 = 100 ends in 100 twice, and its first 50 falls inside the second zone; an empty export
    // has the closing 0 alone.
    const struct {
        int perZone[3];
        std::vector<int> separators;
    } cases[] = {{{0, 0, 0}, {0}}, {{30, 45, 25}, {50, 100, 100}}, {{60, 20, 40}, {50, 100, 120}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.perZone[0] + c.perZone[1] + c.perZone[2]);
        // Each case needs its own database, or the rows of the case before would be counted too.
        // The cache and state are still the fixture's and carry over.
        TempProgram fresh(varnel());
        QStringList expected;
        for (int z = 1; z <= 3; ++z) {
            const QString table = QStringLiteral("Gongshi%1").arg(z);
            // This keep formula is left out of the expected lines: a kill export must pass over
            // it.
            appendFormula(fresh.db(), varnel(), table, false, QStringLiteral("L1A"));
            for (int i = 1; i <= c.perZone[z - 1]; ++i) {
                appendFormula(fresh.db(), varnel(), table, true, QStringLiteral("L1A+%1").arg(i));
                expected << formulaexport::allKindsLine(QStringLiteral("L1A+%1").arg(i), 0);
            }
        }
        const Expected<QString> r =
            formulaexport::exportAllKinds(fresh.db(), varnel(), none, cache, state, fresh.folder(),
                                          QStringLiteral("2016001"), true, kWhole);
        ASSERT_TRUE(r.has_value()) << r.error().toStdString();
        const Expected<QStringList> read = textfile::readLines(*r);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, formulaexport::framedLines(varnel(), expected));
        std::vector<int> separators;
        for (const QString& line : *read)
            if (line.startsWith(QString(12, QChar(0x2014))))
                separators.push_back(line.mid(12).section(QChar(0x2014), 0, 0).toInt());
        EXPECT_EQ(separators, c.separators);
    }
}

// The same formula in the front and the back table: the back table's number
// 3 is never a back ball, though always a front one.
TEST_F(zone_formula_export, EachZoneTableIsScoredByItsOwnRule) {
    // L6A is 1 in each draw, so the formula always predicts 3. Three draws give two predictions:
    // the front holds 3 both times and the kill scores 0, the back holds only 1 and 2 and it
    // scores 2.
    const History history =
        testHistory(varnel(), {{1, 2, 3, 4, 5, 1, 2}, {1, 2, 3, 4, 5, 1, 2}, {1, 2, 3, 4, 5, 1, 2}});
    for (const char* table : {"Gongshi1", "Gongshi2"}) {
        FormulaRecord f;
        f.gongshi = QStringLiteral("L6A+2");
        // Both tables hold the same expression, so the table name serves as the display text to
        // tell the exported lines apart.
        f.gongshiCN = QString::fromLatin1(table);
        ASSERT_GT(FormulaStore(program.db(), varnel()).append(f.gongshiCN, f).value_or(0), 0);
    }
    const Expected<QString> r = exportAll(history);
    ASSERT_TRUE(r.has_value()) << r.error().toStdString();
    // The first two lines are the header and a blank one, so the formulas start at index 2.
    EXPECT_EQ(lines(r).mid(2, 2), (QStringList{formulaexport::allKindsLine(QStringLiteral("Gongshi1"), 0),
                                               formulaexport::allKindsLine(QStringLiteral("Gongshi2"), 2)}));
}

TEST_F(zone_formula_export, FileNamesOfTheZoneGamesInCodePage936) {
    const struct {
        const GameProfile* game;
        const char* name;
    } cases[] = {{&varnelProfile(), "2016001期大乐透公式.txt"},
                 {&hurvatProfile(), "2016001期双色球公式.txt"},
                 {&oskelnProfile(), "2016001期福建体彩31选7公式.txt"},
                 {&redmiraProfile(), "2016001期七乐彩公式.txt"}};
    FlexGridModel grid;
    // Row 0 is not exported; the one formula stands in row 1.
    grid.setRows(2);
    grid.setCols(11);
    grid.setTextMatrix(1, 1, QStringLiteral("[前区杀]前一码"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GameProfile& p = *c.game;
        const Expected<QString> all =
            formulaexport::exportLines(p, program.folder(), QStringLiteral("2016001"), {});
        ASSERT_TRUE(all.has_value()) << all.error().toStdString();
        EXPECT_EQ(QFileInfo(*all).fileName(), QString::fromUtf8(c.name));
        QFile f(*all);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Comparing bytes also pins the line ends and the encoding. With no formulas the file is
        // the header, a blank line and a separator counting 0.
        EXPECT_EQ(f.readAll(),
                  gbk(formulaexport::header(p)) + "\r\n\r\n" + gbk(formulaexport::separator(p, 0)) + "\r\n");
        // The kind export bears the same name: no kind words.
        const Expected<QString> kind = formulaexport::exportGrid(
            p, grid, program.folder(), QStringLiteral("2016001"), QStringLiteral("前区杀"));
        ASSERT_TRUE(kind.has_value());
        // Both exports write to the same path, so the second replaces the file and the bytes above
        // have to be read before it.
        EXPECT_EQ((*kind), (*all));
        // Eight characters pad to 19; an empty column 9 leaves nothing before "期".
        EXPECT_EQ(textfile::readLines(*kind).value_or(QStringList()).value(2),
                  QStringLiteral("[前区杀]前一码") + QString(11, QChar(0x3000)) + QStringLiteral("连准：期"));
    }
}

} // namespace
