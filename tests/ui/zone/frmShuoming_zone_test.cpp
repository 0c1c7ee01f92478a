// The zone programs' parameter window: its rows and labels, the values of
// the newest draw, widths and alignments, and the copy on click.
#include "ui/main/frmShuoming.h"

#include "games/registry.h"
#include "history/history.h"
#include "platform/flexGridModel.h"
#include "platform/widgets/flexGrid.h"
#include "support/testHistory.h"
#include "support/ui_mouse.h"

#include <QApplication>
#include <QClipboard>

#include <gtest/gtest.h>

namespace {

// Builds the parameter window directly from a game profile and a history, without a main window,
// and reads the grid it fills. One test uses real draws whose values can be worked out by hand.
// The layout test instead uses numberedHistory(), where each value encodes its column, and
// shownValue(), which computes the same number from a column code, so a cell that shows the wrong
// column cannot match. The last test passes a history without draws.
FlexGrid* gridOf(QWidget& window) {
    return window.findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1"));
}

// Both column bounds are included, so 0 to 8 gives nine texts.
QStringList rowTexts(const FlexGrid& grid, int row, int firstCol, int lastCol) {
    QStringList texts;
    for (int c = firstCol; c <= lastCol; ++c)
        texts << grid.textMatrix(row, c);
    return texts;
}

// One draw whose every column holds its own index in the history, so that
// each cell names the column it shows.
History numberedHistory(const GameProfile& p) {
    History history(p);
    std::vector<int> values(size_t(p.historyColumns().size()));
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = int(i) + 1000;
    history.append(QStringLiteral("2016001"), values);
    return history;
}

QString shownValue(const GameProfile& p, const QString& code) {
    // An unknown code has index -1 and gives 999, which numberedHistory() never stores, so a
    // mistyped code fails the comparison.
    return QString::number(p.historyColumns().indexOf(code) + 1000);
}

TEST(zone_param_window, VarnelAfterTheExampleDraw) {
    const GameProfile& p = varnelProfile();
    // The draws go from old to new, and the window must show the second. The first differs from it
    // in several balls, so showing the wrong draw would be noticed.
    const History history = testHistory(p, {{{7, 12, 19, 25, 33, 4, 9}, "2015154", QDate(2016, 4, 28)},
                                            {{3, 7, 19, 26, 33, 4, 11}, "2016001", QDate(2016, 4, 30)}});
    frmShuoming window(p, history);
    FlexGrid* grid = gridOf(window);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rows(), 64);
    // One label column, seven positions and the total column.
    EXPECT_EQ(grid->cols(), 9);
    EXPECT_EQ(rowTexts(*grid, 0, 0, 8),
              (QStringList{"", "前一", "前二", "前三", "前四", "前五", "后一", "后二", "总位"}));
    EXPECT_EQ(rowTexts(*grid, 1, 0, 8), (QStringList{"号码", "3", "7", "19", "26", "33", "4", "11", ""}));
    // The last digit of each ball: 19 gives 9, 26 gives 6 and 11 gives 1. The total column stays
    // empty because the row belongs to the balls.
    EXPECT_EQ(rowTexts(*grid, 14, 0, 8), (QStringList{"码个位", "3", "7", "9", "6", "3", "4", "1", ""}));
    const struct {
        int row;
        const char* label;
        // Null means that only the label is checked. Row 16 is the front sum less the back sum:
        // 3+7+19+26+33 = 88, 4+11 = 15, and 88-15 = 73. Row 19 takes 154 from the previous issue,
        // 2015154.
        const char* value;
    } totals[] = {{15, "连顺号", nullptr},     {16, "前后和差", "73"},        {18, "前后差尾", nullptr},
                  {19, "前期号", "154"},       {22, "年份简", "16"},          {24, "前区和个位", nullptr},
                  {35, "前区合数合", nullptr}, {39, "前区最大跨度", nullptr}, {42, "前后和个位", nullptr},
                  {57, "后区和数", nullptr},   {58, "后区和尾", nullptr},     {63, "日期", "30"}};
    for (const auto& t : totals) {
        SCOPED_TRACE(t.row);
        EXPECT_EQ(grid->textMatrix(t.row, 0), QString::fromUtf8(t.label));
        // These rows hold one value for the whole draw, so the first ball's column must be blank.
        EXPECT_EQ(grid->textMatrix(t.row, 1), QString());
        if (t.value) {
            EXPECT_EQ(grid->textMatrix(t.row, 8), QString::fromUtf8(t.value));
        }
    }
    EXPECT_EQ(grid->colWidth(0), 2000);
    EXPECT_EQ(grid->colWidth(1), 600);
    EXPECT_EQ(grid->colWidth(7), 600);
    EXPECT_EQ(grid->colWidth(8), 800);
    EXPECT_EQ(grid->gridModel()->colAlignment(0), 0);
    EXPECT_EQ(grid->gridModel()->colAlignment(8), 7);

