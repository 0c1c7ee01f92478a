// The checks of a typed draw and the all-or-nothing append to the history
// table, read back through the in-memory history.
#include "games/registry.h"
#include "history/history.h"
#include "history/entry.h"
#include "support/tempProgram.h"
#include "support/testHistory.h"

#include "platform/database.h"

#include <gtest/gtest.h>

namespace {

// A typed draw that is refused, the box it names and a word of its message.
struct RefusedDraw {
    // Issue and date are kept as typed text, so a case can hold something that is no valid issue
    // or date.
    QString issue, date;
    QStringList boxes;
    // Digit boxes count from 1; 0 stands for the issue box and -1 for the date box.
    int box;
    // A part of the message is enough, so its remaining wording may change without touching the
    // cases.
    QString mentions;
};

// The array is taken by reference so that N is deduced and the loop covers the whole table; a
// plain pointer would lose the length.
template <size_t N>
void expectRefused(const GameProfile& p, const History& history, const RefusedDraw (&cases)[N]) {
    for (const auto& c : cases) {
        SCOPED_TRACE((c.issue + " " + c.date + " " + c.boxes.join(',')).toStdString());
        const auto problem = checkTypedDraw(p, c.issue, c.date, c.boxes, history);
        // problem is dereferenced below, so an accepted draw has to stop the helper here. The
        // cases after it are then not run.
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->box, c.box);
        EXPECT_TRUE(problem->message.contains(c.mentions)) << problem->message.toStdString();
    }
}

// p is declared before program because program is built from it.
class EntryTest : public ::testing::Test {
protected:
    const GameProfile& p = tarvikProfile();
    TempProgram program{p};

    // Reads the database afresh on each call, so a test sees what was really stored and not an
    // earlier History object.
    History load() {
        QString error;
        History h = History::load(program.db(), p).value();
        return h;
    }
};

TEST_F(EntryTest, RefusedDrawsNameTheirBox) {
    // Puts 2016122 into the table, so that the case repeating this issue has something to collide
    // with.
    ASSERT_TRUE(appendTestDraws(program.db(), p, {{{1, 1, 1, 1, 1, 1, 1}, "2016122", QDate(2016, 10, 18)}}));
    const History history = load();
    const QStringList digits{"1", "2", "3", "4", "5", "6", "7"};
    // Changes one box in a copy of the valid digits. Boxes count from 1, the list from 0, hence
    // box - 1.
    auto with = [&](int box, const QString& text) {
        QStringList b = digits;
        b[box - 1] = text;
        return b;
    };
    // Each case spoils one thing, so the reported box can have one cause. With six boxes instead
    // of seven the missing one is named, box 7. 2016-02-30 has the right form but is no day of the
    // calendar.
    const RefusedDraw cases[] = {
        {"2016123", "2016-10-18", with(3, ""), 3, "第三位"},
        {"2016123", "2016-10-18", with(2, "x"), 2, "第二位"},
        {"2016123", "2016-10-18", with(7, "12"), 7, "第七位"},
        {"2016123", "2016-10-18", digits.mid(0, 6), 7, "第7个"},
        {"17001", "2016-10-18", digits, 0, "七位数字"},
        {"2016122", "2016-10-18", digits, 0, "2016122"},
        {"2016123", "2016-02-30", digits, -1, "日期无效"},
        {"2016123", "", digits, -1, "日期无效"},
    };
    expectRefused(p, history, cases);
    // An empty result means the draw is accepted. The date is written with slashes here, which the
    // entry takes as well as dashes.
    EXPECT_FALSE(checkTypedDraw(p, QStringLiteral("2016123"), QStringLiteral("2016/10/18"), digits, history));
}

// One issue form in both of Kosmar's games: the short form is refused with
// the form to type.
TEST(EntryCheck, KosmarRefusesTheShortIssue) {
    const GameProfile& k = kosmarProfile();
    for (const char* issue : {"16001", "2016000", "201600a"}) {
        SCOPED_TRACE(issue);
        // The history is empty, so a refusal of the issue cannot come from a duplicate.
        const auto problem = checkTypedDraw(k, QString::fromLatin1(issue), QStringLiteral("2016-01-01"),
                                            {"0", "5", "5"}, History(k));
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->box, 0);
        EXPECT_TRUE(problem->message.contains(QStringLiteral("2016001"))) << problem->message.toStdString();
    }
}

