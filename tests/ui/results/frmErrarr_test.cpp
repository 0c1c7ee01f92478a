// The ranking windows and the detailed list, offscreen: the fill from the
// tallies, the double-click re-sorts, the tabs by position, the zone games'
// one view, Glimon's picks across its tabs, and the exports "ErrarrLei.xlsx"
// and "gongshi.xlsx" read back from the written workbooks.
#include "ui/results/frmErrarr.h"

#include "evaluation/voteTallies.h"
#include "games/registry.h"
#include "platform/database.h"
#include "platform/widgets/flexGrid.h"
#include "platform/widgets/scriptedDialogs.h"
#include "platform/widgets/showWorkbook.h"
#include "ui/results/frmErrarrLei.h"
#include "ui/results/errarrPage.h"
#include "ui/results/frmXxlb.h"
#include "support/tempProgram.h"
#include "support/ui_mouse.h"
#include "support/workbookCells.h"
#include "support/ui_openedDocuments.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>

#include <gtest/gtest.h>

#include <map>

namespace {

// A file that cannot be opened gives an empty array instead of an error, so the tests read the
// workbook's cells before they compare its bytes.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Column `col` of rows 1.. of `grid`.
QStringList column(FlexGrid* grid, int col) {
    // Row 0 is the header and is left out, so index i of the list is grid row i + 1 and last() is
    // the bottom rank.
    QStringList out;
    for (int r = 1; r < grid->rows(); ++r)
        out << grid->textMatrix(r, col);
    return out;
}

// Shared ground for the rankings by position and the detailed list: a temporary program with its
// database, the tallies the windows read, and records of the dialogs and opened documents. A test
// calls use() first, since vote() and path() go through pointers that are null until then. The
// windows are locals of the test bodies, so they are gone before these members are.
class RankingWindowTest : public ::testing::Test {
protected:
    // Replaces both objects, so votes set before a second call are lost.
    void use(const GameProfile& profile) {
        program = std::make_unique<TempProgram>(profile);
        tallies = std::make_unique<VoteTallies>(profile);
    }
    // Sets the tallies of `position` to `votes` in one mode.
    void vote(int position, const std::vector<int>& votes, bool kill) {
        // The votes are indexed by the number itself: in 3, 0, 1, 0, 2 the number 0 has three
        // votes, 2 has one and 4 has two. Position 0 feeds the plain ranking, while the tabs read
        // positions from 1 up.
        tallies->set(position, positionVotesOf(votes, kill));
    }
    template <class W> FlexGrid* grid(W& w, const QString& name) {
        // The type of w depends on the template parameter, so the template keyword is needed for
        // findChild to parse as a template call.
        return w.template findChild<FlexGrid*>(name);
    }
    QString path(const char* name) const {
        return program->folder() + QLatin1Char('/') + QLatin1String(name);
    }

    ScriptedDialogs dialogs;
    std::unique_ptr<TempProgram> program;
    std::unique_ptr<VoteTallies> tallies;
    OpenedDocuments documents;
    // Bound to a member of documents during construction, so it has to be declared after it.
    QStringList& opened = documents.paths;
};

TEST_F(RankingWindowTest, FillShowsVerdictsAndSummary) {
    use(tarvikProfile());
    frmErrarr w(tarvikProfile(), program->formulaDb(), {}, nullptr);
    // The tallies are still untouched, so the ten numbers share the count 0: they stand in number
    // order, and the summary folds them into one row.
    w.FormActivate(*tallies, true, NumberRange{0, 9});
    FlexGrid* numbers = grid(w, QStringLiteral("MSFlexGrid1"));
    FlexGrid* summary = grid(w, QStringLiteral("MSFlexGrid3"));
    ASSERT_EQ(numbers->rows(), 11);
    EXPECT_EQ(column(numbers, 5), QStringList(10, QStringLiteral("保留")));
    EXPECT_EQ(numbers->cellForeColor(1, 0), 0);
    ASSERT_EQ(summary->rows(), 2);
    EXPECT_EQ(summary->textMatrix(1, 0), QStringLiteral("0"));
    EXPECT_EQ(summary->textMatrix(1, 1), QStringLiteral("10"));
    EXPECT_EQ(summary->textMatrix(1, 2), QStringLiteral("0 1 2 3 4 5 6 7 8 9 "));

    // One kill vote sends 4 below the nine numbers without votes, to row 10, and splits the
    // summary into the counts 0 and 1, two rows under the header.
    vote(0, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0}, true);
    w.FormActivate(*tallies, true, NumberRange{0, 9});
    EXPECT_EQ(numbers->textMatrix(10, 1), QStringLiteral("4"));
    EXPECT_EQ(numbers->textMatrix(10, 5), QStringLiteral("滤杀"));
    EXPECT_EQ(numbers->cellForeColor(10, 2), 0x008000);
    EXPECT_EQ(summary->rows(), 3);
}

