// The main window's result columns and history exports, driven by their
// controls: Check1 and the scroll bar's range, the pages of HScroll1, the
// text file of cmdLsdcTxt and the workbook of cmdDcexl and mnuDcls.
#include "formulas/formulaGrid.h"
#include "platform/lazyLibrary.h"
#include "support/formulaRows.h"
#include "support/ui_mainWindowFixture.h"
#include "support/ui_openedDocuments.h"

#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "platform/database.h"
#include "platform/transaction.h"
#include "platform/widgets/flexGrid.h"
#include "platform/widgets/showWorkbook.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>

namespace {

// These are compared with cellBackColor() as plain integers. Blue sits in the highest of the three
// bytes, the reverse of a QRgb, so the value QColor::rgb() gives for blue would not match kBlue.
constexpr int kBlue = 0xFF0000;
constexpr int kGreen = 0x00FF00;
constexpr int kWhite = 0xFFFFFF;

// The tests reach every control by its object name through control<>(), so a renamed control
// breaks them at run time and not at compile time. useGame() and openWindow() come before any
// helper here, since the helpers go through game(), window() or the window's session.
class ResultColumnsWindow : public MainWindowFixture {
protected:
    // Appends kill formulas "L7A+k" of the current kind (texts "式文k") for
    // k from the next number on, then lists them.
    void addFormulas(int count) {
        // Numbers continue from the highest stored one, so a later call extends the list: after
        // 500 formulas, addFormulas(1) stores "L7A+501". All inserts share one transaction,
        // committed before AddGongshi() lists them. The assertions end only this helper and not
        // the calling test, and a failed append returns before the commit.
        frmMain& w = window();
        // With nothing to add, the list is still rebuilt, so a test can start from an empty table
        // in the same way as from a filled one.
        if (count == 0) {
            w.AddGongshi();
            return;
        }
        FormulaStore store(w.session().formulaDb().db(), game());
        db::Transaction tx(w.session().formulaDb().db());
        const int first = store.maxIdx(QStringLiteral("Gongshi1D")) + 1;
        for (int k = first; k < first + count; ++k) {
            FormulaRecord f;
            f.gongshi = QStringLiteral("L7A+%1").arg(k);
            f.gongshiCN = QStringLiteral("式文%1").arg(k);
            QString error;
            ASSERT_GT(store.append(QStringLiteral("Gongshi1D"), f).value_or(0), 0) << error.toStdString();
        }
        ASSERT_TRUE(tx.commit());
        w.AddGongshi();
    }

    // The statistic columns of every stored formula, in row order.
    QStringList storedStatistics() {
        // The leading :: is needed because this member hides the free function of the same name
        // inside the class.
        return ::storedStatistics(window().session().formulaDb().db(), QStringLiteral("Gongshi1D"));
    }

    QCheckBox* check1() { return control<QCheckBox>(QStringLiteral("Check1")); }
    QScrollBar* hscroll() { return control<QScrollBar>(QStringLiteral("HScroll1")); }
    FlexGrid* formulaGrid() { return control<FlexGrid>(QStringLiteral("MSFlexGrid2")); }
    QString programFile(const QString& name) {
        return QDir(window().session().formulaDb().folder()).filePath(name);
    }

    // Draws with last digits 3, 5, 5.
    void seedThreeDraws() {
        // A formula "L7A+k" takes the seventh digit of the draw before and adds k, keeping the
        // last digit. The 3 at the end of this draw therefore decides row 2 of every result
        // column, and the 5 of the second draw decides row 3.
        seedDraw(QStringLiteral("2016001"), {3, 0, 9, 5, 1, 7, 3}, QDate(2016, 1, 1));
        seedDraw(QStringLiteral("2016002"), {1, 1, 2, 2, 3, 3, 5}, QDate(2016, 1, 2));
        seedDraw(QStringLiteral("2016003"), {0, 0, 0, 0, 0, 0, 5}, QDate(2016, 1, 3));
    }

