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
    control<QLineEdit>(QStringLiteral("Text4"))->setText(QStringLiteral("2016-02-20"));
    focus(control<QLineEdit>(QStringLiteral("txtIpt(1)")));
    typeText(QStringLiteral("03071926330411"));
    ASSERT_EQ(storedIssues().last(), proposed);

    control<QLineEdit>(QStringLiteral("Text2"))->setText(QStringLiteral("[前区杀]前一码+前后和尾+3"));
    click(control<QPushButton>(QStringLiteral("Command1")));
    const FormulaStore tables(w.session().formulaDb().db(), game());
    const auto stored = tables.modeFormulas(QStringLiteral("Gongshi1"), true).value();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].gongshi, QStringLiteral("L1A+L7P+3"));
    FlexGrid* formulas = control<FlexGrid>(QStringLiteral("MSFlexGrid2"));
    ASSERT_EQ(formulas->rows(), 2);
    EXPECT_TRUE(formulas->textMatrix(1, 5).contains(QStringLiteral("% (")))
        << formulas->textMatrix(1, 5).toStdString();

    const frmErrarrLei* ranking = openRanking();
    ASSERT_NE(ranking, nullptr);
    EXPECT_TRUE(ranksNumbers(*ranking, 35));

    expectSearchStored(w, control<QPushButton>(QStringLiteral("Command22")), dialogs());
    EXPECT_GT(tables.count(QStringLiteral("Gongshi1")), 1);
}
