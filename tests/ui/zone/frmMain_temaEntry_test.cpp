// The typed draw of Oskeln and Redmira: two digits a box, the special's
// second digit stores the draw, the date box holds "MM-DD" and moves on two
// days, and every refused draw leaves the history as it was.
#include "support/ui_mainWindowFixture.h"

#include "app/session.h"
#include "games/registry.h"

#include <QLineEdit>

namespace {

// Types draws into the main window of either game and checks what is stored, what the boxes show
// afterwards and where the focus goes. Each test starts from one stored draw, the last of 2015,
// with 2016001 and 12-31 already in the issue and date boxes. A complete draw is stored by its
// last digit alone, without a button. Limits on the numbers come from the game, so the same rows
// serve both.
class tema_entry : public MainWindowFixture, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        useProgram(GetParam());
        seedDraw(QStringLiteral("2015154"), {2, 5, 9, 16, 18, 22, 27, 8}, QDate(2015, 12, 29));
        openWindow();
        text1()->setText(QStringLiteral("2016001"));
        text4()->setText(QStringLiteral("12-31"));
    }
    int top() const { return game().rangeOfPosition(1).high; }
    QLineEdit* text1() { return control<QLineEdit>(QStringLiteral("Text1")); }
    QLineEdit* text4() { return control<QLineEdit>(QStringLiteral("Text4")); }
    QStringList boxTexts() {
        QStringList texts;
        for (int i = 1; i <= 8; ++i)
            texts << box(i)->text();
        return texts;
    }
};

TEST_P(tema_entry, TwoDigitsABoxTheSpecialStoresTheDraw) {
    focus(box(1));
    typeText(QStringLiteral("0"));
    EXPECT_EQ(focused(), box(1));
    typeText(QStringLiteral("7"));
    EXPECT_EQ(box(1)->text(), QStringLiteral("07"));
    EXPECT_EQ(focused(), box(2));
    // Twelve digits fill boxes 2 to 7, two each, and leave the focus in the special's box.
    typeText(QStringLiteral("091011172430"));
    EXPECT_EQ(focused(), box(8));
    typeText(QStringLiteral("0"));
    EXPECT_EQ(storedIssues().size(), 1) << "one digit in the special box completes nothing";
    typeText(QStringLiteral("1"));

    EXPECT_TRUE(dialogs().prompts().empty());
    EXPECT_EQ(storedIssues(), (QStringList{"2015154", "2016001"}));
    const History& h = window().session().historyByIssue();
    ASSERT_EQ(h.count(), 2);
    // L1A, L7A and L8A are typed numbers, L1P and L2P the month and day. L5O to L8O hold the
    // serial before, the draw's own serial, the next one and the year; 2016001 follows 154.
    const std::vector<std::pair<const char*, int>> expected{
        {"L1A", 7}, {"L7A", 30}, {"L8A", 1},    {"L1P", 12}, {"L2P", 31}, {"L5O", 154},
        {"L6O", 1}, {"L7O", 2},  {"L8O", 2016}, {"L1R", 0},  {"L2R", 1}};
    for (const auto& [name, value] : expected)
        EXPECT_EQ(h.value(1, QString::fromLatin1(name)), value) << name;
    // The distance of the first number, 7, from the game's highest.
    EXPECT_EQ(h.value(1, QStringLiteral("L1H")), top() - 7);
    EXPECT_EQ(text1()->text(), QStringLiteral("2016002"));
    // Two days after 12-31, across the end of the year.
    EXPECT_EQ(text4()->text(), QStringLiteral("01-02"));
    EXPECT_EQ(focused(), box(1));
    EXPECT_EQ(boxTexts(), QStringList(8, QString()));
}

TEST_P(tema_entry, DateBoxIsWrittenAsMonthAndDayOnLeaving) {
    // The text is rewritten when the focus leaves the box, so the box must have the focus first.
    focus(text4());
    text4()->setText(QStringLiteral("9-6"));
    focus(text1());
    EXPECT_EQ(text4()->text(), QStringLiteral("09-06"));
    // Set while the focus is elsewhere, so the box has to be entered and left again. The leap day
    // must stay as it is and not turn into 03-01.
    text4()->setText(QStringLiteral("02-29"));
    focus(text4());
    focus(text1());
    EXPECT_EQ(text4()->text(), QStringLiteral("02-29"));
}

TEST_P(tema_entry, RefusedDrawStoresNothing) {
    // The lowest number the game refuses, for the regular boxes and the special alike.
    const QString over = QString::number(top() + 1);
    const QStringList good{"03", "07", "12", "13", "15", "22", "30", "01"};
    auto with = [&](int box, const QString& text) {
        QStringList b = good;
        b[box - 1] = text;
        return b;
    };
    // Each row spoils one thing only. In "regular twice" 07 stands in boxes 2 and 6, and the later
    // box gets the focus.
    const struct {
        const char* name;
        QString issue, date;
        QStringList boxes;
        const char* focus; // the control that gets the focus
    } cases[] = {
        {"empty box", "2016001", "09-06", with(3, QString()), "txtIpt(3)"},
        {"not a digit", "2016001", "09-06", with(4, QStringLiteral("1a")), "txtIpt(4)"},
        {"00", "2016001", "09-06", with(2, QStringLiteral("00")), "txtIpt(2)"},
        {"over the top", "2016001", "09-06", with(5, over), "txtIpt(5)"},
        {"special over the top", "2016001", "09-06", with(8, over), "txtIpt(8)"},
        {"regular twice", "2016001", "09-06", with(6, QStringLiteral("07")), "txtIpt(6)"},
        {"month 13", "2016001", "13-01", good, "Text4"},
        {"02-30", "2016001", "02-30", good, "Text4"},
        {"no date", "2016001", "abc", good, "Text4"},
        {"issue of another form", "16001", "09-06", good, "Text1"},
        {"issue stored", "2015154", "09-06", good, "Text1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Prompts gather over the rows, so each refusal must add exactly one.
        const size_t promptsBefore = dialogs().prompts().size();
        text1()->setText(c.issue);
        text4()->setText(c.date);
        completeDraw(c.boxes);
        ASSERT_EQ(dialogs().prompts().size(), promptsBefore + 1);
        EXPECT_EQ(dialogs().prompts().back().title, QStringLiteral("输入有误"));
        EXPECT_EQ(focused()->objectName(), QString::fromLatin1(c.focus));
        EXPECT_EQ(storedIssues(), QStringList{QStringLiteral("2015154")});
        // A refused date is neither rewritten as MM-DD nor moved on two days.
        EXPECT_EQ(text4()->text(), c.date) << "left as typed";
    }
}

// The game's name becomes the test's suffix, so a failure shows which game it belongs to. Such
// names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Programs, tema_entry, ::testing::Values("oskeln", "redmira"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