TEST_F(RankingWindowTest, DoubleClickResorts) {
    use(tarvikProfile());
    for (bool kill : {true, false}) {
        SCOPED_TRACE(kill ? "kill" : "keep");
        vote(0, {3, 0, 1, 0, 2, 0, 0, 0, 0, 0}, kill);
        // A new window for each mode, so the sort direction left by the clicks of the first pass
        // does not reach the second.
        frmErrarr w(tarvikProfile(), program->formulaDb(), {}, nullptr);
        w.show();
        w.FormActivate(*tallies, kill, NumberRange{0, 9});
        FlexGrid* numbers = grid(w, QStringLiteral("MSFlexGrid1"));
        // With three votes on 0, two on 4 and one on 2, most votes first gives 0, 4, 2 and then
        // the numbers without votes. The ascending list is not this one read backwards: numbers
        // with equal votes stay in rising order both ways.
        const QStringList descending{"0", "4", "2", "1", "3", "5", "6", "7", "8", "9"};
        const QStringList ascending{"1", "3", "5", "6", "7", "8", "9", "2", "4", "0"};
        // Kill mode starts with the fewest votes on top, so the first double click turns the list
        // to descending and the second turns it back. Keep mode already has the most votes on top
        // and stays that way through both.
        clickCell(numbers, 3, 2, Qt::LeftButton, true);
        EXPECT_EQ(column(numbers, 1), descending);
        EXPECT_EQ(numbers->textMatrix(0, 2), QStringLiteral("杀留Err值（公式错误值）"));
        clickCell(numbers, 3, 2, Qt::LeftButton, true);
        EXPECT_EQ(column(numbers, 1), kill ? ascending : descending);
        // The rank column is numbered for the order shown and does not travel with the numbers.
        EXPECT_EQ(column(numbers, 0), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    }
}

TEST_F(RankingWindowTest, ExportWritesTheListByKillVotes) {
    use(tarvikProfile());
    vote(0, {3, 0, 1, 0, 2, 0, 0, 0, 0, 0}, true);
    frmErrarr w(tarvikProfile(), program->formulaDb(), {}, nullptr);
    w.show();
    w.FormActivate(*tallies, true, NumberRange{0, 9});
    w.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    const QString file = path("ErrarrLei.xlsx");
    ASSERT_EQ(opened, QStringList{file});
    const std::map<QString, QString> cells = workbookCells(file);
    EXPECT_EQ(cells.at(QStringLiteral("A1")), QStringLiteral("排序序号"));
    EXPECT_EQ(cells.at(QStringLiteral("B1")), QStringLiteral("号码"));
    EXPECT_EQ(cells.at(QStringLiteral("C1")), QStringLiteral("杀留Err值（公式错误值）"));
    EXPECT_EQ(cells.at(QStringLiteral("A2")), QStringLiteral("1"));
    // Fewest kill votes come first: 1 is the lowest number without votes, and 0 with its three
    // votes closes the list in row 11. Ten numbers under the header end there, so row 12 must not
    // exist.
    EXPECT_EQ(cells.at(QStringLiteral("B2")), QStringLiteral("1"));
    EXPECT_EQ(cells.at(QStringLiteral("B11")), QStringLiteral("0"));
    EXPECT_EQ(cells.at(QStringLiteral("C11")), QStringLiteral("3"));
    EXPECT_EQ(cells.count(QStringLiteral("A12")), 0u);
    EXPECT_TRUE(dialogs.prompts().empty());

    // A double click on column 5 now redraws the export's order.
    clickCell(grid(w, QStringLiteral("MSFlexGrid1")), 1, 5, Qt::LeftButton, true);
    EXPECT_EQ(column(grid(w, QStringLiteral("MSFlexGrid1")), 1),
              (QStringList{"1", "3", "5", "6", "7", "8", "9", "2", "4", "0"}));

    // A read-only target: a message, the file unchanged.
    const QByteArray before = readAll(file);
    // Read permission stays, because the bytes are compared again below.
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    // One vote for each number changes the votes column, so a write that went through would alter
    // the bytes.
    vote(0, std::vector<int>(10, 1), true);
    w.FormActivate(*tallies, true, NumberRange{0, 9});
    w.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    ASSERT_EQ(dialogs.prompts().size(), 1u);
    EXPECT_TRUE(dialogs.prompts()[0].text.contains(QStringLiteral("ErrarrLei.xlsx")));
    EXPECT_EQ(readAll(file), before);
    // Still the one path of the first export: a failed write opens no document.
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(RankingWindowTest, TabsByPosition) {
    use(tarvikProfile());
    for (int k = 1; k <= 3; ++k) {
        std::vector<int> votes(10, 0);
        // Position k gives k votes to number k, so the bottom number of a list or a stored count
        // tells which position was read.
        votes[size_t(k)] = k;
        vote(k, votes, true);
    }
    frmErrarrLei w(tarvikProfile(), program->formulaDb(), {}, nullptr);
    w.show();
    w.FormActivate(*tallies, true, 3);
    auto* tabs = w.findChild<QTabBar*>(QStringLiteral("TabStrip1"));
    // The tabs run backwards from the last position of the draw: with seven positions tab k is
    // captioned 8 - k, so tab 3 reads 第5位.
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("第7位"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("第5位"));
    // The work table holds the last tab's position.
    db::Statement q = program->db().prepare(QStringLiteral("SELECT ETrrcount FROM ErrarrLei WHERE num = 3"));
    // Positions 1 and 2 have no vote for number 3, so a count of 3 can come from position 3 alone.
    ASSERT_TRUE(q.step());
    EXPECT_EQ(q.int32(0), 3);

    // Tab 1's double click lists position 1, whatever the work table holds.
    FlexGrid* first = grid(w, QStringLiteral("MSFlexGrid1(1)"));
    // Number 1 has the single vote of position 1 and goes to the top once the order is reversed. A
    // redraw from the work table would put 3 there.
    clickCell(first, 1, 2, Qt::LeftButton, true);
    EXPECT_EQ(first->textMatrix(1, 1), QStringLiteral("1"));
    // The direction is kept by each page, so reversing tab 1 must leave tab 2 as it was.
    EXPECT_TRUE(w.page(1)->sortReversed());
    EXPECT_FALSE(w.page(2)->sortReversed());

    // The export writes the tab shown.
    tabs->setCurrentIndex(2);
    EXPECT_EQ(w.findChild<QStackedWidget*>()->currentWidget(), w.page(3));
    w.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    // Tab 3 was not reversed, so its one voted number is the last of ten, in row 11 of the sheet.
    EXPECT_EQ(workbookCells(path("ErrarrLei.xlsx")).at(QStringLiteral("B11")), QStringLiteral("3"));

    // A run with fewer positions drops the extra tabs and shows tab 1.
    w.FormActivate(*tallies, true, 2);
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(w.findChild<QStackedWidget*>()->currentWidget(), w.page(1));
    EXPECT_EQ(first->textMatrix(1, 1), QStringLiteral("1")) << "tab 1 keeps its reversed order";
}

// The tabs by position and the plain ranking tell of a work table they
// could not write, and show the tallies all the same.
TEST_F(RankingWindowTest, UnwritableWorkTableIsReported) {
    use(tarvikProfile());
    // Takes the table away before the windows are filled, so that their writes to it fail.
    ASSERT_TRUE(program->db().exec(QStringLiteral("DROP TABLE ErrarrLei")));
    for (const int position : {0, 1})
        vote(position, {0, 4, 0, 0, 0, 0, 0, 0, 0, 0}, true);
    frmErrarrLei tabbed(tarvikProfile(), program->formulaDb(), {}, nullptr);
    tabbed.FormActivate(*tallies, true, 2);
    frmErrarr plain(tarvikProfile(), program->formulaDb(), {}, nullptr);
    plain.FormActivate(*tallies, true, NumberRange{0, 9});
    // One message from each window: the tabbed one fills two tabs but reports once.
    ASSERT_EQ(dialogs.prompts().size(), 2u);
    for (const auto& prompt : dialogs.prompts())
        EXPECT_TRUE(prompt.text.contains(QStringLiteral("ErrarrLei"))) << prompt.text.toStdString();
    EXPECT_EQ(tabbed.findChild<QTabBar*>(QStringLiteral("TabStrip1"))->count(), 2);
    // Number 1 has four votes in both tally rows, so it ends each list; without votes the last
    // number would be 9.
    EXPECT_EQ(column(grid(tabbed, QStringLiteral("MSFlexGrid1(1)")), 1).last(), QStringLiteral("1"));
    EXPECT_EQ(column(grid(plain, QStringLiteral("MSFlexGrid1")), 1).last(), QStringLiteral("1"));
}

TEST_F(RankingWindowTest, TabCaptionsAndWidthsOfTheOtherGames) {
    use(brenokProfile());
    frmErrarrLei b(brenokProfile(), program->formulaDb(), {}, nullptr);
    b.FormActivate(*tallies, true, 1);
    auto* tabs = b.findChild<QTabBar*>(QStringLiteral("TabStrip1"));
    ASSERT_EQ(tabs->count(), 1);
    // Position 1 is the rightmost here too: it is 个位 for Brenok, and the third tab of Kosmar below
    // is 百位.
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("个位"));
    EXPECT_EQ(grid(b, QStringLiteral("MSFlexGrid1(1)"))->colWidth(5), 1000);

    use(kosmarProfile());
    frmErrarrLei k(kosmarProfile(), program->formulaDb(), {}, nullptr);
    k.FormActivate(*tallies, true, 3);
    tabs = k.findChild<QTabBar*>(QStringLiteral("TabStrip1"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("百位"));
    FlexGrid* g = grid(k, QStringLiteral("MSFlexGrid1(2)"));
    EXPECT_EQ(g->colWidth(3), 1000);
    EXPECT_EQ(g->colWidth(4), FlexGridModel::DefaultColWidthTwips);
}

// One formula of 64 terms: the 公式 column keeps its width, cuts the formula
// and shows it whole in its tool tip, and 类型, 生杀 and 结果 stay in view.
TEST_F(RankingWindowTest, DetailedListCutsALongFormula) {
    use(oskelnProfile());
    QString formula = QStringLiteral("第一位");
    // Adds 63 terms to the first. The remainder by 7 plus 1 stays within the positions 1 to 7:
    // term 2 names 第3位, term 7 names 第1位.
    for (int term = 2; term <= 64; ++term)
        formula += QStringLiteral("+第%1位邻号差").arg(term % 7 + 1);
    // The column count and the width of the formula column that goes with it: the six-column list
    // has one more column to fit and gives the formula 2000 twips less.
    const struct {
        int columns;
        int twips;
    } lists[] = {{5, 8000}, {6, 6000}};
    for (const auto& list : lists) {
        SCOPED_TRACE(list.columns);
        const std::vector<QStringList> rows{{formula, "前区", "杀", "3", "50%"},
                                            {"第二位", "前区", "杀", "4", "60%"}};
        frmXxlb w(rows, program->folder(), nullptr, list.columns);
        w.show();
        // The positions below are measured on the laid-out viewport, so the pending show and
        // resize events have to be handled first.
        QApplication::processEvents();
        FlexGrid* g = grid(w, QStringLiteral("MSFlexGrid1"));
        EXPECT_EQ(g->columnWidth(1), list.twips / FlexGridModel::TwipsPerPixel);
        // Left edge plus width is a column's right edge in viewport coordinates; beyond the
        // viewport's width it could be seen only by scrolling.
        for (int c = 2; c <= 4; ++c)
            EXPECT_LE(g->columnViewportPosition(c) + g->columnWidth(c), g->viewport()->width())
                << g->textMatrix(0, c).toStdString();
        // cutText returns the whole text of a cell that does not fit and an empty string for one
        // that does, as the short 第二位 in row 2 shows.
        EXPECT_EQ(g->cutText(1, 1), formula);
        EXPECT_EQ(cellToolTip(g, 1, 1), formula);
        EXPECT_EQ(g->cutText(2, 1), QString());
    }
}

TEST_F(RankingWindowTest, DetailedListAndItsExport) {
    use(tarvikProfile());
    // The list puts its own running number in column 0, so a row's fields start at column 1, or B
    // in the workbook. The third row has an empty field and must still be listed and exported.
    const std::vector<QStringList> rows{{"公式2", "第七位直选", "杀", "3", "50%"},
                                        {"公式5", "第七位直选", "杀", "4", "60%"},
                                        {"公式9", "第七位直选", "杀", "", "70%"}};
    frmXxlb w(rows, program->folder(), nullptr);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("详细结果列表"));
    FlexGrid* g = grid(w, QStringLiteral("MSFlexGrid1"));
    ASSERT_EQ(g->rows(), 4);
    EXPECT_EQ(column(g, 0), (QStringList{"1", "2", "3"}));
    w.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    const QString file = path("gongshi.xlsx");
    ASSERT_EQ(opened, QStringList{file});
    const std::map<QString, QString> cells = workbookCells(file);
    EXPECT_EQ(cells.at(QStringLiteral("A1")), QStringLiteral("序号"));
    EXPECT_EQ(cells.at(QStringLiteral("F1")), QStringLiteral("号码"));
    EXPECT_EQ(cells.at(QStringLiteral("A2")), QStringLiteral("1"));
    EXPECT_EQ(cells.at(QStringLiteral("B2")), QStringLiteral("公式2"));
    EXPECT_EQ(cells.at(QStringLiteral("A4")), QStringLiteral("3"));
    EXPECT_EQ(cells.at(QStringLiteral("B4")), QStringLiteral("公式9"));
    EXPECT_EQ(cells.count(QStringLiteral("A5")), 0u);

    const QByteArray before = readAll(file);
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner));
    // An empty list would give a different workbook, so equal bytes show that the read-only file
    // was left alone.
    frmXxlb empty({}, program->folder(), nullptr);
    empty.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    ASSERT_EQ(dialogs.prompts().size(), 1u);
    EXPECT_TRUE(dialogs.prompts()[0].text.contains(QStringLiteral("gongshi.xlsx")));
    EXPECT_EQ(readAll(file), before);
}

