// The shared evaluation path: the result columns of a full run (values,
// colours, the two ways of showing them), the pages of 500 formulas and the
// scroll bar's range, and the run the exports make, which keeps nothing but
// the chosen formulas' 计算值.
#include "evaluation/formulaCache.h"
#include "evaluation/pagedVerify.h"
#include "evaluation/runDisplay.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "history/history.h"
#include "history/derive.h"
#include "platform/flexGridModel.h"
#include "support/lastDigitHistory.h"

#include <gtest/gtest.h>

namespace {

const GameProfile& tarvik() {
    return tarvikProfile();
}

constexpr int kBlue = 0xFF0000;
constexpr int kGreen = 0x00FF00;
constexpr int kWhite = 0xFFFFFF;

FormulaCache newCache() {
    return FormulaCache(makeColumnIndex(tarvik().historyColumns()));
}

FormulaRecord formula(int idx, const QString& gongshi, bool kill = true) {
    FormulaRecord f;
    f.idx = idx;
    f.gongshi = gongshi;
    f.gongshiCN = QStringLiteral("公式") + QString::number(idx);
    f.bolKill = kill;
    return f;
}

constexpr VerifyOptions kWhole{0, true, true};

// A history grid laid out for `formulaColumns` result columns.
struct Grid {
    Grid(int draws, int formulaColumns) {
        model.setRows(draws + 1);
        model.setCols(tarvik().positions + 1 + formulaColumns);
    }
    std::pair<QString, int> at(int row, int col) const {
        return {model.textMatrix(row, col), model.cellBackColor(row, col)};
    }
    FlexGridModel model;
};

EvaluationRun fullRun(const History& history, const std::vector<FormulaRecord>& formulas, bool showInCurrent,
                      FormulaState& state, Grid& grid, const VerifyOptions& options = kWhole) {
    FormulaCache cache = newCache();
    EvaluationRun run = verifyAll(tarvik(), history, cache, formulas, QStringLiteral("Gongshi1D"), true,
                                  options, {true, showInCurrent}, state);
    EvaluationRun shown = run;
    showResultColumns(grid.model, shown);
    return run;
}

using Cells = std::vector<std::pair<QString, int>>;

TEST(ResultColumns, KillFormulaOnThreeDrawsInBothForms) {
    const History history = lastDigitHistory({3, 5, 5});
    const struct {
        bool showInCurrent;
        Cells rows;
    } cases[] = {
        {false, {{"", kWhite}, {"3", kBlue}, {"5", kGreen}}},
        {true, {{"3", kBlue}, {"5", kGreen}, {"5", kWhite}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.showInCurrent ? "Canshu" : "PreCanshu");
        FormulaState state;
        Grid grid(3, 1);
        fullRun(history, {formula(1, QStringLiteral("L7A"))}, c.showInCurrent, state, grid);
        const Cells shown{grid.at(1, 8), grid.at(2, 8), grid.at(3, 8)};
        EXPECT_EQ(shown, c.rows);
        // The statistics are the engine's: 20% (1/5), as without the display.
        EXPECT_EQ(state.stats(QStringLiteral("Gongshi1D"), true, 1)->hitWeight, 1);
    }
}

TEST(ResultColumns, ShownValueIsRoundedMod10WithItsSign) {
    const History history = lastDigitHistory({1, 2, 3});
    const struct {
        const char* gongshi;
        const char* shown;
    } cases[] = {
        {"0-13", "-3"}, {"12.5", "2"}, {"13.5", "4"},      {"-2.5", "-2"},
        {"7", "7"},     {"L7A/0", ""}, {"5000000000", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gongshi);
        for (bool showInCurrent : {false, true}) {
            FormulaState state;
            Grid grid(3, 1);
            fullRun(history, {formula(1, QString::fromLatin1(c.gongshi))}, showInCurrent, state, grid);
            EXPECT_EQ(grid.model.textMatrix(2, 8), QString::fromLatin1(c.shown));
            // A draw without a value still shows its outcome: no prediction is a miss.
            if (QByteArray(c.shown).isEmpty()) {
                EXPECT_EQ(grid.model.cellBackColor(2, 8), kGreen);
            }
        }
    }
}

// The success rule runs over every draw, the statistics over the window only.
TEST(ResultColumns, ColoursCoverDrawsBeforeTheWindow) {
    std::vector<int> digits;
    for (int i = 0; i < 200; ++i)
        digits.push_back((i / 2) % 10); // L7A as a kill formula hits and misses by turns
    const History history = lastDigitHistory(digits);
    const VerifyOptions lookback{100, true, true};
    FormulaState shownState;
    Grid grid(200, 1);
    const EvaluationRun run =
        fullRun(history, {formula(1, QStringLiteral("L7A"))}, false, shownState, grid, lookback);

    FormulaState plainState;
    FormulaCache cache = newCache();
    const auto plain = verifyTable(tarvik(), history, cache, {formula(1, QStringLiteral("L7A"))},
                                   QStringLiteral("Gongshi1D"), true, lookback, plainState);
    EXPECT_EQ(run.formulas[0].result.stats.hitWeight, plain[0].result.stats.hitWeight);
    EXPECT_EQ(run.formulas[0].result.stats.maxMissRun, plain[0].result.stats.maxMissRun);
    EXPECT_EQ(run.totalWeight, plain[0].result.totalWeight);
    // Draw 2 repeats draw 1's digit (a miss), draw 3 differs from draw 2 (a hit).
    EXPECT_EQ(grid.model.cellBackColor(2, 8), kGreen);
    EXPECT_EQ(grid.model.cellBackColor(3, 8), kBlue);
}

TEST(ResultColumns, WithoutTheDisplayNoColumnIsMade) {
    const History history = lastDigitHistory({3, 5, 5});
    FormulaState state;
    FormulaCache cache = newCache();
    EvaluationRun run = verifyAll(tarvik(), history, cache, {formula(1, QStringLiteral("L7A"))},
                                  QStringLiteral("Gongshi1D"), true, kWhole, {}, state);
    EXPECT_TRUE(run.columns.empty());
    Grid grid(3, 1);
    grid.model.setCompactColumns(1, {{8, CompactColumn(3, CompactCell{4, kSuccessColour})}});
    showResultColumns(grid.model, run);
    EXPECT_EQ(grid.model.textMatrix(1, 8), QStringLiteral("4"));
}

TEST(PagedVerify, ScrollMaximumIsTheLastPagesFirstFormula) {
    const std::pair<int, int> cases[] = {{0, 1},      {1, 1},       {500, 1},     {501, 501},
                                         {1000, 501}, {1001, 1001}, {1200, 1001}, {1501, 1501}};
    for (const auto& [count, maximum] : cases)
        EXPECT_EQ(pageScrollMaximum(count), maximum) << count << " formulas";
}

class PagedVerifyTest : public ::testing::Test {
protected:
    PagedVerifyTest() : history(lastDigitHistory({3, 5, 5, 1, 8})) {
        for (int idx = 1; idx <= 1200; ++idx)
            formulas.push_back(formula(idx, QStringLiteral("L7A+%1").arg(idx)));
    }

    EvaluationRun page(int first, bool shown = true) {
        return verifyPage(tarvik(), history, cache, formulas, QStringLiteral("Gongshi1D"), true, kWhole,
                          first, {shown, false}, state);
    }

    History history;
    std::vector<FormulaRecord> formulas;
    FormulaCache cache = newCache();
    FormulaState state;
};

TEST_F(PagedVerifyTest, PageHoldsFormulasFromItsFirstOn) {
    const struct {
        int first;
        int count;       // formulas verified
        int columnCount; // grid columns of the page's layout
    } cases[] = {{1, 500, 1208}, {501, 500, 708}, {1001, 200, 208},
                 {2, 500, 1207}, {1200, 1, 9},    {1300, 0, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        const EvaluationRun run = page(c.first);
        EXPECT_EQ(pageColumnCount(tarvik(), 1200, c.first), c.columnCount);
        ASSERT_EQ(int(run.formulas.size()), c.count);
        ASSERT_EQ(int(run.columns.size()), c.count);
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(run.formulas[size_t(i)].number, c.first + i);
            EXPECT_EQ(run.formulas[size_t(i)].idx, c.first + i);
            EXPECT_EQ(run.columns[size_t(i)].column, 8 + i);
        }
    }
}

TEST_F(PagedVerifyTest, FormulasOutsideThePageKeepWhatTheyHad) {
    const QString table = QStringLiteral("Gongshi1D");
    FormulaStats earlier;
    earlier.maxMissRun = 99;
    for (int idx : {1, 600, 1001})
        state.setStats(table, true, idx, earlier);
    state.setCalcValue(table, true, 600, QStringLiteral("x"));
    page(501, false);
    EXPECT_EQ(state.stats(table, true, 1)->maxMissRun, 99);
    EXPECT_EQ(state.stats(table, true, 1001)->maxMissRun, 99);
    EXPECT_NE(state.stats(table, true, 600)->maxMissRun, 99);
    // A formula of the page gets the engine's 计算值: the newest digit 8 + 600.
    EXPECT_EQ(state.calcValue(table, true, 600), QStringLiteral("8"));
    EXPECT_EQ(state.calcValue(table, true, 1000), QStringLiteral("8"));
}

// Rows are found by the idx they list, so a sorted grid gets each
// formula's own statistics.
TEST_F(PagedVerifyTest, PageWritesTheRowsThatListItsFormulas) {
    const EvaluationRun run = page(1001);
    std::vector<int> byIdx, reversed;
    for (int i = 0; i < 1200; ++i) {
        byIdx.push_back(i + 1);
        reversed.push_back(1200 - i);
    }
    const struct {
        const char* order;
        const std::vector<int>& rowIdx;
        std::vector<int> written;
        std::vector<int> untouched;
    } cases[] = {
        {"idx", byIdx, {1001, 1200}, {1, 1000}},
        {"reversed", reversed, {1, 200}, {201, 1200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        FlexGridModel grid;
        grid.setRows(1201);
        grid.setCols(11);
        for (int row : {1, 200, 201, 1000, 1001, 1200})
            grid.setTextMatrix(row, 9, QStringLiteral("old"));
        writeFormulaRows(grid, run, c.rowIdx, QStringLiteral("Gongshi1D"), true, state);
        for (int row : c.untouched)
            EXPECT_EQ(grid.textMatrix(row, 9), QStringLiteral("old")) << row;
        for (int row : c.written) {
            EXPECT_NE(grid.textMatrix(row, 9), QStringLiteral("old")) << row;
            // The newest digit 8 plus the idx the row lists.
            EXPECT_EQ(grid.textMatrix(row, 4), QString::number((8 + c.rowIdx[size_t(row - 1)]) % 10)) << row;
        }
    }
}

// The export's run over one table: each formula's final run of successes,
// nothing kept but the 计算值 of the chosen formulas.
TEST(ExportRun, KeepsOnlyTheChosenFormulasValues) {
    const QString table = QStringLiteral("Gongshi1D");
    // Kill L7A hits when a digit differs from the one before: draw 2 misses,
    // draws 3 to 5 hit.
    const History history = lastDigitHistory({1, 1, 2, 3, 4});
    const std::vector<FormulaRecord> killFormulas{formula(1, QStringLiteral("L7A")),
                                                  formula(2, QStringLiteral("3")),
                                                  formula(4, QStringLiteral("L7A+5"))};
    FormulaState state;
    FormulaStats current;
    current.maxHitRun = 42;
    for (int idx : {1, 2, 3, 4})
        state.setStats(table, true, idx, current);
    state.setSelected(table, 2, false);
    state.setCalcValue(table, true, 2, QStringLiteral("kept"));

    EvaluationOptions options;
    options.keepStatistics = false;
    options.calcValues = CalcValueRule::ChosenOnly;
    FormulaCache cache = newCache();
    const EvaluationRun run =
        evaluateFormulas(tarvik(), history, cache, killFormulas, table, true, kWhole, options, state);

    ASSERT_EQ(run.formulas.size(), 3u);
    const int idx[] = {1, 2, 4};
    // "3" predicts 3 for every draw: draw 4 (a 3) is its only miss; L7A+5
    // never repeats a digit.
    const int lastHitRun[] = {3, 1, 4};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(run.formulas[i].number, int(i) + 1);
        EXPECT_EQ(run.formulas[i].idx, idx[i]);
        EXPECT_EQ(killFormulas[run.formulas[i].index].gongshiCN, QStringLiteral("公式%1").arg(idx[i]));
        EXPECT_EQ(run.formulas[i].result.stats.lastHitRun, lastHitRun[i]) << idx[i];
    }
    for (int i : {1, 2, 3, 4})
        EXPECT_EQ(state.stats(table, true, i)->maxHitRun, 42) << i;
    EXPECT_EQ(state.calcValue(table, true, 1), QStringLiteral("4"));
    EXPECT_EQ(state.calcValue(table, true, 2), QStringLiteral("kept"));
    EXPECT_EQ(state.calcValue(table, true, 4), QStringLiteral("9"));
    EXPECT_EQ(state.totalWeight(table, true), 0);

    // A miss on the newest draw ends the run at 0.
    const History missed = lastDigitHistory({1, 2, 3, 3});
    const EvaluationRun after =
        evaluateFormulas(tarvik(), missed, cache, {killFormulas[0]}, table, true, kWhole, options, state);
    EXPECT_EQ(after.formulas[0].result.stats.lastHitRun, 0);
}

} // namespace
