// Storing the formulas found: grouping by table, appending or replacing,
// duplicates, the table limit and the one transaction.
#include "formulas/formulaState.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "platform/database.h"
#include "search/foundStore.h"
#include "search/searchSession.h"
#include "support/formulaRows.h"
#include "support/tempProgram.h"
#include "support/testHistory.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The digit games list their kinds alike: Tarvik's index names the table in each.
FoundFormula find(const QString& table, const QString& code, bool kill = true, QString text = {}) {
    FoundFormula f;
    f.kind = tarvikProfile().kindIndex(table);
    f.code = code;
    // Without a text of its own a find takes its code as text, so two finds with the same code and
    // mode are duplicates unless a test passes another text.
    f.text = text.isEmpty() ? code : text;
    f.kill = kill;
    return f;
}

// Besides returning the codes in row order, this checks that idx runs 1, 2, 3 and so on without a
// gap, so each test that reads a table through it also tests the numbering.
std::vector<QString> codes(db::Database& db, const GameProfile& p, const QString& table) {
    std::vector<QString> out;
    int idx = 0;
    for (const FormulaRow& r : formulaRows(db, p, table)) {
        EXPECT_EQ(r.idx, ++idx) << table.toStdString();
        out.push_back(r.gongshi);
    }
    return out;
}

using Codes = std::vector<QString>;

History smallHistory(const GameProfile& p) {
    return randomTestHistory(p, 20, 7);
}

// A session that found `count` formulas of kind (option, direct) in `kill` mode.
void findInto(SearchSession& s, const History& h, int option, bool direct, bool kill, int count) {
    // The bounds accept every candidate, so the candidate limit below is also the exact number of
    // finds. Finds not yet stored stay in the list, so two calls in a row add up.
    s.startManualRun({"0", "100", "0", "32768", "0", "32768", "0", "32768", "0", "32768"});
    ManualRunControls c;
    c.kind.searchKind = s.kindNumber(option, direct);
    // Options count from 1 and the captions from 0, hence the step back by one. Of the play
    // captions, 0 is the direct one.
    c.kind.kindCaption = s.profile().optionCaptions.value(option - 1);
    c.kind.playWord = s.profile().playCaptions.value(direct ? 0 : 1);
    c.kind.searchKill = kill;
    c.kind.termCount = 3;
    s.runManualBatch(c, h, VerifyOptions{0, false, true}, {count});
}

} // namespace

TEST(search_store, EmptyListTouchesNoTable) {
    const GameProfile& p = tarvikProfile();
    TempProgram program(p);
    appendFormula(program.db(), p, "Gongshi1D", true, "L1A+1");
    const QString before = dumpFormulaTables(program.db(), p);
    // Only tables named by a find are written or emptied, so even a replace with an empty list
    // must keep the row in Gongshi1D.
    for (bool replace : {false, true}) {
        const Expected<StoredFinds> r = storeFoundFormulas(program.db(), p, {}, replace);
        EXPECT_TRUE(r.has_value());
        EXPECT_TRUE(r->tables.isEmpty());
    }
    EXPECT_EQ(dumpFormulaTables(program.db(), p), before);
}

TEST(search_store, AppendFollowsTheOldRowsAndReplaceEmptiesEachTableOnce) {
    const GameProfile& p = tarvikProfile();
    // Kinds A, B, A: both A batches stay, in list order, after a replace too.
    const std::vector<FoundFormula> found{find("Gongshi2D", "L1A+1"), find("Gongshi2D", "L1A+2"),
                                          find("Gongshi3G", "L2A+1"), find("Gongshi2D", "L1A+3", false)};
    struct Case {
        bool replace;
        Codes d2;
    };
    for (const Case& c :
         {Case{false, {"L9A", "L1A+1", "L1A+2", "L1A+3"}}, Case{true, {"L1A+1", "L1A+2", "L1A+3"}}}) {
        TempProgram program(p);
        // This old row is in a table the finds go to, so a replace removes it. The row in
        // Gongshi5D has no find for its table and must survive both cases.
        appendFormula(program.db(), p, "Gongshi2D", false, "L9A");
        appendFormula(program.db(), p, "Gongshi5D", true, "L5A");
        const Expected<StoredFinds> r = storeFoundFormulas(program.db(), p, found, c.replace);
        ASSERT_TRUE(r.has_value()) << r.error().toStdString();
        // Tables are listed once each, in the order of their first find, although Gongshi2D
        // appears again after Gongshi3G.
        EXPECT_EQ(r->tables, QStringList({"Gongshi2D", "Gongshi3G"}));
        EXPECT_EQ(codes(program.db(), p, "Gongshi2D"), c.d2);
        EXPECT_EQ(codes(program.db(), p, "Gongshi3G"), Codes{"L2A+1"});
        EXPECT_EQ(codes(program.db(), p, "Gongshi5D"), Codes{"L5A"});
        // The last row is L1A+3 in both cases, the only find made with kill off, so the mode must
        // have been stored with it.
        EXPECT_FALSE(formulaRows(program.db(), p, "Gongshi2D").back().kill);
    }
}