// ---------------------------------------------------------------- zone games
// One view of the current kind without tabs, the work table refilled with the
// kind's numbers, the single-click re-sort, a work table that cannot be
// written, the export and the five-column detailed list.

class frmErrarrLei_zone : public ::testing::Test {
protected:
    frmErrarrLei_zone() {
        // The opener is shared by the whole test program and does not belong to a window. This one
        // accepts the URL without starting anything, and the destructor sets an empty one again so
        // that later tests do not inherit it.
        sheet::setDocumentOpener([](const QUrl&) { return true; });
    }
    ~frmErrarrLei_zone() override { sheet::setDocumentOpener({}); }

    void use(const GameProfile& profile) {
        program = std::make_unique<TempProgram>(profile);
        tallies = std::make_unique<VoteTallies>(profile);
        // Built last, because it works on the database of the program made above. As the last
        // member declared, it is also destroyed first, while that database still exists.
        window = std::make_unique<frmErrarrLei>(profile, program->formulaDb(), DetailSource{}, nullptr);
    }
    // Tally row `kind` gets `votes` (number: count) in one mode.
    void vote(int kind, const std::map<int, int>& votes, bool kill) {
        // Numbers that are not named keep zero votes. The index is not checked, so a number must
        // be below numberSlots().
        std::vector<int> counts(size_t(tallies->numberSlots()), 0);
        for (const auto& [n, c] : votes)
            counts[size_t(n)] = c;
        tallies->set(kind, positionVotesOf(counts, kill));
    }
    int storedRows() {
        db::Statement q = program->db().prepare(QStringLiteral("SELECT COUNT(*) FROM ErrarrLei"));
        // -1 stands for a query that gave no row, so it cannot be taken for the 0 of an empty
        // table.
        return q.step() ? q.int32(0) : -1;
    }
    FlexGrid* grid(const char* name) { return window->findChild<FlexGrid*>(QString::fromLatin1(name)); }

