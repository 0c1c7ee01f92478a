// The calculation steps of one formula: the term expansion and the value
// on each draw, the drawn numbers, and the grid it is shown in.
#include "results/calcSteps.h"

#include "evaluation/formulaCache.h"
#include "games/registry.h"
#include "history/history.h"
#include "platform/flexGridModel.h"
#include "results/detailedList.h"
#include "support/testHistory.h"
#include "support/workbookCells.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace {

// Checks how one formula is worked out for each draw of a history and how the result is laid out.
// calcsteps::steps evaluates the formula through a FormulaCache built on the game's column index
// and gives one row per draw: issue, drawn numbers, expansion and value. showSteps puts those rows
// under a header in a FlexGridModel, from which gridSheet and writeWorkbook make the exported
// file. The cache has to be built from the same profile as the history, since it finds columns by
// that profile's index.
TEST(CalcSteps, ExpansionAndValue) {
    struct Case {
        const char* formula;
        int draw; // 0: L1A = 5, L2A = 8, L3A = 7; 1: L1A = 5, L2A = 7
        const char* expansion;
        const char* value;
    };
    // The terms before the last are replaced by their values while the last stays as written: on
    // draw 0, L3A-L1A+L2A/16 becomes 7 - 5 = 2, then "2+L2A/16", with the value 2 + 8/16 = 2.5. A
    // single term therefore stays whole. Where a value cannot be had, by a division by 8 - 8 = 0
    // or an unknown name, the formula is shown unchanged and the value is empty.
    const Case cases[] = {
        {"L1A+L3A+3", 0, "5+7+3", "15"},
        {"L1A+(L2A MOD 3)+3", 0, "5+2+3", "10"},
        {"L1A+(L2A mod 3)+3", 0, "5+2+3", "10"},
        {"L1A+4+L2A", 1, "5+4+L2A", "16"},
        {"L1A+(L2A MOD 3)", 0, "5+(L2A MOD 3)", "7"},
        {"L1A", 0, "L1A", "5"},
        {"L3A-L1A+L2A/16", 0, "2+L2A/16", "2.5"},
        {"L1A+(L2A+1)*2", 0, "5+(L2A+1)*2", "23"},
        {"L1A/(L2A-8)+L3A", 0, "L1A/(L2A-8)+L3A", ""},
        {"L1A+L3A+Nope", 0, "L1A+L3A+Nope", ""},
    };
    // Two draws, so every formula yields two rows; the draw field of a case picks the one to
    // compare.
    const History h = testHistory(tarvikProfile(), {{5, 8, 7, 0, 0, 0, 0}, {5, 7, 0, 0, 0, 0, 0}});
    FormulaCache cache(makeColumnIndex(tarvikProfile().historyColumns()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        const std::vector<calcsteps::StepRow> rows = calcsteps::steps(tarvikProfile(), h, cache, c.formula);
        // Stops here on a wrong row count, as the lines below index the rows by draw.
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[size_t(c.draw)].expansion, QString::fromLatin1(c.expansion));
        EXPECT_EQ(rows[size_t(c.draw)].value, QString::fromLatin1(c.value));
    }
}

TEST(CalcSteps, SplitsOnlyOutsideParentheses) {
    EXPECT_EQ(calcsteps::splitTerms(QStringLiteral("A+(B+C)+D")), (QStringList{"A", "(B+C)", "D"}));
    EXPECT_EQ(calcsteps::splitTerms(QStringLiteral("A")), QStringList{"A"});
    // A trailing plus yields an empty last term instead of being dropped.
    EXPECT_EQ(calcsteps::splitTerms(QStringLiteral("A+")), (QStringList{"A", ""}));
}