// What each table gained and lost, as the question before a replace and the
// closing message tell it: a duplicate of a stored row adds nothing, a
// replace loses every row held before, an append only the duplicates among
// them.
TEST(search_store, CountsPerTableAddedAndRemoved) {
    const GameProfile& p = tarvikProfile();
    // Of the three finds for Gongshi2D, the last repeats the first, and L9A equals rows already
    // stored in the same mode.
    const std::vector<FoundFormula> found{find("Gongshi2D", "L1A+1"), find("Gongshi2D", "L9A", false),
                                          find("Gongshi2D", "L1A+1"), find("Gongshi3G", "L2A+1")};
    struct Case {
        bool replace;
        int added2D, removed2D;
    };
    // The append starts with L9A, L9A, L8A: it adds L1A+1 and drops the second L9A, so one is
    // added and one removed. The replace removes all three rows and adds L1A+1 and L9A, so two are
    // added and three removed.
    for (const Case& c : {Case{false, 1, 1}, Case{true, 2, 3}}) {
        SCOPED_TRACE(c.replace);
        TempProgram program(p);
        for (const char* code : {"L9A", "L9A", "L8A"})
            appendFormula(program.db(), p, "Gongshi2D", false, code);
        // The counts for the question are taken before anything is stored, so they show the old
        // rows: three in Gongshi2D and none in Gongshi3G.
        const std::vector<FoundTableCount> asked = foundTables(program.db(), p, found);
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[0].table, "Gongshi2D");
        EXPECT_EQ(asked[0].before, 3);
        EXPECT_EQ(asked[1].before, 0);
        EXPECT_TRUE(replaceLoses(asked));
        // Taken alone, the empty table gives a replace nothing to lose; the result above is true
        // because of Gongshi2D.
        EXPECT_FALSE(replaceLoses({asked[1]}));
        EXPECT_TRUE(replaceQuestion(p, asked).contains("第六位直选：将删除 3 条公式"));
        EXPECT_FALSE(replaceQuestion(p, asked).contains("Gongshi3G")) << "it loses nothing";

        const Expected<StoredFinds> r = storeFoundFormulas(program.db(), p, found, c.replace);
        ASSERT_TRUE(r.has_value()) << r.error().toStdString();
        ASSERT_EQ(r->counts.size(), 2u);
        EXPECT_EQ(r->counts[0].added, c.added2D);
        EXPECT_EQ(r->counts[0].removed, c.removed2D);
        EXPECT_EQ(r->counts[1].added, 1);
        EXPECT_EQ(r->counts[1].removed, 0);
        const QString closing = storeClosing(p, *r);
        EXPECT_TRUE(closing.contains(
            QStringLiteral("第六位直选：新增 %1 条，删除 %2 条").arg(c.added2D).arg(c.removed2D)))
            << closing.toStdString();
        EXPECT_TRUE(closing.contains("第五位组选：新增 1 条，删除 0 条"));
    }
}