    ScriptedDialogs dialogs;
    std::unique_ptr<TempProgram> program;
    std::unique_ptr<VoteTallies> tallies;
    std::unique_ptr<frmErrarrLei> window;
};

TEST_F(frmErrarrLei_zone, OneViewOfTheKindsNumbers) {
    use(varnelProfile());
    EXPECT_EQ(window->findChild<QTabBar*>(), nullptr);
    // Kind 2 has 12 numbers, kinds 1 and 3 have 35. Going from 12 to 35 would leave 47 stored rows
    // if a fill added to the work table instead of replacing its content.
    for (const auto& [kind, numbers] : std::vector<std::pair<int, int>>{{2, 12}, {1, 35}, {3, 35}}) {
        SCOPED_TRACE(kind);
        window->FormActivate(*tallies, true, kind);
        EXPECT_EQ(storedRows(), numbers);
        EXPECT_EQ(grid("MSFlexGrid1")->rows(), numbers + 1);
    }
    // Kill mode without votes: every number stays, in black, under one count.
    FlexGrid* numbers = grid("MSFlexGrid1");
    EXPECT_EQ(column(numbers, 5), QStringList(35, QStringLiteral("保留")));
    EXPECT_EQ(numbers->cellForeColor(35, 5), 0);
    FlexGrid* summary = grid("MSFlexGrid3");
    ASSERT_EQ(summary->rows(), 2);
    // Builds the expected text as the summary writes it, with a blank after the last number too.
    // Without votes, 1 to 35 share the count 0 and form a single group.
    QString all;
    for (int n = 1; n <= 35; ++n)
        all += QString::number(n) + QLatin1Char(' ');
    EXPECT_EQ(summary->textMatrix(0, 2), QStringLiteral("项目"));
    EXPECT_EQ(summary->textMatrix(1, 0), QStringLiteral("0"));
    EXPECT_EQ(summary->textMatrix(1, 1), QStringLiteral("35"));
    EXPECT_EQ(summary->textMatrix(1, 2), all);
    EXPECT_EQ(summary->colWidth(2), 8000);
    EXPECT_TRUE(dialogs.prompts().empty());
}

