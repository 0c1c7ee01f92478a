// The parameter catalogues of the digit games: their sizes, their blank
// entries and spot checks across every family of entries.
#include "model/gameProfile.h"
#include "evaluation/verify.h"
#include "games/registry.h"
#include "support/catalogueChecks.h"
#include "history/history.h"
#include "history/historyGrid.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

// Pins the profile data of the digit games: the number, code and name of parameters, the formula
// tables and positions of each kind, and the mapping from a formula's value to a number. The rows
// here mostly mark the first or last entry of a family, so an entry added or lost in between
// shifts a later row and fails. The other tests cover what samples cannot, by walking through
// whole profiles with codes, names and kinds checked against each other. The profiles come from
// the registry and are only read.
const CatalogueEntry kEntries[] = {
    {"tarvik", 1, "L1A", "第一位码"},      {"tarvik", 7, "L7A", "第七位码"},
    {"tarvik", 8, "L1B", "第一位大小"},    {"tarvik", 21, "L7C", "第七位单双"},
    {"tarvik", 36, "L1F", "第一位5段"},    {"tarvik", 49, "L7G", "第七位平方"},
    {"tarvik", 50, "L1H", "除5余1"},       {"tarvik", 54, "L5H", "除5余0"},
    {"tarvik", 55, "L1I", "第一位互补数"}, {"tarvik", 68, "L7J", "第七位2指数方"},
    {"tarvik", 76, "L1L", "第一位邻号和"}, {"tarvik", 89, "L7M", "第七位邻号差"},
    {"tarvik", 90, "L1P", "除3余1"},       {"tarvik", 92, "L3P", "除3余0"},
    {"tarvik", 93, "L1Q", "最大振幅"},     {"tarvik", 94, "L2Q", "合数个"},
    {"tarvik", 97, "L5Q", "质数和"},       {"tarvik", 98, "LH", "和数"},
    {"tarvik", 115, "LY", "同上期数"},     {"tarvik", 116, "QH", "本期号"},
    {"tarvik", 125, "NFW", "年份合"},
    {"brenok", 1, "L1A", "万位码"},        {"brenok", 35, "L5G", "个位平方"},
    {"brenok", 36, "L1H", "除5余1"},       {"brenok", 40, "L5H", "除5余0"},
    {"brenok", 41, "L1I", "万位互补数"},   {"brenok", 65, "L5M", "个位邻号差"},
    {"brenok", 66, "L1P", "除3余1"},       {"brenok", 68, "L3P", "除3余0"},
    {"brenok", 69, "L1Q", "最大振幅"},     {"brenok", 74, "LH", "和数"},
    {"brenok", 92, "QH", "本期号"},        {"brenok", 101, "NFW", "年份合"},
    {"kosmar", 1, "L1A", "百位码"},        {"kosmar", 21, "L3G", "个位平方"},
    {"kosmar", 22, "L1H", "除5余1"},       {"kosmar", 26, "L5H", "除5余0"},
    {"kosmar", 27, "L1I", "百位互补数"},   {"kosmar", 35, "L3K", "个位立方"},
    {"kosmar", 36, "L1L", "除3余1"},       {"kosmar", 38, "L3L", "除3余0"},
    {"kosmar", 39, "L1P", "百位邻号和"},   {"kosmar", 42, "L1Q", "百位邻号差"},
    {"kosmar", 44, "L3Q", "个位邻号差"},   {"kosmar", 45, "L1M", "最大振幅"},
    {"kosmar", 49, "L5M", "质数和"},       {"kosmar", 50, "LH", "和数"},
    {"kosmar", 67, "LY", "同上期数"},      {"kosmar", 68, "QH", "本期号"},
    {"kosmar", 77, "NFW", "年份合"},
};

TEST(Catalogue, SpotChecksAcrossEveryFamily) {
    expectCatalogueEntries(kEntries);
}

