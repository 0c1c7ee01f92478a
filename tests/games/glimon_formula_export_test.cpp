// Glimon's all-kinds export: the nine tables in kind order, each scored by
// the positions its own kind tests.
#include "evaluation/FormulaCache.h"
#include "evaluation/FormulaState.h"
#include "evaluation/verify.h"
#include "formulas/FormulaStore.h"
#include "formulas/formulaExport.h"
#include "games/registry.h"
#include "platform/textfile.h"
#include "support/TempProgram.h"
#include "support/testHistory.h"

#include <gtest/gtest.h>

namespace {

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
        ASSERT_GT(FormulaStore(program.db(), p).append(f.gongshiCN, f, nullptr), 0);
    }
    FormulaCache cache(makeColumnIndex(p.historyColumns()));
    FormulaState state;
    const formulaexport::ExportResult r =
        formulaexport::exportAllKinds(program.db(), p, history, cache, state, program.folder(),
                                      QStringLiteral("2016125"), true, VerifyOptions{0, true, true});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.path.endsWith(QStringLiteral("/2016125期华东15选5公式.txt"))) << r.path.toStdString();
    const textfile::ReadResult read = textfile::readLines(r.path);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_EQ(read.lines, formulaexport::framedLines(p, {formulaexport::allKindsLine("Gongshi1D", 2),
                                                         formulaexport::allKindsLine("Gongshi3D", 0),
                                                         formulaexport::allKindsLine("Gongshi2G", 2),
                                                         formulaexport::allKindsLine("Gongshi4G", 0)}));
}

} // namespace
