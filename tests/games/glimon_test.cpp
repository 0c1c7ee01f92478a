// Glimon as data: its kinds and catalogue, the columns of a draw, the checks
// of a typed draw, the next issue and the verification of its kinds.
#include "evaluation/columnData.h"
#include "evaluation/formulaCache.h"
#include "evaluation/verify.h"
#include "games/registry.h"
#include "history/history.h"
#include "history/derive.h"
#include "history/entry.h"
#include "history/issue.h"
#include "support/testHistory.h"

#include <gtest/gtest.h>

namespace {

// Checks the data that defines glimon and the shared code that reads it: formula kinds, the
// parameter catalogue, the columns derived from a draw, entry checks, issue numbering and
// verification. Most tests walk a table of cases and compare against values worked out by hand.
// Two helpers carry the longer paths: derive() turns one draw into its columns for lookup by name,
// and holds() verifies one formula over a history of two draws.
const GameProfile& glimon() {
    return glimonProfile();
}

TEST(glimon, KindsTestTheirPositionOrThePositionsUpToIt) {
    const GameProfile& p = glimon();
    // The order counts as well as the names, since the export of all kinds writes its lines in it.
    EXPECT_EQ(p.formulaTables(), (QStringList{"Gongshi1D", "Gongshi2D", "Gongshi3D", "Gongshi4D", "Gongshi5D",
                                              "Gongshi2G", "Gongshi3G", "Gongshi4G", "Gongshi5G"}));
    // Group kinds start at position 2, so asking for one at position 1 yields null and a caller
    // has to allow for that.
    EXPECT_EQ(p.kindOf(1, false), nullptr);
    const struct {
        int option;
        bool direct;
        const char* table;
        const char* caption;
        std::vector<int> positions;
    } cases[] = {
        {1, true, "Gongshi1D", "第一直选", {1}},
        {3, true, "Gongshi3D", "第三直选", {3}},
        {3, false, "Gongshi3G", "第三组选", {1, 2, 3}},
        {5, false, "Gongshi5G", "第五组选", {1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const KindSpec* kind = p.kindOf(c.option, c.direct);
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(kind->table, QString::fromLatin1(c.table));
        EXPECT_EQ(kind->caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(kind->positions(), c.positions);
        EXPECT_EQ(kind->voteRange, (NumberRange{1, 15}));
    }
    // The second argument asks for the direct kind when startPlay is 0. The expected table shows
    // that the game opens on the group kind of position 5.
    EXPECT_EQ(p.kindTable(p.startPosition, p.startPlay == 0), QStringLiteral("Gongshi5G"));
    EXPECT_EQ(p.tallyRange(), (NumberRange{1, 15}));
    // Compares addresses: the lookup by name must return the same profile object, not an equal
    // copy.
    EXPECT_EQ(profileByName(QStringLiteral("glimon")), &p);
}

TEST(glimon, CatalogueOfEightyEightEntries) {
    const GameProfile& p = glimon();
    ASSERT_EQ(p.paramCount(), 88);
    const struct {
        int index;
        const char* code;
        const char* name;
    } cases[] = {
        {1, "L1A", "第一码"},       {30, "L5F", "第五6段"},    {37, "L2H", "第二互补数"},
        {42, "L2I", "第二2指数方"}, {50, "L5J", "第五立方"},   {51, "L1K", "连顺号"},
        {55, "L5K", "前期号"},      {56, "L1L", "和数"},       {70, "L5N", "重上期个"},
        {75, "L5O", "年份"},        {76, "L1P", "第一邻号和"}, {85, "L5Q", "第五邻号差"},
        {86, "L1R", "最大振幅"},    {88, "L3R", "同上期个"},
    };
    // Indexes start at 1 and run in blocks of five per letter: L2H is the second entry of the
    // eighth block, 7 * 5 + 2 = 37. The last block, R, has three entries, which gives 17 * 5 + 3 =
    // 88.
    for (const auto& c : cases) {
        EXPECT_EQ(p.paramCode[c.index], QString::fromLatin1(c.code)) << c.index;
        EXPECT_EQ(p.paramName[c.index], QString::fromUtf8(c.name)) << c.index;
    }
    const ParamTable& table = *p.procedures.paramTable;
    EXPECT_EQ(table.gridRows(), 41);
    EXPECT_EQ(table.gridCols(), 7);
    EXPECT_EQ(table.rows[22].label, QStringLiteral("和数"));
    EXPECT_EQ(table.rows[22].totalCode, QStringLiteral("L1L"));
    EXPECT_EQ(table.rows[38].totalCode, QStringLiteral("L1R"));
}

// The column values of one draw, looked up by column code so that the tests do not depend on
// column positions.
struct Derived {
    std::vector<int> values;

    int operator[](const char* name) const {
        const int at = columnIndex(glimon(), QString::fromLatin1(name));
        // An ASSERT_ macro cannot be used in a function that returns a value. An unknown name is
        // therefore reported here and answered with -1 instead of indexing out of range.
        EXPECT_GE(at, 0) << name;
        return at < 0 ? -1 : values[size_t(at)];
    }
};

// An empty prev stands for a draw with none before it. The date is fixed, so the year, month and
// day columns do not follow the issue passed in.
Derived derive(const std::vector<int>& numbers, std::vector<int> prev = {}, const QString& issue = "2016121",
               std::optional<std::pair<int, int>> qhSqh = std::nullopt) {
    const GameProfile& p = glimon();
    std::vector<int> values = p.procedures.deriveDraw(p, numbers, prev, issue, DrawDate{2016, 5, 31}, qhSqh);
    EXPECT_EQ(values.size(), size_t(88));
    // deriveDraw replaces prev with the draw just derived, ready for the next draw in a sequence.
    // Only this function's own copy changes.
    EXPECT_EQ(prev, numbers);
    return {values};
}

TEST(glimon, DrawColumns) {
    // The draw is all primes, so L2N is 5 and L4N is the full sum, 28. L2M to L5M split it into
    // one even and four odd numbers with sums 2 and 26. Neighbours form a ring: the first number's
    // are 3 and 11, so L1P is 14 and L1Q is 8.
    const Derived d = derive({2, 3, 5, 7, 11});
    const std::vector<std::pair<const char*, int>> expected{
        {"L1K", 1}, {"L2K", 0},   {"L3K", 2},  {"L4K", 0},  {"L1L", 28}, {"L2L", 8},   {"L3L", 1},
        {"L4L", 4}, {"L5L", 11},  {"L1M", 17}, {"L2M", 1},  {"L3M", 4},  {"L4M", 2},   {"L5M", 26},
        {"L1N", 0}, {"L2N", 5},   {"L3N", 0},  {"L4N", 28}, {"L5N", 0},  {"L1R", 4},   {"L2R", 9},
        {"L3R", 0}, {"L1P", 14},  {"L1Q", 8},  {"L5P", 9},  {"L5Q", 5},  {"L3A", 5},   {"L3D", 0},
        {"L3E", 2}, {"L3F", 3},   {"L3G", 25}, {"L3H", 10}, {"L3I", 32}, {"L3J", 125}, {"L3O", 31},
        {"L4O", 5}, {"L5O", 2016}};
    for (const auto& [name, value] : expected)
        EXPECT_EQ(d[name], value) << name;

    // Holds 15, the top of the range: its power of two is 32768, one more than a signed 16-bit
    // value can hold, and its complement to 15 is 0. L1R is the largest step between adjacent
    // numbers, 15 - 4 = 11, and L2R is highest minus lowest, 14.
    const Derived high = derive({1, 4, 15, 9, 14}, {15, 4, 2, 3, 1});
    const std::vector<std::pair<const char*, int>> fifteen{
        {"L3I", 32768},
        {"L3F", 8},
        {"L3H", 0},
        {"L3B", 1},
        {"L1B", 0},
        {"L1F", 1},
        // 1 is neither prime nor composite; 4, 15, 9, 14 are composite.
        {"L1N", 4},
        {"L2N", 0},
        {"L3N", 42},
        {"L4K", 0},
        {"L2K", 0},
        {"L1R", 11},
        // 15, 4 and 1 were drawn before; only 4 at the same position.
        {"L5N", 3},
        {"L3R", 1},
        {"L2R", 14}};
    for (const auto& [name, value] : fifteen)
        EXPECT_EQ(high[name], value) << name;
}

TEST(glimon, SerialColumnsWrapWithinTheYearTypedAndFetchedAlike) {
    const struct {
        const char* issue;
        int before, serial, after;
    } cases[] = {{"2007001", 258, 1, 2}, {"2007007", 6, 7, 8}, {"2007258", 257, 258, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.issue);
        const int n = QString::fromLatin1(c.issue).right(3).toInt();
        // What the online update hands over for serial n.
        const std::pair<int, int> fetched{n % 258 + 1, (n - 1) % 258 + 1};
        // Without the pair the serials have to come from the issue, as for a typed draw. Both ways
        // must fill the three columns alike.
        for (const auto& qhSqh : {std::optional<std::pair<int, int>>{}, std::optional{fetched}}) {
            const Derived d = derive({2, 3, 5, 7, 11}, {}, QString::fromLatin1(c.issue), qhSqh);
            EXPECT_EQ(d["L5K"], c.before);
            EXPECT_EQ(d["L1O"], c.serial);
            EXPECT_EQ(d["L2O"], c.after);
        }
    }
}

TEST(glimon, TypedDrawChecks) {
    const History history = testHistory(glimon(), {{{1, 2, 3, 4, 5}, "2016123", QDate(2016, 5, 1)}});
    const QStringList good{"02", "03", "05", "07", "11"};
    // An empty result means the draw is accepted. The cases below each spoil one part of this good
    // entry.
    EXPECT_FALSE(checkTypedDraw(glimon(), "2016124", "2016-05-02", good, history));
    const struct {
        const char* issue;
        const char* date;
        QStringList boxes;
        int box;
    } cases[] = {
        {"2016124", "2016-05-02", {"02", "16", "05", "07", "11"}, 2},
        {"2016124", "2016-05-02", {"02", "03", "ab", "07", "11"}, 3},
        {"2016124", "2016-05-02", {"02", "03", "05", "", "11"}, 4},
        {"2016124", "2016-05-02", {"02", "03", "05", "07", "00"}, 5},
        {"2016124", "2016-05-02", {"02", "03", "05", "07", "111"}, 5},
        {"2016124", "2016-05-02", {"05", "03", "05", "07", "11"}, 3},
        {"16001", "2016-05-02", good, 0},
        {"160121001", "2016-05-02", good, 0},
        {"2016123", "2016-05-02", good, 0},
        {"2016124", "2016-02-30", good, -1},
    };
    // The expected box is the number's place counted from 1, with 0 for the issue and -1 for the
    // date. For a repeated number the later box is reported: 05 in boxes 1 and 3 gives 3. Issue
    // 2016123 is refused because the history already holds it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.boxes.join(',').toStdString() + " " + c.issue + " " + c.date);
        const std::optional<EntryProblem> problem = checkTypedDraw(
            glimon(), QString::fromLatin1(c.issue), QString::fromLatin1(c.date), c.boxes, history);
        // Stops the test before an empty result is dereferenced below.
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->box, c.box);
    }
}

TEST(glimon, NextIssueStartsANewYearAfterSerial258) {
    const struct {
        const char* newest;
        const char* next;
    } cases[] = {{"2016123", "2016124"}, {"2016153", "2016154"}, {"2016258", "2017001"}};
    for (const auto& c : cases) {
        // Each history has the same date at the end of December, so it is the serial that moves
        // the year on: 2016153 stays in 2016, while 2016258 leads to 2017001.
        const History h = testHistory(glimon(), {{{1, 2, 3, 4, 5}, c.newest, QDate(2016, 12, 30)}});
        EXPECT_EQ(nextIssue(h, glimon()), QString::fromLatin1(c.next)) << c.newest;
    }
}

// Two draws: the formula's value on the first predicts the second.
bool holds(const QString& table, const QString& formula, bool kill, const std::vector<int>& second) {
    const History history = testHistory(glimon(), {TestDraw{1, 2, 3, 4, 5}, TestDraw(second)});
    FormulaCache cache(makeColumnIndex(glimon().historyColumns()));
    Verifier verifier(history, &cache);
    const VerifyOptions options{0, true, false, glimon().windowTakesFirstDraw};
    // testedColumns turns the table's kind into the drawn positions to compare: one for a direct
    // kind, the positions up to it for a group kind.
    verifier.verify(formula, kill, testedColumns(glimon(), history, table), options, VerifyExtent::AllDraws);
    // Index 1 is the second draw, the first one that has a draw before it to predict from.
    return verifier.successes().at(1) != 0;
}

TEST(glimon, VerificationMapsOntoOneToFifteen) {
    const QString direct3 = QStringLiteral("Gongshi3D");
    const QString group3 = QStringLiteral("Gongshi3G");
    // A value that names no number cannot match a drawn one, so as a kill it holds and as a keep
    // it fails. 30 has to name 15, not 0, and halves go to the even neighbour, so 3.5 names 4. A
    // group keep needs its number at one of the first three positions, while a direct keep needs
    // it at the third.
    const struct {
        const char* name;
        QString table;
        const char* formula;
        bool kill;
        std::vector<int> second;
        bool holds;
    } cases[] = {
        {"16 names 1: kill holds", direct3, "16", true, {2, 3, 4, 5, 6}, true},
        {"16 names 1: kill fails on 1", direct3, "16", true, {2, 3, 1, 5, 6}, false},
        {"15 names 15", direct3, "15", false, {2, 3, 15, 5, 6}, true},
        {"30 names 15", direct3, "30", false, {2, 3, 15, 5, 6}, true},
        {"0 names no number: kill holds", direct3, "0", true, {2, 3, 4, 5, 6}, true},
        {"0 names no number: keep fails", direct3, "0", false, {2, 3, 4, 5, 6}, false},
        {"-3 names no number: kill holds", direct3, "0-3", true, {2, 3, 4, 5, 6}, true},
        {"-3 names no number: keep fails", direct3, "0-3", false, {2, 3, 4, 5, 6}, false},
        {"2.5 names 2", direct3, "2.5", false, {1, 3, 2, 5, 6}, true},
        {"3.5 names 4", direct3, "3.5", false, {1, 3, 4, 5, 6}, true},
        {"3.5 does not name 3", direct3, "3.5", false, {1, 2, 3, 5, 6}, false},
        {"group keep on position 1", group3, "7", false, {7, 3, 4, 5, 6}, true},
        {"group keep on position 3", group3, "7", false, {2, 3, 7, 5, 6}, true},
        {"group keep not on position 4", group3, "7", false, {2, 3, 4, 7, 6}, false},
        {"direct keep not on position 1", direct3, "7", false, {7, 3, 4, 5, 6}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(holds(c.table, QString::fromLatin1(c.formula), c.kill, c.second), c.holds) << c.name;
}

} // namespace
