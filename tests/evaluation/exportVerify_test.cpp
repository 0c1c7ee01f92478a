// The all-kinds export beside the formula grid: after a formula was
// verified, left out of a verification on a newer draw and chosen again, the
// export reports its run over every draw and leaves its rate as the
// verifications left it. A digit game's export gives the chosen formula its
// value on the newest draw as its 计算值; a zone game's and Glimon's leave
// the 计算值 as it was.
#include "evaluation/exportVerify.h"
#include "evaluation/formulaCache.h"
#include "evaluation/pagedVerify.h"
#include "formulas/formulaExport.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "platform/textfile.h"
#include "support/formulaRows.h"
#include "support/tempProgram.h"
#include "support/testHistory.h"

#include <gtest/gtest.h>

namespace {

TEST(export_verify, SetsAChosenFormulasCalcValueInTheDigitGamesAlone) {
    const struct {
        const GameProfile& profile;
        QString table;
        std::vector<TestDraw> draws; // L1A: the third names `third`, the newest `newest`
        QString third;
        QString heldCalcValue;     // after the newest draw, the formula unchosen
        QString exportedCalcValue; // after the export, the formula chosen again
    } cases[] = {
        {varnelProfile(),
         QStringLiteral("Gongshi1"),
         {{5, 10, 15, 20, 25, 3, 7},
          {3, 11, 16, 21, 26, 4, 8},
          {2, 12, 17, 22, 27, 5, 9},
          {1, 13, 18, 23, 28, 6, 10}},
         QStringLiteral("2"),
         QStringLiteral("2"),
         QStringLiteral("2")},
        {glimonProfile(),
         QStringLiteral("Gongshi1D"),
         {{5, 7, 9, 11, 13}, {3, 6, 8, 10, 12}, {2, 4, 6, 8, 10}, {1, 3, 5, 7, 9}},
         QStringLiteral("2"),
         QStringLiteral("2"),
         QStringLiteral("2")},
        {tarvikProfile(),
         QStringLiteral("Gongshi1D"),
         {{5, 0, 0, 0, 0, 0, 1}, {3, 0, 0, 0, 0, 0, 2}, {8, 0, 0, 0, 0, 0, 3}, {0, 0, 0, 0, 0, 0, 4}},
         QStringLiteral("8"),
         QString(),
         QStringLiteral("0")},
    };
    const QString gongshi = QStringLiteral("L1A");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile.id.toStdString());
        const GameProfile& p = c.profile;
        TempProgram program(p);
        ASSERT_TRUE(program.ok());
        const int idx = appendFormula(program.db(), p, c.table, true, gongshi);
        const std::vector<FormulaRecord> formulas =
            FormulaStore(program.db(), p).modeFormulas(c.table, true).value();
        const History three = testHistory(p, {c.draws.begin(), c.draws.end() - 1});
        const History four = testHistory(p, c.draws);
        const VerifyOptions options{0, true, true, p.windowTakesFirstDraw};
        FormulaCache cache(makeColumnIndex(p.historyColumns()));
        FormulaState held;

        verifyAll(p, three, cache, formulas, c.table, true, options, {}, held);
        ASSERT_EQ(held.calcValue(c.table, true, idx), c.third);
        held.setSelected(c.table, idx, false);
        verifyAll(p, four, cache, formulas, c.table, true, options, {}, held);
        held.setSelected(c.table, idx, true);
        ASSERT_EQ(held.calcValue(c.table, true, idx), c.heldCalcValue);
        ASSERT_NE(held.stats(c.table, true, idx), nullptr);
        const FormulaStats stats = *held.stats(c.table, true, idx);

        const Expected<QString> written = formulaexport::exportAllKinds(
            program.db(), p, four, cache, held, program.folder(), QStringLiteral("2016005"), true, options);
        ASSERT_TRUE(written) << written.error().toStdString();
        EXPECT_TRUE(textfile::readLines(*written)
                        .value_or(QStringList())
                        .contains(formulaexport::allKindsLine(gongshi, stats.lastHitRun)));

        EXPECT_EQ(held.calcValue(c.table, true, idx), c.exportedCalcValue);
        EXPECT_EQ(held.stats(c.table, true, idx)->rate, stats.rate);
    }
}

} // namespace
