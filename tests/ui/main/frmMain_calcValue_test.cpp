// An unchosen formula's 计算值 through every command that verifies again: a
// typed draw, the online history update and the deletion of the newest draw.
// The ball games keep the value it had, the digit games clear it, each alike
// on every command. The calculation lists its table afresh and empties it in
// every game.
#include "support/drawPage.h"
#include "support/loopbackServer.h"
#include "support/ui_mainWindowFixture.h"
#include "support/ui_mouse.h"

#include "app/session.h"
#include "history/onlineUpdate.h"
#include "platform/widgets/flexGrid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace std::chrono_literals;

namespace {

class calc_value : public MainWindowFixture {
protected:
    FlexGrid* formulaGrid() { return control<FlexGrid>(QStringLiteral("MSFlexGrid2")); }
    // The 计算值 of formula grid row `row`, as shown and as held.
    QString shown(int row) { return formulaGrid()->textMatrix(row, 4); }
    QString held(int row) {
        const Session& s = window().session();
        return s.formulaState().calcValue(s.kind().table, s.killMode(),
                                          window().rowIdx().at(size_t(row - 1)));
    }
    // Position 1's number in the newest draw: what the formula L1A names there.
    QString newestFirst() {
        const std::vector<int>& newest = window().session().prevDraw();
        return newest.empty() ? QString() : QString::number(newest.front());
    }

    LoopbackServer server;
};

TEST_F(calc_value, UnchosenFormulaAlikeOnEveryCommand) {
    ASSERT_TRUE(server.ok());
    const struct {
        const char* program;
        QString (*target)(int year);
        int numberChars;
        QStringList typed; // the draw typed after the stored ones
        bool keeps;
    } cases[] = {
        {"glimon", glimonTarget, 2, {"14", "03", "05", "07", "11"}, true},
        {"varnel", varnelTarget, 2, {"34", "03", "05", "07", "11", "02", "09"}, true},
        {"tarvik", tarvikTarget, 1, {"9", "3", "5", "7", "1", "2", "8"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        useProgram(c.program);
        for (const PageDraw& d : yearDraws(2018, 1, 40, game()))
            seedDraw(d.issue, d.digits, d.date);
        const QString table = game().kindTable(game().startPosition, game().startPlay == 0);
        seedFormula(table, true, QStringLiteral("L1A"));
        seedFormula(table, true, QStringLiteral("L2A"));
        server.serve(c.target(2018),
                     LoopbackServer::Response::page(drawPage(yearDraws(2018, 1, 45, game()), c.numberChars)));
        writeSetting(kResultsAddressKey, server.address());
        frmMain& w = openOnline();
        ASSERT_EQ(w.session().kind().table, table);

        const QString before = shown(1);
        ASSERT_EQ(before, newestFirst());
        clickCell(formulaGrid(), 1, 1);
        ASSERT_FALSE(w.session().formulaState().isSelected(table, w.rowIdx().at(0)));
        const QString unchosen = c.keeps ? before : QString();
        bool moved = false; // a command that recomputed it would have changed it
        auto expectUnchosenValue = [&](const char* after, const QString& expected) {
            SCOPED_TRACE(after);
            EXPECT_EQ(shown(1), expected);
            EXPECT_EQ(held(1), expected);
            EXPECT_EQ(shown(2), QString::number(w.session().prevDraw().at(1))) << "the chosen one follows";
            moved = moved || newestFirst() != before;
        };

        if (auto* date = w.findChild<QLineEdit*>(QStringLiteral("Text4")))
            date->setText(QStringLiteral("2018-02-10"));
        completeDraw(c.typed);
        ASSERT_EQ(storedIssues().size(), 41);
        expectUnchosenValue("a typed draw", unchosen);

        dialogs().answer(dlg::Answer::OK);
        click(control<QPushButton>(QStringLiteral("Command21")));
        ASSERT_EQ(storedIssues().size(), 45);
        expectUnchosenValue("the online update", unchosen);

        click(control<QPushButton>(QStringLiteral("Command3")));
        ASSERT_EQ(storedIssues().size(), 44);
        expectUnchosenValue("the deletion of the newest draw", unchosen);

        click(control<QRadioButton>(QStringLiteral("Option6(1)")));
        click(control<QPushButton>(QStringLiteral("Command23")));
        expectUnchosenValue("the calculation", QString());
        EXPECT_TRUE(moved);
    }
}

} // namespace
