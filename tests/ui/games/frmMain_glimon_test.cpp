// Glimon's main window: its start without settings on 第五组选, a draw typed
// two digits a box, the refused draws, the kind choice by position and play
// with its bold blue columns, and the parameter window on the typed draw.
#include "support/ui_mainWindowFixture.h"

#include "app/session.h"
#include "games/registry.h"
#include "platform/widgets/flexGrid.h"
#include "ui/main/frmShuoming.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Drives the main window through its control names with the glimon profile in use, and checks the
// outcome in the controls, the session, the stored issues and the prompts. The profile is set
// before each test body, and draws are seeded before the window opens, because the proposed issue
// and the draw rows come from what is stored. From then on a test types or clicks as a player
// would. A draw typed into the boxes is stored without a further button, so the issue and date
// have to be in place before the last box is filled.
constexpr int kBlue = 0xFF0000;

class glimon_window : public MainWindowFixture {
protected:
    void SetUp() override { useGame(glimonProfile()); }
    QRadioButton* radio(const QString& name) { return control<QRadioButton>(name); }
    QStringList boxTexts() {
        QStringList texts;
        for (int i = 1; i <= 5; ++i)
            texts << box(i)->text();
        return texts;
    }
    // The position columns lit bold blue in every draw row.
    std::vector<int> litColumns() {
        // A column counts only when all its draw rows are both bold and blue; row 0 is the
        // heading. With no draw rows the inner loop never runs and all five columns would count as
        // lit, so callers seed draws first.
        std::vector<int> lit;
        FlexGrid* grid = historyGrid();
        for (int c = 1; c <= 5; ++c) {
            bool on = true;
            for (int r = 1; r < grid->rows(); ++r)
                on = on && grid->cellFontBold(r, c) && grid->cellForeColor(r, c) == kBlue;
            if (on) lit.push_back(c);
        }
        return lit;
    }
    // The newest draw takes the issue given, so a test decides which issue the window proposes
    // next.
    void openAfter(const char* issue) {
        seedDraw(QStringLiteral("2016122"), {1, 2, 3, 4, 5}, QDate(2016, 5, 29));
        seedDraw(QString::fromLatin1(issue), {6, 1, 9, 14, 15}, QDate(2016, 5, 30));
        openWindow();
    }
};

TEST_F(glimon_window, StartsOnTheFifthGroupKindWithoutSettings) {
    frmMain& w = openWindow();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("华东15选5Quantilo"));
    EXPECT_TRUE(radio(QStringLiteral("Option6(1)"))->isChecked());
    EXPECT_FALSE(radio(QStringLiteral("Option6(0)"))->isChecked());
    EXPECT_EQ(w.session().settings().updateYears, 3);
    EXPECT_EQ(w.session().kind().table, QStringLiteral("Gongshi5G"));
    EXPECT_EQ(w.session().kind().caption, QStringLiteral("第五组选"));
    EXPECT_TRUE(radio(QStringLiteral("optXing(5)"))->isChecked());
    EXPECT_TRUE(radio(QStringLiteral("opTDG(1)"))->isChecked());
    // The fifth position allows the second play; the first position disables this same button.
    EXPECT_TRUE(radio(QStringLiteral("opTDG(1)"))->isEnabled());
    // Without a stored draw both issue boxes show the form an issue takes.
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("Text1"))->text(), QStringLiteral("2007001"));
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("Text3"))->text(), QStringLiteral("2007001"));
    EXPECT_EQ(control<QPushButton>(QStringLiteral("Command21"))->text(),
              QStringLiteral("开奖历史号在线更新(&O)"));
    EXPECT_TRUE(dialogs().prompts().empty());
    // The restore keeps six years, though a start without settings keeps three.
    control<QAction>(QStringLiteral("meuHfmr"))->trigger();
    EXPECT_EQ(readSetting(QStringLiteral("IniSerchDay")), QStringLiteral("6"));
}

