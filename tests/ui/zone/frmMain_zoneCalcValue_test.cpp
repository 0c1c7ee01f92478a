// The zone programs' formula grid after AddGongshiCsZhonglei: the 计算值 of
// chosen formulas in the current zone's range and in blue, the held rates in
// general number format, and the scroll to the end from 30 formulas.
#include "support/ui_mainWindowFixture.h"
#include "formulas/formulaGrid.h"

#include "games/registry.h"
#include "platform/widgets/flexGrid.h"

#include <QRadioButton>

namespace {

class zone_calcvalue : public MainWindowFixture {
protected:
    FlexGrid* formulaGrid() { return control<FlexGrid>(QStringLiteral("MSFlexGrid2")); }
    QString cell(int row, int col) { return formulaGrid()->textMatrix(row, col); }
    void chooseZone(int k) {
        QRadioButton* option = control<QRadioButton>(QStringLiteral("optXing(%1)").arg(k));
        ASSERT_NE(option, nullptr);
        click(option);
        ASSERT_EQ(window().session().kind().position, k);
    }
};

TEST_F(zone_calcvalue, ChosenFormulasShowTheirNumberInTheZoneRange) {
    useGame(varnelProfile());
    seedDraws(QStringLiteral("2016001"), 3);
    // Constant values on the newest draw; L1A/0 has none.
    const QStringList formulas{"13", "0", "-1", "L1A/0", "14", "25"};
    for (const QString& table : {QStringLiteral("Gongshi1"), QStringLiteral("Gongshi2")})
        for (const QString& f : formulas)
            seedFormula(table, true, f);
    frmMain& w = openWindow();

    const struct {
        int zone;
        QStringList shown; // rows 1.. in formula order; "14" is not chosen
    } cases[] = {
        {1, {"13", "0", "-1", "", "", "25"}},
        {2, {"1", "0", "-1", "", "", "1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        chooseZone(c.zone);
        const QString table = w.session().kind().table;
        w.session().formulaState().setSelected(table, w.rowIdx().at(4), false);
        w.AddGongshiCsZhonglei();
        for (int row = 1; row <= int(formulas.size()); ++row) {
            SCOPED_TRACE(formulas[row - 1].toStdString());
            EXPECT_EQ(cell(row, 4), c.shown[row - 1]);
            EXPECT_EQ(formulaGrid()->cellForeColor(row, 4), 0xFF0000);
        }
    }
}

TEST_F(zone_calcvalue, RatesInGeneralFormat) {
    useGame(hurvatProfile());
    seedDraws(QStringLiteral("2016001"), 3);
    seedFormula(QStringLiteral("Gongshi1"), true, QStringLiteral("L1A"));
    seedFormula(QStringLiteral("Gongshi1"), true, QStringLiteral("L2A"));
    frmMain& w = openWindow();
    FormulaState& state = w.session().formulaState();
    // Rate, hit weight, then the runs: MaxMiss, MaxHit, LastMiss, LastHit.
    const FormulaStats hits{87.5f, 35, 2, 5, 0, 3};
    const FormulaStats none{0.0f, 0, 4, 0, 4, 0};
    state.setStats(QStringLiteral("Gongshi1"), true, w.rowIdx().at(0), hits);
    state.setStats(QStringLiteral("Gongshi1"), true, w.rowIdx().at(1), none);
    state.setTotalWeight(QStringLiteral("Gongshi1"), true, 40);
    w.AddGongshiCsZhonglei();
    const QStringList first{"87.5% (35/40)", "2", "5", "0", "3"};
    const QStringList second{"0% (0/40)", "4", "0", "4", "0"};
    using namespace formulagrid;
    const int cols[] = {kRateCol, kMaxMissCol, kMaxHitCol, kLastMissCol, kLastHitCol};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(cell(1, cols[k]), first[k]);
        EXPECT_EQ(cell(2, cols[k]), second[k]);
    }
}

TEST_F(zone_calcvalue, ThirtyRowsScrollToTheEnd) {
    for (const int count : {29, 30}) {
        SCOPED_TRACE(count);
        useGame(oskelnProfile());
        seedDraws(QStringLiteral("2016001"), 3);
        for (int n = 1; n <= count; ++n)
            seedFormula(QStringLiteral("Gongshi1"), true, QStringLiteral("L1A+%1").arg(n));
        frmMain& w = openWindow();
        formulaGrid()->setTopRow(1);
        w.AddGongshiCsZhonglei();
        // The grid stops where its last row shows at the bottom.
        if (count >= 30)
            EXPECT_GT(formulaGrid()->topRow(), 1);
        else
            EXPECT_EQ(formulaGrid()->topRow(), 1);
    }
}

} // namespace
