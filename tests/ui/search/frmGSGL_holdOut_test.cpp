// The search window's hold-out: the setting kept with the search's settings,
// a hold-out the history cannot give refused before anything runs, the
// draws a run judges on said as it starts, and the line of the finds' means
// under the list at the end of a run and in the store's closing message,
// shown whole; a history without draws starts nothing.
#include "ui/search/frmGSGL.h"

#include "app/session.h"
#include "platform/settings.h"
#include "search/searchSession.h"
#include "support/ui_searchWindowFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

class search_window_holdout : public SearchWindowFixture {
protected:
    QLineEdit* holdOut() { return in<QLineEdit>("txtLiuchu"); }
    QLabel* summary() { return in<QLabel>("lblPingjun"); }
    QString stored() { return SettingsStore(game().settingsApp).text("SSSZ", "Liuchu", "-"); }
    // Whether `label` shows its text whole once the window is laid out anew:
    // every wrapped line within it, and it within the window.
    static bool whole(const QLabel* label) {
        QApplication::processEvents();
        const QRect inWindow(label->mapTo(label->window(), QPoint(0, 0)), label->size());
        return label->isVisible() && label->heightForWidth(label->width()) <= label->height() &&
               label->window()->rect().contains(inWindow);
    }
};

} // namespace

TEST_F(search_window_holdout, ARunOnTheEarlierDrawsEndsWithItsMeansBesideChance) {
    useProgram("tarvik");
    seedDraws("2016001", 320);
    openWindow();
    frmGSGL& w = openSearch();
    EXPECT_EQ(holdOut()->text(), "0") << "nothing held out until the user says so";
    EXPECT_TRUE(summary()->text().isEmpty());
    openBounds();
    holdOut()->setText("10");
    runUntilFound(4);
    ASSERT_EQ(w.List1->count(), 4);
    EXPECT_EQ(stored(), "10");
    EXPECT_EQ(window().session().search().holdOut(), 10);
    const QString line = summary()->text();
    // The look-back of 300 ends 10 draws before the newest: 301 draws.
    EXPECT_TRUE(line.startsWith("搜索的 301 期平均 ")) << line.toStdString();
    EXPECT_TRUE(line.contains("留出的 10 期平均 ")) << line.toStdString();
    EXPECT_TRUE(line.endsWith("基准 90.0%")) << line.toStdString();
    EXPECT_EQ(line, window().session().search().foundSummary());
    EXPECT_TRUE(whole(summary()));

    dialogs().answer(dlg::Answer::OK);
    click(w.Command3);
    ASSERT_FALSE(dialogs().prompts().empty());
    EXPECT_TRUE(dialogs().prompts().back().text.endsWith("\n存入的公式" + line))
        << dialogs().prompts().back().text.toStdString();
    EXPECT_EQ(summary()->text(), line) << "the line stays once the finds are stored";

    // The next opening shows the hold-out stored.
    m_search.reset();
    openSearch();
    EXPECT_EQ(holdOut()->text(), "10");
}

// 240 draws under the look-back of 300 leave all but 30 to hold out; more,
// or a text that is no whole number, is refused with a message before the
// run or the plan starts, and the stored hold-out stays. A run holding out
// 30 judges on the 210 draws before them, and says so.
TEST_F(search_window_holdout, AHoldOutTheHistoryCannotGiveStartsNothing) {
    useProgram("tarvik");
    seedDraws("2016001", 240);
    SettingsStore(game().settingsApp).setText("SSSZ", "Liuchu", "5");
    openWindow();
    frmGSGL& w = openSearch();
    ASSERT_EQ(holdOut()->text(), "5");
    openBounds();
    for (const char* text : {"211", "-1", "2.5", "abc"}) {
        for (QPushButton* start : {w.Command1, w.Command5}) {
            const size_t asked = dialogs().prompts().size();
            holdOut()->setText(text);
            click(start);
            ASSERT_EQ(dialogs().prompts().size(), asked + 1) << text;
            EXPECT_EQ(dialogs().prompts().back().text,
                      "留出最近的期数应是 0 到 210 之间的整数（开奖记录的期数减去搜索至少要用的 30 期）。");
            EXPECT_FALSE(w.Timer1.isActive() || w.Timer2.isActive()) << text;
            EXPECT_EQ(stored(), "5") << text;
        }
    }
    holdOut()->setText("30");
    w.Check1->setChecked(true);
    w.Text1[15]->setText("1");
    click(w.Command1);
    // As the run starts, unless a quick run has already told its finds.
    EXPECT_TRUE(summary()->text() == "按 210 期挑选公式，留出最近 30 期" ||
                summary()->text().startsWith("搜索的 210 期平均 "))
        << summary()->text().toStdString();
    waitWhile(w.Timer1);
    EXPECT_EQ(stored(), "30");
    EXPECT_TRUE(summary()->text().startsWith("搜索的 210 期平均 ")) << summary()->text().toStdString();
    EXPECT_TRUE(summary()->text().contains("留出的 30 期平均 ")) << summary()->text().toStdString();
}

// Too few draws leave nothing to hold out: the message names the setting.
TEST_F(search_window_holdout, TooFewDrawsToHoldOutAny) {
    useProgram("tarvik");
    seedDraws("2016001", 25);
    openWindow();
    frmGSGL& w = openSearch();
    openBounds();
    holdOut()->setText("1");
    click(w.Command1);
    ASSERT_FALSE(dialogs().prompts().empty());
    EXPECT_EQ(dialogs().prompts().back().text,
              "开奖记录只有 25 期，不足 31 期，无法留出最近的期。请把留出最近的期数设为 0。");
    EXPECT_FALSE(w.Timer1.isActive());
}

// Over a history without draws no run, plan or tuning starts: each says so.
TEST_F(search_window_holdout, NoDrawsStartNothing) {
    useProgram("tarvik");
    openWindow();
    frmGSGL& w = openSearch();
    openBounds();
    for (QPushButton* start : {w.Command1, w.Command5, w.Command11, w.Command12}) {
        const size_t asked = dialogs().prompts().size();
        click(start);
        ASSERT_EQ(dialogs().prompts().size(), asked + 1);
        EXPECT_EQ(dialogs().prompts().back().text, "还没有开奖号码");
        EXPECT_FALSE(w.Timer1.isActive() || w.Timer2.isActive() || w.Timer3.isActive());
    }
    EXPECT_EQ(window().session().search().testedCount(), 0);
}