TEST(Catalogue, SizesAndBlankEntries) {
    const struct {
        const char* game;
        int count;
        // `bound` is the highest index of the lists and `count` the last one filled. They differ
        // for kosmar alone, where index 78 exists but is blank.
        int bound;
    } sizes[] = {{"tarvik", 125, 125}, {"brenok", 101, 101}, {"kosmar", 77, 78}};
    for (const auto& s : sizes) {
        const GameProfile* p = profileByName(QString::fromLatin1(s.game));
        SCOPED_TRACE(s.game);
        EXPECT_EQ(p->paramCount(), s.count);
        // Index 0 is a blank filler, so that parameter n stands at index n. That makes the size
        // one more than the bound.
        EXPECT_EQ(p->paramCode.size(), s.bound + 1);
        EXPECT_EQ(p->paramName.size(), s.bound + 1);
        EXPECT_TRUE(p->paramCode[0].isEmpty());
        EXPECT_TRUE(p->paramName[0].isEmpty());
        for (int i = 1; i <= s.count; ++i) {
            EXPECT_FALSE(p->paramCode[i].isEmpty()) << i;
            EXPECT_FALSE(p->paramName[i].isEmpty()) << i;
        }
        // Every code names its own column once.
        QStringList codes = p->paramCode.mid(1, s.count);
        // Two parameters with the same code would shorten the list. The blank at index 0 was left
        // out above so that it is not counted as a code.
        codes.removeDuplicates();
        EXPECT_EQ(codes.size(), s.count);
    }
    EXPECT_TRUE(kosmarProfile().paramCode[78].isEmpty());
}

// The digit in a code such as L5G is the position, and the name has to open with that position's
// own name: for brenok, 5 leads to positionNames[4], 个位.
TEST(Catalogue, EveryPerPositionEntryNamesItsOwnPosition) {
    for (const QString& id : profileNames()) {
        const GameProfile& p = *profileByName(id);
        // A game whose position names carry no 位 (Glimon's 第一 .. 第五) has
        // whole-draw names with 位 in them ("和数个位").
        if (!p.positionNames.value(0).endsWith(QStringLiteral("位"))) continue;
        for (int i = 1; i <= p.paramCount(); ++i) {
            const QString code = p.paramCode[i];
            // Keeps the codes made of L, a digit and one more character. LH is too short and NFW
            // starts with another letter.
            if (code.size() != 3 || code[0] != 'L' || !code[1].isDigit())
                continue;
            const QString name = p.paramName[i];
            const int pos = code[1].digitValue();
            // In the remainder families the digit numbers the remainders, as in L1H 除5余1, and
            // names such as 合数个 (L2Q) belong to the whole draw. Neither speaks of a position.
            if (name.startsWith(QStringLiteral("除")) || !name.contains(QStringLiteral("位")))
                continue;
            EXPECT_TRUE(name.startsWith(p.positionNames[pos - 1])) << qPrintable(id + " " + code + " " + name);
        }
    }
}

TEST(GameProfile, KindsTablesAndMapping) {
    const GameProfile& t = tarvikProfile();
    // Each option has a direct table (D) and a group table (G), except option 1, which has no
    // group: 2 * 7 - 1 = 13 tables for seven positions, 2 * 3 - 1 = 5 for three.
    EXPECT_EQ(t.formulaTables().size(), 13);
    EXPECT_EQ(t.formulaTables().first(), "Gongshi1D");
    EXPECT_EQ(t.formulaTables().last(), "Gongshi7G");
    EXPECT_FALSE(t.formulaTables().contains("Gongshi1G"));
    EXPECT_EQ(t.kindTable(3, false), "Gongshi3G");
    // Options count from the last position: P + 1 - k gives 7 for option 1 of seven positions, and
    // 1 for option 3 of three.
    EXPECT_EQ(t.positionOfKind(1), 7);
    EXPECT_EQ(kosmarProfile().positionOfKind(3), 1);
    EXPECT_EQ(kosmarProfile().formulaTables().size(), 5);
    const NumberRange digits = t.kindOf(1, true)->voteRange;
    EXPECT_EQ(mapValue(digits, 127.0), 7);
    EXPECT_EQ(mapValue(digits, 12.5), 2); // rounded half to even first
    // The remainder keeps the sign of the value, so the result is -3, which is no digit, and not
    // 7.
    EXPECT_EQ(mapValue(digits, -13.0), -3);
    EXPECT_FALSE(mapValue(digits, std::numeric_limits<double>::infinity()).has_value());
    EXPECT_EQ(t.historyColumns().size(), 127); // the catalogue plus L6H and L7H
    EXPECT_EQ(t.windowCaption(), QStringLiteral("七星彩Quantilo"));
    EXPECT_EQ(kosmarProfile().playCaptions, QStringList({"单选", "通选"}));
}

