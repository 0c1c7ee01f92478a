// Glimon's main work over a fresh program folder, by control names: the
// online update from local pages, a typed draw under the proposed issue, a
// typed formula that switches the kind and shows its rate, the ranking
// window's tabs and a stored search.
#include "support/drawPage.h"
#include "support/loopbackServer.h"
#include "support/ui_mainWindowFixture.h"
#include "support/ui_searchStep.h"

#include "app/session.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "platform/widgets/flexGrid.h"
#include "ui/results/frmErrarrLei.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

namespace {

class glimon_complete : public MainWindowFixture {
protected:
    LoopbackServer server;
};

TEST_F(glimon_complete, UpdateTypeCalculateSearchAndStore) {
    ASSERT_TRUE(server.ok());
    useProgram("glimon");
    for (int y = 2016; y <= 2018; ++y)
        server.serve(glimonTarget(y), LoopbackServer::Response::page(
                                          drawPage(yearDraws(y, 1, y == 2018 ? 20 : 258, game()), 2)));
    frmMain& w = openAndUpdate(2018, server.address());
    ASSERT_EQ(storedIssues().size(), 258 * 2 + 20);
    EXPECT_EQ(historyGrid()->rows(), 258 * 2 + 21);
    auto* issue = control<QLineEdit>(QStringLiteral("Text1"));
    ASSERT_EQ(issue->text(), QStringLiteral("2018021"));

    typeDraw(QStringLiteral("2018-02-20"), QStringLiteral("0203050711"));
    ASSERT_EQ(storedIssues().last(), QStringLiteral("2018021"));
    EXPECT_EQ(issue->text(), QStringLiteral("2018022"));

    typeFormula(QStringLiteral("[第三直选杀]第一码+第二大小+3"));
    EXPECT_EQ(w.session().kind().table, QStringLiteral("Gongshi3D"));
    const FormulaStore tables(w.session().formulaDb().db(), game());
    ASSERT_EQ(tables.count(QStringLiteral("Gongshi3D")), 1);
    EXPECT_EQ(tables.allFormulas(QStringLiteral("Gongshi3D")).value()[0].gongshi,
              QStringLiteral("L1A+L2B+3"));
    FlexGrid* formulas = control<FlexGrid>(QStringLiteral("MSFlexGrid2"));
    ASSERT_EQ(formulas->rows(), 2);
    EXPECT_FALSE(formulas->textMatrix(1, 5).isEmpty());

    frmErrarrLei* ranking = openRanking();
    ASSERT_NE(ranking, nullptr);
    auto* tabs = ranking->findChild<QTabBar*>(QStringLiteral("TabStrip1"));
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("第1"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("第3"));
    ranking->close();

    // The search window opens on its first kind, 第一直选.
    const int before = tables.count(QStringLiteral("Gongshi1D"));
    expectSearchStored(w, control<QPushButton>(QStringLiteral("Command22")), dialogs());
    EXPECT_GT(tables.count(QStringLiteral("Gongshi1D")), before);
}

} // namespace
