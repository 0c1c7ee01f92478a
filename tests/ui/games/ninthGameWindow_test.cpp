// The ninth game (support/ninthGame.h) in the main window, by control names,
// as the built-in games: its draws fetched from local pages, a typed draw and
// a typed formula with its rate, the calculation's ranking and a stored search.
#include "support/drawPage.h"
#include "support/loopbackServer.h"
#include "support/ninthGame.h"
#include "support/ui_mainWindowFixture.h"
#include "support/ui_searchStep.h"

#include "app/session.h"
#include "formulas/formulaStore.h"
#include "platform/widgets/flexGrid.h"
#include "ui/results/frmErrarrLei.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

using ninth_game_window = MainWindowFixture;

} // namespace

TEST_F(ninth_game_window, UpdateTypeVerifyCalculateSearchAndStore) {
    LoopbackServer server;
    ASSERT_TRUE(server.ok());
    useGame(ninthProfile());
    server.serve(ninthTarget(2016),
                 LoopbackServer::Response::page(drawPage(yearDraws(2016, 1, 40, ninthProfile()), 2)));
    server.serve(ninthTarget(2017),
                 LoopbackServer::Response::page(drawPage(yearDraws(2017, 1, 5, ninthProfile()), 2)));
    frmMain& w = openAndUpdate(2017, server.address());
    ASSERT_EQ(storedIssues().size(), 45);
    EXPECT_EQ(historyGrid()->rows(), 46);
    auto* issue = control<QLineEdit>(QStringLiteral("Text1"));
    ASSERT_EQ(issue->text(), QStringLiteral("2017006"));

    // Two characters a box; the last box stores the draw under the proposed issue.
    typeDraw(QStringLiteral("2017-02-20"), QStringLiteral("03071926330411"));
    ASSERT_EQ(storedIssues().last(), QStringLiteral("2017006"));
    const History& history = w.session().historyByIssue();
    EXPECT_EQ(history.value(history.count() - 1, QStringLiteral("QHZ")), 3 + 7 + 19 + 26 + 33);
    EXPECT_EQ(history.value(history.count() - 1, QStringLiteral("QKD")), 33 - 3);

    // The word table turns the typed text into the game's columns; the
    // formula is verified at once.
    typeFormula(QStringLiteral("[前区杀]前一码+前和+3"));
    expectTypedKillFormula(QStringLiteral("Gongshi1"), QStringLiteral("L1A+QHZ+3"));
    const FormulaStore tables(w.session().formulaDb().db(), game());

    // The newest draw's value names front ball ((3 + 88 + 3 - 1) Mod 35) + 1 = 24.
    const frmErrarrLei* ranking = openRanking();
    const std::vector<int>& kills = w.session().voteTallies().at(w.session().kind().position).err;
    EXPECT_EQ(kills.at(24), 1);
    ASSERT_NE(ranking, nullptr);
    EXPECT_TRUE(ranksNumbers(*ranking, 35)) << "one row per front number";

    expectSearchStored(w, control<QPushButton>(QStringLiteral("Command22")), dialogs());
    EXPECT_GT(tables.count(QStringLiteral("Gongshi1")), 1);
}
