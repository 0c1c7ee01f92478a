// The choice of formulas in the core: its watcher, deletions with their
// renumbering and the choice that follows, the clear-all, and the filter's
// ranges.
#include "formulas/formulaState.h"
#include "formulas/formulaStore.h"
#include "formulas/formulaChoice.h"
#include "formulas/formulaDeletion.h"
#include "formulas/formulaFilter.h"
#include "formulas/formulaGrid.h"
#include "games/registry.h"
#include "platform/flexGridModel.h"
#include "platform/database.h"
#include "support/tempProgram.h"

#include <gtest/gtest.h>

namespace {

const GameProfile& tarvik() {
    return tarvikProfile();
}

// idx and gongshi of every row of `table` in list order.
std::vector<std::pair<int, QString>> rowsOf(db::Database& db, const QString& table) {
    // The rows are copied into a named local before the loop, so the records stay alive while it
    // runs; they do not hang on the temporary store or its result.
    std::vector<std::pair<int, QString>> rows;
    const auto readBack = FormulaStore(db, tarvik()).allFormulas(table).value();
    for (const FormulaRecord& f : readBack)
        rows.emplace_back(f.idx, f.gongshi);
    return rows;
}

// Rows with the given numbers, gongshi "f<idx>".
void storeNumbered(db::Database& db, const QString& table,
                   const std::vector<std::pair<int, bool>>& idxAndKill) {
    // The table name is spliced into the text because SQL takes no parameter in place of a table
    // name; the values are bound, counting from 1.
    db::Statement q = db.prepare(
        QStringLiteral("INSERT INTO %1 (bolKill, gongshi, gongshiCN, idx) VALUES (?, ?, '', ?)").arg(table));
    for (const auto& [idx, kill] : idxAndKill) {
        q.bind(1, kill);
        q.bind(2, QStringLiteral("f%1").arg(idx));
        q.bind(3, idx);
        // ASSERT leaves this helper only. The calling test is marked failed but goes on with the
        // rows stored so far.
        ASSERT_TRUE(q.exec()) << q.error().toStdString();
        // The statement is prepared once and run for each row, so it has to be rewound before the
        // next round binds new values.
        q.reset();
    }
}

// The watcher hears every change of a choice, whatever makes it, and only
// a change; a copy of the state has no watcher, and an assignment keeps the
// one the target had.
TEST(formula_choice, TheWatcherHearsEveryChangeOfAChoice) {
    FormulaState state;
    int heard = 0;
    state.watchChoice([&heard] { ++heard; });
    const QString table = QStringLiteral("Gongshi1D");
    state.setSelected(table, 1, true);
    EXPECT_EQ(heard, 0) << "a formula never listed is chosen already";
    state.setSelected(table, 1, false);
    // Repeats the value just set. This is no change, so the count stays at 1.
    state.setSelected(table, 1, false);
    EXPECT_EQ(heard, 1);
    // Formula 1 was unchosen. With the table forgotten it counts as chosen again, and that is a
    // change the watcher has to hear.
    state.resetTable(table);
    EXPECT_EQ(heard, 2) << "the table's choices were forgotten";

    FormulaState copy = state;
    copy.setSelected(table, 2, false);
    EXPECT_EQ(heard, 2) << "a copy told the original's watcher";
    // From here to the last check the count may rise by one, from 2 to 3. The assignment and the
    // setSelected after it together make a single call to the watcher.
    state = copy;
    state.setSelected(table, 3, false);
    EXPECT_EQ(heard, 3) << "the assignment dropped the watcher";
}

TEST(formula_choice, DeletionRenumbersKillAndKeepTogether) {
    TempProgram program(tarvik());
    // Row 3 is a keep formula between kill formulas and is missing from the list handed to the
    // deletion below. It is not deleted, yet it takes part in the numbering: 1, 3, 7 become 1, 2,
    // 3.
    storeNumbered(program.db(), "Gongshi2D", {{1, true}, {3, false}, {7, true}, {9, true}});
    FormulaState state;
    state.setSelected("Gongshi2D", 9, false);
    // The last figure, 5, is lastHitRun. It marks the statistics of formula 7, so they can be
    // recognised under number 3 after the deletion.
    state.setStats("Gongshi2D", true, 7, FormulaStats{50, 1, 2, 3, 4, 5});

    // Everything listed is chosen but 9: deleting the unchosen ones takes 9
    // only, and the rest is numbered 1..3 with its statistics.
    const Expected<int> r = deleteByChoice(program.db(), tarvik(), state, "Gongshi2D", {1, 7, 9}, false);
    ASSERT_TRUE(r.has_value()) << r.error().toStdString();
    EXPECT_EQ(*r, 1);
    EXPECT_EQ(rowsOf(program.db(), "Gongshi2D"),
              (std::vector<std::pair<int, QString>>{{1, "f1"}, {2, "f3"}, {3, "f7"}}));
    ASSERT_NE(state.stats("Gongshi2D", true, 3), nullptr);
    EXPECT_EQ(state.stats("Gongshi2D", true, 3)->lastHitRun, 5);
    // The mark of the deleted formula 9 must not turn up on one of the new numbers.
    for (int idx = 1; idx <= 3; ++idx)
        EXPECT_TRUE(state.isSelected("Gongshi2D", idx));

    // With nothing to delete the table is still renumbered.
    storeNumbered(program.db(), "Gongshi2D", {{8, true}});
    // Tests that the call succeeds, not the count it returns, since no listed formula is unchosen.
    // Row 8 follows rows 1 to 3 and so becomes 4.
    EXPECT_TRUE(deleteByChoice(program.db(), tarvik(), state, "Gongshi2D", {1, 3, 8}, false));
    EXPECT_EQ(rowsOf(program.db(), "Gongshi2D").back(), (std::pair<int, QString>{4, "f8"}));
}

TEST(formula_choice, SingleDeletionMovesOrKeepsTheChoice) {
    for (const auto choice : {ChoiceAfterDeletion::MoveWithFormulas, ChoiceAfterDeletion::StayAtNumbers}) {
        const bool moves = choice == ChoiceAfterDeletion::MoveWithFormulas;
        SCOPED_TRACE(moves ? "moves" : "stays");
        TempProgram program(tarvik());
        std::vector<std::pair<int, bool>> ten;
        for (int i = 1; i <= 10; ++i)
            ten.emplace_back(i, true);
        storeNumbered(program.db(), "Gongshi1D", ten);
        FormulaState state;
        state.setSelected("Gongshi1D", 7, false);
        ASSERT_TRUE(deleteFormula(program.db(), tarvik(), state, "Gongshi1D", 5, choice));
        const auto rows = rowsOf(program.db(), "Gongshi1D");
        ASSERT_EQ(rows.size(), 9u);
        // The list counts from 0, so rows[4] is formula number 5, the place f6 moves into once f5
        // is gone.
        EXPECT_EQ(rows[4], (std::pair<int, QString>{5, "f6"}));
        std::vector<int> unchosen;
        for (int i = 1; i <= 9; ++i)
            if (!state.isSelected("Gongshi1D", i)) unchosen.push_back(i);
        // Formula 7 is the unchosen one, and it drops to number 6 when 5 is deleted. Moving the
        // choice follows it to 6; staying leaves the mark on number 7, which f8 holds by then.
        EXPECT_EQ(unchosen, std::vector<int>{moves ? 6 : 7});
    }
}

// Only the choice may stay at the numbers: statistics and computed values
// belong to their formulas, or the next write-back stores the deleted
// formula's figures on its successor.
TEST(formula_choice, SingleDeletionMovesStatisticsWithTheirFormulas) {
    for (const auto choice : {ChoiceAfterDeletion::MoveWithFormulas, ChoiceAfterDeletion::StayAtNumbers}) {
        SCOPED_TRACE(choice == ChoiceAfterDeletion::MoveWithFormulas ? "moves" : "stays");
        TempProgram program(tarvik());
        storeNumbered(program.db(), "Gongshi1D", {{1, true}, {2, true}, {3, true}});
        FormulaState state;
        for (int idx = 1; idx <= 3; ++idx) {
            // Each figure equals the formula's old number, so after the deletion it tells where it
            // came from: number 1 must show 2, and number 2 must show 3.
            state.setStats("Gongshi1D", true, idx, FormulaStats{float(idx), idx, idx, idx, idx, idx});
            state.setCalcValue("Gongshi1D", true, idx, QString::number(idx));
        }
        ASSERT_TRUE(deleteFormula(program.db(), tarvik(), state, "Gongshi1D", 1, choice));
        for (int idx = 1; idx <= 2; ++idx) {
            ASSERT_NE(state.stats("Gongshi1D", true, idx), nullptr) << idx;
            EXPECT_EQ(state.stats("Gongshi1D", true, idx)->maxHitRun, idx + 1);
            EXPECT_EQ(state.calcValue("Gongshi1D", true, idx), QString::number(idx + 1));
        }
        // Formula 3 has moved to number 2 and nothing follows it, so number 3 must be emptied. A
        // copy left there would pass to the next formula that gets this number.
        EXPECT_EQ(state.stats("Gongshi1D", true, 3), nullptr);
        EXPECT_TRUE(state.calcValue("Gongshi1D", true, 3).isEmpty());
    }
}

TEST(formula_choice, FailedDeletionAndClearAll) {
    TempProgram program(tarvik());
    storeNumbered(program.db(), "Gongshi1D", {{1, true}, {2, true}});
    storeNumbered(program.db(), "Gongshi7G", {{1, false}});
    FormulaState state;
    state.setSelected("Gongshi1D", 2, false);
    // The trigger makes SQLite abort a delete on Gongshi1D, so the failure comes from the database
    // in the middle of the work and not from a check of the arguments.
    ASSERT_TRUE(program.db().exec(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE DELETE ON Gongshi1D BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    // With true the chosen formulas are the ones to delete. That is formula 1, as 2 was unchosen
    // above.
    const Expected<int> failed = deleteByChoice(program.db(), tarvik(), state, "Gongshi1D", {1, 2}, true);
    EXPECT_FALSE(failed.has_value());
    EXPECT_FALSE(failed.error().isEmpty());
    EXPECT_EQ(rowsOf(program.db(), "Gongshi1D").size(), 2u);
    // The choice must still fit the table. Had it been renumbered before the failure, the mark of
    // formula 2 would have moved to 1 while the row kept its number.
    EXPECT_FALSE(state.isSelected("Gongshi1D", 2));
    EXPECT_FALSE(clearAllFormulas(program.db(), tarvik(), state).has_value()) << "one transaction: all or nothing";
    // No trigger guards Gongshi7G, so its row could have been deleted. That it is still there
    // shows the rollback reaching across tables.
    EXPECT_EQ(rowsOf(program.db(), "Gongshi7G").size(), 1u);

    ASSERT_TRUE(program.db().exec(QStringLiteral("DROP TRIGGER refuse")));
    const Expected<int> cleared = clearAllFormulas(program.db(), tarvik(), state);
    ASSERT_TRUE(cleared.has_value());
    // Two rows of Gongshi1D and one of Gongshi7G, so the count runs over the tables and modes
    // together. It also shows that the two failed calls took nothing.
    EXPECT_EQ(*cleared, 3);
    for (const QString& t : tarvik().formulaTables())
        EXPECT_TRUE(rowsOf(program.db(), t).empty()) << t.toStdString();
    EXPECT_TRUE(state.isSelected("Gongshi1D", 2)) << "an emptied table counts every formula chosen";
}

// A grid of formulas numbered 1..n with the given statistics, all chosen
// but `unchosen`, as the main window lists them.
struct FilterGrid {
    FlexGridModel grid;
    // Element 0 belongs to grid row 1. Numbers and grid rows coincide here, which is why idx also
    // serves as the row below.
    std::vector<int> rowIdx;
    FormulaState state;

    FilterGrid(const std::vector<FormulaStats>& stats, const std::vector<int>& unchosen = {}) {
        // One row more than there are formulas: row 0 is left for the headings.
        grid.setRows(int(stats.size()) + 1);
        grid.setCols(formulagrid::kCols);
        for (size_t i = 0; i < stats.size(); ++i) {
            const int idx = int(i) + 1;
            rowIdx.push_back(idx);
            grid.setTextMatrix(idx, 10, QString::number(idx));
            state.setStats("Gongshi1D", true, idx, stats[i]);
            const bool chosen = std::find(unchosen.begin(), unchosen.end(), idx) == unchosen.end();
            // A choice lives in two places, the state and the back colour of column 0. Both are
            // set here, because chosen() expects them to agree.
            state.setSelected("Gongshi1D", idx, chosen);
            formulachoice::paintChoice(grid, idx, chosen);
        }
    }
    formulafilter::Boxes boxes() const {
        return formulafilter::fillBoxes(grid, rowIdx, state, "Gongshi1D", true);
    }
    int filter(const formulafilter::Boxes& b, const formulafilter::ChanceBounds& chance = {}) {
        return formulafilter::FilterFormulas(grid, rowIdx, state, "Gongshi1D", true, b, chance);
    }
    // Reads the choice from the state and checks the colour of each row on the way, so a filter
    // that changed one without the other fails every test that calls this. An unchosen row has
    // colour -1.
    std::vector<int> chosen() const {
        std::vector<int> out;
        for (int idx : rowIdx) {
            const bool on = state.isSelected("Gongshi1D", idx);
            EXPECT_EQ(grid.cellBackColor(idx, 0), on ? formulagrid::kChosenColor : -1);
            if (on) out.push_back(idx);
        }
        return out;
    }
};

// The runs are 0 and lie within the open ranges, so the rate alone decides.
FormulaStats rate(float r) {
    return FormulaStats{r, 0, 0, 0, 0, 0};
}
// The rate of 50 lies within the open range, so the runs alone decide.
FormulaStats runs(int maxMiss, int maxHit, int lastMiss, int lastHit) {
    return FormulaStats{50, 0, maxMiss, maxHit, lastMiss, lastHit};
}

TEST(formula_filter, RangesUnchooseWhatLiesOutside) {
    using B = formulafilter::Boxes;
    // Five pairs of a lower and an upper bound: rate, longest miss run, longest hit run, last miss
    // run, last hit run. Even indexes hold the lower bound, odd ones the upper, so box 3 is the
    // most misses allowed and box 4 the fewest hits.
    const B open{"0", "100", "0", "99", "0", "99", "0", "99", "0", "99"};
    auto with = [&](int box, const char* text) {
        B b = open;
        b[size_t(box)] = QString::fromLatin1(text);
        return b;
    };
    // Bounds are inclusive, and rates get a small tolerance: 79.99995 still passes a lower bound
    // of 80 while 79.9998 does not, and 80.00005 passes an upper bound of 80 while 80.0002 does
    // not. An empty box counts as 0, so a run of 1 falls out and 0 stays.
    const struct {
        const char* name;
        std::vector<FormulaStats> stats;
        B boxes;
        std::vector<int> chosen;
    } cases[] = {
        {"rate 80 to 100", {rate(79.99995f), rate(79.9998f), rate(100.0f)}, with(0, "80"), {1, 3}},
        {"rate to 80", {rate(80.00005f), rate(80.0002f)}, with(1, "80"), {1}},
        {"max miss 0 to 3", {runs(4, 0, 0, 0), runs(3, 0, 0, 0)}, with(3, "3"), {2}},
        {"max hit from 2", {runs(0, 1, 0, 0), runs(0, 2, 0, 0)}, with(4, "2"), {2}},
        {"last miss to 0", {runs(0, 0, 1, 0), runs(0, 0, 0, 0)}, with(7, "0"), {2}},
        {"empty to box", {runs(0, 0, 0, 1), runs(0, 0, 0, 0)}, with(9, ""), {2}},
        {"Val reads the leading number", {runs(0, 0, 0, 3), runs(0, 0, 0, 4)}, with(9, "3.5abc"), {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FilterGrid g(c.stats);
        EXPECT_EQ(g.filter(c.boxes), int(c.chosen.size()));
        EXPECT_EQ(g.chosen(), c.chosen);
    }
}

// 超基准 above zero as shown, and a least Z值: over 100 draws Σp = 90 and
// Σp(1 - p) = 9 make a 超基准 of hits - 90 and a Z值 of (hits - 90) / 3, but
// for the draws where a formula named no number: 20 such sure kills make
// idx 2 expect 92 with 7.2 left of the variance, 70 make idx 4 expect 97
// with 2.7 left.
TEST(formula_filter, ChanceBoundsUnchooseWhatFallsShort) {
    const formulafilter::Boxes open{"0", "100", "0", "99", "0", "99", "0", "99", "0", "99"};
    const auto stats = [](qint64 hits, const NoNumberDraws& none) {
        FormulaStats s = rate(float(hits));
        s.hitWeight = hits;
        s.noNumber = none;
        return s;
    };
    // The pairs correct the baseline. A draw without a number is a sure hit instead of one with p
    // = 0.9, so 20 of them take 20 * 0.1 = 2 off the surplus and 20 * 0.09 = 1.8 off the variance.
    // For idx 2 this gives 97 - 90 - 2 = 5 and 5 / √7.2 = 1.86.
    const std::vector<FormulaStats> formulas{stats(96, {}), stats(97, {-2, 1.8}), stats(95, {}),
                                             stats(93, {-7, 6.3}), stats(90, {})};
    // The least Z is inclusive, as idx 1 has exactly 6 / 3 = 2.0. A bound of -5 keeps even idx 4
    // at -2.43, so setting a least Z does not by itself ask for a result above chance.
    const struct {
        const char* name;
        bool aboveOnly;
        std::optional<double> minZ;
        std::vector<int> chosen;
    } cases[] = {
        {"no bound", false, std::nullopt, {1, 2, 3, 4, 5}},
        {"above chance", true, std::nullopt, {1, 2, 3}}, // +6, +5, +5, -4, 0.00
        {"Z of 2 or more", false, 2.0, {1}},             // Z 2.0, 1.86, 1.67, -2.43, 0
        {"both", true, 1.8, {1, 2}},
        {"negative least Z", false, -5.0, {1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FilterGrid g(formulas);
        // Has to come before the filter call: without this baseline the chance bounds would keep
        // nothing, as the unverified grid below shows.
        g.state.setChance("Gongshi1D", true, ChanceFigures{90, 100, 90, 9});
        EXPECT_EQ(g.filter(open, {c.aboveOnly, c.minZ}), int(c.chosen.size()));
        EXPECT_EQ(g.chosen(), c.chosen);
    }
    // Before a verification held a baseline, asking for either keeps nothing.
    FilterGrid unverified(formulas);
    EXPECT_EQ(unverified.filter(open, {true, std::nullopt}), 0);

    // Starts with a value so that the blank text has something to clear.
    std::optional<double> minZ = 1.0;
    EXPECT_TRUE(formulafilter::minZOf(QStringLiteral("  "), minZ));
    EXPECT_FALSE(minZ) << "an empty box is no bound";
    EXPECT_TRUE(formulafilter::minZOf(QStringLiteral(" -1.5 "), minZ));
    EXPECT_EQ(minZ, -1.5);
    // Stricter than the range boxes, where "3.5abc" passes as its leading number; here trailing
    // letters make the whole text refused.
    EXPECT_FALSE(formulafilter::minZOf(QStringLiteral("2x"), minZ)) << "not a number";
}

TEST(formula_filter, BoxesSpanTheChosenFormulas) {
    // The third formula is unchosen and holds the largest figures, so it would stretch every upper
    // bound if it were counted.
    FilterGrid g({FormulaStats{71.42857f, 0, 1, 5, 0, 2}, FormulaStats{20, 0, 4, 2, 3, 0},
                  FormulaStats{99, 0, 9, 9, 9, 9}},
                 {3});
    const formulafilter::Boxes b = g.boxes();
    EXPECT_EQ(b, (formulafilter::Boxes{"20", "71.42857", "1", "4", "2", "5", "0", "3", "0", "2"}));
    // As filled, nothing changes; the unchosen formula stays so, uncounted.
    EXPECT_EQ(g.filter(b), 2);
    EXPECT_EQ(g.chosen(), (std::vector<int>{1, 2}));

    // With no formula chosen each pair stays inverted, 100 to 0 and 32767 to 0. No value fits such
    // a range, so filtering with these boxes keeps nothing.
    FilterGrid none({rate(50)}, {1});
    EXPECT_EQ(none.boxes(),
              (formulafilter::Boxes{"100", "0", "32767", "0", "32767", "0", "32767", "0", "32767", "0"}));
    EXPECT_EQ(none.filter(none.boxes()), 0);
}

} // namespace