TEST(EntryCheck, KosmarBoxIsNamedByItsPosition) {
    const GameProfile& k = kosmarProfile();
    const auto problem = checkTypedDraw(k, QStringLiteral("2016001"), QStringLiteral("2016-01-01"),
                                        {"1", "", "3"}, History(k));
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->box, 2);
    // A three-digit game names its second box as the tens place, where Tarvik's messages count the
    // position.
    EXPECT_TRUE(problem->message.contains(QStringLiteral("十位"))) << problem->message.toStdString();
}

// The entry's form decides what a box may hold and whether a date is asked
// for, the kinds what numbers a position holds: here two characters a box,
// numbers 1 to 35 and no date box.
TEST(EntryCheck, FormGivesTheBoxWidthTheRangeAndTheDateBox) {
    // A copy, so the changes below do not reach the profile other tests use.
    GameProfile k = kosmarProfile();
    k.procedures.entry = {2, false};
    for (KindSpec& kind : k.kinds)
        for (TestedSet& set : kind.tested)
            set.range = {1, 35};
    const History history(k);
    // Both 01 and a bare 7 are accepted, as is the top number 35. The empty date passes because
    // the form has no date box.
    EXPECT_FALSE(checkTypedDraw(k, QStringLiteral("2016001"), QString(), {"01", "35", "7"}, history));
    // 00 lies below the range and 36 above it. 003 would be 3, but is three characters in a box
    // for two, and 2x is no number.
    const struct {
        QStringList boxes;
        int box;
    } refused[] = {
        {{"00", "02", "03"}, 1}, {{"01", "36", "03"}, 2}, {{"01", "02", "003"}, 3}, {{"01", "2x", "03"}, 2}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.boxes.join(',').toStdString());
        const auto problem = checkTypedDraw(k, QStringLiteral("2016001"), QString(), c.boxes, history);
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->box, c.box);
        EXPECT_TRUE(problem->message.contains(QStringLiteral("1到35"))) << problem->message.toStdString();
    }
}

TEST_F(EntryTest, AppendedDrawsLoadInIssueOrder) {
    // b is derived first, a after it, and they are stored out of issue order.
    const std::vector<StoredDraw> derived =
        deriveDraws(p, {{{9, 8, 7, 6, 5, 4, 3}, "2016124", QDate(2016, 10, 18)},
                        {{1, 2, 3, 4, 5, 6, 7}, "2016123", QDate(2016, 10, 18)}});
    const StoredDraw& b = derived[0];
    const StoredDraw& a = derived[1];
    // The later issue 2016124 goes in first, so the ascending order expected below cannot come
    // from the order of storing.
    const Expected<> stored = appendDraws(program.db(), p, {b, a});
    ASSERT_TRUE(stored) << stored.error().toStdString();

    const History h = load();
    ASSERT_EQ(h.count(), 2);
    EXPECT_EQ(h.issues(), (QStringList{"2016123", "2016124"}));
    EXPECT_EQ(h.lastDraw(), (std::vector<int>{9, 8, 7, 6, 5, 4, 3}));
    const int l7j = h.column(QStringLiteral("l7j"));
    ASSERT_GE(l7j, 0);
    // L7J is 2 to the power of the last digit: 2016123 ends in 7 and gives 128, 2016124 ends in 3
    // and gives 8. The values follow issue order, like the rows.
    EXPECT_EQ(h.values(l7j), (std::vector<int>{128, 8}));
    EXPECT_EQ(h.value(0, QStringLiteral("LS")), -2);
    EXPECT_EQ(h.value(1, QStringLiteral("L7H")), 1);
    // The serial is the last three digits of the issue 2016124.
    EXPECT_EQ(h.value(1, QStringLiteral("SQH")), 124);
    // Every stored column reads back as derived.
    for (int c = 0; c < int(a.values.size()); ++c)
        EXPECT_EQ(h.values(c)[0], a.values[size_t(c)]) << h.columnNames()[c].toStdString();
}