TEST(search_store, TenFindsFollowTheOldRows) {
    const GameProfile& p = brenokProfile();
    TempProgram program(p);
    for (int i = 0; i < 3; ++i)
        appendFormula(program.db(), p, "Gongshi1D", true, QStringLiteral("L1A+%1").arg(i));
    std::vector<FoundFormula> found;
    for (int i = 0; i < 10; ++i)
        found.push_back(find("Gongshi1D", QStringLiteral("L2A+%1").arg(i)));
    ASSERT_TRUE(storeFoundFormulas(program.db(), p, found, false).has_value());
    // The three old rows take places 0 to 2 and the ten finds 3 to 12. Reading them through
    // codes() also checks that idx runs from 1 to 13.
    const Codes stored = codes(program.db(), p, "Gongshi1D");
    ASSERT_EQ(stored.size(), 13u);
    EXPECT_EQ(stored[2], "L1A+2");
    EXPECT_EQ(stored[3], "L2A+0");
    EXPECT_EQ(stored[12], "L2A+9");
}

TEST(search_store, DuplicatesGoByModeCodeAndText) {
    const GameProfile& p = tarvikProfile();
    TempProgram program(p);
    appendFormula(program.db(), p, "Gongshi1D", true, "L1A+1");
    // Mode, code and text must all be equal for two formulas to count as one. The first find
    // repeats the stored row and the last repeats the third, so one stored row and four finds
    // leave three rows.
    const std::vector<FoundFormula> found{find("Gongshi1D", "L1A+1"),            // same row: once
                                          find("Gongshi1D", "L1A+1", false),     // other mode
                                          find("Gongshi1D", "L1A+1", true, "x"), // other text
                                          find("Gongshi1D", "L1A+1", true, "x")};
    ASSERT_TRUE(storeFoundFormulas(program.db(), p, found, false).has_value());
    const std::vector<FormulaRow> rows = formulaRows(program.db(), p, "Gongshi1D");
    ASSERT_EQ(rows.size(), 3u);
    // The last field is idx. The stored row keeps 1, and the two new formulas follow in list
    // order.
    EXPECT_EQ(rows[0], (FormulaRow{true, "L1A+1", "L1A+1", 1}));
    EXPECT_EQ(rows[1], (FormulaRow{false, "L1A+1", "L1A+1", 2}));
    EXPECT_EQ(rows[2], (FormulaRow{true, "L1A+1", "x", 3}));
}

TEST(search_store, FailuresLeaveEveryTableAndTheListAsTheyWere) {
    const GameProfile& p = tarvikProfile();
    const History h = smallHistory(p);
    TempProgram program(p);
    appendFormula(program.db(), p, "Gongshi2D", true, "L1A");
    appendFormula(program.db(), p, "Gongshi3D", true, "L3A");
    SearchSession s(p, 3);
    // Two runs leave eight unstored finds, four for Gongshi2D and then four for Gongshi3D. The
    // order matters below, where the first table is written before the second fails.
    findInto(s, h, 2, true, true, 4);
    findInto(s, h, 3, true, true, 4);
    ASSERT_EQ(s.foundCount(), 8);
    const auto found = s.found();
    const QString before = dumpFormulaTables(program.db(), p);
    FormulaState state;
    // A row deselected beforehand shows whether a store touched the selection: it must stay
    // deselected after each failure and be selected again after the store that succeeds.
    state.setSelected("Gongshi2D", 1, false);

    // A write that fails on the second table, after the first was written.
    ASSERT_TRUE(program.db().exec("CREATE TRIGGER refuse BEFORE INSERT ON Gongshi3D "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // A replace deletes old rows as well, so its rollback must bring back L1A and L3A, not only
    // take out the new rows.
    for (bool replace : {false, true}) {
        const Expected<StoredFinds> r = s.storeFound(program.db(), state, replace);
        EXPECT_FALSE(r.has_value());
        EXPECT_TRUE(r.error().startsWith("公式没有存入数据库，数据库没有改动。\n第五位直选："))
            << r.error().toStdString();
        EXPECT_TRUE(r.error().contains("\n其余公式表也没有收到公式：第六位直选。"))
            << "written first, then rolled back";
        EXPECT_EQ(dumpFormulaTables(program.db(), p), before);
        // The finds stay in the session after a failure, so the same list can be stored again, as
        // the steps below do.
        EXPECT_EQ(s.found(), found);
        EXPECT_FALSE(state.isSelected("Gongshi2D", 1));
    }
    // With the trigger gone, the failures that follow can come only from the table limit.
    ASSERT_TRUE(program.db().exec("DROP TRIGGER refuse"));

    // A table that would pass the limit.
    std::vector<FormulaRecord> full(size_t(kMaxFormulas - 3));
    // These 32764 rows join the L3A already in the table, which makes 32765. Four finds would
    // bring it to 32769, past the limit of 32767.
    for (size_t i = 0; i < full.size(); ++i)
        full[i].gongshi = QString::number(i);
    FormulaStore store(program.db(), p);
    ASSERT_TRUE(store.appendAll("Gongshi3D", full).has_value());
    const QString fullBefore = dumpFormulaTables(program.db(), p);
    const Expected<StoredFinds> r = s.storeFound(program.db(), state, false);
    EXPECT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), "公式没有存入数据库，数据库没有改动。\n"
                         "第五位直选：现有 32765 条公式，最多 32767 条，放不下找到的 4 条。\n"
                         "其余公式表也没有收到公式：第六位直选。\n"
                         "找到的公式仍在列表中，可以再次存入，或用“公式中文导出”导出。");
    // Gongshi2D had room for its four finds, but it must stay unchanged too, because all tables
    // are stored together or not at all.
    EXPECT_EQ(dumpFormulaTables(program.db(), p), fullBefore);
    EXPECT_EQ(s.foundCount(), 8);

    // Only a table at the limit is called full.
    ASSERT_TRUE(store.appendAll("Gongshi3D", std::vector<FormulaRecord>(2)).has_value());
    const Expected<StoredFinds> atLimit = s.storeFound(program.db(), state, false);
    ASSERT_FALSE(atLimit.has_value());
    EXPECT_TRUE(atLimit.error().contains(
        "第五位直选：已满（最多 32767 条公式），现有 32767 条，放不下找到的 4 条。\n"))
        << atLimit.error().toStdString();

    // The replace empties the full table first, so it fits.
    const Expected<StoredFinds> replaced = s.storeFound(program.db(), state, true);
    ASSERT_TRUE(replaced.has_value()) << replaced.error().toStdString();
    // A successful store empties the list of finds, while their eight texts can still be read.
    EXPECT_EQ(s.foundCount(), 0);
    EXPECT_EQ(s.foundTexts().size(), 8);
    EXPECT_TRUE(state.isSelected("Gongshi2D", 1));
    // The four finds have taken the place of all 32767 rows.
    EXPECT_EQ(store.count("Gongshi3D"), 4);
}

