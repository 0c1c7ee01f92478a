// Storing a search's finds: a replace asks first, naming each table and the
// formulas it will lose, "no" leaves everything as it was, and the closing
// message counts per table what was added and what removed.
#include "ui/search/frmGSGL.h"

#include "app/session.h"
#include "formulas/formulaStore.h"
#include "platform/settings.h"
#include "search/searchSession.h"
#include "support/ui_searchWindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

namespace {

class search_window_store : public SearchWindowFixture {
protected:
    int count(const QString& table) {
        return FormulaStore(window().session().formulaDb().db(), game()).count(table);
    }
    // A manual run of the kind of `option` with `play` where the game has
    // plays, kill formulas, until `finds` more than the list held.
    void findIn(int option, int play, int finds) {
        choose(QStringLiteral("optXing(%1)").arg(option));
        if (game().hasPlays()) choose(QStringLiteral("opTDG(%1)").arg(play));
        openBounds();
        const int held = window().session().search().foundCount();
        runUntilFound(held + finds);
        ASSERT_EQ(window().session().search().foundCount(), held + finds);
    }
    // The group kind of `option` (2: 第六位组选, Gongshi2G).
    void findInGroup(int option, int finds) { findIn(option, 1, finds); }
    const dlg::Prompt& last() { return dialogs().prompts().back(); }
    // Tarvik over thirty draws: a plan over 第六位直选 (Gongshi2D, one
    // formula) that replaces at its end, agreed to and paused before its
    // first batch, then a manual run's two finds for 第六位组选 (Gongshi2G,
    // one formula).
    frmGSGL& pausedPlanThenGroupFinds() {
        useProgram("tarvik");
        seedDraws("2016001", 30);
        seedFormula("Gongshi2D", true, "L1A+1");
        seedFormula("Gongshi2G", true, "L2A+2");
        openEveryKindsBounds();
        openWindow();
        frmGSGL& w = openSearch();
        choose("Option4(1)");
        in<QLineEdit>("Text5(2)")->setText("2");
        dialogs().answer(dlg::Answer::Yes);
        {
            // Paused before its first batch: the plan would reach its end
            // while the clicks' events are handled.
            const QSignalBlocker noBatch(&w.Timer2);
            click(w.Command5);
            click(w.Command7);
        }
        EXPECT_FALSE(w.Timer2.isActive());
        EXPECT_TRUE(window().session().search().schemeActive());

        choose("optXing(2)");
        choose("opTDG(1)");
        runUntilFound(window().session().search().foundCount() + 2);
        return w;
    }
    // Every kind's stored bounds let every candidate through.
    void openEveryKindsBounds() {
        SettingsStore s(game().settingsApp);
        for (int section = 0; section < 14; ++section)
            for (int b = 0; b < 10; ++b)
                s.setText(QString::number(section), QString::number(b), kOpenBounds[b]);
    }
};

TEST_F(search_window_store, AReplaceAsksNamingTablesAndCountsAndNoChangesNothing) {
    useProgram("tarvik");
    seedDraws("2016001", 30);
    seedFormula("Gongshi2G", true, "L1A+1");
    seedFormula("Gongshi2G", false, "L2A+2");
    openSearch();
    findInGroup(2, 3);

    dialogs().answer(dlg::Answer::No);
    size_t asked = dialogs().prompts().size();
    click(m_search->Command4);
    ASSERT_EQ(dialogs().prompts().size(), asked + 1) << "the question alone";
    EXPECT_EQ(last().buttons, dlg::Buttons::YesNo);
    EXPECT_EQ(last().defaultAnswer, dlg::Answer::No) << "Enter keeps the formulas";
    EXPECT_EQ(last().title, QStringLiteral("公式更新到数据库"));
    EXPECT_TRUE(last().text.contains(QStringLiteral("第六位组选：将删除 2 条公式")))
        << last().text.toStdString();
    EXPECT_EQ(count("Gongshi2G"), 2);
    EXPECT_EQ(window().session().search().foundCount(), 3) << "the finds wait for a store";

    dialogs().answer(dlg::Answer::Yes);
    asked = dialogs().prompts().size();
    click(m_search->Command4);
    ASSERT_EQ(dialogs().prompts().size(), asked + 2);
    const int stored = count("Gongshi2G");
    EXPECT_GE(stored, 1);
    EXPECT_LE(stored, 3);
    const auto readBack = FormulaStore(window().session().formulaDb().db(), game()).allFormulas("Gongshi2G").value();
    for (const FormulaRecord& r : readBack)
        EXPECT_TRUE(r.bolKill) << "the keep formula went with the replace";
    EXPECT_EQ(last().title, QStringLiteral("追加公式"));
    EXPECT_TRUE(last().text.contains(QStringLiteral("第六位组选：新增 %1 条，删除 2 条").arg(stored)))
        << last().text.toStdString();
}

TEST_F(search_window_store, AnAppendCountsWhatItAddedAndAnEmptyTableIsReplacedWithoutAQuestion) {
    useProgram("tarvik");
    seedDraws("2016001", 30);
    seedFormula("Gongshi2G", false, "L2A+2");
    openSearch();
    findInGroup(3, 2);
    size_t asked = dialogs().prompts().size();
    click(m_search->Command4);
    ASSERT_EQ(dialogs().prompts().size(), asked + 1) << "nothing to lose, nothing asked";
    EXPECT_TRUE(
        last().text.contains(QStringLiteral("第五位组选：新增 %1 条，删除 0 条").arg(count("Gongshi3G"))))
        << last().text.toStdString();

    findInGroup(2, 2);
    asked = dialogs().prompts().size();
    click(m_search->Command3);
    ASSERT_EQ(dialogs().prompts().size(), asked + 1);
    const int added = count("Gongshi2G") - 1;
    EXPECT_GE(added, 1);
    EXPECT_TRUE(last().text.contains(QStringLiteral("第六位组选：新增 %1 条，删除 0 条").arg(added)))
        << last().text.toStdString();
    EXPECT_FALSE(last().text.contains(QStringLiteral("Gongshi3G"))) << "only the tables of this store";
}

// A store that does not fit a table stores nothing at all: the message names
// that kind once by caption and table, the kinds that received nothing with
// it, and keeps the finds listed for another store or the export.
TEST_F(search_window_store, ATableTheFindsDoNotFitNamesItsKindOnceAndTheKindsThatReceivedNothing) {
    useProgram("redmira");
    seedBallDraws("2016001", 30);
    openWindow();
    std::vector<FormulaRecord> held(size_t(kMaxFormulas - 1));
    for (size_t i = 0; i < held.size(); ++i)
        held[i].gongshi = held[i].gongshiCN = QStringLiteral("L1A+%1").arg(i);
    ASSERT_TRUE(FormulaStore(window().session().formulaDb().db(), game()).appendAll("Gongshi1", held));
    frmGSGL& w = openSearch();
    findIn(1, 0, 2);
    findIn(2, 0, 1);
    findIn(3, 0, 1);

    const size_t asked = dialogs().prompts().size();
    click(w.Command3);
    ASSERT_EQ(dialogs().prompts().size(), asked + 1);
    EXPECT_EQ(last().title, QStringLiteral("追加公式"));
    EXPECT_EQ(last().icon, dlg::Icon::Exclamation);
    const QString& text = last().text;
    EXPECT_EQ(text.count(QStringLiteral("平码")), 1) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Gongshi"))) << "a table's name is not the player's";
    EXPECT_TRUE(text.contains(QStringLiteral("平码：现有 32766 条公式，最多 32767 条，放不下找到的 2 条。")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("其余公式表也没有收到公式：特码、平特。")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("找到的公式仍在列表中"))) << text.toStdString();
    EXPECT_EQ(count("Gongshi1"), kMaxFormulas - 1);
    EXPECT_EQ(count("Gongshi2"), 0);
    EXPECT_EQ(count("Gongshi3"), 0);
    EXPECT_EQ(window().session().search().foundCount(), 4);
    EXPECT_EQ(w.List1->count(), 4);
}

// A new plan begins its own list: over finds not stored, such as a failed
// store leaves listed, it asks first, naming them and the run it would end;
// "no" (Enter) starts nothing and the run goes on.
TEST_F(search_window_store, ANewPlanAsksBeforeItDropsTheFindsNotStored) {
    useProgram("tarvik");
    seedDraws("2016001", 30);
    frmGSGL& w = openSearch();
    findIn(1, 0, 2);
    choose("Option4(1)");
    in<QLineEdit>("Text5(1)")->setText("30000");
    const SearchSession& search = window().session().search();
    {
        // A manual run going, held before its first batch.
        const QSignalBlocker noBatch(&w.Timer1);
        click(w.Command1);
        ASSERT_TRUE(w.Timer1.isActive());

        dialogs().answer(dlg::Answer::No);
        const size_t asked = dialogs().prompts().size();
        click(w.Command5);
        ASSERT_EQ(dialogs().prompts().size(), asked + 1);
        EXPECT_EQ(last().title, QStringLiteral("公式搜索"));
        EXPECT_EQ(last().buttons, dlg::Buttons::YesNo);
        EXPECT_EQ(last().defaultAnswer, dlg::Answer::No);
        EXPECT_EQ(last().text,
                  QStringLiteral("公式搜索正在进行，开始新的搜索方案将结束搜索。\n"
                                 "找到的 2 条公式还没有存入数据库，开始新的搜索方案后将丢失。\n\n"
                                 "确实要开始新的搜索方案吗？"));
        EXPECT_TRUE(w.Timer1.isActive()) << "the run goes on";
        EXPECT_FALSE(w.Timer2.isActive());
        EXPECT_FALSE(search.schemeActive());
        EXPECT_EQ(search.foundCount(), 2);

        dialogs().answer(dlg::Answer::Yes);
        const QSignalBlocker noPlanBatch(&w.Timer2);
        click(w.Command5);
        EXPECT_EQ(dialogs().prompts().size(), asked + 2);
    }
    EXPECT_FALSE(w.Timer1.isActive());
    EXPECT_TRUE(w.Timer2.isActive());
    EXPECT_TRUE(search.schemeActive());
    EXPECT_EQ(search.foundCount(), 0) << "the plan's own list";
}

TEST_F(search_window_store, APlanThatReplacesAtItsEndAsksAtItsStart) {
    useProgram("tarvik");
    seedDraws("2016001", 30);
    seedFormula("Gongshi2D", true, "L1A+1");
    openEveryKindsBounds();
    openWindow();
    frmGSGL& w = openSearch();
    choose("Option4(1)");
    ASSERT_TRUE(w.chkAutApd[1]->isChecked());
    in<QLineEdit>("Text5(2)")->setText("2");

    dialogs().answer(dlg::Answer::No);
    size_t asked = dialogs().prompts().size();
    click(w.Command5);
    ASSERT_EQ(dialogs().prompts().size(), asked + 1);
    EXPECT_EQ(last().buttons, dlg::Buttons::YesNo);
    EXPECT_EQ(last().defaultAnswer, dlg::Answer::No) << "Enter keeps the formulas";
    EXPECT_TRUE(last().text.contains(QStringLiteral("第六位直选：将删除 1 条公式")))
        << last().text.toStdString();
    EXPECT_FALSE(w.Timer2.isActive()) << "no plan started";
    EXPECT_FALSE(window().session().search().schemeActive());

    dialogs().answer(dlg::Answer::Yes);
    asked = dialogs().prompts().size();
    {
        // A plan this small can end within its first batch; held back until
        // the click has been seen to start it.
        const QSignalBlocker noPlanBatch(&w.Timer2);
        click(w.Command5);
        EXPECT_TRUE(w.Timer2.isActive());
    }
    waitWhile(w.Timer2);
    ASSERT_FALSE(w.Timer2.isActive());
    ASSERT_EQ(dialogs().prompts().size(), asked + 2) << "asked once, at the start";
    const int stored = count("Gongshi2D");
    EXPECT_TRUE(last().text.contains(QStringLiteral("第六位直选：新增 %1 条，删除 1 条").arg(stored)))
        << last().text.toStdString();
}

// What the user agreed to at the plan's start covers the plan's tables only:
// finds a manual run added while the plan was paused are asked about at its
// end, and "no" keeps every table as it was.
TEST_F(search_window_store, APlanAsksAtItsEndAboutATableAPausedRunAdded) {
    frmGSGL& w = pausedPlanThenGroupFinds();
    ASSERT_FALSE(HasFailure());

    dialogs().answer(dlg::Answer::No);
    const size_t asked = dialogs().prompts().size();
    click(w.Command6);
    waitWhile(w.Timer2);
    ASSERT_FALSE(w.Timer2.isActive());
    ASSERT_EQ(dialogs().prompts().size(), asked + 1);
    EXPECT_EQ(last().buttons, dlg::Buttons::YesNo);
    EXPECT_TRUE(last().text.contains(QStringLiteral("第六位组选：将删除 1 条公式")))
        << last().text.toStdString();
    EXPECT_FALSE(last().text.contains(QStringLiteral("第六位直选"))) << "agreed at the start";
    EXPECT_EQ(count("Gongshi2G"), 1);
    EXPECT_EQ(count("Gongshi2D"), 1);
}

// A manual replace refused while the plan is paused changes no table, so
// the plan's end still holds what was agreed at its start.
TEST_F(search_window_store, ARefusedReplaceKeepsThePlansAgreement) {
    frmGSGL& w = pausedPlanThenGroupFinds();
    ASSERT_FALSE(HasFailure());

    dialogs().answer(dlg::Answer::No);
    size_t asked = dialogs().prompts().size();
    click(w.Command4);
    ASSERT_EQ(dialogs().prompts().size(), asked + 1);
    EXPECT_TRUE(last().text.contains(QStringLiteral("第六位组选"))) << last().text.toStdString();
    EXPECT_EQ(count("Gongshi2G"), 1);

    asked = dialogs().prompts().size();
    click(w.Command6);
    waitWhile(w.Timer2);
    ASSERT_FALSE(w.Timer2.isActive());
    ASSERT_EQ(dialogs().prompts().size(), asked + 1);
    EXPECT_TRUE(last().text.contains(QStringLiteral("第六位组选：将删除 1 条公式")))
        << last().text.toStdString();
    EXPECT_FALSE(last().text.contains(QStringLiteral("第六位直选"))) << "agreed at the start";
    EXPECT_EQ(count("Gongshi2D"), 1);
}

} // namespace