// The one mapping from a formula's value to a number: the mapped number, and
// whether it names a number of the range.
TEST(NumberRange, OneMappingForDigitsAndBalls) {
    const NumberRange digits{0, 9};
    const NumberRange front{1, 35};
    const NumberRange back{1, 12};
    // This is 2 to the power 31, one more than a signed 32-bit number holds. The negative case
    // below is one under the minimum.
    const double beyond32Bits = 2147483648.0;
    // After rounding half to even, the expected numbers follow (v - low) % count + low with the
    // signed remainder of C++. For 1 to 35, 35 gives 34 + 1 = 35 and 36 gives 0 + 1 = 1. 0 gives
    // -1 + 1 = 0, which lies outside the range and names no ball, while -34 gives 0 + 1 = 1, a
    // ball again.
    const MappingCase cases[] = {
        {digits, 27, 7, true},       {digits, -13, -3, false}, {digits, 12.5, 2, true},
        {digits, 13.5, 4, true},     {digits, -10, 0, true},   {front, 2.5, 2, true},
        {front, 3.5, 4, true},       {front, 36, 1, true},     {front, 35, 35, true},
        {front, 0, 0, false},        {front, -1, -1, false},   {front, -34, 1, true},
        {back, 25, 1, true},         {back, 12, 12, true},     {digits, beyond32Bits, std::nullopt, false},
        {front, -beyond32Bits - 1, std::nullopt, false},       {front, std::nan(""), std::nullopt, false},
    };
    expectMappings(cases);
}

// Which positions each kind of the digit programs tests has one answer, the
// kind's own list: the verification tests those columns and the history grid
// draws the same ones bold blue. Option k stands for position P + 1 - k; the
// group play adds every later position.
TEST(GameProfile, PositionsOfEveryDigitKindFromOneFunction) {
    for (const GameProfile* p : {&tarvikProfile(), &brenokProfile(), &kosmarProfile()}) {
        const int P = p->positions;
        // Only the column names are needed, so the history stays without draws.
        const History history(*p);
        int kinds = 0;
        for (int k = 1; k <= P; ++k) {
            for (const bool direct : {true, false}) {
                const KindSpec* kind = p->kindOf(k, direct);
                SCOPED_TRACE(p->id.toStdString() + " option " + std::to_string(k) + (direct ? " direct" : " group"));
                // The group play of option 1 would cover the last position alone, just as its
                // direct play does, so there is no such kind.
                if (!direct && k == 1) {
                    EXPECT_EQ(kind, nullptr);
                    continue;
                }
                ASSERT_NE(kind, nullptr);
                ++kinds;
                std::vector<int> want;
                // With seven positions, option 3 gives position 5 for the direct play and 5, 6, 7
                // for the group play.
                for (int q = P + 1 - k; q <= (direct ? P + 1 - k : P); ++q)
                    want.push_back(q);
                EXPECT_EQ(kind->positions(), want);
                EXPECT_EQ(kind->voteRange, (NumberRange{0, 9}));

                QStringList tested;
                for (const TestedColumns& set : testedColumns(*p, history, kind->table))
                    for (int col : set.columns)
                        tested << history.columnNames().at(col);
                QStringList wantColumns;
                for (int q : want)
                    wantColumns << QStringLiteral("L%1A").arg(q);
                EXPECT_EQ(tested, wantColumns);

                // Comparing the two ends is enough, because the positions of a kind follow one
                // another without a gap.
                const ColumnRange bold = highlightedColumns(*p, k, direct);
                EXPECT_EQ(bold.first, want.front());
                EXPECT_EQ(bold.last, want.back());
            }
        }
        // Shows that the profile holds no kind beyond the 2P - 1 visited above.
        EXPECT_EQ(kinds, int(p->kinds.size()));
    }
}

} // namespace
