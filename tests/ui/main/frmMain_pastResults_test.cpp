// The per-issue vote list, the formula grid's sort and the calculation steps,
// driven through the main window: the confirmation, the list window and its
// rebuilds, the exports read back from their workbooks, the double clicks
// on the formula grid and the steps of a right-clicked formula, in the three
// digit games.
#include "support/registeredPrograms.h"
#include "formulas/formulaGrid.h"
#include "support/ui_mainWindowFixture.h"

#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "ui/history/frmLslb.h"
#include "results/pastList.h"
#include "platform/database.h"
#include "platform/widgets/flexGrid.h"
#include "platform/widgets/wheelHook.h"
#include "platform/widgets/showWorkbook.h"
#include "ui/results/frmGsbz.h"
#include "support/ui_mouse.h"
#include "support/workbookCells.h"
#include "support/ui_openedDocuments.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QWheelEvent>

#include <algorithm>
#include <functional>

namespace {

// Colours are numbers with blue in the high byte and red in the low one, so this is pure blue
// although it reads as red in RRGGBB order.
constexpr int kBlue = 0xFF0000;

// A file that cannot be opened gives an empty array, so a comparison with an earlier read shows
// both changed content and a file that has gone.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every text of `grid`, row by row.
QStringList gridTexts(const FlexGrid* grid) {
    // The header row is included, and cell (r, c) lands at index r * cols + c: in a grid of 3 rows
    // and 4 columns, cell (2, 3) is entry 11.
    QStringList out;
    for (int r = 0; r < grid->rows(); ++r)
        for (int c = 0; c < grid->cols(); ++c)
            out << grid->textMatrix(r, c);
    return out;
}

// Shared helpers for the tests below. The windows are looked up afresh on each call, because they
// do not exist until a command opens them, and a test can compare the pointers to tell a reused
// window from a new one.
class PastResultsTest : public MainWindowFixture {
protected:
    // Builds a path in the folder of the session's formula database, which is where the tests
    // expect the exported workbooks.
    QString inFolder(const QString& name) {
        return QDir(window().session().formulaDb().folder()).filePath(name);
    }
    FlexGrid* formulaGrid() { return control<FlexGrid>(QStringLiteral("MSFlexGrid2")); }
    // Null until the vote list has been opened; it is found as a child of the main window.
    frmLslb* list() { return window().findChild<frmLslb*>(); }
    frmGsbz* steps() { return window().findChild<frmGsbz*>(); }
    // Both child windows name their grid MSFlexGrid1, so the search has to start at the window in
    // question and not at the main window.
    template <class W> FlexGrid* gridOf(W* w) {
        return w->template findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1"));
    }
    template <class T, class W> T* child(W* w, const QString& name) {
        T* found = w->template findChild<T*>(name);
        // EXPECT and not ASSERT, because gtest's fatal assertions can only be used in functions
        // returning void. A missing child is reported by name and null is still handed to the
        // caller.
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // Command12 with the confirmation answered.
    void voteList(dlg::Answer answer) {
        // The answer must be in place before the click, since the question is put while the click
        // is being handled.
        dialogs().answer(answer);
        click(control<QPushButton>(QStringLiteral("Command12")));
    }
    // Writes straight to the formula store, past the open window, so refresh() has to follow
    // before the grid can be expected to list the formula.
    void addFormula(const QString& table, bool kill, const QString& gongshi, const QString& cn) {
        FormulaRecord r;
        r.bolKill = kill;
        r.gongshi = gongshi;
        r.gongshiCN = cn;
        QString error;
        // A failed append counts as id 0 and fails the check. The assertion leaves only this
        // helper, not the test that called it.
        ASSERT_GT(FormulaStore(window().session().formulaDb().db(), game()).append(table, r).value_or(0), 0);
    }
    void refresh() {
        window().AddGongshi();
        window().AddHaoma();
        window().Yansuan();
    }

    // A right click can leave the grid's context menu open. It is closed here so that it does not
    // take the mouse and key events that follow; the actions in it can still be triggered
    // afterwards.
    void mouse(FlexGrid* g, int row, int col, Qt::MouseButton button, bool twice) {
        clickCell(g, row, col, button, twice);
        if (auto* menu = window().findChild<QMenu*>(QStringLiteral("mnuMang")); menu && menu->isVisible())
            menu->close();
    }
    // Right click on formula row `row`, then the steps item of its menu.
    void stepsOfRow(int row) {
        // Row 0 is the header, so stepsOfRow(0) skips the click and triggers the action with no
        // formula row picked.
        if (row > 0) mouse(formulaGrid(), row, 2, Qt::RightButton, false);
        window().findChild<QAction*>(QStringLiteral("mnuCulate"))->trigger();
        // Lets pending show and layout events run before the caller looks at the window.
        QApplication::processEvents();
    }

    OpenedDocuments documents;
    // A reference into the member above, which must stay declared first because members are
    // initialised in order of declaration. It lists the opened files in order, so comparing the
    // whole list also rules out extra openings.
    QStringList& opened = documents.paths;
};

// ---------------------------------------------------------------- vote list

TEST_F(PastResultsTest, ConfirmationThenTheListWindow) {
    useGame(tarvikProfile());
    seedDraws(QStringLiteral("2016001"), 12);
    seedFormula(QStringLiteral("Gongshi1D"), true, QStringLiteral("L7A"));
    seedFormula(QStringLiteral("Gongshi1D"), true, QStringLiteral("L1A+L2A"));
    openWindow();
    // Reads the table anew on each call, one "num:ETrrcount/Errcount/Trrcount" text per row.
    // Ordering by rowid makes the comparisons cover the order of the rows as well as their values.
    const auto errarr = [this] {
        QStringList rows;
        db::Statement q = window().session().formulaDb().db().prepare(
            QStringLiteral("SELECT num, ETrrcount, Errcount, Trrcount FROM Errarr ORDER BY rowid"));
        while (q.step())
            rows << QStringLiteral("%1:%2/%3/%4")
                        .arg(q.int32(0))
                        .arg(q.int32(1))
                        .arg(q.int32(2))
                        .arg(q.int32(3));
        return rows;
    };
    // Taken after the window has opened, so that whatever opening does to the table is not put
    // down to the cancelled question.
    const QStringList before = errarr();

    voteList(dlg::Answer::Cancel);
    ASSERT_EQ(dialogs().prompts().size(), 1u);
    const dlg::Prompt& asked = dialogs().prompts()[0];
    EXPECT_TRUE(asked.text.startsWith(QStringLiteral("往期结果对照需要计算每一期的运算结果")));
    EXPECT_EQ(asked.title, QStringLiteral("查询等待确认"));
    EXPECT_EQ(asked.buttons, dlg::Buttons::OKCancel);
    EXPECT_EQ(asked.icon, dlg::Icon::Question);
    // The pointer recorded while the question was on screen: the busy cursor must not be set
    // before the user has answered.
    EXPECT_EQ(dialogs().pointers()[0], Qt::ArrowCursor) << "the question waits for the user";
    // Cancel must leave no trace: no window, no votes, an untouched table and no override cursor
    // left on the stack.
    EXPECT_EQ(list(), nullptr);
    EXPECT_EQ(window().session().pastVotes().count(), 0);
    EXPECT_EQ(errarr(), before);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    voteList(dlg::Answer::OK);
    ASSERT_NE(list(), nullptr);
    EXPECT_TRUE(list()->isVisible());
    EXPECT_EQ(list()->windowTitle(), QStringLiteral("历史开奖列表"));
    EXPECT_FALSE(control<QProgressBar>(QStringLiteral("ProgressBar1"))->isVisible());
    // The bar is hidden again after the run, but its maximum still shows that it was scaled to the
    // 12 seeded draws.
    EXPECT_EQ(control<QProgressBar>(QStringLiteral("ProgressBar1"))->maximum(), 12);
    const PastVotes& votes = window().session().pastVotes();
    ASSERT_EQ(votes.count(), 12);
    QStringList newest;
    // The table has to hold the last ranking, in digit order 0 to 9 and not in rank order, hence
    // the search by number. A digit with 3 votes is expected as its number followed by ":3/3/0".
    for (int n = 0; n <= 9; ++n) {
        const auto place = std::find_if(votes.ranks.back().begin(), votes.ranks.back().end(),
                                        [n](const RankPlace& p) { return p.num == n; });
        newest << QStringLiteral("%1:%2/%2/0").arg(n).arg(place->count);
    }
    EXPECT_EQ(errarr(), newest);

    // Loaded for the main window's kind: position 7, direct play.
    EXPECT_EQ(list()->listPosition(), 7);
    EXPECT_TRUE(child<QRadioButton>(list(), QStringLiteral("Option2(7)"))->isChecked());
    EXPECT_TRUE(child<QRadioButton>(list(), QStringLiteral("opTDG(0)"))->isChecked());
    EXPECT_EQ(child<QRadioButton>(list(), QStringLiteral("Option2(1)"))->text(), QStringLiteral("第一位"));
    FlexGrid* grid = gridOf(list());
    // The expected cells come from a second PastList over the same votes, so this compares what
    // the grid shows with the list's own texts and colours. The figures themselves are checked in
    // the next test.
    const PastList expected(votes, tarvikProfile(), 7, true);
    // Twelve draws give twelve rows including the header: the earliest draw has no row, because no
    // issue before it could supply a forecast. That is why row 1 below is 2016002, the second
    // draw.
    ASSERT_EQ(grid->rows(), 12);
    ASSERT_EQ(grid->cols(), expected.cols());
    for (int r = 0; r < grid->rows(); ++r)
        for (int c = 0; c < grid->cols(); ++c) {
            ASSERT_EQ(grid->textMatrix(r, c), expected.cell(r, c).text) << r << "," << c;
            ASSERT_EQ(grid->cellBackColor(r, c), expected.cell(r, c).backColor) << r << "," << c;
        }
    EXPECT_EQ(grid->textMatrix(1, 0), QStringLiteral("2016002"));

    // Another run while the window is open: brought forward, its rows kept
    // until its own rebuild.
    mouse(formulaGrid(), 1, 1, Qt::LeftButton, false); // the first formula no longer chosen
    const QStringList shown = gridTexts(grid);
    // Kept to prove that the second run reuses this window and does not create another.
    frmLslb* const open = list();
    voteList(dlg::Answer::OK);
    EXPECT_EQ(list(), open);
    EXPECT_EQ(gridTexts(grid), shown);
    click(child<QPushButton>(list(), QStringLiteral("Command2")));
    // The expected texts are built after the click from the votes of the second run. The first
    // run's PastList would still describe both formulas.
    EXPECT_EQ(gridTexts(grid), [&] {
        const PastList now(window().session().pastVotes(), tarvikProfile(), 7, true);
        QStringList texts;
        for (int r = 0; r < now.rows(); ++r)
            for (int c = 0; c < now.cols(); ++c)
                texts << now.cell(r, c).text;
        return texts;
    }());
    // Guards the comparison above: if dropping the formula changed nothing, a rebuild that did no
    // work would pass too.
    EXPECT_NE(gridTexts(grid), shown);
}

TEST_F(PastResultsTest, RebuildForAnotherPositionAndPlay) {
    useGame(tarvikProfile());
    seedDraws(QStringLiteral("2016001"), 30);
    for (const char* f : {"L7A", "L6A+1", "L5A*3", "L1A+L4A"})
        seedFormula(QStringLiteral("Gongshi1D"), true, QString::fromLatin1(f));
    openWindow();
    voteList(dlg::Answer::OK);
    ASSERT_NE(list(), nullptr);
    click(child<QRadioButton>(list(), QStringLiteral("Option2(5)")));
    click(child<QRadioButton>(list(), QStringLiteral("opTDG(1)")));
    // The position follows the radio button at once, whereas the rows wait for Command2.
    EXPECT_EQ(list()->listPosition(), 5);
    click(child<QPushButton>(list(), QStringLiteral("Command2")));

    FlexGrid* grid = gridOf(list());
    const PastVotes& votes = window().session().pastVotes();
    ASSERT_EQ(grid->rows(), 30);
    // Row k is set against draws[k], counted from 0, so the loop starts at 1 and draws[0] is never
    // compared with a forecast.
    for (int k = 1; k < 30; ++k) {
        const std::vector<int>& next = votes.draws[size_t(k)];
        // Position 5 with the second play covers three digits, positions 5 to 7, which are indexes
        // 4 to 6. A draw of 3141592 gives "5 9 2 ", with the trailing space.
        EXPECT_EQ(grid->textMatrix(k, 1), QStringLiteral("%1 %2 %3 ").arg(next[4]).arg(next[5]).arg(next[6]));
        QString places;
        for (int r = 1; r <= 10; ++r) {
            // Columns 7 to 16 hold the digits ranked 1 to 10. Here a hit is any of the three drawn
            // digits, while the matching column ten further on is blue only for the digit at
            // position 5 itself.
            const int num = grid->textMatrix(k, 6 + r).toInt();
            const bool drawn = num == next[4] || num == next[5] || num == next[6];
            EXPECT_EQ(grid->cellBackColor(k, 6 + r) == kBlue, drawn) << "row " << k << " place " << r;
            EXPECT_EQ(grid->cellBackColor(k, 16 + r) == kBlue, num == next[4])
                << "row " << k << " place " << r;
            // Column 2 lists the ranks that hit, in ascending order: hits at ranks 2, 5 and 9 give
            // "2 5 9 ".
            if (drawn) places += QStringLiteral("%1 ").arg(r);
        }
        EXPECT_EQ(grid->textMatrix(k, 2), places);
    }

    // The list's grid scrolls one row per wheel event while it has the focus.
    grid->setFixedHeight(160);
    // The window has to be active before its grid can take the focus, and the wheel is tied to the
    // focused grid.
    QApplication::setActiveWindow(list());
    focus(grid);
    ASSERT_EQ(wheelGrid(), grid);
    grid->setTopRow(1);
    QWidget* target = grid->viewport();
    const QPointF pos = QRectF(target->rect()).center();
    // A delta of -360 is three standard notches of 120, yet the top row must go only from 1 to 2.
    // The event goes to the viewport, where a scroll area receives its wheel events.
    QWheelEvent wheel(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, -360), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
    EXPECT_EQ(grid->topRow(), 2);
}

TEST_F(PastResultsTest, ListExports) {
    useGame(tarvikProfile());
    seedDraws(QStringLiteral("2016001"), 6);
    seedFormula(QStringLiteral("Gongshi1D"), true, QStringLiteral("L7A"));
    openWindow();
    voteList(dlg::Answer::OK);
    ASSERT_NE(list(), nullptr);
    FlexGrid* grid = gridOf(list());
    // A cell missing from the workbook counts as empty text, so blank grid cells need not have
    // been written. The last check looks just below the grid: with 6 rows it is A7, which must be
    // absent.
    const auto sameAsGrid = [grid](const std::map<QString, QString>& cells) {
        for (int r = 0; r < grid->rows(); ++r)
            for (int c = 0; c < grid->cols(); ++c) {
                const auto it = cells.find(cellReference(r, c));
                EXPECT_EQ(it == cells.end() ? QString() : it->second, grid->textMatrix(r, c))
                    << r << "," << c;
            }
        EXPECT_EQ(cells.count(cellReference(grid->rows(), 0)), 0u);
    };

    click(child<QPushButton>(list(), QStringLiteral("Command1")));
    const QString print = inFolder(QStringLiteral("Print.xlsx"));
    ASSERT_EQ(opened, QStringList{print});
    const std::map<QString, QString> cells = workbookCells(print);
    EXPECT_EQ(cells.at(QStringLiteral("A1")), QStringLiteral("期号"));
    EXPECT_EQ(cells.at(QStringLiteral("H1")), QStringLiteral("排列1"));
    sameAsGrid(cells);

    // A double click in the grid exports the same rows under a second file name, leaving the first
    // workbook alone.
    mouse(grid, 2, 3, Qt::LeftButton, true);
    const QString jieguo = inFolder(QStringLiteral("Jieguo.xlsx"));
    ASSERT_EQ(opened, (QStringList{print, jieguo}));
    sameAsGrid(workbookCells(jieguo));
    EXPECT_TRUE(grid->isVisible());
    EXPECT_TRUE(dialogs().prompts().size() == 1u) << "only the confirmation";

    // A target that cannot be written: a message naming it, the file as it was.
    const QByteArray old = readAll(print);
    // Read-only permissions make the next write fail while still letting readAll compare the
    // content.
    ASSERT_TRUE(QFile::setPermissions(print, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    click(child<QPushButton>(list(), QStringLiteral("Command1")));
    ASSERT_EQ(dialogs().prompts().size(), 2u);
    // Prompt 0 is the confirmation from opening the list, so the write error is prompt 1.
    EXPECT_TRUE(dialogs().prompts()[1].text.contains(QStringLiteral("Print.xlsx")));
    EXPECT_EQ(readAll(print), old);
    // Nothing may be opened after a failed write, although an older workbook of that name is still
    // there.
    EXPECT_EQ(opened.size(), 2);

    // No handler for workbooks: the missing-program message.
    sheet::setDocumentOpener([](const QUrl&) { return false; });
    // Print.xlsx is still read-only at this point, so the other export is used: it can be written,
    // and only the opening fails.
    mouse(grid, 1, 3, Qt::LeftButton, true);
    ASSERT_EQ(dialogs().prompts().size(), 3u);
    EXPECT_EQ(dialogs().prompts()[2].title, QStringLiteral("列表显示错误"));
}

// ---------------------------------------------------------------- colours

// Text on the blue of a chosen formula's number, of a result column's hit
// and of the list's hits is white; elsewhere it keeps the grid's own colour.
TEST_F(PastResultsTest, TextOnBlueCellsIsWhite) {
    constexpr int kWhite = 0xFFFFFF;
    useGame(tarvikProfile());
    seedDraws(QStringLiteral("2016001"), 12);
    seedFormula(QStringLiteral("Gongshi1D"), true, QStringLiteral("L7A"));
    seedFormula(QStringLiteral("Gongshi1D"), true, QStringLiteral("L1A+L2A"));
    openWindow();
    FlexGrid* formulas = formulaGrid();
    const auto colours = [](FlexGrid* g, int r, int c) {
        return std::make_pair(g->cellBackColor(r, c), g->cellForeColor(r, c));
    };
    EXPECT_EQ(colours(formulas, 1, 0), std::make_pair(kBlue, kWhite));
    mouse(formulas, 1, 1, Qt::LeftButton, false);
    // -1 means that the cell has no colour of its own and falls back to the grid's.
    EXPECT_EQ(colours(formulas, 1, 0), std::make_pair(-1, -1)) << "no longer chosen";
    mouse(formulas, 1, 1, Qt::LeftButton, false);
    EXPECT_EQ(colours(formulas, 1, 0), std::make_pair(kBlue, kWhite));

    // Every blue cell of the history grid's result columns and of the list.
    const auto blueCellsAreWhiteText = [&](FlexGrid* g, int firstCol) {
        int blue = 0;
        for (int r = 1; r < g->rows(); ++r)
            for (int c = firstCol; c < g->cols(); ++c) {
                if (g->cellBackColor(r, c) != kBlue) {
                    EXPECT_NE(g->cellForeColor(r, c), kWhite) << r << "," << c;
                    continue;
                }
                ++blue;
                EXPECT_EQ(g->cellForeColor(r, c), kWhite) << r << "," << c;
            }
        EXPECT_GT(blue, 0);
    };
    click(control<QCheckBox>(QStringLiteral("Check1")));
    // With seven positions the check starts at column 8, past the columns that come before the
    // results.
    blueCellsAreWhiteText(historyGrid(), game().positions + 1);
    voteList(dlg::Answer::OK);
    ASSERT_NE(list(), nullptr);
    blueCellsAreWhiteText(gridOf(list()), 1);
}

// ---------------------------------------------------------------- sort

TEST_F(PastResultsTest, DoubleClickSortsByTheColumnsStatistic) {
    useGame(tarvikProfile());
    seedDraws(QStringLiteral("2016001"), 40);
    // The pair of position and multiplier differs for each i, so the formulas are distinct: i = 0
    // gives L1A*1+0, i = 9 gives L3A*2+0 and i = 27 gives L7A*4+0.
    for (int i = 0; i < 28; ++i)
        seedFormula(QStringLiteral("Gongshi1D"), true,
                    QStringLiteral("L%1A*%2+%3").arg(1 + i % 7).arg(1 + i / 7).arg(i % 3));
    openWindow();
    FlexGrid* g = formulaGrid();
    ASSERT_EQ(g->rows(), 29);
    mouse(g, 3, 1, Qt::LeftButton, false); // row 3's formula no longer chosen
    // The index identifies the formula wherever a sort puts it, so it must be read while the
    // formula is still known to be on row 3.
    const int unchosen = g->textMatrix(3, formulagrid::kIdxCol).toInt();
    ASSERT_FALSE(window().session().formulaState().isSelected(QStringLiteral("Gongshi1D"), unchosen));

    const auto order = [g] {
        std::vector<int> idx;
        for (int r = 1; r < g->rows(); ++r)
            idx.push_back(g->textMatrix(r, formulagrid::kIdxCol).toInt());
        return idx;
    };
    // The value is the number before any percent sign, so "30% (9/30)" counts as 30 and a plain
    // count is taken whole. Equal values must be in ascending index order, which leaves exactly
    // one valid order.
    const auto ascending = [&](int col) {
        double last = -1e9;
        int lastIdx = 0;
        for (int r = 1; r < g->rows(); ++r) {
            const double v = g->textMatrix(r, col).section(QLatin1Char('%'), 0, 0).toDouble();
            const int idx = g->textMatrix(r, formulagrid::kIdxCol).toInt();
            EXPECT_TRUE(v > last || (v == last && idx > lastIdx)) << "column " << col << " row " << r;
            // The colour must travel with the formula, while column 0 is renumbered from 1 and
            // stays with the row.
            EXPECT_EQ(g->cellBackColor(r, 0), idx == unchosen ? -1 : kBlue) << "row " << r;
            EXPECT_EQ(g->textMatrix(r, 0), QString::number(r));
            last = v;
            lastIdx = idx;
        }
        // The window's own map from rows to indexes has to agree with the grid, or later clicks
        // would act on the wrong formula.
        EXPECT_EQ(order(), window().rowIdx());
    };
    g->setTopRow(3);
    // Read back because the grid may not be able to scroll as far as asked. The double clicks
    // below use this row, as it is in view.
    const int top = g->topRow();
    ASSERT_GT(top, 1) << "the grid must scroll for this test";

    mouse(g, top, 5, Qt::LeftButton, true);
    ascending(5);
    EXPECT_EQ(g->topRow(), top) << "29 rows keep their scroll position";
    EXPECT_TRUE(g->textMatrix(1, 5).contains(QStringLiteral("% (")));
    const std::vector<int> byRate = order();
    // Indexes 1 to 28 in sequence are the order before sorting; ending up there would prove
    // nothing about the sort.
    ASSERT_NE(byRate, [] {
        std::vector<int> idx(28);
        for (int i = 0; i < 28; ++i)
            idx[size_t(i)] = i + 1;
        return idx;
    }()) << "the rates must differ for this test";
    // A second double click on the same column must not reverse the order.
    mouse(g, top, 5, Qt::LeftButton, true);
    EXPECT_EQ(order(), byRate);
    mouse(g, top, 2, Qt::LeftButton, true);
    EXPECT_EQ(order(), byRate) << "columns 0 to 4 keep the order";
    for (int col : {formulagrid::kMaxMissCol, formulagrid::kLastHitCol, formulagrid::kZCol}) {
        mouse(g, top, col, Qt::LeftButton, true);
        ascending(col);
    }
    EXPECT_FALSE(window().session().formulaState().isSelected(QStringLiteral("Gongshi1D"), unchosen));

    // 30 rows: the sort scrolls to the end.
    addFormula(QStringLiteral("Gongshi1D"), true, QStringLiteral("L2A+5"), QStringLiteral("L2A+5"));
    refresh();
    ASSERT_EQ(g->rows(), 30);
    // Asking for the last row as top row scrolls as far as possible, and reading it back gives the
    // position expected after the sort. The grid is then moved back to row 2 so that arriving
    // there can be noticed.
    g->setTopRow(g->rows() - 1);
    const int end = g->topRow();
    g->setTopRow(2);
    mouse(g, g->topRow(), 5, Qt::LeftButton, true);
    EXPECT_EQ(g->topRow(), end);
}

// A refresh after a sort (a typed draw, another look-back) writes each
// formula's statistics and 计算值 on the row that lists it.
TEST_F(PastResultsTest, RefreshAfterASortKeepsEachFormulaOnItsOwnRow) {
    const QString table = QStringLiteral("Gongshi1D");
    // Seven digits make up a complete draw in this game, which sets off one verification.
    const auto typeDraw = [this] {
        focus(control<QLineEdit>(QStringLiteral("txtIpt(1)")));
        typeText(QStringLiteral("3141592"));
    };
    // Looks the action up by its caption among all the window's actions.
    const auto lookback100 = [this] {
        for (QAction* a : window().findChildren<QAction*>())
            if (a->text() == QStringLiteral("前100期")) a->trigger();
    };
    const struct {
        const char* refresh;
        std::function<void()> run;
    } cases[] = {{"typed draw", typeDraw}, {"look-back", lookback100}};
    // Each case sets up its game, draws and window again, so the second does not start from the
    // order left by the first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refresh);
        useGame(tarvikProfile());
        seedDraws(QStringLiteral("2016001"), 150);
        seedFormula(table, true, QStringLiteral("L1A/0")); // never has a value
        for (int i = 0; i < 11; ++i)
            seedFormula(table, true, QStringLiteral("L%1A*%2+%3").arg(1 + i % 7).arg(1 + i / 3).arg(i % 4));
        openWindow();
        FlexGrid* g = formulaGrid();
        // Sorting first is the point of the test: from here on a row number and a formula index
        // are different things, and a refresh that mixed them up would write to the wrong rows.
        mouse(g, 1, 5, Qt::LeftButton, true);
        const int verified = window().session().verificationCount();
        c.run();
        // Exactly one more verification shows that the refresh really ran, and ran once.
        ASSERT_EQ(window().session().verificationCount(), verified + 1);

        const FormulaState& state = window().session().formulaState();
        ASSERT_EQ(g->rows(), 13);
        std::vector<int> listed;
        for (int r = 1; r < g->rows(); ++r) {
            SCOPED_TRACE(r);
            const int idx = g->textMatrix(r, formulagrid::kIdxCol).toInt();
            listed.push_back(idx);
            // The statistics are looked up by the index listed on the row, never by the row
            // number.
            const FormulaStats* s = state.stats(table, true, idx);
            ASSERT_NE(s, nullptr);
            // Column 5 shows the rate followed by the weight of the hits, so a weight of 9 must
            // appear as "(9/".
            EXPECT_TRUE(g->textMatrix(r, 5).contains(QStringLiteral("(%1/").arg(s->hitWeight)))
                << g->textMatrix(r, 5).toStdString();
            EXPECT_EQ(g->textMatrix(r, formulagrid::kMaxMissCol), QString::number(s->maxMissRun));
            EXPECT_EQ(g->textMatrix(r, formulagrid::kMaxHitCol), QString::number(s->maxHitRun));
            EXPECT_EQ(g->textMatrix(r, formulagrid::kLastMissCol), QString::number(s->lastMissRun));
            EXPECT_EQ(g->textMatrix(r, formulagrid::kLastHitCol), QString::number(s->lastHitRun));
            EXPECT_EQ(g->textMatrix(r, 4), state.calcValue(table, true, idx));
            // Without a value there can be no hit, so the rate starts with 0 and the calculated
            // value stays blank.
            if (g->textMatrix(r, 1) == QStringLiteral("L1A/0")) {
                EXPECT_TRUE(g->textMatrix(r, 5).startsWith(QStringLiteral("0")));
                EXPECT_EQ(g->textMatrix(r, 4), QString());
            }
        }
        EXPECT_EQ(listed, window().rowIdx());
        std::vector<int> byIdx = listed;
        std::sort(byIdx.begin(), byIdx.end());
        EXPECT_NE(listed, byIdx) << "the sort must reorder the rows for this test";
    }
}

// ---------------------------------------------------------------- steps

TEST_F(PastResultsTest, StepsOfTheRightClickedFormula) {
    useGame(tarvikProfile());
    seedDraw(QStringLiteral("2016001"), {1, 2, 3, 4, 5, 6, 7}, QDate(2016, 1, 1));
    seedDraw(QStringLiteral("2016002"), {5, 8, 7, 0, 0, 0, 9}, QDate(2016, 1, 2));
    openWindow();
    stepsOfRow(0);
    EXPECT_EQ(steps(), nullptr) << "no formula row";

    addFormula(QStringLiteral("Gongshi1D"), true, QStringLiteral("L1A+L3A+3"),
               QStringLiteral("第一位+第三位+3"));
    addFormula(QStringLiteral("Gongshi1D"), true, QStringLiteral("L1A+(L2A MOD 3)+3"),
               QStringLiteral("第二式"));
    refresh();
    stepsOfRow(1);
    ASSERT_NE(steps(), nullptr);
    EXPECT_TRUE(steps()->isVisible());
    EXPECT_EQ(steps()->windowTitle(), QStringLiteral("公式计算步骤"));
    EXPECT_EQ(window().stepFormula(), QStringLiteral("L1A+L3A+3"));
    FlexGrid* grid = gridOf(steps());
    ASSERT_EQ(grid->rows(), 3);
    // Each row puts the draw's digits into the formula: 1234567 gives 1+3+3 = 7 and 5870009 gives
    // 5+7+3 = 15. The value is left at 15 and not cut to its last digit. The third header is the
    // formula's gongshiCN text.
    EXPECT_EQ(gridTexts(grid),
              (QStringList{"期号", "当期号码", "第一位+第三位+3", "计算值(算下期)", "2016001", "1234567",
                           "1+3+3", "7", "2016002", "5870009", "5+7+3", "15"}));

    frmGsbz* const open = steps();
    stepsOfRow(2);
    EXPECT_EQ(steps(), open);
    EXPECT_EQ(window().stepFormulaCN(), QStringLiteral("第二式"));
    EXPECT_EQ(grid->textMatrix(0, 2), QStringLiteral("第二式"));
    // The bracketed part appears as its result: the second digit is 8, 8 MOD 3 is 2, and 5+2+3
    // makes 10.
    EXPECT_EQ(grid->textMatrix(2, 2), QStringLiteral("5+2+3"));
    EXPECT_EQ(grid->textMatrix(2, 3), QStringLiteral("10"));

    // A click exports the list.
    mouse(grid, 1, 2, Qt::LeftButton, false);
    const QString file = inFolder(QStringLiteral("LSJS.xlsx"));
    ASSERT_EQ(opened, QStringList{file});
    const std::map<QString, QString> cells = workbookCells(file);
    // at() throws for a missing cell, which is stricter than the list's comparison and works here
    // because all twelve cells have text.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(cells.at(cellReference(r, c)), grid->textMatrix(r, c)) << r << "," << c;

    const QByteArray old = readAll(file);
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    mouse(grid, 1, 2, Qt::LeftButton, false);
    // This test asks no confirmation, so the write error is the first prompt.
    ASSERT_EQ(dialogs().prompts().size(), 1u);
    EXPECT_TRUE(dialogs().prompts()[0].text.contains(QStringLiteral("LSJS.xlsx")));
    EXPECT_EQ(readAll(file), old);
    EXPECT_TRUE(grid->isVisible());

    QApplication::setActiveWindow(steps());
    focus(grid);
    EXPECT_EQ(wheelGrid(), grid);
}

using StepsWindow = PerProgram<PastResultsTest>;

// A formula of 80 terms: its expansion is far wider than the window. The
// four columns stay in view, the expansion fills the room the others leave,
// right and top as the value beside it, cut with its whole text in the tool
// tip; widened, the window gives the expansion all it gains.
TEST_P(StepsWindow, KeepsEveryColumnInViewWithALongFormula) {
    seedDraws(QStringLiteral("2016001"), 100);
    // Builds L1A+L2A*102 and so on up to L2A*180: 79 products after the first term, 80 terms in
    // all.
    QString formula = QStringLiteral("L1A");
    for (int term = 2; term <= 80; ++term)
        formula += QStringLiteral("+L2A*%1").arg(100 + term);
    // The table must belong to the position and play the window starts with, or the formula would
    // not be on row 1 of the grid.
    seedFormula(game().kindTable(game().startPosition, game().startPlay == 0), true, formula);
    openWindow();
    stepsOfRow(1);
    ASSERT_NE(steps(), nullptr);
    FlexGrid* grid = gridOf(steps());
    // Unlike the vote list, the steps have a row for every draw: 100 draws and the header.
    ASSERT_EQ(grid->rows(), 101);
    const int newest = 100;
    grid->setTopRow(newest);
    // Measured once before the loop, so each pass widens the window from its original size.
    const int shownWidth = steps()->width();
    for (const int widen : {0, 200}) {
        SCOPED_TRACE("widened by " + std::to_string(widen));
        steps()->resize(shownWidth + widen, steps()->height());
        // The columns are fitted as the resize is handled, so events have to run before anything
        // is measured.
        QApplication::processEvents();
        const int view = grid->viewport()->width();
        for (int c = 1; c <= 3; ++c) {
            EXPECT_GE(grid->columnViewportPosition(c), 0) << c;
            EXPECT_LE(grid->columnViewportPosition(c) + grid->columnWidth(c), view) << c;
        }
        // The right edge of the last column must meet the viewport's edge exactly; a gap or an
        // overflow both fail.
        EXPECT_EQ(grid->columnViewportPosition(3) + grid->columnWidth(3), view) << "no room left over";
        EXPECT_GE(grid->columnWidth(3),
                  grid->horizontalHeader()->fontMetrics().horizontalAdvance(grid->textMatrix(0, 3)))
            << "计算值(算下期) whole";
    }
    // The alignment is read from the model, which is where the view takes it from when painting.
    EXPECT_EQ(grid->gridModel()
                  ->data(grid->gridModel()->index(newest, 2), Qt::TextAlignmentRole)
                  .value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignTop);

    const QString whole = grid->textMatrix(newest, 2);
    EXPECT_EQ(grid->cutText(newest, 2), whole);
    EXPECT_EQ(cellToolTip(grid, newest, 2), whole);
}
INSTANTIATE_TEST_SUITE_P(Programs, StepsWindow, ::testing::ValuesIn(registeredPrograms()), programTestName);

// ---------------------------------------------------------------- games

TEST_F(PastResultsTest, EveryDigitGame) {
    for (const GameProfile* p : {&tarvikProfile(), &brenokProfile(), &kosmarProfile()}) {
        SCOPED_TRACE(p->id.toStdString());
        useGame(*p);
        seedDraws(QStringLiteral("2016001"), 5);
        seedFormula(p->kindTable(p->startPosition, p->startPlay == 0), true, QStringLiteral("L1A+L2A"));
        openWindow();
        voteList(dlg::Answer::OK);
        ASSERT_NE(list(), nullptr);
        // The start position is a kind and not a place in the number, so it is converted before it
        // is compared with the list's position.
        EXPECT_EQ(list()->listPosition(), p->positionOfKind(p->startPosition));
        for (int j = 1; j <= p->positions; ++j)
            EXPECT_EQ(child<QRadioButton>(list(), QStringLiteral("Option2(%1)").arg(j))->text(),
                      p->positionNames[j - 1]);
        // One button past the last position must not exist, which fixes the number of buttons at
        // the game's positions.
        EXPECT_EQ(list()->findChild<QRadioButton*>(QStringLiteral("Option2(%1)").arg(p->positions + 1)),
                  nullptr);
        EXPECT_EQ(child<QRadioButton>(list(), QStringLiteral("opTDG(1)"))->text(), p->playCaptions[1]);
        EXPECT_EQ(gridOf(list())->rows(), 5);
        ASSERT_EQ(window().session().pastVotes().draws.front().size(), size_t(p->positions));

        stepsOfRow(1);
        ASSERT_NE(steps(), nullptr);
        EXPECT_EQ(gridOf(steps())->textMatrix(1, 1).size(), p->positions);
        // The same five draws give 5 rows in the vote list, a header and four issues, but 6 here,
        // a header and all five.
        EXPECT_EQ(gridOf(steps())->rows(), 6);
    }
}

// Glimon: the list opens on the position chosen in the main window, ranks
// 1..15 and rebuilds for another position from that position's draws.
TEST_F(PastResultsTest, GlimonListByPlace) {
    const GameProfile& p = glimonProfile();
    useGame(p);
    seedBallDraws(QStringLiteral("2016001"), 5);
    seedFormula(QStringLiteral("Gongshi3D"), true, QStringLiteral("L1A+L2A"));
    openWindow();
    // Chosen before the vote run, so that the list has something other than the start position to
    // open on.
    click(control<QRadioButton>(QStringLiteral("optXing(3)")));
    click(control<QRadioButton>(QStringLiteral("opTDG(0)")));
    voteList(dlg::Answer::OK);
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(list()->listPosition(), 3);
    EXPECT_TRUE(child<QRadioButton>(list(), QStringLiteral("Option2(3)"))->isChecked());
    EXPECT_EQ(child<QRadioButton>(list(), QStringLiteral("Option2(5)"))->text(), QStringLiteral("第五"));
    EXPECT_EQ(list()->findChild<QRadioButton*>(QStringLiteral("opTDG(0)")), nullptr);
    FlexGrid* g = gridOf(list());
    EXPECT_EQ(g->textMatrix(0, 7), QStringLiteral("排列1"));
    // Fifteen ranks from column 7 on end at column 21, so the next block starts at 22; a ten-digit
    // game has it at 17.
    EXPECT_EQ(g->textMatrix(0, 21), QStringLiteral("排列15"));
    EXPECT_EQ(g->textMatrix(0, 22), QStringLiteral("Err值1"));
    const std::vector<int>& drawn = window().session().pastVotes().draws.back();
    // Position 3 is index 2 of the newest draw, which is on the last row. Only that one number is
    // shown, without the trailing space of the three-digit play.
    EXPECT_EQ(g->textMatrix(g->rows() - 1, 1), QString::number(drawn[2]));

    click(child<QRadioButton>(list(), QStringLiteral("Option2(5)")));
    click(child<QPushButton>(list(), QStringLiteral("Command2")));
    EXPECT_EQ(g->textMatrix(g->rows() - 1, 1), QString::number(drawn[4]));
}

} // namespace