TEST_F(frmErrarrLei_zone, KeepModeRanksTheMostVotedFirst) {
    use(hurvatProfile());
    // Two ties, 3 with 16 at five votes and 4 with 9 at two, show that equal counts are listed by
    // rising number; 1 follows as the lowest number without votes.
    vote(2, {{3, 5}, {9, 2}, {4, 2}, {16, 5}}, false);
    window->show();
    window->FormActivate(*tallies, false, 2);
    // A click reverses the kill order but never the keep order.
    clickCell(grid("MSFlexGrid1"), 1, 2);
    // Filled again after the click, so that a reversed direction kept by the page would show up in
    // this second fill.
    window->FormActivate(*tallies, false, 2);
    FlexGrid* numbers = grid("MSFlexGrid1");
    EXPECT_EQ(column(numbers, 1).mid(0, 5), (QStringList{"3", "16", "4", "9", "1"}));
    FlexGrid* summary = grid("MSFlexGrid3");
    ASSERT_EQ(summary->rows(), 4) << "counts 5, 2 and 0";
    EXPECT_EQ(column(summary, 0), (QStringList{"5", "2", "0"}));
    EXPECT_EQ(summary->textMatrix(1, 2), QStringLiteral("3 16 "));
    // The twelve numbers without votes are stored along with the four that have some.
    EXPECT_EQ(storedRows(), 16);
}