    OpenedDocuments documents;
    // This is a reference into documents, so documents has to be declared above it: members are
    // initialised in the order of their declaration. Both last as long as the fixture, and tests
    // can read the recorded addresses at any point.
    std::vector<QUrl>& opened = documents.urls;
};

using Cell = std::pair<QString, int>;

// Text and colour are paired so that one comparison checks both, and a failure shows the two
// together.
Cell cellAt(FlexGrid* grid, int row, int col) {
    return {grid->textMatrix(row, col), grid->cellBackColor(row, col)};
}

TEST_F(ResultColumnsWindow, ScrollBarPagesByFiveHundred) {
    useGame(tarvikProfile());
    openWindow();
    QScrollBar* bar = hscroll();
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), 1);
    EXPECT_EQ(bar->value(), 1);
    EXPECT_EQ(bar->singleStep(), 500);
    EXPECT_EQ(bar->pageStep(), 1);
    // Without tracking, a drag reports its value only when the slider is released, so the
    // positions passed on the way do not each run a page.
    EXPECT_FALSE(bar->hasTracking());
    EXPECT_FALSE(check1()->isChecked());
}

TEST_F(ResultColumnsWindow, TickingShowsEachFormulasResultsAndUntickingRemovesThem) {
    useGame(tarvikProfile());
    seedThreeDraws();
    frmMain& w = openWindow();
    addFormulas(1);
    const int runs = w.session().verificationCount();
    FlexGrid* grid = historyGrid();

    click(check1());
    // The count is compared with the one taken just before the click, so verifications run while
    // opening the window or listing the formulas do not matter. Unticking counts as one more run,
    // as the second half of the test shows.
    EXPECT_EQ(w.session().verificationCount(), runs + 1);
    // Eight fixed columns plus one per formula. With all formulas shown, formula n is in column 7
    // + n, which is how the later tests find their columns.
    ASSERT_EQ(grid->cols(), 9);
    EXPECT_EQ(grid->textMatrix(0, 8), QStringLiteral("公式1"));
    // L7A+1 as a kill formula: 4 against 5 succeeds, 6 against 5 too.
    EXPECT_EQ(cellAt(grid, 1, 8), Cell("", kWhite));
    // The first draw ends in 3, and 3 + 1 = 4 is set against the 5 of the second draw. A kill
    // formula succeeds when the digits differ, hence blue. Row 1 has no draw before it, so it
    // stays empty and white.
    EXPECT_EQ(cellAt(grid, 2, 8), Cell("4", kBlue));
    EXPECT_EQ(cellAt(grid, 3, 8), Cell("6", kBlue));

    click(check1());
    EXPECT_EQ(w.session().verificationCount(), runs + 2);
    EXPECT_EQ(grid->cols(), 8);
    EXPECT_EQ(grid->gridModel()->compactColumnCount(), 0);
}

TEST_F(ResultColumnsWindow, ScrollMaximumFollowsTheFormulasOfTheMode) {
    useGame(tarvikProfile());
    seedThreeDraws();
    openWindow();
    // The maximum is the first number of the last page: (count - 1) / 500 * 500 + 1 in whole
    // numbers, and 1 for an empty list. For 1000 formulas this is 999 / 500 = 1, so 501; for 1001
    // it is 1000 / 500 = 2, so 1001.
    const std::pair<int, int> cases[] = {{0, 1},      {1, 1},       {500, 1},    {501, 501},
                                         {1000, 501}, {1001, 1001}, {1200, 1001}};
    int listed = 0;
    for (const auto& [count, maximum] : cases) {
        SCOPED_TRACE(count);
        // Only the difference is added, because the formulas of the earlier cases stay stored. The
        // box is clicked once per case, so ticking and unticking take turns and the maximum has to
        // be right after both.
        addFormulas(count - listed);
        listed = count;
        click(check1());
        EXPECT_EQ(hscroll()->maximum(), maximum);
    }
}

