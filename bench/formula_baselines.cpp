// formula_baselines: every formula of a program's database beside chance,
// as the formula grid shows it after a verification, one tab-separated line
// per formula:
//
//   KIND_TABLE  ID  杀|生  正确率  基准  超基准  Z值
//
// (the formula's table, its 序号 (idx), its mode, then the figures with the
// grid's rounding and without "%"; an empty Z值 where chance leaves no
// spread), kinds in the game's order, kill formulas before keep formulas,
// each by idx. The window and weights are the program's stored settings: the
// look-back, 本期除外, the weighting and, where in force, the issue interval,
// read as the program reads them from its settings store (under
// XDG_CONFIG_HOME) and never written. Then the time the verification of
// every kind and mode took, baselines included, against its target: 50 ms
// for 2,000 formulas over 3,600 draws on one core, scaled by formulas ×
// draws (at least 50 ms).
//
//   formula_baselines GAME DATABASE
//
// DATABASE is a program's formula.mdb, or the program folder holding it
// (FORMULA_HOME), read and never written.
//
//   formula_baselines --random [GAME ...]
//
// shows instead that chance gives these figures nothing to read: for each
// game (every game where none is named), each kind and each mode, two
// groups of random formulas with a "-", whose values often name no number,
// each group over its own 600 draws of random numbers (every column derived
// as the entry derives it):
// 400 of two terms ("A-B") and 2,000 shaped like search candidates (eight
// terms, Mods, a constant). Each group is verified as the grid verifies it
// (look-back 300, weighted) and its mean Z值 and share at Z值 ≥ 2 are printed
// beside what chance gives (0 and 2.28%), and beside them what the kind's
// baseline alone would have read for each formula. The totals over all
// groups of each shape are checked against targets: a mean within ±0.1 and
// a share from 1.5% to 3.5%. Apart, the kills read less than 2.28% and the
// keeps more: over a few hundred weighted draws the share is a binomial
// tail, lighter than the normal one where chance is near 1 and heavier where
// it is near 0.
//
// Exit status: 0 done, 1 the database could not be read or a target was
// missed; 2 bad arguments. It has its own main.
#include "app/sharedState.h"
#include "evaluation/chanceBaseline.h"
#include "evaluation/formulaCache.h"
#include "evaluation/pagedVerify.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "history/history.h"
#include "platform/database.h"
#include "platform/settings.h"
#include "workload.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr double kTargetMs = 50.0;
constexpr double kTargetWork = 2000.0 * 3600.0;

int badArguments(const QString& why) {
    return bench::refuseCommandLine("formula_baselines", why,
                                    QStringLiteral("usage: formula_baselines GAME DATABASE\n"
                                                   "       formula_baselines --random [GAME ...]\n") +
                                        bench::gameDatabaseUsage());
}

int stopWith(const QString& why) {
    std::fprintf(stderr, "formula_baselines: %s\n", qPrintable(why));
    return 1;
}

struct KindMode {
    QString table;
    bool kill = true;
    std::vector<FormulaRecord> formulas;
};

// The Z值 of a group of formulas: their mean and their share at 2 or more.
class ZTally {
public:
    void add(std::optional<double> z) {
        if (!z) return;
        ++m_count;
        m_sum += *z;
        m_atLeast2 += *z >= 2 ? 1 : 0;
    }
    void add(const ZTally& other) {
        m_count += other.m_count;
        m_sum += other.m_sum;
        m_atLeast2 += other.m_atLeast2;
    }
    double mean() const { return m_count > 0 ? m_sum / m_count : 0; }
    double share() const { return m_count > 0 ? 100.0 * m_atLeast2 / m_count : 0; }

private:
    qint64 m_count = 0;
    double m_sum = 0;
    qint64 m_atLeast2 = 0;
};

constexpr int kRandomDraws = 600;
constexpr int kTwoTermFormulas = 400;
constexpr int kCandidateFormulas = 2000;

