// Oskeln's and Redmira's main work over a fresh program folder, by control
// names: the online update from local pages, a typed draw under the proposed
// issue, a typed formula and its rate, the calculation's ranking and a stored search.
#include "support/drawPage.h"
#include "support/loopbackServer.h"
#include "support/ui_mainWindowFixture.h"
#include "support/ui_searchStep.h"

#include "app/session.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "history/onlineUpdate.h"
#include "platform/widgets/flexGrid.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// Runs one and the same day's work for two games over a local server: fetch three years, type the
// next draw, enter a formula, rank it, then search and store. Each step builds on the one before:
// the typed draw needs the updated history, the tally needs the typed draw as the newest, and the
// search must append behind the typed formula. What differs between the games, the highest number
// and the form of the result pages, is read from the game itself.
class TemaComplete : public MainWindowFixture {
protected:
    void run(const char* program) {
        ASSERT_TRUE(server.ok());
        useProgram(program);
        const int top = game().rangeOfPosition(1).high;
        // A game with a year path gets list pages under that path; otherwise the other page form
        // is served under its own target.
        const bool lists = game().procedures.online->yearPath != nullptr;
        for (int y = 2016; y <= 2018; ++y) {
            // Two full years and 20 draws of 2018: 154 + 154 + 20 = 328, the number the closing
            // message must report.
            const std::vector<PageDraw> draws = ballYearDraws(y, 1, y == 2018 ? 20 : 154, top);
            server.serve(lists ? QStringLiteral("/lottery/draw/list/510?d=%1-01-01").arg(y) : oskelnTarget(y),
                         LoopbackServer::Response::page(lists ? drawListPage(draws) : drawPage(draws, 2)));
        }
        frmMain& w = openAndUpdate(2018, server.address());
        ASSERT_EQ(storedIssues().size(), 154 * 2 + 20);
        EXPECT_EQ(historyGrid()->rows(), 154 * 2 + 21);
        EXPECT_EQ(dialogs().prompts().back().text,
                  QStringLiteral("本次更新新增 328 期历史号码，删除 0 期历史号码。"));
        auto* issue = control<QLineEdit>(QStringLiteral("Text1"));
        ASSERT_EQ(issue->text(), QStringLiteral("2018021"));

        // The date, then eight pairs of digits, 01 to 08; the last is the special.
        typeDraw(QStringLiteral("02-20"), QStringLiteral("0102030405060708"));
        ASSERT_EQ(storedIssues().last(), QStringLiteral("2018021"));
        EXPECT_EQ(issue->text(), QStringLiteral("2018022"));
        EXPECT_EQ(dialogs().prompts().size(), 3u) << "the question, the address and the closing counts only";
        typeFormula(QStringLiteral("[平码杀]平一码+平特和尾+3"));
        FlexGrid* formulas = control<FlexGrid>(QStringLiteral("MSFlexGrid2"));
        ASSERT_EQ(formulas->rows(), 2);
        EXPECT_EQ(formulas->textMatrix(1, 1), QStringLiteral("[平码杀]平一码+平特和尾+3"));
        EXPECT_FALSE(formulas->textMatrix(1, 5).isEmpty());

        openRanking();
        // On the newest draw, 1 + (1 + ... + 8) Mod 10 + 3 = 10.
        const std::vector<int>& kills = w.session().voteTallies().at(w.session().kind().position).err;
        EXPECT_EQ(kills.at(10), 1);

        const FormulaStore tables(w.session().formulaDb().db(), game());
        EXPECT_EQ(tables.allFormulas(QStringLiteral("Gongshi1")).value()[0].gongshi,
                  QStringLiteral("L1A+L6R+3"));
        // Taken before the search, so the check below sees growth and not just the typed formula.
        const int before = tables.count(QStringLiteral("Gongshi1"));
        expectSearchStored(w, control<QPushButton>(QStringLiteral("Command22")), dialogs());
        EXPECT_GT(tables.count(QStringLiteral("Gongshi1")), before);
    }

    LoopbackServer server;
};

using oskeln_complete = TemaComplete;
using redmira_complete = TemaComplete;

} // namespace

TEST_F(oskeln_complete, UpdateTypeCalculateSearchAndStore) {
    run("oskeln");
}

TEST_F(redmira_complete, UpdateTypeCalculateSearchAndStore) {
    run("redmira");
}