TEST_F(ResultColumnsWindow, LoweredMaximumRunsThatPageBeforeTheRefresh) {
    useGame(tarvikProfile());
    seedThreeDraws();
    frmMain& w = openWindow();
    addFormulas(600);
    // The range is raised by hand because it is still 1 to 1 before the box is ticked, and
    // setValue() would be held at 1.
    hscroll()->setMaximum(1001);
    hscroll()->setValue(1001);
    ASSERT_EQ(w.pageRuns(), std::vector<int>{1001});
    EXPECT_EQ(historyGrid()->cols(), 8); // beyond the last formula: the fixed columns only

    click(check1());
    EXPECT_EQ(hscroll()->maximum(), 501);
    // Lowering a slider's maximum below its value moves the value down and signals the change.
    // That signal is what runs page 501 here, although nobody moved the bar.
    EXPECT_EQ(hscroll()->value(), 501);
    EXPECT_EQ(w.pageRuns(), (std::vector<int>{1001, 501}));
    // The refresh came after the page: every formula from the first on.
    FlexGrid* grid = historyGrid();
    // 8 + 600 columns, where page 501 alone would have only 100 result columns. The headings
    // differ too: the refresh writes "公式n", a page writes "式n".
    ASSERT_EQ(grid->cols(), 608);
    EXPECT_EQ(grid->textMatrix(0, 8), QStringLiteral("公式1"));
    EXPECT_EQ(grid->textMatrix(2, 8), QStringLiteral("4"));
    EXPECT_EQ(grid->textMatrix(2, 607), QStringLiteral("3")); // 3 + 600
}

TEST_F(ResultColumnsWindow, PagesOfTwelveHundredFormulas) {
    useGame(tarvikProfile());
    seedThreeDraws();
    frmMain& w = openWindow();
    addFormulas(1200);
    click(check1());
    ASSERT_EQ(hscroll()->maximum(), 1001);
    // Nothing a page does reaches the formula table.
    ASSERT_TRUE(w.session().formulaDb().db().exec(
        QStringLiteral("UPDATE Gongshi1D SET sglGsRate = -1, intGsErrCon = -1")));
    // The -1 values were written after the tick, so they replace whatever it stored. If a page
    // stored statistics, the comparison at the end of the test would see other values.
    const QStringList stored = storedStatistics();
    FlexGrid* grid = historyGrid();
    FlexGrid* formulas = formulaGrid();
    for (int row : {1, 1000, 1001})
        formulas->setTextMatrix(row, formulagrid::kLastHitCol, QStringLiteral("old"));

    // The page starts at formula 1001 and holds the 200 that remain, so formula n is in column n -
    // 1001 + 8. In the formula list the row equals the formula's number, which is why row 1000
    // keeps its mark and row 1001 loses it.
    hscroll()->setValue(1001);
    ASSERT_EQ(grid->cols(), 208);
    EXPECT_EQ(grid->textMatrix(0, 8), QStringLiteral("式1001"));
    EXPECT_EQ(grid->textMatrix(0, 207), QStringLiteral("式1200"));
    EXPECT_EQ(cellAt(grid, 2, 8), Cell("4", kBlue));   // 3 + 1001
    EXPECT_EQ(cellAt(grid, 2, 207), Cell("3", kBlue)); // 3 + 1200
    EXPECT_EQ(formulas->textMatrix(1, formulagrid::kLastHitCol), QStringLiteral("old"));
    EXPECT_EQ(formulas->textMatrix(1000, formulagrid::kLastHitCol), QStringLiteral("old"));
    EXPECT_NE(formulas->textMatrix(1001, formulagrid::kLastHitCol), QStringLiteral("old"));

    // A page may start at any number, not just at 1, 501 or 1001. Here 3 + 2 = 5 equals the digit
    // drawn, so the kill formula fails and only the text is checked.
    hscroll()->setValue(2);
    EXPECT_EQ(grid->textMatrix(0, 8), QStringLiteral("式2"));
    EXPECT_EQ(grid->textMatrix(2, 8), QStringLiteral("5")); // 3 + 2

    hscroll()->setValue(1);
    // Page 1 has a column for all 1200 formulas but fills just the first 500, columns 8 to 507.
    // The rest have a heading and no results, and their colour is -1 instead of blue or white.
    ASSERT_EQ(grid->cols(), 1208);
    EXPECT_EQ(grid->textMatrix(0, 8), QStringLiteral("式1"));
    EXPECT_EQ(grid->textMatrix(0, 1207), QStringLiteral("式1200"));
    for (int col : {8, 300, 507})
        EXPECT_EQ(grid->cellBackColor(2, col), kBlue) << col;
    for (int col : {508, 1001, 1207}) {
        EXPECT_EQ(cellAt(grid, 2, col), Cell("", -1)) << col;
        EXPECT_EQ(cellAt(grid, 1, col), Cell("", -1)) << col;
    }

    // Formulas deleted since the box was ticked: pages beyond the last one.
    hscroll()->setMaximum(1501);
    // The raised maximum stands in for the deletion. Under the old one, setValue(1200) would be
    // held at 1001 and would not reach the last formula alone.
    hscroll()->setValue(1200);
    ASSERT_EQ(grid->cols(), 9);
    EXPECT_EQ(grid->textMatrix(0, 8), QStringLiteral("式1200"));
    EXPECT_EQ(grid->textMatrix(2, 8), QStringLiteral("3"));
    hscroll()->setValue(1300);
    EXPECT_EQ(grid->cols(), 8);
    // Each change of the value ran one page. Ticking the box and raising the maximum left the
    // value as it was, so they add nothing to the list.
    EXPECT_EQ(w.pageRuns(), (std::vector<int>{1001, 2, 1, 1200, 1300}));
    EXPECT_EQ(storedStatistics(), stored);
}

