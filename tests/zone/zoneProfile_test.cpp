// The zone games' profiles: their catalogues entry by entry, their kinds and
// zones, and the one value mapping over their ball ranges.
#include "model/gameProfile.h"
#include "app/sharedState.h"
#include "games/registry.h"
#include "support/catalogueChecks.h"

#include <QSet>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// Pins the zone games' fixed data and the arithmetic that depends on it. The rows below give a
// game, a parameter index, its code and its name, and go to a shared catalogue checker, while the
// tests check sizes, uniqueness and zone layout straight from the profiles. The mapping test then
// takes its vote ranges from those same profiles, so a changed range shows up both as a layout
// failure and as shifted results. No test alters a profile, and they can run in any order.
const CatalogueEntry kEntries[] = {
    {"varnel", 1, "L1A", "前一码"},         {"varnel", 7, "L7A", "后二码"},
    {"varnel", 85, "L1M", "连顺号"},        {"varnel", 88, "L4M", "前后差尾"},
    {"varnel", 92, "L1N", "年份简"},        {"varnel", 93, "L2N", "前区和数"},
    {"varnel", 126, "L7R", "前后同上期个"}, {"varnel", 127, "L1S", "前一3段"},
    {"varnel", 132, "L6S", "后一3段"},      {"varnel", 140, "L7T", "后二码尾"},
    {"varnel", 141, "L1U", "后区和数"},     {"varnel", 145, "L5U", "年份"},
    {"varnel", 147, "L7U", "日期"},         {"hurvat", 7, "L7A", "蓝球码"},
    {"hurvat", 85, "L1M", "连顺号"},        {"hurvat", 88, "L4M", "红蓝差尾"},
    {"hurvat", 92, "L1N", "年份"},          {"hurvat", 134, "L1T", "红一码尾"},
    {"hurvat", 140, "L7T", "蓝球码尾"},     {"oskeln", 8, "L8A", "特码码"},
    {"oskeln", 104, "L8M", "特码3段"},      {"oskeln", 112, "L8N", "特码码尾"},
    {"oskeln", 113, "L1O", "连顺号"},       {"oskeln", 116, "L4O", "平特差尾"},
    {"oskeln", 120, "L8O", "年份"},         {"oskeln", 121, "L1P", "月份"},
    {"oskeln", 122, "L2P", "日期"},         {"oskeln", 123, "L3P", "平码和数"},
    {"oskeln", 156, "L4T", "平特同上期个"},
};

} // namespace

TEST(zone_profile, CatalogueEntriesAndSizes) {
    expectCatalogueEntries(kEntries);
    const struct {
        const char* game;
        int size;
    } sizes[] = {{"varnel", 147}, {"hurvat", 140}, {"oskeln", 156}, {"redmira", 156}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.game);
        const GameProfile& p = *profileByName(QString::fromLatin1(s.game));
        EXPECT_EQ(p.paramCount(), s.size);
        // Parameters count from 1 and slot 0 of the code list is extra, so 147 parameters give 148
        // entries.
        EXPECT_EQ(p.paramCode.size(), s.size + 1);
        const QStringList names = p.paramName.mid(1);
        // A set drops repeats, so its size equals the parameter count only when no two names
        // match. One blank name would still count as distinct, hence the separate check for an
        // empty string.
        EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), s.size) << "a name twice";
        EXPECT_FALSE(names.contains(QString()));
        // History columns are the codes in catalogue order without slot 0, so parameter n sits at
        // column index n - 1.
        EXPECT_EQ(p.historyColumns(), p.paramCode.mid(1));
    }
    // Equal lists let the entry table above leave out redmira: its oskeln rows hold for both
    // games.
    EXPECT_EQ(redmiraProfile().paramCode, oskelnProfile().paramCode);
    EXPECT_EQ(redmiraProfile().paramName, oskelnProfile().paramName);
    // Index 92 has code L1N in both games, but varnel names it 年份简 and hurvat 年份, so a name can't
    // be carried from one game to the other by its code.
    EXPECT_TRUE(varnelProfile().paramName.contains("年份简"));
    EXPECT_FALSE(hurvatProfile().paramName.contains("年份简"));
}

