// The ranking window of the zone games, offscreen: one view of the current
// kind without tabs, the work table refilled with the kind's numbers, the
// single-click re-sort, a work table that cannot be written, the export and
// the five-column detailed list.
#include "results/frmErrarrLei.h"

#include "evaluation/VoteTallies.h"
#include "games/registry.h"
#include "platform/database.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/ScriptedDialogs.h"
#include "platform/widgets/showWorkbook.h"
#include "results/frmXxlb.h"
#include "support/TempProgram.h"
#include "support/ui_mouse.h"
#include "support/workbookCells.h"

#include <QPushButton>
#include <QTabBar>

#include <gtest/gtest.h>

namespace {

// Drives the ranking window with vote tallies made by hand and reads the outcome from its grids,
// its work table and the exported workbooks. A test calls use() first, which creates the temporary
// program, the tallies and the window for one game, then vote() to fill a tally row, and
// FormActivate to make the window rank that kind. The grids are found by object name, and column()
// returns a grid column without its header row, so index 0 is the top-ranked number.
QStringList column(const FlexGrid* grid, int col) {
    QStringList out;
    for (int r = 1; r < grid->rows(); ++r)
        out << grid->textMatrix(r, col);
    return out;
}

class frmErrarrLei_zone : public ::testing::Test {
protected:
    frmErrarrLei_zone() {
        // Exports open the workbook afterwards; this answer stands in for the desktop, so no
        // program is started and no failure message appears.
        sheet::setDocumentOpener([](const QUrl&) { return true; });
    }
    ~frmErrarrLei_zone() override { sheet::setDocumentOpener({}); }

    void use(const GameProfile& profile) {
        program = std::make_unique<TempProgram>(profile);
        tallies = std::make_unique<VoteTallies>(profile);
        window = std::make_unique<frmErrarrLei>(profile, program->formulaDb(), DetailSource{}, nullptr);
    }
    // Tally row `kind` gets `votes` (number: count) in one mode.
    void vote(int kind, const std::map<int, int>& votes, bool kill) {
        // The slots are indexed by the number itself, so a voted number must be below
        // numberSlots(); those not named keep a count of 0.
        std::vector<int> counts(size_t(tallies->numberSlots()), 0);
        for (const auto& [n, c] : votes)
            counts[size_t(n)] = c;
        tallies->set(kind, positionVotesOf(counts, kill));
    }
    int storedRows() {
        db::Statement q = program->db().prepare(QStringLiteral("SELECT COUNT(*) FROM ErrarrLei"));
        // -1 cannot equal an expected count, so a query that yields no row fails the comparison
        // instead of passing as an empty table.
        return q.step() ? q.int32(0) : -1;
    }
    FlexGrid* grid(const char* name) { return window->findChild<FlexGrid*>(QString::fromLatin1(name)); }