// Random formulas of one shape, each holding a "-".
std::vector<FormulaRecord> randomFormulas(const GameProfile& p, bool twoTerms, bool kill, std::mt19937& rng) {
    const QStringList terms = bench::searchTerms(p);
    std::uniform_int_distribution<int> pick(0, int(terms.size()) - 1);
    bench::CandidateFormulas candidates(terms, true);
    std::vector<FormulaRecord> formulas;
    const int count = twoTerms ? kTwoTermFormulas : kCandidateFormulas;
    while (int(formulas.size()) < count) {
        FormulaRecord f;
        f.bolKill = kill;
        f.gongshi = twoTerms ? terms[pick(rng)] + QLatin1Char('-') + terms[pick(rng)] : candidates.next(rng);
        if (!f.gongshi.contains(QLatin1Char('-'))) continue;
        f.idx = int(formulas.size()) + 1;
        formulas.push_back(std::move(f));
    }
    return formulas;
}

int randomRun(const QStringList& names) {
    std::vector<const GameProfile*> games;
    for (const QString& name : names.isEmpty() ? profileNames() : names) {
        const GameProfile* p = profileByName(name);
        if (!p) return badArguments(QStringLiteral("unknown game %1").arg(name));
        games.push_back(p);
    }
    std::mt19937 rng(20260607);
    const VerifyOptions options; // the program's defaults: look-back 300, weighted
    // Per shape (two terms first) and mode (kill first).
    ZTally totals[2][2], kindOnly[2][2];
    std::printf("%-8s %-10s %-4s %-6s %6s  %8s %9s  %s\n", "game", "kind", "mode", "shape", "count", "mean Z",
                "Z >= 2", "(the kind's baseline alone: mean Z, Z >= 2)");
    for (const GameProfile* p : games) {
        FormulaCache cache(makeColumnIndex(p->historyColumns()));
        for (const KindSpec& kind : p->kinds)
            for (const bool kill : {true, false})
                for (const bool twoTerms : {true, false}) {
                    // Each group its own draws: the formulas of a group name
                    // much the same numbers, so that the luck of one history
                    // moves all their figures alike.
                    const History history = bench::randomHistory(*p, kRandomDraws, rng);
                    FormulaState state;
                    const EvaluationRun run =
                        evaluateFormulas(*p, history, cache, randomFormulas(*p, twoTerms, kill, rng),
                                         kind.table, kill, options, EvaluationOptions{}, state);
                    const ChanceFigures chance = run.chance.value_or(ChanceFigures{});
                    ZTally own, kindAlone;
                    for (const EvaluatedFormula& f : run.formulas) {
                        const FormulaStats& s = f.result.stats;
                        own.add(formulaChance(chance, s.hitWeight, s.noNumber).z);
                        kindAlone.add(formulaChance(chance, s.hitWeight).z);
                    }
                    totals[!twoTerms][!kill].add(own);
                    kindOnly[!twoTerms][!kill].add(kindAlone);
                    std::printf("%-8s %-10s %-4s %-6s %6zu  %8.2f %8.1f%%  (%.2f, %.1f%%)\n",
                                qPrintable(p->id), qPrintable(kind.table), kill ? "kill" : "keep",
                                twoTerms ? "A-B" : "search", run.formulas.size(), own.mean(), own.share(),
                                kindAlone.mean(), kindAlone.share());
                }
    }
    bench::Targets targets;
    std::printf(
        "\nchance gives a mean Z of 0 and 2.28%% at Z >= 2 (in brackets: the kind's baseline alone):\n");
    for (const int shape : {0, 1}) {
        ZTally both, bothKind;
        std::printf("%s\n", shape == 0 ? "A-B" : "search-shaped");
        for (const int mode : {0, 1}) {
            const ZTally& t = totals[shape][mode];
            const ZTally& k = kindOnly[shape][mode];
            both.add(t);
            bothKind.add(k);
            std::printf("  %s: mean Z %.2f, %.2f%% at Z >= 2 (%.2f, %.1f%%)\n", mode == 0 ? "kill" : "keep",
                        t.mean(), t.share(), k.mean(), k.share());
        }
        std::printf("  both: mean Z %.2f, %.2f%% at Z >= 2 (%.2f, %.1f%%)\n", both.mean(), both.share(),
                    bothKind.mean(), bothKind.share());
        targets.check("  mean Z from 0", std::abs(both.mean()), "", 0.1, bench::Targets::Bound::AtMost);
        targets.check("  share at Z >= 2, at least", both.share(), "%", 1.5, bench::Targets::Bound::AtLeast);
        targets.check("  share at Z >= 2, at most", both.share(), "%", 3.5, bench::Targets::Bound::AtMost);
    }
    return targets.exitCode();
}

} // namespace

