// Varnel's main work over a fresh program folder, by control names: a typed
// draw under the proposed issue, a typed formula and its rate, the ranking of
// the 35 front numbers, and a search of the front zone stored.
#include "support/ui_mainWindowFixture.h"
#include "support/ui_searchStep.h"

#include "app/session.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "platform/widgets/flexGrid.h"
#include "ui/results/frmErrarrLei.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

using varnel_complete = MainWindowFixture;

} // namespace

TEST_F(varnel_complete, TypeFormulaRankSearchAndStore) {
    useProgram("varnel");
    seedBallDraws(QStringLiteral("2016001"), 40);
    frmMain& w = openWindow();
    const QString proposed = control<QLineEdit>(QStringLiteral("Text1"))->text();
    typeDraw(QStringLiteral("2016-02-20"), QStringLiteral("03071926330411"));
    ASSERT_EQ(storedIssues().last(), proposed);

    typeFormula(QStringLiteral("[前区杀]前一码+前后和尾+3"));
    expectTypedKillFormula(QStringLiteral("Gongshi1"), QStringLiteral("L1A+L7P+3"));
    const FormulaStore tables(w.session().formulaDb().db(), game());

    const frmErrarrLei* ranking = openRanking();
    ASSERT_NE(ranking, nullptr);
    EXPECT_TRUE(ranksNumbers(*ranking, 35));

    expectSearchStored(w, control<QPushButton>(QStringLiteral("Command22")), dialogs());
    EXPECT_GT(tables.count(QStringLiteral("Gongshi1")), 1);
}