TEST(search_store, FindsKeepTheirKindAndMode) {
    const GameProfile& p = tarvikProfile();
    const History h = smallHistory(p);
    TempProgram program(p);
    appendFormula(program.db(), p, "Gongshi6G", false, "L1A");
    SearchSession s(p, 11);
    // The two runs differ in mode and are stored together, so each row must carry the mode of its
    // own find and not that of the latest run.
    findInto(s, h, 6, false, true, 3); // kill finds of 第二位 组选
    findInto(s, h, 1, true, false, 2); // keep finds of 第一位 直选
    // Replacing after the kill search leaves only the kill finds in 6G.
    FormulaState state;
    ASSERT_TRUE(s.storeFound(program.db(), state, true).has_value());
    const auto g6 = formulaRows(program.db(), p, "Gongshi6G");
    // The keep formula stored beforehand is gone, which leaves just the three kill finds.
    ASSERT_EQ(g6.size(), 3u);
    for (const FormulaRow& r : g6)
        EXPECT_TRUE(r.kill);
    const auto d1 = formulaRows(program.db(), p, "Gongshi1D");
    ASSERT_EQ(d1.size(), 2u);
    EXPECT_FALSE(d1[0].kill);
}

TEST(search_store, ManyFindsStoreInOneGo) {
    const GameProfile& p = kosmarProfile();
    TempProgram program(p);
    std::vector<FoundFormula> found;
    // The codes all differ, so no find is dropped as a duplicate, and the empty table receives
    // exactly kMaxFormulas rows. Reaching the limit is allowed; only going past it fails.
    for (int i = 0; i < kMaxFormulas; ++i)
        found.push_back(find("Gongshi1D", QStringLiteral("L1A+%1").arg(i)));
    const Expected<StoredFinds> r = storeFoundFormulas(program.db(), p, found, false);
    ASSERT_TRUE(r.has_value()) << r.error().toStdString();
    EXPECT_EQ(FormulaStore(program.db(), p).count("Gongshi1D"), kMaxFormulas);
}