    // The window is shown and made active, and pending events are run, so that the grid is laid
    // out before a mouse click is aimed at one of its cells.
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    // Row 16, column 8 is the cell already checked to hold 73, so the clipboard text can be traced
    // to this click.
    clickCell(grid, 16, 8);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("73"));
}

// Every row shows its own column: the per-ball rows under the balls, the
// rest under "总位", in catalogue order.
TEST(zone_param_window, OtherProgramsByLayout) {
    const struct {
        const GameProfile* p;
        int rows, cols;
        std::vector<std::pair<int, const char*>> labels;
        std::vector<std::pair<int, const char*>> totalCodes;
    } games[] = {
        {&hurvatProfile(),
         57,
         9,
         {{0 + 1, "号码"},
          {14, "码个位"},
          {16, "红蓝和差"},
          {18, "红蓝差尾"},
          {24, "红球和个位"},
          {56, "红蓝同上期个"}},
         {{15, "L1M"}, {18, "L4M"}, {56, "L7R"}}},
        {&oskelnProfile(),
         59,
         10,
         {{13, "3段段数"},
          {14, "码尾"},
          {18, "平特差尾"},
          {26, "平码和尾"},
          {55, "平特合数和"},
          {56, "平特质数和"},
          {57, "平特重上期个"},
          {58, "平特同上期个"}},
         {{15, "L1O"}, {55, "L1T"}, {58, "L4T"}}},
        {&redmiraProfile(), 59, 10, {{58, "平特同上期个"}}, {{58, "L4T"}}},
    };
    for (const auto& g : games) {
        const GameProfile& p = *g.p;
        SCOPED_TRACE(p.id.toStdString());
        const History history = numberedHistory(p);
        frmShuoming window(p, history);
        FlexGrid* grid = gridOf(window);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->rows(), g.rows);
        EXPECT_EQ(grid->cols(), g.cols);
        // The total column is the last one, directly after the last position: column 8 for seven
        // positions, column 9 for eight.
        const int total = g.cols - 1;
        EXPECT_EQ(grid->textMatrix(0, total), QStringLiteral("总位"));
        EXPECT_EQ(grid->textMatrix(0, total - 1), p.positionNames.last());
        for (const auto& [row, label] : g.labels)
            EXPECT_EQ(grid->textMatrix(row, 0), QString::fromUtf8(label)) << row;
        for (const auto& [row, code] : g.totalCodes) {
            EXPECT_EQ(grid->textMatrix(row, total), shownValue(p, QString::fromLatin1(code))) << row;
            EXPECT_EQ(grid->textMatrix(row, 1), QString()) << row;
        }
        // The column behind row 14 has a different letter by layout: L8N is the last ball's code
        // with eight positions, L7T with seven.
        const QString lastLetter = p.positions == 8 ? QStringLiteral("N") : QStringLiteral("T");
        EXPECT_EQ(grid->textMatrix(14, p.positions),
                  shownValue(p, QStringLiteral("L%1%2").arg(p.positions).arg(lastLetter)));
        // The reverse of the rows above: a per-ball row fills the ball columns and leaves the
        // total blank.
        EXPECT_EQ(grid->textMatrix(14, total), QString());
        EXPECT_EQ(grid->colWidth(total), 800);
    }
}

TEST(zone_param_window, EmptyHistoryShowsLabelsOnly) {
    // The row count and labels come from the profile alone, so they are complete even without a
    // draw to show.
    frmShuoming window(varnelProfile(), History(varnelProfile()));
    FlexGrid* grid = gridOf(window);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rows(), 64);
    EXPECT_EQ(grid->textMatrix(63, 0), QStringLiteral("日期"));
    // Starts at 1 in both directions to skip the headings and labels, which stay filled.
    for (int row = 1; row < grid->rows(); ++row)
        for (int col = 1; col < grid->cols(); ++col)
            EXPECT_EQ(grid->textMatrix(row, col), QString()) << row << "," << col;
}

} // namespace