TEST_F(frmErrarrLei_zone, SingleClickResorts) {
    use(oskelnProfile());
    vote(1, {{7, 1}, {20, 3}, {2, 2}}, true);
    window->show();
    window->FormActivate(*tallies, true, 1);
    FlexGrid* numbers = grid("MSFlexGrid1");
    EXPECT_EQ(column(numbers, 1).last(), QStringLiteral("20")) << "fewest kill votes first";
    // A single click is enough in this view, where the tabs by position are tested with a double
    // click. Reversed, the voted numbers lead with three, two and one votes; the next click brings
    // 1, the lowest number without votes, back to the top.
    clickCell(numbers, 1, 2);
    EXPECT_EQ(column(numbers, 1).mid(0, 3), (QStringList{"20", "2", "7"}));
    clickCell(numbers, 1, 2);
    EXPECT_EQ(column(numbers, 1).last(), QStringLiteral("20"));
    EXPECT_EQ(column(numbers, 1).first(), QStringLiteral("1"));
}

TEST_F(frmErrarrLei_zone, UnwritableWorkTableIsReported) {
    use(oskelnProfile());
    ASSERT_TRUE(program->db().exec(QStringLiteral("DROP TABLE ErrarrLei")));
    vote(2, {{31, 1}}, true);
    window->FormActivate(*tallies, true, 2);
    ASSERT_EQ(dialogs.prompts().size(), 1u);
    EXPECT_TRUE(dialogs.prompts()[0].text.contains(QStringLiteral("ErrarrLei")));
    EXPECT_EQ(grid("MSFlexGrid1")->rows(), 32) << "the grids show the tallies all the same";
    EXPECT_EQ(column(grid("MSFlexGrid1"), 1).last(), QStringLiteral("31"));
}

