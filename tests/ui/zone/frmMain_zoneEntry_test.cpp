// Varnel's typed draw: two digits a box, the seventh box's second digit
// stores the draw with its columns, and a refused draw stores nothing.
#include "support/ui_mainWindowFixture.h"

#include "app/session.h"
#include "games/registry.h"
#include "platform/widgets/flexGrid.h"
#include "ui/main/frmMain.h"

#include <QLineEdit>

namespace {

// Types a draw digit by digit into the seven number boxes and checks what is stored and what the
// window shows afterwards. SetUp stores one draw and opens the window over it, then fixes the
// issue and the date, so both tests start from one known draw. The accepted draw is followed into
// the history, its derived columns and the next proposal. The refused ones must leave the store
// and the boxes alone.
class zone_entry : public MainWindowFixture {
protected:
    void SetUp() override {
        useGame(varnelProfile());
        seedDraw(QStringLiteral("2015154"), {7, 12, 19, 25, 33, 4, 9}, QDate(2016, 4, 29));
        openWindow();
        text1()->setText(QStringLiteral("2016001"));
        text4()->setText(QStringLiteral("2016-04-30"));
    }
    QLineEdit* text1() { return control<QLineEdit>(QStringLiteral("Text1")); }
    QLineEdit* text4() { return control<QLineEdit>(QStringLiteral("Text4")); }
};

TEST_F(zone_entry, TypedDrawIsStoredWithItsColumns) {
    const int rowsBefore = historyGrid()->rows();
    focus(box(1));
    typeText(QStringLiteral("03071926330411"));
    EXPECT_TRUE(dialogs().prompts().empty());
    ASSERT_EQ(storedIssues().size(), 2);
    EXPECT_EQ(storedIssues().last(), QStringLiteral("2016001"));
    const History& h = window().session().historyByIssue();
    ASSERT_EQ(h.count(), 2);
    // Some values can be checked by hand: L6P equals the sum of the seven numbers,
    // 3+7+19+26+33+4+11 = 103, L5U, L6U and L7U equal the typed date's year, month and day, and
    // L5M equals the serial of the draw before, 2015154.
    const std::vector<std::pair<const char*, int>> expected{
        {"L1A", 3},  {"L7A", 11},   {"L2M", 73}, {"L4M", 3},  {"L5M", 154}, {"L6M", 1},
        {"L7M", 2},  {"L1N", 16},   {"L6N", 78}, {"L1P", 29}, {"L6P", 103}, {"L3Q", 89},
        {"L5R", 40}, {"L5U", 2016}, {"L6U", 4},  {"L7U", 30}};
    // Row 1 is the typed draw, since rows count from 0 and the seeded draw holds row 0.
    for (const auto& [name, value] : expected)
        EXPECT_EQ(h.value(1, QString::fromLatin1(name)), value) << name;
    EXPECT_EQ(historyGrid()->rows(), rowsBefore + 1);
    EXPECT_EQ(text1()->text(), QStringLiteral("2016002"));
    EXPECT_EQ(text4()->text(), QStringLiteral("2016-05-01"));
    EXPECT_EQ(focused(), box(1));
    EXPECT_EQ(numberBoxTexts(), QStringList(7, QString()));
}

TEST_F(zone_entry, RefusedDrawStoresNothingAndKeepsTheBoxes) {
    // Each case breaks one rule: an empty box, 36 above the front zone's 35, 13 in the back zone,
    // 19 twice, a five-digit issue, an issue already stored, and a date that does not exist.
    const struct {
        const char* issue;
        const char* date;
        QStringList boxes;
    } cases[] = {
        {"2016001", "2016-04-30", {"03", "07", "", "26", "33", "04", "11"}},
        {"2016001", "2016-04-30", {"03", "36", "19", "26", "33", "04", "11"}},
        {"2016001", "2016-04-30", {"03", "07", "19", "26", "33", "04", "13"}},
        {"2016001", "2016-04-30", {"03", "19", "19", "26", "33", "04", "11"}},
        {"16001", "2016-04-30", {"03", "07", "19", "26", "33", "04", "11"}},
        {"2015154", "2016-04-30", {"03", "07", "19", "26", "33", "04", "11"}},
        {"2016001", "2016-02-30", {"03", "07", "19", "26", "33", "04", "11"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.boxes.join(',').toStdString() + " " + c.issue + " " + c.date);
        // Prompts pile up over the cases because the window stays open, so each case counts from
        // its own start.
        const size_t promptsBefore = dialogs().prompts().size();
        text1()->setText(QString::fromLatin1(c.issue));
        text4()->setText(QString::fromLatin1(c.date));
        // Box 7 completes on its second digit.
        completeDraw(c.boxes);
        ASSERT_EQ(dialogs().prompts().size(), promptsBefore + 1);
        EXPECT_EQ(dialogs().prompts().back().title, QStringLiteral("输入有误"));
        EXPECT_EQ(storedIssues(), QStringList{QStringLiteral("2015154")});
        EXPECT_EQ(numberBoxTexts(), c.boxes);
    }
}

} // namespace