int main(int argc, char** argv) {
    const bench::CommandLine line = bench::readCommandLine(argc, argv, {QStringLiteral("--random")});
    if (!line.refused.isEmpty()) return badArguments(line.refused);
    if (line.has(QStringLiteral("--random"))) return randomRun(line.positional);
    const bench::GameDatabase named = bench::gameDatabaseOf(line.positional);
    if (!named.profile) return badArguments(named.error);
    const GameProfile* profile = named.profile;
    const QString& path = named.path;
    if (!QFileInfo::exists(path)) return badArguments(QStringLiteral("%1 does not exist").arg(path));

    const auto opened = db::Database::open(path, db::OpenMode::ReadOnly);
    if (!opened) return stopWith(opened.error());
    const Expected<History> history = History::load(**opened, *profile);
    if (!history) return stopWith(QStringLiteral("cannot read the history: %1").arg(history.error()));
    const QStringList& issues = history->issues();
    const SettingsStore store(profile->settingsApp);
    const EvalSettings settings =
        readEvalSettings(store, *profile, issues.isEmpty() ? 0 : issues.first().toLongLong(),
                         issues.isEmpty() ? 0 : issues.last().toLongLong());
    const VerifyOptions options = verifyOptionsOf(settings, *profile);

    std::vector<KindMode> runs;
    const FormulaStore formulaStore(**opened, *profile);
    qint64 formulaCount = 0;
    for (const KindSpec& kind : profile->kinds)
        for (const bool kill : {true, false}) {
            Expected<std::vector<FormulaRecord>> formulas = formulaStore.modeFormulas(kind.table, kill);
            if (!formulas)
                return stopWith(QStringLiteral("cannot read %1: %2").arg(kind.table, formulas.error()));
            formulaCount += qint64(formulas->size());
            runs.push_back({kind.table, kill, std::move(*formulas)});
        }

    // The program's verification on one core, each kind's baseline beside it.
    FormulaCache cache(makeColumnIndex(profile->historyColumns()));
    FormulaState state;
    EvaluationOptions run;
    run.threads = 1;
    std::vector<EvaluationRun> results;
    QElapsedTimer clock;
    clock.start();
    for (const KindMode& k : runs)
        results.push_back(
            evaluateFormulas(*profile, *history, cache, k.formulas, k.table, k.kill, options, run, state));
    const double ms = bench::msSince(clock);

    std::string out;
    for (size_t r = 0; r < runs.size(); ++r) {
        const ChanceFigures chance = results[r].chance.value_or(ChanceFigures{});
        for (const EvaluatedFormula& f : results[r].formulas) {
            const FormulaStats& s = f.result.stats;
            const FormulaChance own = formulaChance(chance, s.hitWeight, s.noNumber);
            out += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\n")
                       .arg(runs[r].table)
                       .arg(f.idx)
                       .arg(runs[r].kill ? QStringLiteral("杀") : QStringLiteral("生"))
                       .arg(rateFigure(s), baselineFigure(own.baseline), excessText(own.excess), zText(own.z))
                       .toStdString();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);

    const double work = double(formulaCount) * history->count();
    const double target = std::max(kTargetMs, kTargetMs * work / kTargetWork);
    const std::string what = "verifying " + std::to_string(formulaCount) + " formulas over " +
                             std::to_string(history->count()) + " draws";
    bench::Targets targets;
    targets.check(what.c_str(), ms, "ms", target);
    return targets.exitCode();
}
