// The formula text import of a zone game: each line into the zone table its
// class word names, the unrecognised file, the file name test, and a rebuild
// that fails after its copy.
#include "evaluation/formulaCache.h"
#include "formulas/formulaState.h"
#include "evaluation/formulaImport.h"
#include "formulas/formulaRebuild.h"
#include "games/registry.h"
#include "support/tempProgram.h"
#include "support/formulaRows.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

const GameProfile& varnel() {
    return varnelProfile();
}

const QString kFixture = QStringLiteral(FIXTURES_DIR "/formulas/varnel_import.txt");

class ZoneImportTest : public ::testing::Test {
protected:
    // Varnel on 前区 in kill mode.
    Expected<FormulaImport> import(const QString& path) {
        return importFormulaText(program.db(), varnel(), cache, state, path, program.folder(),
                                 {"Gongshi1", "Gongshi1", true});
    }
    std::vector<FormulaRow> rows(const char* table) {
        return formulaRows(program.db(), varnel(), QString::fromLatin1(table));
    }
    QString copyOfFixture(const char* name) {
        const QString path = QDir(program.folder()).filePath(QString::fromLatin1(name));
        EXPECT_TRUE(QFile::copy(kFixture, path));
        return path;
    }

    TempProgram program{varnel()};
    FormulaCache cache{makeColumnIndex(varnel().historyColumns())};
    FormulaState state;
};

using zone_formula_import = ZoneImportTest;

TEST_F(zone_formula_import, LinesGoToTheirZonesAndTheRestIsListed) {
    const Expected<FormulaImport> r = import(kFixture);
    ASSERT_TRUE(r.has_value()) << r.error().toStdString();
    EXPECT_EQ(r->stored, 5);
    // The exported line is read without its tail.
    EXPECT_EQ(rows("Gongshi1"), (std::vector<FormulaRow>{{true, "L1A+3", "[前区杀]前一码+3", 1},
                                                         {true, "L2A+4", "[前区杀]前二码+4", 2}}));
    // The 下期 line of another zone goes there in its own mode.
    EXPECT_EQ(rows("Gongshi2"), (std::vector<FormulaRow>{{true, "L6A+L7A", "[后区杀]后一码+后二码", 1},
                                                         {false, "L1A+3", "前一码+3=下期生后区", 2}}));
    EXPECT_EQ(rows("Gongshi3"),
              (std::vector<FormulaRow>{{true, "L1B+L6B", "[前后区杀]前一大小+后一大小", 1}}));
    // A decimal point rejects the line: its translation is listed, code page 936.
    EXPECT_EQ(r->rejected, QStringList{QStringLiteral("L1A*0.5")});
    QFile listed(r->unrecognisedPath);
    ASSERT_TRUE(listed.open(QIODevice::ReadOnly));
    EXPECT_EQ(listed.readAll(), QByteArray("L1A*0.5\r\n"));
}

TEST_F(zone_formula_import, NameMustEndInTxtInAnyCase) {
    const Expected<FormulaImport> upper = import(copyOfFixture("Zone.TXT"));
    ASSERT_TRUE(upper.has_value()) << upper.error().toStdString();
    EXPECT_EQ(upper->stored, 5);

    const QString before = dumpFormulaTables(program.db(), varnel());
    const Expected<FormulaImport> text = import(copyOfFixture("zone.text"));
    EXPECT_FALSE(text.has_value());
    EXPECT_FALSE(text.error().isEmpty());
    EXPECT_EQ(dumpFormulaTables(program.db(), varnel()), before);
}

TEST_F(zone_formula_import, RebuildFailingAfterItsCopyLeavesTheZoneTable) {
    ASSERT_TRUE(import(kFixture).has_value());
    const QString before = dumpFormulaTables(program.db(), varnel());
    EXPECT_FALSE(DedupeFormulaTable(program.db(), varnel(), QStringLiteral("Gongshi2"), [] { return false; }));
    EXPECT_EQ(dumpFormulaTables(program.db(), varnel()), before);
}

} // namespace
