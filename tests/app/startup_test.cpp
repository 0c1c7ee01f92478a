// The main window's start-up settings, formula kinds and history grid layout,
// computed without a window.
#include "model/gameProfile.h"
#include "app/sharedState.h"
#include "games/registry.h"
#include "history/historyGrid.h"
#include "platform/settings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include "support/tempSettings.h"

#include <gtest/gtest.h>

namespace {

// Settings in a scratch configuration folder.
class StartupSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // The settings read by `profile` with only `values` stored ("key=value").
    EvalSettings readWith(const GameProfile& profile, const QStringList& values) {
        // This store is local and only the settings are returned, so tests that want to see what
        // start-up wrote open another store with the same name.
        SettingsStore store(profile.settingsApp);
        QFile::remove(store.fileName());
        // Splits at the first "=" only, and the rest is the value. "GsZl=" therefore stores an
        // empty text, which is not the same as leaving the key out.
        for (const QString& kv : values)
            store.setText(kIniSetting, kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
        return readStartupSettings(store, profile);
    }

    TempSettings dir;
};

TEST_F(StartupSettingsTest, DefaultsPerGame) {
    for (const GameProfile* p : {&tarvikProfile(), &brenokProfile(), &kosmarProfile()}) {
        SCOPED_TRACE(p->id.toStdString());
        // An empty list leaves the store without a single key, so what is read here is purely the
        // defaults of the game.
        const EvalSettings s = readWith(*p, {});
        EXPECT_EQ(s.updateYears, p == &tarvikProfile() ? 6 : 3);
        EXPECT_FALSE(s.selectedMethod);
        EXPECT_FALSE(s.showInCurrent);
        EXPECT_EQ(s.resultColumn(), QStringLiteral("PreCanshu"));
        EXPECT_TRUE(s.excludeCurrent);
        EXPECT_TRUE(s.weightedAccuracy);
        EXPECT_EQ(s.lookbackChoice, 3);
        EXPECT_EQ(s.lookbackPeriods, 300);
        // Opened after the reading to see what it left behind: a game with sub-games has its
        // default kind 53 written, and the others must not get the key at all.
        const SettingsStore store(p->settingsApp);
        EXPECT_EQ(store.text(kIniSetting, QStringLiteral("GsZl"), QStringLiteral("absent")),
                  !p->subGames.empty() ? QStringLiteral("53") : QStringLiteral("absent"));
    }
}

// A value that does not convert reads as the key's default, not as 0 or False.
TEST_F(StartupSettingsTest, StoredValuesAndTheirFallbacks) {
    // "GsZl" is the exception to the rule above. Its default 53 applies only when the key is
    // absent, while "zz", "99999" and an empty text become 0, and "2.5" becomes 2.
    const GameProfile& k = kosmarProfile();
    const struct {
        const char* stored;
        // The lookback is given in periods, not as the stored choice: "JSQS=4" gives 500. Choices
        // outside 0 to 9, such as 12 or -1, fall back to choice 3 and its 300 periods. Zero years
        // also count as unusable and give the default 3.
        int lookback, updateYears, lotteryKind;
        bool selected, current, exclude, weighted;
    } cases[] = {
        {"JSQS=0", 0, 3, 53, false, false, true, true},
        {"JSQS=4", 500, 3, 53, false, false, true, true},
        {"JSQS=9", 3000, 3, 53, false, false, true, true},
        {"JSQS=12", 300, 3, 53, false, false, true, true},
        {"JSQS=-1", 300, 3, 53, false, false, true, true},
        {"JSQS=abc", 300, 3, 53, false, false, true, true},
        {"IniSerchDay=5", 300, 5, 53, false, false, true, true},
        {"IniSerchDay=0", 300, 3, 53, false, false, true, true},
        {"IniSerchDay=x", 300, 3, 53, false, false, true, true},
        {"GsZl=3", 300, 3, 3, false, false, true, true},
        {"GsZl=zz", 300, 3, 0, false, false, true, true},
        {"GsZl=7", 300, 3, 7, false, false, true, true},
        {"GsZl=99999", 300, 3, 0, false, false, true, true},
        {"GsZl=2.5", 300, 3, 2, false, false, true, true},
        {"GsZl=", 300, 3, 0, false, false, true, true},
        {"JSFF=True", 300, 3, 53, true, false, true, true},
        {"LsXs=True", 300, 3, 53, false, true, true, true},
        {"SyBq=False", 300, 3, 53, false, false, false, true},
        {"SyBq=maybe", 300, 3, 53, false, false, true, true},
        {"ZqlJq=0", 300, 3, 53, false, false, true, false},
        {"ZqlJq=", 300, 3, 53, false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Only one key is stored for each row, so the other columns also show that a bad value in
        // one setting leaves the rest at their defaults.
        const EvalSettings s = readWith(k, {QString::fromLatin1(c.stored)});
        EXPECT_EQ(s.lookbackPeriods, c.lookback);
        EXPECT_EQ(s.updateYears, c.updateYears);
        EXPECT_EQ(s.lotteryKind, c.lotteryKind);
        EXPECT_EQ(s.selectedMethod, c.selected);
        EXPECT_EQ(s.showInCurrent, c.current);
        EXPECT_EQ(s.resultColumn(), c.current ? QStringLiteral("Canshu") : QStringLiteral("PreCanshu"));
        EXPECT_EQ(s.excludeCurrent, c.exclude);
        EXPECT_EQ(s.weightedAccuracy, c.weighted);
        // The lottery kind is written back as read.
        EXPECT_EQ(SettingsStore(k.settingsApp).integer(kIniSetting, QStringLiteral("GsZl"), -1),
                  c.lotteryKind);
    }
}

TEST(FormulaKind, TableAndCaptionOfEveryChoice) {
    const struct {
        const GameProfile* game;
        // Counts from the last position of the number: with Tarvik's seven positions 1 is the
        // seventh and 7 the first.
        int k;
        bool direct;
        const char* table;
        const char* caption;
        // Can differ from the mode asked for. Position 1 asked for as group comes back as direct,
        // and table and caption follow the mode that came back.
        bool directOut;
    } cases[] = {
        {&tarvikProfile(), 1, true, "Gongshi1D", "第七位直选", true},
        {&tarvikProfile(), 1, false, "Gongshi1D", "第七位直选", true}, // position 1 has no group table
        {&tarvikProfile(), 2, false, "Gongshi2G", "第六位组选", false},
        {&tarvikProfile(), 7, true, "Gongshi7D", "第一位直选", true},
        {&brenokProfile(), 1, true, "Gongshi1D", "个位直选", true},
        {&brenokProfile(), 5, false, "Gongshi5G", "万位组选", false},
        {&kosmarProfile(), 1, true, "Gongshi1D", "个位单选", true},
        {&kosmarProfile(), 3, false, "Gongshi3G", "百位通选", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.game->id.toStdString() + " " + std::to_string(c.k));
        const FormulaKind kind = formulaKind(*c.game, c.k, c.direct);
        EXPECT_EQ(kind.position, c.k);
        EXPECT_EQ(kind.direct, c.directOut);
        EXPECT_EQ(kind.table, QString::fromLatin1(c.table));
        EXPECT_EQ(kind.caption, QString::fromUtf8(c.caption));
    }
}

TEST(HistoryGrid, HighlightedColumnsCountFromTheLastPosition) {
    const struct {
        const GameProfile* game;
        int k;
        bool direct;
        // Grid columns, both ends included, with column 0 for the issue. The chosen position is at
        // positions - k + 1. Direct marks that column alone and group marks from there to the last
        // position: Tarvik with k = 3 gives 7 - 3 + 1 = 5, so 5 to 7.
        int first, last;
    } cases[] = {
        {&tarvikProfile(), 1, true, 7, 7},  {&tarvikProfile(), 3, false, 5, 7},
        {&tarvikProfile(), 5, false, 3, 7}, {&tarvikProfile(), 7, true, 1, 1},
        {&tarvikProfile(), 7, false, 1, 7}, {&brenokProfile(), 1, true, 5, 5},
        {&brenokProfile(), 4, true, 2, 2},  {&brenokProfile(), 2, false, 4, 5},
        {&kosmarProfile(), 1, true, 3, 3},  {&kosmarProfile(), 3, true, 1, 1},
        {&kosmarProfile(), 2, false, 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.game->id.toStdString() + " " + std::to_string(c.k) +
                     (c.direct ? " direct" : " group"));
        const ColumnRange r = highlightedColumns(*c.game, c.k, c.direct);
        EXPECT_EQ(r.first, c.first);
        EXPECT_EQ(r.last, c.last);
        EXPECT_FALSE(r.contains(0)) << "the issue column keeps its style";
        EXPECT_FALSE(r.contains(c.game->positions + 1)) << "formula columns keep their style";
    }
}

TEST(HistoryGrid, LayoutWithAndWithoutFormulaColumns) {
    const struct {
        const GameProfile* game;
        int formulas;
        bool shown;
        // The columns are the issue, the positions and, if shown, the formulas: Brenok with 10
        // formulas has 1 + 5 + 10 = 16. When they are hidden the 50 formulas add nothing, and
        // Tarvik stays at 8.
        int cols, issueWidth, positionWidth;
    } cases[] = {
        {&tarvikProfile(), 50, false, 8, 800, 700},     {&tarvikProfile(), 50, true, 58, 800, 700},
        {&tarvikProfile(), 2000, true, 2008, 800, 700}, {&brenokProfile(), 10, true, 16, 1500, 600},
        {&kosmarProfile(), 0, true, 4, 1500, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.game->id.toStdString() + " " + std::to_string(c.formulas));
        const HistoryGridLayout l = historyGridLayout(*c.game, 120, c.formulas, c.shown);
        // One row more than the 120 draws, for the header.
        EXPECT_EQ(l.rows, 121);
        EXPECT_EQ(l.cols, c.cols);
        // Holds for hidden formulas too, where this index equals the column count and no such
        // column exists.
        EXPECT_EQ(l.firstFormulaCol, c.game->positions + 1);
        // Fatal because the lines below index the widths by column.
        ASSERT_EQ(l.widths.size(), size_t(c.cols));
        EXPECT_EQ(l.widths[0], c.issueWidth);
        for (int col = 1; col <= c.game->positions; ++col)
            EXPECT_EQ(l.widths[size_t(col)], c.positionWidth) << col;
        // Also fatal, so a wrong width stops at the first column and does not report up to 2000
        // failures.
        for (int col = c.game->positions + 1; col < c.cols; ++col)
            ASSERT_EQ(l.widths[size_t(col)], 760) << col;
    }
    // An empty history still leaves the header row.
    EXPECT_EQ(historyGridLayout(tarvikProfile(), 0, 5, true).rows, 1);
}

TEST(HistoryGrid, HeadersOfIssuePositionsAndFormulas) {
    const GameProfile& t = tarvikProfile();
    EXPECT_EQ(historyGridHeader(t, 0), QStringLiteral("期号"));
    EXPECT_EQ(historyGridHeader(t, 1), QStringLiteral("第一位"));
    EXPECT_EQ(historyGridHeader(t, 7), QStringLiteral("第七位"));
    // Headers run from left to right, so the last of Kosmar's three columns is the units digit,
    // which formulaKind counts as position 1.
    EXPECT_EQ(historyGridHeader(kosmarProfile(), 3), QStringLiteral("个位"));
    EXPECT_EQ(historyGridHeader(brenokProfile(), 1), QStringLiteral("万位"));
    // The last header of 99 and of 100 formulas.
    EXPECT_EQ(historyGridHeader(t, historyGridLayout(t, 10, 99, true).cols - 1), QStringLiteral("公式99"));
    // From 100 on the header drops its first character. With 100 formulas there are 108 columns,
    // and the last one, 107, less the 7 positions is formula 100.
    EXPECT_EQ(historyGridHeader(t, historyGridLayout(t, 10, 100, true).cols - 1), QStringLiteral("式100"));
    EXPECT_EQ(historyGridHeader(t, 8), QStringLiteral("公式1"));
    EXPECT_EQ(historyGridHeader(kosmarProfile(), 4), QStringLiteral("公式1"));
    EXPECT_EQ(formulaColumnHeader(2000), QStringLiteral("式2000"));
}

} // namespace