TEST_F(glimon_window, TypedDrawIsStoredTwoDigitsABox) {
    openAfter("2016123");
    // The proposal is the newest stored issue plus one: 2016123 gives 2016124.
    ASSERT_EQ(edit("Text1")->text(), QStringLiteral("2016124"));
    edit("Text4")->setText(QStringLiteral("2016-05-31"));
    const int rowsBefore = historyGrid()->rows();
    focus(box(1));
    // Eight of the nine digits fill the boxes 02, 03, 05 and 07, each full box passing the focus
    // on. The ninth leaves a lone 1 in box 5, so nothing may be stored yet.
    typeText(QStringLiteral("020305071"));
    EXPECT_EQ(focused(), box(5));
    EXPECT_EQ(storedIssues().size(), 2);
    // The second digit makes 11 in the last box, and that alone stores the draw.
    typeText(QStringLiteral("1"));

    EXPECT_TRUE(dialogs().prompts().empty());
    ASSERT_EQ(storedIssues().last(), QStringLiteral("2016124"));
    const History& h = window().session().historyByIssue();
    // L1L is the sum 2+3+5+7+11 = 28. L5K, L1O and L2O hold the serials before, of and after issue
    // 2016124, and L5O, L4O and L3O its year, month and day. The draw is at index 2, after the two
    // seeded ones.
    const std::vector<std::pair<const char*, int>> expected{{"L1A", 2},    {"L5A", 11},  {"L1L", 28},
                                                            {"L5K", 123},  {"L1O", 124}, {"L2O", 125},
                                                            {"L5O", 2016}, {"L4O", 5},   {"L3O", 31}};
    for (const auto& [name, value] : expected)
        EXPECT_EQ(h.value(2, QString::fromLatin1(name)), value) << name;
    EXPECT_EQ(historyGrid()->rows(), rowsBefore + 1);
    EXPECT_EQ(edit("Text1")->text(), QStringLiteral("2016125"));
    // The proposed date moves on by one day, here across the end of May.
    EXPECT_EQ(edit("Text4")->text(), QStringLiteral("2016-06-01"));
    EXPECT_EQ(focused(), box(1));
    EXPECT_EQ(boxTexts(), QStringList(5, QString()));

    frmShuoming* card = frmShuoming::showFor(game(), window().session().historyByIssue(), &window());
    FlexGrid* grid = card->findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rows(), 41);
    EXPECT_EQ(grid->cols(), 7);
    // The same sum of 28 that L1L holds.
    EXPECT_EQ(grid->textMatrix(23, 6), QStringLiteral("28"));
    EXPECT_EQ(grid->textMatrix(39, 6), QStringLiteral("4"));
}

TEST_F(glimon_window, RefusedDrawStoresNothing) {
    openAfter("2016123");
    // In order: 16 is above the highest number 15, a box holds letters, a box is empty, 05 comes
    // twice, the issue lacks the four-digit year, the issue is already stored, and the date does
    // not exist. Each row is wrong in one point only, so no other check can hide the one meant.
    const struct {
        const char* issue;
        const char* date;
        QStringList boxes;
    } cases[] = {
        {"2016124", "2016-05-31", {"02", "16", "05", "07", "11"}},
        {"2016124", "2016-05-31", {"02", "03", "ab", "07", "11"}},
        {"2016124", "2016-05-31", {"02", "03", "05", "", "11"}},
        {"2016124", "2016-05-31", {"05", "03", "05", "07", "11"}},
        {"16001", "2016-05-31", {"02", "03", "05", "07", "11"}},
        {"2016123", "2016-05-31", {"02", "03", "05", "07", "11"}},
        {"2016124", "2016-02-30", {"02", "03", "05", "07", "11"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.boxes.join(',').toStdString() + " " + c.issue + " " + c.date);
        const size_t promptsBefore = dialogs().prompts().size();
        edit("Text1")->setText(QString::fromLatin1(c.issue));
        edit("Text4")->setText(QString::fromLatin1(c.date));
        completeDraw(c.boxes);
        // Exactly one message per refusal, even though the refused text of the previous case was
        // still in the window.
        ASSERT_EQ(dialogs().prompts().size(), promptsBefore + 1);
        EXPECT_EQ(dialogs().prompts().back().title, QStringLiteral("输入有误"));
        EXPECT_EQ(storedIssues(), (QStringList{"2016122", "2016123"}));
    }
}

TEST_F(glimon_window, NextIssueAfterTheYearsLastSerial) {
    openAfter("2016258");
    // The serial decides the change of year, not the date: the newest draw is dated 30 May 2016,
    // yet 258 is followed by 001 of 2017.
    EXPECT_EQ(edit("Text1")->text(), QStringLiteral("2017001"));
}

TEST_F(glimon_window, KindsByPositionAndPlay) {
    openAfter("2016123");
    // The group kind of position 5 covers all the positions up to it.
    EXPECT_EQ(litColumns(), (std::vector<int>{1, 2, 3, 4, 5}));
    click(radio(QStringLiteral("optXing(1)")));
    EXPECT_EQ(window().session().kind().table, QStringLiteral("Gongshi1D"));
    // Position 1 has no group play, so the choice made at the start falls back to the direct
    // table.
    EXPECT_FALSE(radio(QStringLiteral("opTDG(1)"))->isEnabled());
    EXPECT_EQ(litColumns(), std::vector<int>{1});
    click(radio(QStringLiteral("optXing(3)")));
    // The group play is clicked again because position 1 had switched to the direct one.
    click(radio(QStringLiteral("opTDG(1)")));
    EXPECT_EQ(window().session().kind().table, QStringLiteral("Gongshi3G"));
    EXPECT_EQ(litColumns(), (std::vector<int>{1, 2, 3}));
    click(radio(QStringLiteral("opTDG(0)")));
    EXPECT_EQ(window().session().kind().table, QStringLiteral("Gongshi3D"));
    // The direct play of position 3 lights that position alone, where the group play lit 1 to 3.
    EXPECT_EQ(litColumns(), std::vector<int>{3});
}

} // namespace
