// The history exports and the deletion of the newest draw in the zone
// programs: numbers written two digits and a blank each, the workbook holding
// the grid's texts, and the next issue shown again after the deletion.
#include "support/ui_mainWindowFixture.h"
#include "support/ui_openedDocuments.h"
#include "support/workbookCells.h"

#include "platform/widgets/flexGrid.h"
#include "platform/widgets/showWorkbook.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

namespace {

// Runs the history exports from the window and reads the written files back. The text file is
// compared byte by byte, the workbook cell by cell with the grid on screen, so hiding or showing
// formula columns changes what is expected. The deletion test then checks that the stored history
// and both issue boxes step back together.
class zone_history_export : public MainWindowFixture {
protected:
    QString programFile(const QString& name) {
        return QDir(window().session().formulaDb().folder()).filePath(name);
    }
    void expectWorkbookShowsTheGrid(const QString& path) {
        const std::map<QString, QString> cells = workbookCells(path);
        ASSERT_FALSE(cells.empty());
        const FlexGrid* grid = historyGrid();
        for (int r = 0; r < grid->rows(); ++r)
            for (int c = 0; c < grid->cols(); ++c) {
                const auto found = cells.find(cellReference(r, c));
                // A cell missing from the workbook counts as empty text, which matches an empty
                // grid cell but fails for a filled one.
                EXPECT_EQ(found == cells.end() ? QString() : found->second, grid->textMatrix(r, c))
                    << r << "," << c;
            }
    }

    OpenedDocuments documents;
    // This reference must stay below documents: members are initialised in the order declared, and
    // it binds to a part of that object.
    std::vector<QUrl>& opened = documents.urls;
};

TEST_F(zone_history_export, ExportsAfterTheExampleDraw) {
    useProgram("varnel");
    seedDraw(QStringLiteral("2015154"), {7, 12, 19, 25, 33, 4, 9}, QDate(2016, 4, 29));
    seedFormula(QStringLiteral("Gongshi1"), true, QStringLiteral("L1A+1"));
    openWindow();
    ASSERT_EQ(edit("Text1")->text(), QStringLiteral("2016001"));
    edit("Text4")->setText(QStringLiteral("2016-04-30"));
    focus(edit("txtIpt(1)"));
    typeText(QStringLiteral("03071926330411"));
    // Text3 shows the newest stored issue, so this confirms the typed draw went in before anything
    // is exported.
    ASSERT_EQ(edit("Text3")->text(), QStringLiteral("2016001"));

    click(control<QPushButton>(QStringLiteral("cmdLsdcTxt")));
    QFile text(programFile(QStringLiteral("更新至2016001期历史号码.txt")));
    // Opened without the text flag, so the \r\n line ends reach the comparison unchanged.
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_EQ(text.readAll(),
              QByteArray("2015154 07 12 19 25 33 04 09 \r\n2016001 03 07 19 26 33 04 11 \r\n"));

    const QString workbook = programFile(QStringLiteral("lishi.xlsx"));
    click(control<QPushButton>(QStringLiteral("cmdDcexl")));
    expectWorkbookShowsTheGrid(workbook);
    // Without this removal the second check could read the first export's file.
    ASSERT_TRUE(QFile::remove(workbook));

    // With the formula columns shown, the menu's export asks first and writes them too.
    click(control<QCheckBox>(QStringLiteral("Check1")));
    ASSERT_EQ(historyGrid()->cols(), 9);
    dialogs().answer(dlg::Answer::OK);
    control<QAction>(QStringLiteral("mnuDcls"))->trigger();
    expectWorkbookShowsTheGrid(workbook);
    // One text file and two workbooks.
    EXPECT_EQ(opened.size(), 3u);
}

TEST_F(zone_history_export, DeletingTheNewestDrawShowsTheIssuesAgain) {
    for (const char* program : {"varnel", "hurvat", "oskeln", "redmira"}) {
        SCOPED_TRACE(program);
        useProgram(program);
        seedBallDraws(QStringLiteral("2016150"), 5);
        openWindow();
        click(control<QPushButton>(QStringLiteral("Command3")));
        // The state reads as the count and the newest issue: of 2016150 to 2016154, four draws are
        // left, ending at 2016153.
        EXPECT_EQ(lishiState(), QStringLiteral("4 2016153"));
        EXPECT_EQ(edit("Text3")->text(), QStringLiteral("2016153"));
        EXPECT_EQ(edit("Text1")->text(), QStringLiteral("2016154"));
    }
}

} // namespace