TEST_F(ResultColumnsWindow, TextExportWritesTheDrawsAndOpensTheFile) {
    useGame(tarvikProfile());
    seedDraw(QStringLiteral("2016001"), {3, 0, 9, 5, 1, 7, 2}, QDate(2016, 1, 1));
    openWindow();
    addFormulas(2);
    click(check1());
    ASSERT_EQ(historyGrid()->cols(), 10);
    auto* text3 = control<QLineEdit>(QStringLiteral("Text3"));
    ASSERT_EQ(text3->text(), QStringLiteral("2016001"));

    click(control<QPushButton>(QStringLiteral("cmdLsdcTxt")));
    const QString path = programFile(QStringLiteral("更新至2016001期历史号码.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Although two result columns are shown, the file holds the draws alone. It is read without
    // QIODevice::Text, so the "\r\n" ending is compared byte for byte.
    EXPECT_EQ(file.readAll(), QByteArray("2016001 3095172\r\n"));
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl::fromLocalFile(path)});
    EXPECT_TRUE(dialogs().prompts().empty());

    // The list is taken after the first export, so it already has that file, and a new file of any
    // name in the folder would make the comparison fail.
    const QStringList before = QDir(window().session().formulaDb().folder()).entryList(QDir::Files);
    text3->setText(QStringLiteral("../x"));
    click(control<QPushButton>(QStringLiteral("cmdLsdcTxt")));
    ASSERT_EQ(dialogs().prompts().size(), 1u);
    EXPECT_TRUE(dialogs().prompts()[0].text.contains(QStringLiteral("../x")));
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(QDir(window().session().formulaDb().folder()).entryList(QDir::Files), before);
    EXPECT_FALSE(QFile::exists(
        QDir(window().session().formulaDb().folder()).filePath(QStringLiteral("../x期历史号码.txt"))));
}

// unzip -p writes the one sheet to standard output without unpacking to disk. A missing unzip, a
// timeout or a failing exit code gives an empty array, which then fails the matches for I5 and J5.
QByteArray sheetXml(const QString& xlsx) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")});
    return unzip.waitForFinished(30000) && unzip.exitCode() == 0 ? unzip.readAllStandardOutput()
                                                                 : QByteArray();
}

