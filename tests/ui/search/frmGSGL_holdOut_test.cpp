// The search window's hold-out: the setting kept with the search's settings,
// a hold-out the history cannot give refused before anything runs, and the
// line of the finds' means under the list at the end of a run and in the
// store's closing message, shown whole.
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
    EXPECT_TRUE(line.startsWith("搜索期内平均 ")) << line.toStdString();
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

// 320 draws under the look-back of 300 leave 19 to hold out; more, or a text
// that is no whole number, is refused with a message before the run or the plan
// starts, and the stored hold-out stays.
TEST_F(search_window_holdout, AHoldOutTheHistoryCannotGiveStartsNothing) {
    useProgram("tarvik");
    seedDraws("2016001", 320);
    SettingsStore(game().settingsApp).setText("SSSZ", "Liuchu", "5");
    openWindow();
    frmGSGL& w = openSearch();
    ASSERT_EQ(holdOut()->text(), "5");
    openBounds();
    for (const char* text : {"20", "-1", "2.5", "abc"}) {
        for (QPushButton* start : {w.Command1, w.Command5}) {
            const size_t asked = dialogs().prompts().size();
            holdOut()->setText(text);
            click(start);
            ASSERT_EQ(dialogs().prompts().size(), asked + 1) << text;
            EXPECT_EQ(dialogs().prompts().back().text,
                      "留出最近的期数应是 0 到 19 之间的整数（开奖记录的期数减去搜索本身需要的期数）。");
            EXPECT_FALSE(w.Timer1.isActive() || w.Timer2.isActive()) << text;
            EXPECT_EQ(stored(), "5") << text;
        }
    }
    holdOut()->setText("19");
    runUntilFound(1);
    EXPECT_EQ(stored(), "19");
    EXPECT_TRUE(summary()->text().contains("留出的 19 期平均 ")) << summary()->text().toStdString();
}
