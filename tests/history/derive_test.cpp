// The derived columns of a draw: the two worked draws column by column, the
// serial rule at and beyond the year's last draw, and the chaining through
// the previous draw.
#include "games/registry.h"
#include "history/derive.h"

#include <gtest/gtest.h>

namespace {

// Checks what deriveDraw computes for Tarvik, Kosmar and Brenok, whose column letters partly
// differ. The worked draws go through expectColumns, which looks values up by column name, while
// the serial tests read single columns through at and expectSerial. Since deriveDraw overwrites
// the previous draw it is handed, tests that care about this chaining call it directly with their
// own prev, and the others use the derive helper, which works on copies.
struct Expect {
    const char* column;
    int value;
};

// Checks each expected column by name, so a column written under the wrong
// letter shows as the name it was expected under.
void expectColumns(const GameProfile& p, const std::vector<int>& values,
                   std::initializer_list<Expect> table) {
    // A wrong row length ends the check here, before column positions are used as indexes into the
    // row.
    ASSERT_EQ(values.size(), size_t(p.historyColumns().size()));
    for (const Expect& e : table) {
        const int c = columnIndex(p, QString::fromLatin1(e.column));
        // columnIndex gives -1 for a name the game lacks, which must be caught before the cast to
        // size_t.
        ASSERT_GE(c, 0) << e.column;
        EXPECT_EQ(values[size_t(c)], e.value) << p.id.toStdString() << " " << e.column;
    }
}

// An empty qhSqh lets the serial columns come from the issue text; a given pair, QH first and SQH
// second, replaces them.
std::vector<int> derive(const GameProfile& p, std::vector<int> digits, std::vector<int> prev,
                        const QString& issue, DrawDate date = {2016, 10, 18},
                        std::optional<std::pair<int, int>> qhSqh = std::nullopt) {
    return p.procedures.deriveDraw(p, digits, prev, issue, date, qhSqh);
}

// The name must be one of the profile's columns, since the index is used as it comes.
int at(const GameProfile& p, const std::vector<int>& values, const char* column) {
    return values[size_t(columnIndex(p, QString::fromLatin1(column)))];
}

TEST(Derive, TarvikWorkedDraw) {
    const GameProfile& p = tarvikProfile();
    std::vector<int> prev{7, 6, 5, 4, 3, 2, 1};
    const auto v =
        p.procedures.deriveDraw(p, {1, 2, 3, 4, 5, 6, 7}, prev, QStringLiteral("2016123"), {2016, 10, 18});
    // Some values by hand: L1L and L1M join the ends, 7 + 2 = 9 and 7 - 2 = 5; L7J is 2 to the
    // 7th, 128. L1H to L5H count the digits with remainder 1, 2, 3, 4 and 0 by five: 1 and 6 make
    // L1H 2. L1P to L3P do so by three: 1, 4 and 7 make L1P 3. Against the reversed previous draw
    // only the middle 4 keeps its place, so LX is 1, while LY is 7.
    expectColumns(p, v,
                  {{"L7A", 7},  {"L7B", 1},   {"L7C", 1},   {"L7D", 2}, {"L7E", 1}, {"L7F", 4},   {"L7G", 49},
                   {"L7I", 2},  {"L7J", 128}, {"L7K", 343}, {"L1L", 9}, {"L1M", 5}, {"L7L", 7},   {"L7M", 5},
                   {"L1H", 2},  {"L2H", 2},   {"L3H", 1},   {"L4H", 1}, {"L5H", 1}, {"L6H", 2},   {"L7H", 2},
                   {"L1P", 3},  {"L2P", 2},   {"L3P", 2},   {"L1Q", 1}, {"L2Q", 4}, {"L3Q", 17},  {"L4Q", 2},
                   {"L5Q", 10}, {"LH", 28},   {"LI", 8},    {"LJ", 3},  {"LK", 18}, {"LL", 4},    {"LM", 10},
                   {"LN", 4},   {"LO", 16},   {"LP", 3},    {"LQ", 12}, {"LR", 7},  {"LS", -2},   {"LT", 6},
                   {"LU", 0},   {"LV", 6},    {"LW", 0},    {"LX", 1},  {"LY", 7},  {"SQH", 123}, {"QH", 124},
                   {"QHW", 7},  {"SQHW", 6},  {"NF", 2016}, {"NFW", 9}, {"YF", 10}, {"YFW", 1},   {"RQ", 18},
                   {"RQW", 9}});
    EXPECT_EQ(prev, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST(Derive, KosmarWorkedDrawWithItsOwnLetters) {
    const GameProfile& p = kosmarProfile();
    std::vector<int> prev{5, 0, 9};
    const auto v = p.procedures.deriveDraw(p, {0, 5, 5}, prev, QStringLiteral("2016358"), {2016, 12, 31});
    // Here P and Q hold the neighbours' sum and distance that Tarvik keeps in L and M: the first
    // digit 0 lies between 5 and 5, giving 10 and 0. Serial 358 is the year's last, so QH starts
    // again at 1.
    expectColumns(p, v,
                  {{"L1P", 10},  {"L1Q", 0}, {"L2P", 5},  {"L2Q", 5}, {"L3P", 5}, {"L3Q", 5}, {"L1L", 0},
                   {"L2L", 2},   {"L3L", 1}, {"L1H", 0},  {"L2H", 0}, {"L3H", 0}, {"L4H", 0}, {"L5H", 3},
                   {"L1M", 5},   {"L2M", 2}, {"L3M", 10}, {"L4M", 1}, {"L5M", 0}, {"LR", 2},  {"LS", 1},
                   {"LT", 5},    {"LU", 1},  {"LX", 0},   {"LY", 3},  {"QH", 1},  {"QHW", 1}, {"SQH", 358},
                   {"SQHW", 16}, {"YF", 12}, {"YFW", 3},  {"RQ", 31}, {"RQW", 4}, {"LP", 1},  {"LQ", 0}});
    EXPECT_EQ(prev, (std::vector<int>{0, 5, 5}));
}

TEST(Derive, BrenokSpotCheck) {
    const GameProfile& p = brenokProfile();
    // 9 0 0 8 3 after 3 3 1 2 9: wrap-around neighbours, repeats, two zeros.
    const auto v = derive(p, {9, 0, 0, 8, 3}, {3, 3, 1, 2, 9}, QStringLiteral("2020001"), {2020, 1, 2});
    // The last digit 3 has neighbours 8 and 9, so L5L is 17 and L5M 1. Zero counts with the
    // composites: 9, 0, 0 and 8 give L4Q 4 and L5Q 17. A digit 0 still has its power, 2 to the 0 =
    // 1 in L3J.
    expectColumns(p, v,
                  {{"L1L", 3}, {"L1M", 3}, {"L5L", 17}, {"L5M", 1}, {"L3J", 1}, {"L1J", 512}, {"L1K", 729},
                   {"L1H", 0}, {"L2H", 0}, {"L3H", 2},  {"L4H", 1}, {"L5H", 2}, {"L1P", 0},   {"L2P", 1},
                   {"L3P", 4}, {"L1Q", 9}, {"L2Q", 1},  {"L3Q", 3}, {"L4Q", 4}, {"L5Q", 17},  {"LH", 20},
                   {"LI", 0},  {"LR", 4},  {"LS", 1},   {"LT", 9},  {"LU", 1},  {"LV", 0},    {"LW", 0},
                   {"LX", 0},  {"LY", 2},  {"QH", 2},   {"SQH", 1}, {"QHW", 2}, {"SQHW", 1},  {"NFW", 4}});
    // Brenok has five digits, so L6H does not exist for it.
    EXPECT_EQ(columnIndex(p, QStringLiteral("L6H")), -1);
}

TEST(Derive, SameDrawTwiceGivesTheSameCounts) {
    const GameProfile& p = brenokProfile();
    std::vector<int> prev{0, 0, 0, 0, 0};
    // The order of the two calls matters: this one leaves 1 1 6 4 5 in prev, and the second
    // compares its draw with that.
    const auto first =
        p.procedures.deriveDraw(p, {1, 1, 6, 4, 5}, prev, QStringLiteral("2016001"), {2016, 1, 1});
    const auto second =
        p.procedures.deriveDraw(p, {1, 1, 6, 4, 5}, prev, QStringLiteral("2016002"), {2016, 1, 2});
    for (const char* c : {"L1H", "L2H", "L3H", "L4H", "L5H", "L1P", "L2P", "L3P", "LR"})
        EXPECT_EQ(at(p, first, c), at(p, second, c)) << c;
    // 1, 1 and 6 leave remainder 1 when divided by five.
    EXPECT_EQ(at(p, first, "L1H"), 3);
    // Only the comparison with the previous draw differs.
    EXPECT_EQ(at(p, first, "LX"), 0);
    // The five digits match the previous draw place by place for LX, and all five occur in it for
    // LY.
    EXPECT_EQ(at(p, second, "LX"), 5);
    EXPECT_EQ(at(p, second, "LY"), 5);
}

// The serial columns of `v`, each with its digit sum: QH and QHW, SQH and
// SQHW.
void expectSerial(const GameProfile& p, const std::vector<int>& v, int qh, int qhw, int sqh, int sqhw) {
    EXPECT_EQ(at(p, v, "QH"), qh);
    EXPECT_EQ(at(p, v, "QHW"), qhw);
    EXPECT_EQ(at(p, v, "SQH"), sqh);
    EXPECT_EQ(at(p, v, "SQHW"), sqhw);
}

TEST(Derive, SerialColumns) {
    const GameProfile& p = kosmarProfile();
    // The next serial after 357 is 358, after 358 it is 1, and a typed 359 is taken as 1 of the
    // following year. Serial 000 and issues that are not seven digits give 0, with 1 as the next.
    // The digit sums follow the corrected serial: 358 gives 3 + 5 + 8 = 16.
    const struct {
        const char* issue;
        int qh, qhw, sqh, sqhw;
    } cases[] = {
        {"2016001", 2, 2, 1, 1}, {"2016357", 358, 16, 357, 15}, {"2016358", 1, 1, 358, 16},
        {"2016359", 2, 2, 1, 1}, {"2016000", 1, 1, 0, 0},       {"2016a1b", 1, 1, 0, 0},
        {"", 1, 1, 0, 0},        {"2016 12", 1, 1, 0, 0},
    };
    for (const auto& c : cases) {
        const auto v = derive(p, {1, 2, 3}, {0, 0, 0}, QString::fromLatin1(c.issue));
        SCOPED_TRACE(c.issue);
        expectSerial(p, v, c.qh, c.qhw, c.sqh, c.sqhw);
    }
}

TEST(Derive, TypedSerialBeyondTheYearMatchesAFetchedOne) {
    const GameProfile& p = tarvikProfile();
    const std::vector<int> digits{1, 2, 3, 4, 5, 6, 7};
    const std::vector<int> prev{7, 6, 5, 4, 3, 2, 1};
    const auto typed = derive(p, digits, prev, QStringLiteral("2016359"));
    // Both calls share the same date although the issues name 2016 and 2017. The rows can be equal
    // only if the year columns do not follow the issue text.
    const auto fetched = derive(p, digits, prev, QStringLiteral("2017001"), {2016, 10, 18}, std::pair{2, 1});
    EXPECT_EQ(typed, fetched);
    // A caller's own values win over the issue text, with their digit sums.
    const auto passed =
        derive(p, digits, prev, QStringLiteral("2016123"), {2016, 10, 18}, std::pair{299, 298});
    // From the issue the pair would be 124 and 123. The passed 299 and 298 give 2+9+9 = 20 and
    // 2+9+8 = 19.
    expectSerial(p, passed, 299, 20, 298, 19);
}

TEST(Derive, ColumnIndexIgnoresCase) {
    const GameProfile& p = tarvikProfile();
    const QStringList cols = p.historyColumns();
    EXPECT_EQ(columnIndex(p, QStringLiteral("l7h")), cols.indexOf(QStringLiteral("L7H")));
    EXPECT_EQ(columnIndex(p, QStringLiteral("sqhw")), cols.indexOf(QStringLiteral("SQHW")));
    // A name that is no column gives -1 instead of a nearby match.
    EXPECT_EQ(columnIndex(p, QStringLiteral("strQQH")), -1);
}

} // namespace