TEST_F(EntryTest, DuplicateIssueStoresNothing) {
    ASSERT_TRUE(appendTestDraws(program.db(), p, {{{1, 1, 1, 1, 1, 1, 1}, "2016100", QDate(2016, 10, 18)}}));
    // In both cases the valid 2016101 comes before the duplicate, so an append that stopped
    // halfway would leave it in the table. The second case repeats an issue within the batch
    // itself, where comparing with stored rows alone would find nothing.
    const struct {
        const char* name;
        std::vector<const char*> issues;
        const char* duplicate;
    } cases[] = {
        {"already stored", {"2016101", "2016100", "2016102"}, "2016100"},
        {"twice in the batch", {"2016101", "2016102", "2016101"}, "2016101"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TestDraw> draws;
        for (const char* issue : c.issues)
            draws.push_back({{2, 2, 2, 2, 2, 2, 2}, QString::fromLatin1(issue), QDate(2016, 10, 18)});
        const Expected<> stored = appendDraws(program.db(), p, deriveDraws(p, draws));
        // error() is read next and needs a failed result, so a successful append ends the test
        // here.
        ASSERT_FALSE(stored);
        const QString& error = stored.error();
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.duplicate))) << error.toStdString();
        // The table is loaded again, and the one issue stored beforehand must be all it holds.
        EXPECT_EQ(load().issues(), QStringList{"2016100"});
    }
}

TEST_F(EntryTest, EmptyHistoryHasZeroLastDraw) {
    const History h = load();
    EXPECT_EQ(h.count(), 0);
    // With no rows there is still one value for each of Tarvik's seven positions, all 0.
    EXPECT_EQ(h.lastDraw(), std::vector<int>(7, 0));
}

} // namespace

namespace {

// Varnel's checks: each zone's range, no number twice in a zone (the same
// number in both zones is fine), the issue's form and a stored issue.
TEST(EntryCheck, VarnelZones) {
    const GameProfile& v = varnelProfile();
    TempProgram program{v};
    ASSERT_TRUE(
        appendTestDraws(program.db(), v, {{{7, 12, 19, 25, 33, 4, 9}, "2015154", QDate(2016, 4, 29)}}));
    const History history = History::load(program.db(), v).value();
    // The first five boxes are the front zone, 1 to 35, and the last two the back zone, 1 to 12.
    const QStringList good{"03", "07", "19", "26", "33", "04", "11"};
    EXPECT_FALSE(checkTypedDraw(v, "2016001", "2016-04-30", good, history));
    // 3 and 7 stand in both zones and are typed without leading zeros; neither is a reason to
    // refuse.
    EXPECT_FALSE(checkTypedDraw(v, "2016001", "2016-04-30", {"3", "7", "19", "26", "33", "3", "7"}, history));
    // A repeated number is reported at its second box, and the message names the first: 19 in
    // boxes 2 and 3 gives box 3 and mentions the second. 4 and 04 clash as well, since numbers are
    // compared and not texts. 13 would do in the front zone but exceeds the back zone's 12.
    const RefusedDraw cases[] = {
        {"2016001", "2016-04-30", {"03", "07", "", "26", "33", "04", "11"}, 3, "1到35"},
        {"2016001", "2016-04-30", {"03", "36", "19", "26", "33", "04", "11"}, 2, "1到35"},
        {"2016001", "2016-04-30", {"03", "07", "19", "26", "33", "04", "13"}, 7, "1到12"},
        {"2016001", "2016-04-30", {"03", "19", "19", "26", "33", "04", "11"}, 3, "第2个"},
        {"2016001", "2016-04-30", {"03", "07", "19", "26", "33", "4", "04"}, 7, "第6个"},
        {"16001", "2016-04-30", good, 0, "2016001"},
        {"2015154", "2016-04-30", good, 0, "2015154"},
        {"2016001", "2016-02-30", good, -1, "日期无效"},
    };
    expectRefused(v, history, cases);
}

} // namespace