TEST_F(frmErrarrLei_zone, ExportAndDetailedList) {
    use(varnelProfile());
    window->FormActivate(*tallies, true, 2);
    window->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    const std::map<QString, QString> cells =
        workbookCells(program->folder() + QStringLiteral("/ErrarrLei.xlsx"));
    EXPECT_EQ(cells.count(QStringLiteral("B13")), 1u);
    EXPECT_EQ(cells.count(QStringLiteral("B14")), 0u) << "12 numbers after the header";

    for (const GameProfile* p :
         {&varnelProfile(), &hurvatProfile(), &oskelnProfile(), &redmiraProfile(), &glimonProfile()}) {
        SCOPED_TRACE(p->id.toStdString());
        const std::vector<QStringList> rows{{"前区和数", "前区", "杀", "7"}};
        // The list takes no profile, just the column count from it, so one program folder serves
        // the five games and each pass exports to the same gongshi.xlsx.
        frmXxlb list(rows, program->folder(), nullptr, p->detailColumns);
        FlexGrid* g = list.findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1"));
        ASSERT_EQ(g->cols(), 5);
        const int widths[] = {600, 8000, 600, 600, 600};
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(g->colWidth(c), widths[c]);
        // The running number and four fields fill the five columns, so the last field stands in
        // column 4, which is E in the workbook, and F must stay empty.
        EXPECT_EQ(g->textMatrix(1, 4), QStringLiteral("7"));
        list.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        const std::map<QString, QString> sheet =
            workbookCells(program->folder() + QStringLiteral("/gongshi.xlsx"));
        EXPECT_EQ(sheet.at(QStringLiteral("E1")), QStringLiteral("结果"));
        EXPECT_EQ(sheet.count(QStringLiteral("F1")), 0u);
    }
    // The counterpart to the five games above: Tarvik's detailed list has a sixth column.
    EXPECT_EQ(tarvikProfile().detailColumns, 6);
}

// ---------------------------------------------------------------- picks

constexpr int kGrey = 0x808080;

