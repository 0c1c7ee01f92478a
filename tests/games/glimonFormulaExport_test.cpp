// Glimon's all-kinds export: the nine tables in kind order, each scored by
// the positions its own kind tests, and read back by the import.
#include "evaluation/exportVerify.h"
#include "evaluation/formulaCache.h"
#include "evaluation/formulaImport.h"
#include "evaluation/verify.h"
#include "formulas/formulaExport.h"
#include "formulas/formulaState.h"
#include "formulas/formulaStore.h"
#include "formulas/formulaText.h"
#include "games/registry.h"
#include "platform/textfile.h"
#include "support/formulaRows.h"
#include "support/tempProgram.h"
#include "support/testHistory.h"

#include <gtest/gtest.h>

namespace {

// Every kind's table of `program` exported in kill mode over `history`, as
// the command does before the draw of 2016125.
Expected<QString> exportAll(TempProgram& program, const History& history) {
    const GameProfile& p = glimonProfile();
    FormulaCache cache(makeColumnIndex(p.historyColumns()));
    FormulaState state;
    return formulaexport::exportAllKinds(program.db(), p, history, cache, state, program.folder(),
                                         QStringLiteral("2016125"), true, VerifyOptions{0, true, true});
}

// The number 3 is drawn third every time: a kill formula naming it fails
// wherever the third position is tested and succeeds elsewhere.
TEST(glimon_formula_export, TablesInKindOrderEachByItsOwnPositions) {
    const GameProfile& p = glimonProfile();
    TempProgram program(p);
    const History history = testHistory(p, {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}});
    for (const char* table : {"Gongshi4G", "Gongshi2G", "Gongshi3D", "Gongshi1D"}) {
        FormulaRecord f;
        f.bolKill = true;
        f.gongshi = QStringLiteral("3");
        f.gongshiCN = QString::fromLatin1(table);
        ASSERT_GT(FormulaStore(program.db(), p).append(f.gongshiCN, f).value_or(0), 0);
    }
    const Expected<QString> r = exportAll(program, history);
    ASSERT_TRUE(r.has_value()) << r.error().toStdString();
    EXPECT_TRUE(r->endsWith(QStringLiteral("/2016125期华东15选5公式.txt"))) << r->toStdString();
    const Expected<QStringList> read = textfile::readLines(*r);
    ASSERT_TRUE(read.has_value()) << read.error().toStdString();
    EXPECT_EQ(*read, formulaexport::framedLines(p, {formulaexport::allKindsLine("Gongshi1D", 2),
                                                    formulaexport::allKindsLine("Gongshi3D", 0),
                                                    formulaexport::allKindsLine("Gongshi2G", 2),
                                                    formulaexport::allKindsLine("Gongshi4G", 0)}));
}

// The file read back into an empty program: each formula in its own table,
// the header and the separators listed as unrecognised.
TEST(glimon_formula_export, ReadsBackIntoTheTablesItNames) {
    const GameProfile& p = glimonProfile();
    TempProgram from(p);
    const History none(p);
    QStringList expected;
    for (const QString& table : p.formulaTables()) {
        const QString words = QStringLiteral("第一码+%1").arg(table.mid(7, 1));
        FormulaRecord f;
        f.bolKill = true;
        f.gongshi = QStringLiteral("L1A+%1").arg(table.mid(7, 1));
        f.gongshiCN = formulaText(p, *p.kindOfTable(table), true, words, table.endsWith(u'D'));
        ASSERT_GT(FormulaStore(from.db(), p).append(table, f).value_or(0), 0);
    }
    const Expected<QString> exported = exportAll(from, none);
    ASSERT_TRUE(exported.has_value()) << exported.error().toStdString();

    // Read back as the import command reads a file.
    FormulaCache cache(makeColumnIndex(p.historyColumns()));
    FormulaState state;
    TempProgram to(p);
    const Expected<FormulaImport> r =
        importFormulaText(to.db(), p, cache, state, *exported, to.folder(), {"Gongshi5G", "Gongshi5G", true});
    ASSERT_TRUE(r.has_value()) << r.error().toStdString();
    EXPECT_EQ(r->stored, 9);
    EXPECT_EQ(dumpFormulaTables(to.db(), p), dumpFormulaTables(from.db(), p));
    EXPECT_EQ(r->rejected, (QStringList{formulaexport::header(p),
                                        textfile::trimFormulaText(formulaexport::separator(p, 9))}));
}

} // namespace
