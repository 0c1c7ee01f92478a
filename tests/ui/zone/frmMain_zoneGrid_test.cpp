// The zone programs' history grid: issue and ball columns under their
// headers, one column per formula while Check1 is ticked, no bold kind
// columns, and the menu on a right click only.
#include "support/ui_mainWindowFixture.h"

#include "platform/flexGridModel.h"
#include "platform/widgets/flexGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenu>

namespace {

// Opens the window over a few seeded draws and reads the history grid back through its cells and
// its model. Row 0 holds the headers and the draws follow from oldest to newest. Ticking Check1
// appends formula columns to the right of the balls and unticking takes them away again.
class zone_grid : public MainWindowFixture {};

TEST_F(zone_grid, HeadersAndBallColumnsOfEachProgram) {
    const struct {
        const char* program;
        QStringList headers;
    } cases[] = {
        {"varnel", {"期号", "前一", "前二", "前三", "前四", "前五", "后一", "后二"}},
        {"hurvat", {"期号", "红一", "红二", "红三", "红四", "红五", "红六", "蓝球"}},
        {"oskeln", {"期号", "平一", "平二", "平三", "平四", "平五", "平六", "平七", "特码"}},
        {"redmira", {"期号", "平一", "平二", "平三", "平四", "平五", "平六", "平七", "特码"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        useProgram(c.program);
        seedBallDraws(QStringLiteral("2016001"), 3);
        openWindow();
        FlexGrid* grid = historyGrid();
        ASSERT_EQ(grid->cols(), c.headers.size());
        ASSERT_EQ(grid->rows(), 4);
        QStringList headers;
        for (int col = 0; col < grid->cols(); ++col)
            headers << grid->textMatrix(0, col);
        EXPECT_EQ(headers, c.headers);
        EXPECT_EQ(grid->textMatrix(3, 0), QStringLiteral("2016003"));
        // The first ball of the third seeded draw is 7.
        EXPECT_EQ(grid->textMatrix(3, 1), QString::number(4 + 2 + 1));
        const FlexGridModel& model = *grid->gridModel();
        // Widths are in twips, 1440 to the inch: at 96 dpi, 1500 is 100 pixels and 600 is 40.
        EXPECT_EQ(model.colWidthTwips(0), 1500);
        EXPECT_EQ(model.colWidthTwips(1), 600);
        for (int row = 0; row < grid->rows(); ++row)
            for (int col = 0; col < grid->cols(); ++col)
                EXPECT_FALSE(model.cell(row, col).bold) << row << "," << col;
    }
}

TEST_F(zone_grid, CheckOneAddsAColumnPerFormula) {
    useProgram("varnel");
    seedBallDraws(QStringLiteral("2016001"), 3);
    for (int k = 1; k <= 100; ++k)
        seedFormula(QStringLiteral("Gongshi1"), true, QStringLiteral("L1A+%1").arg(k));
    openWindow();
    FlexGrid* grid = historyGrid();
    click(control<QCheckBox>(QStringLiteral("Check1")));
    // Issue and seven balls make 8 columns, and 100 formulas make 108. Formula k stands in column
    // 7 + k, so the 99th is in 106 and the 100th in 107, where the header drops its first
    // character.
    ASSERT_EQ(grid->cols(), 108);
    EXPECT_EQ(grid->textMatrix(0, 106), QStringLiteral("公式99"));
    EXPECT_EQ(grid->textMatrix(0, 107), QStringLiteral("式100"));
    EXPECT_EQ(grid->gridModel()->colWidthTwips(107), 760);
    click(control<QCheckBox>(QStringLiteral("Check1")));
    EXPECT_EQ(grid->cols(), 8);
}

TEST_F(zone_grid, OnlyARightClickOpensTheMenu) {
    useProgram("varnel");
    seedBallDraws(QStringLiteral("2016001"), 3);
    openWindow();
    auto* menu = control<QMenu>(QStringLiteral("mnuLsgl"));
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::MiddleButton, Qt::RightButton}) {
        SCOPED_TRACE(int(button));
        clickGridCell(2, 1, button);
        EXPECT_EQ(menu->isVisible(), button == Qt::RightButton);
        // The menu is closed after each button, so that one left open cannot count for the next.
        menu->close();
        QApplication::processEvents();
    }
}

} // namespace