// Without libxlsxwriter no workbook is written: the message names the
// library and why.
TEST_F(ResultColumnsWindow, WorkbookExportNamesAMissingLibrary) {
    // The library is withheld for as long as this object lives, so it is created before the window
    // and kept to the end of the test.
    const LazyLibrary::Withhold withhold(QStringLiteral("xlsxwriter"));
    useGame(tarvikProfile());
    seedThreeDraws();
    openWindow();
    click(control<QPushButton>(QStringLiteral("cmdDcexl")));
    ASSERT_EQ(dialogs().prompts().size(), 1u);
    // The text is matched up to the opening bracket only. The reason inside the bracket is not
    // fixed by this test.
    EXPECT_TRUE(dialogs().prompts()[0].text.contains(QStringLiteral("无法载入程序库 libxlsxwriter.so.4（")))
        << dialogs().prompts()[0].text.toStdString();
    EXPECT_FALSE(QFile::exists(programFile(QStringLiteral("lishi.xlsx"))));
    EXPECT_TRUE(opened.empty());
}

TEST_F(ResultColumnsWindow, WorkbookExportAsksFirstWhileResultsAreShown) {
    useGame(tarvikProfile());
    seedThreeDraws();
    frmMain& w = openWindow();
    addFormulas(3);
    const QString path = programFile(QStringLiteral("lishi.xlsx"));
    auto* export_ = control<QPushButton>(QStringLiteral("cmdDcexl"));
    EXPECT_EQ(export_->text(), QStringLiteral("导出列表到Excel"));

    click(export_);
    EXPECT_TRUE(dialogs().prompts().empty());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl::fromLocalFile(path)});
    // Removed so that the later checks for the file tell whether the second and third exports
    // wrote it.
    ASSERT_TRUE(QFile::remove(path));

    click(check1());
    // Answers are queued before the click, because the dialog is over by the time click() returns.
    dialogs().answer(dlg::Answer::Cancel);
    click(export_);
    ASSERT_EQ(dialogs().prompts().size(), 1u);
    // This refers to an element of the prompts' vector, so it must not be used after the next
    // dialog, which may move the elements.
    const dlg::Prompt& asked = dialogs().prompts()[0];
    EXPECT_EQ(asked.text,
              QStringLiteral(
                  "将本表导出到EXCEL，因为公式每一期验证数据较多可能需要数分钟，确认需要执行并等待吗？"));
    EXPECT_EQ(asked.title, QStringLiteral("查询等待确认"));
    EXPECT_EQ(asked.icon, dlg::Icon::Question);
    EXPECT_EQ(asked.buttons, dlg::Buttons::OKCancel);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(opened.size(), 1u);

    // The grid's menu runs the same export; on a later page the texts under
    // the result columns are those of the page's formulas.
    hscroll()->setMaximum(501);
    hscroll()->setValue(2);
    dialogs().answer(dlg::Answer::OK);
    auto* menuItem = w.findChild<QAction*>(QStringLiteral("mnuDcls"));
    ASSERT_NE(menuItem, nullptr);
    ASSERT_TRUE(menuItem->isEnabled());
    menuItem->trigger();
    EXPECT_EQ(dialogs().prompts().size(), 2u);
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(opened.size(), 2u);
    const QString xml = QString::fromUtf8(sheetXml(path));
    // The pattern expects the text inside the cell itself. A workbook with shared strings would
    // keep only an index in sheet1.xml, and the match would fail.
    EXPECT_TRUE(xml.contains(QRegularExpression(QStringLiteral(R"(r="I5"[^>]*><is><t>式文2</t>)"))))
        << xml.left(400).toStdString();
    EXPECT_TRUE(xml.contains(QRegularExpression(QStringLiteral(R"(r="J5"[^>]*><is><t>式文3</t>)"))));
    EXPECT_FALSE(xml.contains(QStringLiteral("式文1")));
    EXPECT_TRUE(export_->isEnabled());
    EXPECT_TRUE(menuItem->isEnabled());
    EXPECT_FALSE(control<QProgressBar>(QStringLiteral("exportProgress"))->isVisible());
}

} // namespace