TEST(CalcSteps, RowsPerDrawAndTheirGrid) {
    // For L1A+L3A+3 the first draw gives 1 + 3 + 3 = 7 and the second 5 + 7 + 3 = 15.
    const History h = testHistory(tarvikProfile(), {{1, 2, 3, 4, 5, 6, 7}, {5, 1, 7, 0, 0, 0, 9}});
    FormulaCache cache(makeColumnIndex(tarvikProfile().historyColumns()));
    auto rows = std::make_shared<const std::vector<calcsteps::StepRow>>(
        calcsteps::steps(tarvikProfile(), h, cache, QStringLiteral("L1A+L3A+3")));
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ(rows->at(0), (calcsteps::StepRow{"2016001", "1234567", "1+3+3", "7"}));
    EXPECT_EQ(rows->at(1), (calcsteps::StepRow{"2016002", "5170009", "5+7+3", "15"}));

    FlexGridModel grid;
    // Stale text in a cell that the rows will cover; it must have given way to the first draw's
    // numbers below.
    grid.setTextMatrix(1, 1, QStringLiteral("old"));
    // The caption is separate from the formula that was evaluated: the rows come from L1A+L3A+3,
    // while the header of column 2 shows this text.
    calcsteps::showSteps(grid, QStringLiteral("第一位+第三位+3"), rows);
    ASSERT_EQ(grid.rows(), 3);
    ASSERT_EQ(grid.cols(), 4);
    EXPECT_EQ(grid.textMatrix(0, 2), QStringLiteral("第一位+第三位+3"));
    EXPECT_EQ(grid.textMatrix(0, 3), QStringLiteral("计算值(算下期)"));
    EXPECT_EQ(grid.textMatrix(1, 1), QStringLiteral("1234567"));
    EXPECT_EQ(grid.textMatrix(2, 3), QStringLiteral("15"));
    EXPECT_EQ(grid.colWidthTwips(2), 12000);
    EXPECT_EQ(grid.colAlignment(0), 1);
    EXPECT_EQ(grid.colAlignment(2), 6);
    // The numeric column alignments have to arrive as Qt flags: 6 on column 2 as right and top, 1
    // on column 0 as left and vertically centred.
    EXPECT_EQ(grid.data(grid.index(1, 2), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignTop);
    EXPECT_EQ(grid.data(grid.index(1, 3), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignTop);
    EXPECT_EQ(grid.data(grid.index(1, 0), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignLeft | Qt::AlignVCenter);

    // A history without draws gives no rows, so the grid filled above must shrink to its header
    // alone.
    const History empty(tarvikProfile());
    calcsteps::showSteps(grid, QStringLiteral("L1A"),
                         std::make_shared<const std::vector<calcsteps::StepRow>>(
                             calcsteps::steps(tarvikProfile(), empty, cache, QStringLiteral("L1A"))));
    EXPECT_EQ(grid.rows(), 1);
    EXPECT_EQ(grid.textMatrix(0, 0), QStringLiteral("期号"));
}

// LSJS.xlsx: the issue and the drawn numbers as the grid shows them, a
// leading zero kept; the value stays a number.
TEST(CalcSteps, WorkbookKeepsIssuesAndDrawsAsText) {
    // The first number is 0 on purpose: written as a number, 0786666 would lose its leading zero
    // in the workbook.
    const History h = testHistory(tarvikProfile(), {{0, 7, 8, 6, 6, 6, 6}});
    FormulaCache cache(makeColumnIndex(tarvikProfile().historyColumns()));
    FlexGridModel grid;
    calcsteps::showSteps(grid, QStringLiteral("L2A+1"),
                         std::make_shared<const std::vector<calcsteps::StepRow>>(
                             calcsteps::steps(tarvikProfile(), h, cache, QStringLiteral("L2A+1"))));
    const QTemporaryDir dir;
    const QString path = sheet::workbookPath(dir.path(), QStringLiteral("LSJS"));
    // kTextColumns tells gridSheet which columns to write as text.
    ASSERT_TRUE(sheet::writeWorkbook(path, gridSheet(grid, calcsteps::kTextColumns)));
    const std::map<QString, QString> cells = workbookCells(path);
    EXPECT_EQ(cells.at(QStringLiteral("A2")), QStringLiteral("2016001"));
    EXPECT_EQ(cells.at(QStringLiteral("B2")), QStringLiteral("0786666"));
    // Sheet row 1 is the header, so row 2 is the draw, and column D holds the value: L2A is 7, and
    // 7 + 1 = 8.
    EXPECT_EQ(cells.at(QStringLiteral("D2")), QStringLiteral("8"));
}

TEST(CalcSteps, DrawnDigitsPerGame) {
    for (const GameProfile* p : {&brenokProfile(), &kosmarProfile()}) {
        std::vector<int> digits;
        // Draws the numbers 1 up to the game's count of positions, so the expected text is "123"
        // or "12345" with no separators.
        for (int j = 1; j <= p->positions; ++j)
            digits.push_back(j);
        const History h = testHistory(*p, {digits});
        EXPECT_EQ(calcsteps::drawnText(*p, h, 0),
                  p->positions == 5 ? QStringLiteral("12345") : QStringLiteral("123"));
    }
}

// The ball games: each number as "00", blanks within a zone, "+" before the
// second zone, and their own widths of the first two columns.
TEST(CalcSteps, DrawnBallsPerGame) {
    // The numbers of a draw are listed in order with the second zone last: 3, 9, 15, 22, 31, 4, 11
    // is five numbers and then two, hence "03 09 15 22 31+04 11". The last case has a single zone
    // and so no plus.
    const struct {
        const GameProfile& profile;
        TestDraw draw;
        const char* drawn;
        int drawnWidth;
    } cases[] = {
        {varnelProfile(), {3, 9, 15, 22, 31, 4, 11}, "03 09 15 22 31+04 11", 2600},
        {hurvatProfile(), {2, 3, 8, 17, 29, 33, 13}, "02 03 08 17 29 33+13", 2400},
        {oskelnProfile(), {3, 7, 12, 13, 15, 22, 30, 31}, "03 07 12 13 15 22 30+31", 2600},
        {redmiraProfile(), {2, 9, 10, 11, 17, 24, 30, 1}, "02 09 10 11 17 24 30+01", 2600},
        {glimonProfile(), {2, 3, 5, 7, 11}, "02 03 05 07 11", 1600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drawn);
        const History h = testHistory(c.profile, {c.draw});
        EXPECT_EQ(calcsteps::drawnText(c.profile, h, 0), QString::fromLatin1(c.drawn));
        FormulaCache cache(makeColumnIndex(c.profile.historyColumns()));
        FlexGridModel grid;
        // The formula matters little here; it only provides a row to show. The widths are handed
        // over from the profile, unlike in the tests above, which leave them at their defaults.
        calcsteps::showSteps(grid, QStringLiteral("L1A"),
                             std::make_shared<const std::vector<calcsteps::StepRow>>(
                                 calcsteps::steps(c.profile, h, cache, QStringLiteral("L1A"))),
                             c.profile.stepsIssueWidth, c.profile.stepsDrawnWidth);
        EXPECT_EQ(grid.colWidthTwips(0), 1200);
        EXPECT_EQ(grid.colWidthTwips(1), c.drawnWidth);
        EXPECT_EQ(grid.textMatrix(1, 1), QString::fromLatin1(c.drawn));
    }
}

} // namespace