// A game that picks: each tab takes numbers no earlier tab took (grey where
// passed over), the first picks show under "计算结果", a click re-sorts one tab.
class GlimonRanking : public ::testing::Test {
protected:
    // Every number of `position` gets 5 votes but those named.
    void vote(int position, const std::map<int, int>& votes, bool kill = true, int others = 5) {
        // Sixteen slots for the numbers 1 to 15; slot 0 stays zero and is not shown. In kill mode
        // a number named with fewer votes than the others rises to the top, which is how the tests
        // choose a tab's picks.
        std::vector<int> counts(16, 0);
        for (int n = 1; n <= 15; ++n)
            counts[size_t(n)] = votes.count(n) ? votes.at(n) : others;
        tallies.set(position, positionVotesOf(counts, kill));
    }
    FlexGrid* numbers(int k) { return window.findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1(%1)").arg(k)); }
    FlexGrid* summary(int k) { return window.findChild<FlexGrid*>(QStringLiteral("MSFlexGrid3(%1)").arg(k)); }
    QTabBar* tabs() { return window.findChild<QTabBar*>(QStringLiteral("TabStrip1")); }
    QString result() { return window.findChild<QLineEdit*>(QStringLiteral("Text1"))->text(); }
    // Returns grid rows, counted from 1 below the header, and not the numbers in them; the colour
    // is read from column 1 alone.
    std::vector<int> greyRows(int k) {
        std::vector<int> rows;
        for (int r = 1; r < numbers(k)->rows(); ++r)
            if (numbers(k)->gridModel()->cellBackColor(r, 1) == kGrey) rows.push_back(r);
        return rows;
    }

    ScriptedDialogs dialogs;
    TempProgram program{glimonProfile()};
    VoteTallies tallies{glimonProfile()};
    // Members are built in the order they are declared, so the window has to stay below the
    // program whose database it takes.
    frmErrarrLei window{glimonProfile(), program.formulaDb(), {}, nullptr};
};

TEST_F(GlimonRanking, LaterTabsPassOverEarlierPicks) {
    vote(1, {{7, 0}, {2, 1}});
    // Tab 1 ranks 7, 2, 1 and takes 7. Tab 2 ranks 7, 9, 1: its first row is already taken and
    // turns grey, so it takes 9.
    vote(2, {{7, 0}, {9, 1}});
    window.show();
    window.FormActivate(tallies, true, std::vector<int>{1, 2}, 1);
    ASSERT_EQ(tabs()->count(), 2);
    EXPECT_EQ(tabs()->tabText(0), QStringLiteral("第1"));
    EXPECT_EQ(tabs()->tabText(1), QStringLiteral("第2"));
    EXPECT_EQ(column(numbers(2), 1).mid(0, 2), (QStringList{"7", "9"}));
    EXPECT_EQ(greyRows(1), std::vector<int>{});
    EXPECT_EQ(greyRows(2), std::vector<int>{1});
    EXPECT_EQ(result(), QStringLiteral("7 9 "));

    // Two a tab: tab 2 passes over 7 and takes 9 and 1; the grey of the last fill is gone.
    vote(2, {{7, 0}, {2, 0}, {9, 1}});
    window.FormActivate(tallies, true, std::vector<int>{1, 2}, 2);
    // 2 and 7 tie without votes and stand in number order, then comes 9 with one vote, then 1 as
    // the lowest of those with five. Tab 1 has taken both 7 and 2, so rows 1 and 2 turn grey.
    EXPECT_EQ(column(numbers(2), 1).mid(0, 4), (QStringList{"2", "7", "9", "1"}));
    EXPECT_EQ(greyRows(2), (std::vector<int>{1, 2}));
    // Four numbers are taken now, but the result names the first pick of each tab: 7, and 9 as the
    // first one free in tab 2.
    EXPECT_EQ(result(), QStringLiteral("7 9 "));
}

TEST_F(GlimonRanking, GroupShowsOneTabOnThePageOfTabOne) {
    vote(5, {{11, 0}});
    // Pages are counted by place in the list and captions by position, so the lone position 5 goes
    // to page 1 but reads 第5. With no tab before it, nothing is passed over and no row turns grey.
    window.FormActivate(tallies, true, std::vector<int>{5}, 1);
    ASSERT_EQ(tabs()->count(), 1);
    EXPECT_EQ(tabs()->tabText(0), QStringLiteral("第5"));
    EXPECT_EQ(numbers(1)->textMatrix(1, 1), QStringLiteral("11"));
    EXPECT_EQ(greyRows(1), std::vector<int>{});
    EXPECT_EQ(result(), QStringLiteral("11 "));
}

TEST_F(GlimonRanking, VerdictsAndSummaryWithoutVotes) {
    vote(1, {}, true, 0);
    // Unnamed numbers get zero votes here, so the single vote puts 4 behind the other fourteen, in
    // row 15, and turns its verdict to 滤杀.
    vote(2, {{4, 1}}, true, 0);
    window.FormActivate(tallies, true, std::vector<int>{1, 2}, 1);
    QStringList byNum;
    for (int n = 1; n <= 15; ++n)
        byNum << QString::number(n);
    EXPECT_EQ(column(numbers(1), 1), byNum);
    EXPECT_EQ(column(numbers(1), 5), QStringList(15, QStringLiteral("保留")));
    EXPECT_EQ(numbers(1)->gridModel()->cellForeColor(1, 5), 0);
    ASSERT_EQ(summary(1)->rows(), 2) << "one count, all fifteen numbers";
    EXPECT_EQ(summary(1)->textMatrix(0, 2), QStringLiteral("项目"));
    EXPECT_EQ(summary(1)->textMatrix(1, 1), QStringLiteral("15"));
    EXPECT_EQ(numbers(2)->textMatrix(15, 1), QStringLiteral("4"));
    EXPECT_EQ(numbers(2)->textMatrix(15, 5), QStringLiteral("滤杀"));
    EXPECT_NE(numbers(2)->gridModel()->cellForeColor(15, 5), 0);
    // Tab 2 passes over 1, which tab 1 took.
    EXPECT_EQ(result(), QStringLiteral("1 2 "));
}

TEST_F(GlimonRanking, ClickResortsOneTabAndPicksKeepTheModesOrder) {
    vote(1, {{3, 0}, {8, 9}});
    // Tab 1 runs from 3 without votes down to 8 with nine, and tab 2 starts with 6, then 3. The
    // first choices differ, so no pick is passed over in this test.
    vote(2, {{3, 1}, {6, 0}});
    window.show();
    window.FormActivate(tallies, true, std::vector<int>{1, 2}, 1);
    const QStringList second = column(numbers(2), 1);
    clickCell(numbers(1), 1, 2);
    EXPECT_EQ(numbers(1)->textMatrix(1, 1), QStringLiteral("8")) << "most killed first";
    EXPECT_EQ(column(numbers(2), 1), second);

    // Reversed for viewing, tab 1 still picks its least-killed number.
    window.FormActivate(tallies, true, std::vector<int>{1, 2}, 1);
    EXPECT_TRUE(window.page(1)->sortReversed());
    EXPECT_EQ(numbers(1)->textMatrix(1, 1), QStringLiteral("8"));
    // Tab 1 shows 8 on top but still takes 3, and tab 2 takes 6. Picks that followed the order
    // shown would read 8 and 6.
    EXPECT_EQ(result(), QStringLiteral("3 6 "));
}

} // namespace
