// The parameter catalogues of the digit games: their sizes, their blank
// entries and spot checks across every family of entries.
#include "common/GameProfile.h"
#include "games/registry.h"

#include <gtest/gtest.h>

namespace {

// A table of expected codes and names is looked up in each digit game's profile, and further tests
// check the catalogue's shape and the profile's own mappings. Catalogue indices count from 1, with
// a blank entry at 0, so an expected index is used directly as the list index. The looser checks
// over whole catalogues catch gaps, repeats and misplaced names that the sampled rows miss.
struct Entry {
    const char* game;
    int index;
    const char* code;
    const char* name;
};

// Many rows sit at the edge of a family, so an entry inserted or dropped shifts a later row and
// fails. Codes are not shared in meaning: L1P is 除3余1 in tarvik but 百位邻号和 in kosmar.
const Entry kEntries[] = {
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
    for (const Entry& e : kEntries) {
        const GameProfile* p = profileByName(QString::fromLatin1(e.game));
        // An assertion, because the pointer is dereferenced just below.
        ASSERT_NE(p, nullptr) << e.game;
        SCOPED_TRACE(std::string(e.game) + " #" + std::to_string(e.index));
        // value() gives an empty string past the end of the list, so a catalogue that is too short
        // fails here instead of reading out of range.
        EXPECT_EQ(p->paramCode.value(e.index), QString::fromLatin1(e.code));
        EXPECT_EQ(p->paramName.value(e.index), QString::fromUtf8(e.name));
    }
}

TEST(Catalogue, SizesAndBlankEntries) {
    // The bound is the last index the lists hold, the count the last one in use. They differ for
    // kosmar, whose lists have 78 + 1 = 79 entries, of which 1 to 77 are filled.
    const struct {
        const char* game;
        int count;
        int bound;
    } sizes[] = {{"tarvik", 125, 125}, {"brenok", 101, 101}, {"kosmar", 77, 78}};
    for (const auto& s : sizes) {
        const GameProfile* p = profileByName(QString::fromLatin1(s.game));
        SCOPED_TRACE(s.game);
        EXPECT_EQ(p->paramCount(), s.count);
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
        // A repeated code would leave fewer than count entries.
        codes.removeDuplicates();
        EXPECT_EQ(codes.size(), s.count);
    }
    EXPECT_TRUE(kosmarProfile().paramCode[78].isEmpty());
}

TEST(Catalogue, EveryPerPositionEntryNamesItsOwnPosition) {
    for (const QString& id : profileNames()) {
        const GameProfile& p = *profileByName(id);
        for (int i = 1; i <= p.paramCount(); ++i) {
            const QString code = p.paramCode[i];
            // Keeps codes such as L7A; LH is too short and NFW does not start with L.
            if (code.size() != 3 || code[0] != 'L' || !code[1].isDigit())
                continue;
            const QString name = p.paramName[i];
            const int pos = code[1].digitValue();
            // In these entries the digit is not a position: L5H is 除5余0. Kosmar has L5H too but
            // only three positions, so the skip also keeps the index below within positionNames.
            if (name.startsWith(QStringLiteral("除")) || !name.contains(QStringLiteral("位")))
                continue;
            // For L7A the digit 7 picks positionNames[6], which must open the name 第七位码.
            EXPECT_TRUE(name.startsWith(p.positionNames[pos - 1])) << qPrintable(id + " " + code + " " + name);
        }
    }
}

TEST(GameProfile, KindsTablesAndMapping) {
    const GameProfile& t = tarvikProfile();
    // Seven direct tables, 1D to 7D, and six group tables, 2G to 7G.
    EXPECT_EQ(t.formulaTables().size(), 13);
    EXPECT_EQ(t.formulaTables().first(), "Gongshi1D");
    EXPECT_EQ(t.formulaTables().last(), "Gongshi7G");
    EXPECT_FALSE(t.formulaTables().contains("Gongshi1G"));
    EXPECT_EQ(t.kindTable(3, false), "Gongshi3G");
    // Kinds count from the last position backwards: kind 1 of seven is position 7, and kind 3 of
    // kosmar's three is position 1.
    EXPECT_EQ(t.positionOfKind(1), 7);
    EXPECT_EQ(kosmarProfile().positionOfKind(3), 1);
    EXPECT_EQ(kosmarProfile().formulaTables().size(), 5);
    EXPECT_EQ(t.numberOf(127.0), 7);
    EXPECT_EQ(t.numberOf(12.5), 2); // rounded half to even first
    // The remainder keeps the value's sign, so -13 gives -3 and not 7.
    EXPECT_EQ(t.numberOf(-13.0), -3);
    EXPECT_FALSE(t.numberOf(std::numeric_limits<double>::infinity()).has_value());
    // 125 + 2 = 127; the catalogue's own H entries stop at L5H, one for each remainder of 5.
    EXPECT_EQ(t.historyColumns().size(), 127); // the catalogue plus L6H and L7H
    EXPECT_EQ(t.windowCaption(), QStringLiteral("七星彩Quantilo"));
    EXPECT_EQ(kosmarProfile().playCaptions, QStringList({"单选", "通选"}));
}

} // namespace