// Zone 3 tests both zones (two sets where their ranges differ) and votes in
// zone 1's range; the start is zone 1 and every caption is the zone's alone.
TEST(zone_profile, KindsAndZones) {
    const struct {
        const GameProfile* p;
        const char* captions[3];
        std::vector<int> zone1;
        std::vector<int> zone2;
        int top1;
        int top2;
        size_t sets3;
        QString window;
    } games[] = {
        {&varnelProfile(), {"前区", "后区", "前后区"}, {1, 2, 3, 4, 5}, {6, 7}, 35, 12, 2, "大乐透Quantilo"},
        {&hurvatProfile(), {"红球", "蓝球", "红蓝"}, {1, 2, 3, 4, 5, 6}, {7}, 33, 16, 2, "双色球Quantilo"},
        {&oskelnProfile(),
         {"平码", "特码", "平特"},
         {1, 2, 3, 4, 5, 6, 7},
         {8},
         31,
         31,
         1,
         "福建31选7Quantilo"},
        {&redmiraProfile(),
         {"平码", "特码", "平特"},
         {1, 2, 3, 4, 5, 6, 7},
         {8},
         30,
         30,
         1,
         "七乐彩Quantilo"},
    };
    for (const auto& g : games) {
        const GameProfile& p = *g.p;
        SCOPED_TRACE(p.id.toStdString());
        EXPECT_EQ(p.formulaTables(), QStringList({"Gongshi1", "Gongshi2", "Gongshi3"}));
        EXPECT_EQ(p.exportKindOrder, p.formulaTables());
        for (int k = 1; k <= 3; ++k) {
            const FormulaKind kind = formulaKind(p, k, true);
            EXPECT_EQ(kind.table, QStringLiteral("Gongshi%1").arg(k));
            EXPECT_EQ(kind.caption, QString::fromUtf8(g.captions[k - 1]));
        }
        EXPECT_EQ(p.kindOfTable("Gongshi1")->positions(), g.zone1);
        EXPECT_EQ(p.kindOfTable("Gongshi2")->positions(), g.zone2);
        const KindSpec& both = *p.kindOfTable("Gongshi3");
        EXPECT_EQ(both.tested.size(), g.sets3);
        // Together the zones cover each ball once: 5 + 2 = 7 for varnel, 6 + 1 = 7 for hurvat and
        // 7 + 1 = 8 for the other two.
        EXPECT_EQ(both.positions().size(), size_t(p.positions));
        EXPECT_EQ(both.voteRange, (NumberRange{1, g.top1}));
        EXPECT_EQ(p.kindOfTable("Gongshi2")->voteRange, (NumberRange{1, g.top2}));
        EXPECT_EQ(p.tallyRange(), (NumberRange{1, g.top1}));
        // The last ball belongs to zone 2, so its range can be narrower than the tally's: varnel's
        // ball 7 runs 1 to 12 while votes are tallied over 1 to 35.
        EXPECT_EQ(p.rangeOfPosition(p.positions), (NumberRange{1, g.top2}));
        EXPECT_EQ(p.windowCaption(), g.window);
        EXPECT_EQ(p.yearDrawCount, 154);
        EXPECT_TRUE(p.defaultSelectedMethod);
        EXPECT_EQ(p.formulaGridWidths[2], 500);
        EXPECT_EQ(p.formulaGridWidths[5], 2600);
    }
}

// A .5 value is rounded to even before the zone's Mod, so it names the same
// ball in every engine.
TEST(zone_mapping, ValuesOntoEveryZoneRange) {
    const NumberRange front = varnelProfile().kindOfTable("Gongshi1")->voteRange;
    const NumberRange back = varnelProfile().kindOfTable("Gongshi2")->voteRange;
    const NumberRange blue = hurvatProfile().kindOfTable("Gongshi2")->voteRange;
    const NumberRange thirty = redmiraProfile().kindOfTable("Gongshi1")->voteRange;
    // This range is written out here and comes from no profile.
    const NumberRange fifteen{1, 15};
    // Each case holds a range, a raw value, the mapped number and whether that number lies in the
    // range. Multiples of the top land on the top and not on 0: 35 stays 35, and 30 over 1 to 15
    // gives 15. 0.5 rounds to 0, which is a result but no ball. Negatives don't all wrap: -34
    // becomes 1, yet -1 stays -1. 2147483648 is one past the largest 32-bit signed integer and,
    // like NaN, gives no number at all.
    const MappingCase cases[] = {
        {front, 2.5, 2, true},
        {front, 3.5, 4, true},
        {front, 1.5, 2, true},
        {front, 0.5, 0, false},
        {front, 36, 1, true},
        {front, 35, 35, true},
        {front, 0, 0, false},
        {front, -34, 1, true},
        {front, -1, -1, false},
        {back, 13, 1, true},
        {back, 25, 1, true},
        {back, 12, 12, true},
        {blue, 17, 1, true},
        {blue, 16, 16, true},
        {fifteen, 16, 1, true},
        {fifteen, 30, 15, true},
        {fifteen, -14, 1, true},
        {thirty, 31, 1, true},
        {front, 2147483648.0, std::nullopt, false},
        {front, std::nan(""), std::nullopt, false},
    };
    expectMappings(cases);
}
