// Each digit program's main work end to end over a fresh program folder, by
// control names: a typed draw under the proposed issue, a typed formula and
// its rate, the calculation's ranking, and a search whose finds are stored.
#include "support/ui_mainWindowFixture.h"
#include "support/ui_searchStep.h"

#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "platform/widgets/flexGrid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

namespace {

// One case: what is typed, and the table and code text the typed formula must end up as.
struct Program {
    const char* name;
    QString digits;  // the typed draw
    QString formula; // typed into Text2
    QString table;
    QString code;
};

class Complete : public MainWindowFixture {
protected:
    // A failed ASSERT returns from run() only, which ends the test as well because neither test
    // does anything after it.
    void run(const Program& program) {
        useProgram(program.name);
        seedDraws(QStringLiteral("2016001"), 40);
        frmMain& w = openWindow();
        auto* issue = control<QLineEdit>(QStringLiteral("Text1"));
        // Read before typing, so the stored issue is compared with the one offered for this draw,
        // whatever the box shows afterwards.
        const QString proposed = issue->text();
        typeDraw(QStringLiteral("2016-02-20"), program.digits);
        ASSERT_EQ(storedIssues().last(), proposed);

        typeFormula(program.formula);
        FormulaStore tables(w.session().formulaDb().db(), game());
        const auto stored = tables.modeFormulas(program.table, true).value();
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].gongshi, program.code);
        // The grid is checked only when the formula's table is that of the session's current kind;
        // row 0 is the heading, row 1 the formula.
        if (w.session().kind().table == program.table) {
            FlexGrid* formulas = control<FlexGrid>(QStringLiteral("MSFlexGrid2"));
            ASSERT_EQ(formulas->rows(), 2);
            // A rate such as 62.5% (25/40) matches.
            EXPECT_TRUE(formulas->textMatrix(1, 5).contains(
                QRegularExpression(QStringLiteral("^[0-9.]+% \\(\\d+/\\d+\\)$"))));
        }

        click(control<QRadioButton>(QStringLiteral("Option6(1)")));
        click(control<QPushButton>(QStringLiteral("Command23")));
        const auto& tallies = w.session().voteTallies();
        EXPECT_EQ(tallies.at(w.session().kind().position).err.size(), 10u) << "the ten digits";

        // Counted after the typed formula is stored: tarvik's goes into this same table and must
        // not pass for a find.
        const int before = tables.count(QStringLiteral("Gongshi1D"));
        const SearchStep step =
            expectSearchStored(w, control<QPushButton>(QStringLiteral("Command22")), dialogs());
        EXPECT_GT(tables.count(QStringLiteral("Gongshi1D")), before);
        // Not every find need add a row: with 1 before and 5 found, 2 to 6 pass.
        EXPECT_LE(tables.count(QStringLiteral("Gongshi1D")), before + step.found);
    }
};

using tarvik_complete = Complete;
using brenok_complete = Complete;

} // namespace

TEST_F(tarvik_complete, TypeFormulaCalculateSearchAndStore) {
    run({"tarvik", "1234567", QStringLiteral("[第七位直选杀]第一位码+和数+3"), "Gongshi1D", "L1A+LH+3"});
}

TEST_F(brenok_complete, TypeFormulaCalculateSearchAndStore) {
    // The caption 万位码 becomes L1A and 个位3余 becomes L5E.
    run({"brenok", "12345", QStringLiteral("[十位组选杀]万位码+个位3余"), "Gongshi2G", "L1A+L5E"});
}