    // Members are destroyed in reverse order: the window goes before the program whose database it
    // was given, and the scripted dialogs go last.
    ScriptedDialogs dialogs;
    std::unique_ptr<TempProgram> program;
    std::unique_ptr<VoteTallies> tallies;
    std::unique_ptr<frmErrarrLei> window;
};

TEST_F(frmErrarrLei_zone, OneViewOfTheKindsNumbers) {
    use(varnelProfile());
    EXPECT_EQ(window->findChild<QTabBar*>(), nullptr);
    // The same window is activated three times with differing sizes, so the work table must be
    // emptied each time: rows merely added would make 12 + 35 = 47 on the second pass. The last
    // pass leaves kind 3 on show for the checks below.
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
    // Every number in the summary text is followed by a blank, the last one too.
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
    // Ranked by votes downwards, with equal counts by ascending number: 3 and 16 with five votes,
    // 4 and 9 with two, then 1 as the first without any.
    vote(2, {{3, 5}, {9, 2}, {4, 2}, {16, 5}}, false);
    window->show();
    window->FormActivate(*tallies, false, 2);
    // A click reverses the kill order but never the keep order.
    clickCell(grid("MSFlexGrid1"), 1, 2);
    window->FormActivate(*tallies, false, 2);
    FlexGrid* numbers = grid("MSFlexGrid1");
    EXPECT_EQ(column(numbers, 1).mid(0, 5), (QStringList{"3", "16", "4", "9", "1"}));
    FlexGrid* summary = grid("MSFlexGrid3");
    ASSERT_EQ(summary->rows(), 4) << "counts 5, 2 and 0";
    EXPECT_EQ(column(summary, 0), (QStringList{"5", "2", "0"}));
    EXPECT_EQ(summary->textMatrix(1, 2), QStringLiteral("3 16 "));
    // All 16 numbers are stored, not just the four that got votes.
    EXPECT_EQ(storedRows(), 16);
}

TEST_F(frmErrarrLei_zone, SingleClickResorts) {
    use(oskelnProfile());
    // In kill order the numbers without votes come first, then 7 with one, 2 with two and 20 with
    // three. The first click turns this round to 20, 2, 7, and the second restores it, with 1 on
    // top again.
    vote(1, {{7, 1}, {20, 3}, {2, 2}}, true);
    window->show();
    window->FormActivate(*tallies, true, 1);
    FlexGrid* numbers = grid("MSFlexGrid1");
    EXPECT_EQ(column(numbers, 1).last(), QStringLiteral("20")) << "fewest kill votes first";
    clickCell(numbers, 1, 2);
    EXPECT_EQ(column(numbers, 1).mid(0, 3), (QStringList{"20", "2", "7"}));
    clickCell(numbers, 1, 2);
    EXPECT_EQ(column(numbers, 1).last(), QStringLiteral("20"));
    EXPECT_EQ(column(numbers, 1).first(), QStringLiteral("1"));
}

TEST_F(frmErrarrLei_zone, UnwritableWorkTableIsReported) {
    use(oskelnProfile());
    // The table is dropped after the window was made but before it is activated, so the failure
    // comes while the ranking is being stored.
    ASSERT_TRUE(program->db().exec(QStringLiteral("DROP TABLE ErrarrLei")));
    vote(2, {{31, 1}}, true);
    window->FormActivate(*tallies, true, 2);
    ASSERT_EQ(dialogs.prompts().size(), 1u);
    EXPECT_TRUE(dialogs.prompts()[0].text.contains(QStringLiteral("ErrarrLei")));
    // 31 numbers and the header make 32 rows; number 31 has the only kill vote and therefore ranks
    // last.
    EXPECT_EQ(grid("MSFlexGrid1")->rows(), 32) << "the grids show the tallies all the same";
    EXPECT_EQ(column(grid("MSFlexGrid1"), 1).last(), QStringLiteral("31"));
}

TEST_F(frmErrarrLei_zone, ExportAndDetailedList) {
    use(varnelProfile());
    window->FormActivate(*tallies, true, 2);
    window->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    // The header takes sheet row 1, so the 12 numbers end in row 13 and B14 must be absent.
    const std::map<QString, QString> cells =
        workbookCells(program->folder() + QStringLiteral("/ErrarrLei.xlsx"));
    EXPECT_EQ(cells.count(QStringLiteral("B13")), 1u);
    EXPECT_EQ(cells.count(QStringLiteral("B14")), 0u) << "12 numbers after the header";

    // Each pass exports to the same gongshi.xlsx in the program's folder, so the cells read back
    // are those of the game just exported.
    for (const GameProfile* p : {&varnelProfile(), &hurvatProfile(), &oskelnProfile(), &redmiraProfile()}) {
        SCOPED_TRACE(p->id.toStdString());
        const std::vector<QStringList> rows{{"前区和数", "前区", "杀", "7"}};
        frmXxlb list(rows, program->folder(), nullptr, p->detailColumns);
        FlexGrid* g = list.findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1"));
        ASSERT_EQ(g->cols(), 5);
        // One width per column; the second column is the wide one.
        const int widths[] = {600, 8000, 600, 600, 600};
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(g->colWidth(c), widths[c]);
        // A row holds four values for five columns: its fourth value, "7", appears in column 4,
        // counted from 0.
        EXPECT_EQ(g->textMatrix(1, 4), QStringLiteral("7"));
        list.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        const std::map<QString, QString> sheet =
            workbookCells(program->folder() + QStringLiteral("/gongshi.xlsx"));
        EXPECT_EQ(sheet.at(QStringLiteral("E1")), QStringLiteral("结果"));
        // E is the fifth sheet column, so a missing F1 shows that no sixth column was written.
        EXPECT_EQ(sheet.count(QStringLiteral("F1")), 0u);
    }
    // The contrast to the four games above: this profile has a sixth column.
    EXPECT_EQ(tarvikProfile().detailColumns, 6);
}

} // namespace
