// The votes beside chance as the user sees them: the per-issue vote list's
// window ends with the line of its voted numbers against the draws that
// followed, and a past issue's ranking with the line against that issue's
// draw, under the grids and whole, beside the box of how many numbers it
// takes; a ranking of the next draw has none.
#include "support/ui_mainWindowFixture.h"
#include "support/ui_mouse.h"

#include "app/session.h"
#include "games/registry.h"
#include "history/history.h"
#include "platform/widgets/flexGrid.h"
#include "results/pastList.h"
#include "results/voteChance.h"
#include "ui/history/frmLslb.h"
#include "ui/results/errarrPage.h"
#include "ui/results/frmErrarr.h"
#include "ui/results/frmErrarrLei.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>

namespace {

class vote_chance_window : public MainWindowFixture {
protected:
    void clickOption(const QString& name) { click(control<QRadioButton>(name)); }
    // The line under a ranking page's grids, or the list's, whole and below `grid`.
    static void expectWholeUnder(const QLabel* label, const QWidget* grid) {
        ASSERT_NE(label, nullptr);
        // As the window shows it once laid out anew.
        QApplication::processEvents();
        EXPECT_TRUE(label->isVisible());
        EXPECT_LE(label->heightForWidth(label->width()), label->height()) << "every wrapped line shows";
        const QRect inWindow(label->mapTo(label->window(), QPoint(0, 0)), label->size());
        EXPECT_TRUE(label->window()->rect().contains(inWindow));
        EXPECT_GE(label->mapTo(label->window(), QPoint(0, 0)).y(),
                  grid->mapTo(grid->window(), QPoint(0, grid->height())).y())
            << "the line ends the list";
    }
    // The digits the past issue's draw holds at the positions of `kind`.
    std::vector<int> drawnAt(const KindSpec& kind, int draw) {
        const History& h = window().session().historyByIssue();
        std::vector<int> digits;
        for (int p : kind.positions())
            digits.push_back(h.values(h.column(QStringLiteral("L%1A").arg(p)))[size_t(draw)]);
        return digits;
    }
};

} // namespace

TEST_F(vote_chance_window, PerIssueListEndsWithItsVotesBesideChance) {
    useGame(tarvikProfile());
    seedDraws(QStringLiteral("2016001"), 12);
    seedFormula(QStringLiteral("Gongshi1D"), true, QStringLiteral("L7A"));
    seedFormula(QStringLiteral("Gongshi1D"), true, QStringLiteral("L1A+L2A"));
    openWindow();
    dialogs().answer(dlg::Answer::OK);
    click(control<QPushButton>(QStringLiteral("Command12")));
    auto* list = window().findChild<frmLslb*>();
    ASSERT_NE(list, nullptr);
    auto* line = list->findChild<QLabel*>(QStringLiteral("lblDuizhao"));
    ASSERT_NE(line, nullptr);
    const PastVotes& votes = window().session().pastVotes();
    const PastList past(votes, game(), 7, true);
    const QString expected = pastListChance(past).line();
    EXPECT_TRUE(expected.startsWith(QStringLiteral("按票数最多杀 2 个号"))) << expected.toStdString();
    EXPECT_TRUE(expected.contains(QStringLiteral("：11 期中杀错 "))) << expected.toStdString();
    EXPECT_EQ(line->text(), expected);
    expectWholeUnder(line, list->findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1")));
    // The box beside it: a fifth of the ten digits, up to half; a change
    // tells the line again.
    auto* count = list->findChild<QSpinBox*>(QStringLiteral("txtGeshu"));
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(count->isVisible());
    EXPECT_EQ(count->value(), 2);
    EXPECT_EQ(count->maximum(), 5);
    count->setValue(1);
    EXPECT_EQ(line->text(), pastListChance(past, 1).line());
}

// Two kill formulas naming 5 and 6 ranked for issue 2016003: the first play
// by position on its tab, 第六位组选 in the one-position window, each set
// against the digits the issue drew at its kind's positions.
TEST_F(vote_chance_window, PastIssueRankingEndsWithItsDrawBesideChance) {
    useGame(tarvikProfile());
    seedDraws(QStringLiteral("2016001"), 3);
    for (const char* table : {"Gongshi1D", "Gongshi2G"})
        for (const char* number : {"5", "6"})
            seedFormula(QString::fromLatin1(table), true, QString::fromLatin1(number));
    openWindow();
    clickOption(QStringLiteral("Option6(1)"));
    control<QLineEdit>(QStringLiteral("Text3"))->setText(QStringLiteral("2016003"));
    clickOption(QStringLiteral("Option5(1)"));
    // The numbers killed: 5 and 6, or with one taken 5, the first of the tie.
    const auto lineFor = [&](const KindSpec& kind, int taken = 2) {
        const std::vector<int> digits = drawnAt(kind, 2);
        std::vector<int> distinct = digits;
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        const int failed = int(std::count(distinct.begin(), distinct.end(), 5) +
                               (taken > 1 ? std::count(distinct.begin(), distinct.end(), 6) : 0));
        return QStringLiteral("按票数最多杀 %1 个号：1 期中杀错 %2 次；随机杀 %1 个号平均杀错 %3 次")
            .arg(taken)
            .arg(failed)
            .arg(QString::number(taken * double(distinct.size()) / 10, 'f', 1));
    };

    click(control<QPushButton>(QStringLiteral("Command23")));
    auto* byPosition = window().findChild<frmErrarrLei*>();
    ASSERT_NE(byPosition, nullptr);
    auto* tabLine = byPosition->page(1)->findChild<QLabel*>(QStringLiteral("lblDuizhao(1)"));
    ASSERT_NE(tabLine, nullptr);
    EXPECT_EQ(tabLine->text(), lineFor(*game().kindOf(1, true)));
    expectWholeUnder(tabLine, byPosition->page(1)->numberGrid());
    // A fifth of the ten digits at first, from one to half of them.
    auto* count = byPosition->page(1)->findChild<QSpinBox*>(QStringLiteral("txtGeshu(1)"));
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(count->isVisible());
    EXPECT_EQ(count->value(), 2);
    EXPECT_EQ(count->minimum(), 1);
    EXPECT_EQ(count->maximum(), 5);
    count->setValue(1);
    EXPECT_EQ(tabLine->text(), lineFor(*game().kindOf(1, true), 1));

    clickOption(QStringLiteral("optXing(2)"));
    clickOption(QStringLiteral("opTDG(1)"));
    click(control<QPushButton>(QStringLiteral("Command23")));
    auto* single = window().findChild<frmErrarr*>();
    ASSERT_NE(single, nullptr);
    auto* line = single->page()->findChild<QLabel*>(QStringLiteral("lblDuizhao"));
    ASSERT_NE(line, nullptr);
    const KindSpec& group = *game().kindOf(2, false);
    ASSERT_GT(group.positions().size(), 1u);
    EXPECT_EQ(line->text(), lineFor(group));
    expectWholeUnder(line, single->page()->numberGrid());

    // The next draw has not come: its ranking stands alone.
    clickOption(QStringLiteral("Option5(0)"));
    click(control<QPushButton>(QStringLiteral("Command23")));
    EXPECT_FALSE(line->isVisible());
    EXPECT_FALSE(single->page()->findChild<QSpinBox*>(QStringLiteral("txtGeshu"))->isVisible());
}
