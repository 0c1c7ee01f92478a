// The baseline of each kind: by hand for every kind of every game, the window
// and weights it shares with the rate, the exact agreement with the mean rate
// of the formulas that name each number, and a seeded Monte-Carlo check
// against formulas that name a number at random. A formula's own figures:
// by hand where its value names no number in some or all of the sets, and
// the sign its weighted Z值 shares with its 超基准.
#include "evaluation/chanceBaseline.h"
#include "evaluation/formulaCache.h"
#include "evaluation/pagedVerify.h"
#include "evaluation/verify.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "history/derive.h"
#include "history/history.h"
#include "support/formulaSet.h"
#include "support/lastDigitHistory.h"
#include "support/testHistory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

namespace {

// Draws 2016001, ... holding only the drawn numbers, position 1 first.
History drawnOnly(const GameProfile& p, const std::vector<std::vector<int>>& draws) {
    History h(p);
    std::vector<int> values(size_t(p.historyColumns().size()), 0);
    int n = 0;
    for (const std::vector<int>& draw : draws) {
        for (size_t i = 0; i < draw.size(); ++i)
            values[size_t(columnIndex(p, QStringLiteral("L%1A").arg(i + 1)))] = draw[i];
        h.append(QStringLiteral("2016%1").arg(++n, 3, 10, QLatin1Char('0')), values);
    }
    return h;
}

constexpr VerifyOptions kWholeUnweighted{0, true, false};

TEST(ChanceBaseline, EveryKindOfEveryGameByHand) {
    // The window is the one draw after the oldest, so the baseline is the
    // kill share there: the numbers of the kind's range that no tested set
    // holds, each set reading the number in its own range (a front number n
    // is back number ((n - 1) Mod 12) + 1). The keep share is the rest.
    const struct {
        const GameProfile& (*profile)();
        std::vector<int> draw;
        std::vector<std::pair<const char*, const char*>> kill; // table, baseline
    } games[] = {
        // Direct kinds 9 of 10 whatever the draw; group kinds count distinct digits.
        {tarvikProfile,
         {1, 1, 2, 3, 4, 5, 5},
         {{"Gongshi1D", "90.00"},
          {"Gongshi2D", "90.00"},
          {"Gongshi3D", "90.00"},
          {"Gongshi4D", "90.00"},
          {"Gongshi5D", "90.00"},
          {"Gongshi6D", "90.00"},
          {"Gongshi7D", "90.00"},
          {"Gongshi2G", "90.00"},
          {"Gongshi3G", "80.00"},
          {"Gongshi4G", "70.00"},
          {"Gongshi5G", "60.00"},
          {"Gongshi6G", "50.00"},
          {"Gongshi7G", "50.00"}}},
        {brenokProfile,
         {7, 7, 0, 9, 9},
         {{"Gongshi1D", "90.00"},
          {"Gongshi2D", "90.00"},
          {"Gongshi3D", "90.00"},
          {"Gongshi4D", "90.00"},
          {"Gongshi5D", "90.00"},
          {"Gongshi2G", "90.00"},
          {"Gongshi3G", "80.00"},
          {"Gongshi4G", "70.00"},
          {"Gongshi5G", "70.00"}}},
        {kosmarProfile,
         {3, 8, 3},
         {{"Gongshi1D", "90.00"},
          {"Gongshi2D", "90.00"},
          {"Gongshi3D", "90.00"},
          {"Gongshi2G", "80.00"},
          {"Gongshi3G", "80.00"}}},
        // Front 30/35, back 10/12; both: front 3 14 20 27 35 and the front
        // numbers read as back 2 or 11 (2 11 14 23 26 35) leave 26 of 35.
        {varnelProfile,
         {3, 14, 20, 27, 35, 2, 11},
         {{"Gongshi1", "85.71"}, {"Gongshi2", "83.33"}, {"Gongshi3", "74.29"}}},
        // Red 27/33, blue 15/16; both: six reds and 4 (blue 4 is red 4 and 20).
        {hurvatProfile,
         {5, 9, 12, 20, 28, 33, 4},
         {{"Gongshi1", "81.82"}, {"Gongshi2", "93.75"}, {"Gongshi3", "78.79"}}},
        {oskelnProfile,
         {2, 7, 11, 19, 23, 28, 31, 15},
         {{"Gongshi1", "77.42"}, {"Gongshi2", "96.77"}, {"Gongshi3", "74.19"}}},
        {redmiraProfile,
         {1, 5, 9, 13, 17, 21, 25, 30},
         {{"Gongshi1", "76.67"}, {"Gongshi2", "96.67"}, {"Gongshi3", "73.33"}}},
        {glimonProfile,
         {4, 4, 9, 15, 1},
         {{"Gongshi1D", "93.33"},
          {"Gongshi2D", "93.33"},
          {"Gongshi3D", "93.33"},
          {"Gongshi4D", "93.33"},
          {"Gongshi5D", "93.33"},
          {"Gongshi2G", "93.33"},
          {"Gongshi3G", "86.67"},
          {"Gongshi4G", "80.00"},
          {"Gongshi5G", "73.33"}}},
    };
    for (const auto& game : games) {
        const GameProfile& p = game.profile();
        SCOPED_TRACE(p.id.toStdString());
        std::vector<int> oldest(game.draw.size(), game.draw.front());
        const History h = drawnOnly(p, {oldest, game.draw});
        std::set<QString> listed;
        for (const auto& [table, expected] : game.kill) {
            SCOPED_TRACE(table);
            listed.insert(QString::fromLatin1(table));
            const KindBaseline kill = kindBaseline(p, h, QString::fromLatin1(table), true, kWholeUnweighted);
            const KindBaseline keep = kindBaseline(p, h, QString::fromLatin1(table), false, kWholeUnweighted);
            EXPECT_EQ(baselineFigure(kill.rate), QString::fromLatin1(expected));
            EXPECT_EQ(baselineFigure(keep.rate), baselineFigure(100 - kill.rate));
            ASSERT_EQ(kill.shares.size(), 1u);
            EXPECT_NEAR(kill.expected, kill.rate / 100, 1e-12);
            EXPECT_NEAR(kill.variance, kill.expected * (1 - kill.expected), 1e-12);
        }
        std::set<QString> kinds;
        for (const KindSpec& k : p.kinds)
            kinds.insert(k.table);
        EXPECT_EQ(listed, kinds) << "every kind of the game is in the table";
    }
}

TEST(ChanceBaseline, WindowAndWeightsAreTheRates) {
    const GameProfile& tarvik = tarvikProfile();
    // Gongshi3G: draw 1 holds two digits (share 0.8), draw 2 three (0.7).
    const History digits =
        drawnOnly(tarvik, {{0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 4, 4, 5}, {0, 0, 0, 0, 1, 2, 3}});
    const KindBaseline weighted =
        kindBaseline(tarvik, digits, QStringLiteral("Gongshi3G"), true, {0, true, true});
    EXPECT_EQ(weighted.window, (VerifyWindow{1, 2}));
    EXPECT_NEAR(weighted.rate, (0.8 * 1 + 0.7 * 4) / 5 * 100, 1e-9);
    EXPECT_EQ(weighted.totalWeight, 5);
    EXPECT_NEAR(weighted.expected, 0.8 * 1 + 0.7 * 4, 1e-12);
    EXPECT_NEAR(weighted.variance, 0.8 * 0.2 * 1 + 0.7 * 0.3 * 16, 1e-12);
    // A look-back of one draw.
    EXPECT_NEAR(kindBaseline(tarvik, digits, QStringLiteral("Gongshi3G"), true, {1, true, true}).rate, 70,
                1e-9);

    // A look-back that reaches the oldest draw takes it in as a miss, for
    // chance as for a formula: weights 1, 4, 9 over shares 0, p, p.
    const GameProfile& hurvat = hurvatProfile();
    const History balls =
        drawnOnly(hurvat, {{1, 2, 3, 4, 5, 6, 1}, {1, 2, 3, 4, 5, 6, 1}, {1, 2, 3, 4, 5, 6, 1}});
    const VerifyOptions reaching{300, true, true, true};
    const KindBaseline red = kindBaseline(hurvat, balls, QStringLiteral("Gongshi1"), true, reaching);
    const double p = 27.0 / 33;
    EXPECT_EQ(red.window, (VerifyWindow{0, 2}));
    EXPECT_EQ(red.shares, (std::vector<double>{0, p, p}));
    EXPECT_NEAR(red.rate, 13 * p / 14 * 100, 1e-9);

    // An interval of issues in force is the window.
    VerifyOptions interval = kWholeUnweighted;
    interval.issueInterval = IssueRange{2016002, 2016002};
    EXPECT_EQ(kindBaseline(hurvat, balls, QStringLiteral("Gongshi1"), true, interval).window,
              (VerifyWindow{1, 1}));
    interval.issueInterval = IssueRange{2017001, 2017009};
    const KindBaseline none = kindBaseline(hurvat, balls, QStringLiteral("Gongshi1"), true, interval);
    EXPECT_EQ(none.rate, 0);
    EXPECT_FALSE(formulaChance(none, 0).z);

    // No kind of the game: nothing succeeds.
    EXPECT_EQ(kindBaseline(hurvat, balls, QStringLiteral("Gongshi9"), true, kWholeUnweighted).rate, 0);
}

// Chance is the mean of the formulas that each name one number every draw:
// over the real verification, the mean of their rates is the baseline and
// the mean of their hit weights the weight chance expects, for every kind of
// every game.
TEST(ChanceBaseline, IsTheMeanOfTheFormulasNamingEachNumber) {
    unsigned seed = 11;
    for (const QString& name : profileNames()) {
        const GameProfile& p = *profileByName(name);
        SCOPED_TRACE(name.toStdString());
        const History h = randomTestHistory(p, 150, ++seed);
        FormulaCache cache(makeColumnIndex(p.historyColumns()));
        Verifier verifier(h, &cache);
        VerifyOptions options{100, true, true, p.windowTakesFirstDraw};
        for (const KindSpec& kind : p.kinds) {
            SCOPED_TRACE(kind.table.toStdString());
            const TestedSets tested = testedColumns(p, h, kind.table);
            for (const bool kill : {true, false}) {
                double rates = 0, hits = 0;
                for (int n = kind.voteRange.low; n <= kind.voteRange.high; ++n) {
                    const FormulaVerification v = verifier.verify(QString::number(n), kill, tested, options);
                    rates += double(v.stats.hitWeight) / double(v.totalWeight) * 100;
                    hits += double(v.stats.hitWeight);
                }
                const KindBaseline b = kindBaseline(p, h, kind.table, kill, options);
                EXPECT_NEAR(rates / kind.voteRange.count(), b.rate, 1e-9);
                EXPECT_NEAR(hits / kind.voteRange.count(), b.expected, b.expected * 1e-12);
            }
        }
    }
}

// A formula that names a number at random each draw: its rate over many such
// formulas lies near the baseline (seeded; 5 standard errors never flake).
TEST(ChanceBaseline, MatchesNumbersNamedAtRandom) {
    constexpr int kNamers = 1000;
    constexpr int kDraws = 300;
    std::mt19937 rng(20261214);
    for (const QString& name : profileNames()) {
        const GameProfile& p = *profileByName(name);
        SCOPED_TRACE(name.toStdString());
        const History h = randomTestHistory(p, kDraws + 1, unsigned(rng()));
        const VerifyOptions options{0, true, true};
        for (const KindSpec& kind : p.kinds) {
            SCOPED_TRACE(kind.table.toStdString());
            const bool kill = rng() % 2 == 0;
            const KindBaseline b = kindBaseline(p, h, kind.table, kill, options);
            std::uniform_int_distribution<int> named(kind.voteRange.low, kind.voteRange.high);
            std::vector<std::pair<NumberRange, std::vector<const int*>>> sets;
            for (const TestedSet& set : kind.tested) {
                sets.push_back({set.range, {}});
                for (int pos : set.positions)
                    sets.back().second.push_back(h.values(h.column(QStringLiteral("L%1A").arg(pos))).data());
            }
            double sum = 0, squares = 0;
            for (int f = 0; f < kNamers; ++f) {
                double weight = 0, total = 0;
                for (int d = b.window.first; d <= b.window.last; ++d) {
                    const int n = named(rng);
                    // The rule as the player reads it: a kill succeeds when
                    // the number, read in each set's range, came at none of
                    // the set's positions; a keep when it came at one.
                    bool came = false;
                    for (const auto& [range, columns] : sets) {
                        const int shown = *mapValue(range, n);
                        for (const int* column : columns)
                            came = came || column[d] == shown;
                    }
                    const double w = double(d - b.window.first + 1) * double(d - b.window.first + 1);
                    weight += came != kill ? w : 0;
                    total += w;
                }
                const double rate = weight / total * 100;
                sum += rate;
                squares += rate * rate;
            }
            const double mean = sum / kNamers;
            const double spread = std::sqrt(std::max(0.0, squares / kNamers - mean * mean) / kNamers);
            EXPECT_NEAR(mean, b.rate, 5 * spread + 1e-9);
        }
    }
}

TEST(ChanceBaseline, ShareOfEachDraw) {
    const GameProfile& hurvat = hurvatProfile();
    const History balls = drawnOnly(hurvat, {{1, 2, 3, 4, 5, 6, 1}, {5, 9, 12, 20, 28, 33, 4}});
    const VerifyWindow both{0, 1};
    const KindBaseline kill =
        kindBaseline(hurvat, balls, QStringLiteral("Gongshi3"), true, kWholeUnweighted, both);
    const KindBaseline keep =
        kindBaseline(hurvat, balls, QStringLiteral("Gongshi3"), false, kWholeUnweighted, both);
    ASSERT_EQ(kill.shares.size(), 2u);
    EXPECT_EQ(kill.shares[0], 0) << "the oldest draw has no prediction";
    EXPECT_DOUBLE_EQ(kill.shares[1], 26.0 / 33);
    EXPECT_DOUBLE_EQ(keep.shares[1], 7.0 / 33);
}

// The grid's texts of each formula of `texts` verified in `table`: 正确率,
// 基准, 超基准, Z值.
std::vector<QStringList> gridFigures(const GameProfile& p, const History& h, const QString& table, bool kill,
                                     const VerifyOptions& options, const QStringList& texts) {
    FormulaCache cache(makeColumnIndex(p.historyColumns()));
    FormulaState state;
    const EvaluationRun run = evaluateFormulas(p, h, cache, formulaSet(texts, kill), table, kill, options,
                                               EvaluationOptions{}, state);
    std::vector<QStringList> out;
    for (const EvaluatedFormula& f : run.formulas) {
        const FormulaStats& s = f.result.stats;
        const FormulaChance c = formulaChance(*run.chance, s.hitWeight, s.noNumber);
        out.push_back({rateFigure(s), baselineFigure(c.baseline), excessText(c.excess), zText(c.z)});
    }
    return out;
}

// L7A-5 over the last digits 7 2 9 1 8 3 names 2, none, 4, none and 3 for
// draws 1 to 5, which drew 2 9 1 8 3: draws 2 and 4 are a sure success for
// a kill and a sure miss for a keep, for the formula and for chance, and
// draws 1, 3 and 5 (p = 0.9 for a kill) alone make its 超基准 and Z值.
// L7A-10 names no number on any draw.
TEST(ChanceBaseline, DrawsWithoutANumberMoveNeither) {
    const GameProfile& p = tarvikProfile();
    const History h = lastDigitHistory({7, 2, 9, 1, 8, 3});
    const QString table = p.kindOf(1, true)->table; // the seventh position's direct play
    const VerifyOptions weighted{0, true, true};
    const struct {
        const char* what;
        bool kill;
        VerifyOptions options;
        QStringList figures;
    } cases[] = {
        // 3 of 5 hits beside 2 + 3 × 0.9 of 5: (1 - 2.7) / √(3 × 0.09).
        {"kill", true, kWholeUnweighted, {"60.0000", "94.00", "-34.00", "-3.3"}},
        {"keep", false, kWholeUnweighted, {"40.0000", "6.00", "+34.00", "3.3"}},
        // Weights 1 4 9 16 25: hits 4 + 9 + 16 of 55 beside 4 + 16 + 0.9 × 35;
        // (29 - 51.5) / √(0.09 × (1 + 81 + 625)).
        {"kill, weighted", true, weighted, {"52.7273", "93.64", "-40.91", "-2.8"}},
        {"keep, weighted", false, weighted, {"47.2727", "6.36", "+40.91", "2.8"}},
    };
    for (const auto& c : cases) {
        const std::vector<QStringList> figures =
            gridFigures(p, h, table, c.kill, c.options, {QStringLiteral("L7A-5"), QStringLiteral("L7A-10")});
        EXPECT_EQ(figures[0], c.figures) << c.what;
        EXPECT_EQ(figures[1],
                  (QStringList{c.kill ? "100.0000" : "00.0000", c.kill ? "100.00" : "0.00", "0.00", ""}))
            << c.what << ": chance is as sure as the formula, with no spread";
    }
}

// A two-zone kind maps a value into each zone: -15 names no red but blue 1
// ((-16) Mod 16 = 0), -32 red 1 but no blue, 0 neither. Where one zone
// names none, chance is what the kind's numbers give in the other alone: of
// the 33 read as blues, all but 4 and 20 miss blue 4; of the 33 reds, 27
// were not drawn.
TEST(ChanceBaseline, ZonesWithoutANumberLeaveTheOthersChance) {
    const GameProfile& hurvat = hurvatProfile();
    const History balls = drawnOnly(hurvat, {{1, 2, 3, 4, 5, 6, 1}, {5, 9, 12, 20, 28, 33, 4}});
    const QStringList texts{"-15", "-32", "0", "5"};
    const std::vector<QStringList> kill =
        gridFigures(hurvat, balls, QStringLiteral("Gongshi3"), true, kWholeUnweighted, texts);
    const std::vector<QStringList> keep =
        gridFigures(hurvat, balls, QStringLiteral("Gongshi3"), false, kWholeUnweighted, texts);
    const QStringList killBases{"93.94", "81.82", "100.00", "78.79"};
    const QStringList keepBases{"6.06", "18.18", "0.00", "21.21"};
    for (int f = 0; f < texts.size(); ++f) {
        EXPECT_EQ(kill[size_t(f)][1], killBases[f]) << texts[f].toStdString();
        EXPECT_EQ(keep[size_t(f)][1], keepBases[f]) << texts[f].toStdString();
    }
}

// A value at the lowest number names it, one that rounds below it names
// none: the verification's short cut for values never below the lowest
// number leaves the figures as they are, at its edge and just past it.
TEST(ChanceBaseline, ValuesAtAndJustBelowTheLowestNumber) {
    const GameProfile& hurvat = hurvatProfile();
    const History balls = drawnOnly(hurvat, {{1, 2, 3, 4, 5, 6, 1}, {5, 9, 12, 20, 28, 33, 4}});
    const QStringList texts{"1", "L1A*0+1", "0.6", "0.5", "0.4"};
    const std::vector<QStringList> kill =
        gridFigures(hurvat, balls, QStringLiteral("Gongshi3"), true, kWholeUnweighted, texts);
    const QStringList bases{"78.79", "78.79", "78.79", "100.00", "100.00"};
    for (int f = 0; f < texts.size(); ++f)
        EXPECT_EQ(kill[size_t(f)][1], bases[f]) << texts[f].toStdString();
}

// Z = Σw(h - p) ÷ √Σw²p(1 - p) with the rate's weights: over random formulas
// with a "-" (many name no number on some draws), weighted or not, their
// Z值 and 超基准 never stand on opposite sides of zero.
TEST(ChanceBaseline, ZHasTheSignOfTheExcess) {
    std::mt19937 rng(7);
    for (const GameProfile* p : {&tarvikProfile(), &hurvatProfile()}) {
        const History h = randomTestHistory(*p, 120, unsigned(rng()));
        QStringList columns;
        for (int i = 1; i < p->paramCode.size(); ++i)
            if (!p->paramCode[i].isEmpty()) columns << p->paramCode[i];
        std::uniform_int_distribution<int> pick(0, int(columns.size()) - 1);
        QStringList texts;
        for (int f = 0; f < 200; ++f)
            texts << columns[pick(rng)] + QLatin1Char('-') + columns[pick(rng)] + QLatin1Char('+') +
                         QString::number(f % 7);
        for (const KindSpec& kind : p->kinds)
            for (const bool kill : {true, false})
                for (const bool weighted : {true, false}) {
                    FormulaCache cache(makeColumnIndex(p->historyColumns()));
                    FormulaState state;
                    const EvaluationRun run =
                        evaluateFormulas(*p, h, cache, formulaSet(texts, kill), kind.table, kill,
                                         {60, true, weighted}, EvaluationOptions{}, state);
                    int compared = 0;
                    for (const EvaluatedFormula& f : run.formulas) {
                        const FormulaChance c =
                            formulaChance(*run.chance, f.result.stats.hitWeight, f.result.stats.noNumber);
                        if (!c.z || *c.z == 0) continue;
                        ++compared;
                        EXPECT_EQ(*c.z > 0, c.excess > 0)
                            << kind.table.toStdString() << " " << texts[int(f.index)].toStdString();
                    }
                    EXPECT_GT(compared, 100) << kind.table.toStdString();
                }
    }
}

} // namespace
