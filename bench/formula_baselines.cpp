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
// Exit status: 0 done, 1 the database could not be read or the target was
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
#include <cstdio>
#include <string>

namespace {

constexpr double kTargetMs = 50.0;
constexpr double kTargetWork = 2000.0 * 3600.0;

int badArguments(const QString& why) {
    std::fprintf(stderr,
                 "formula_baselines: %s\n"
                 "usage: formula_baselines GAME DATABASE\n"
                 "  GAME      %s\n"
                 "  DATABASE  a program's formula.mdb or its folder, read only\n",
                 qPrintable(why), qPrintable(profileNames().join(QStringLiteral(", "))));
    return 2;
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

} // namespace

int main(int argc, char** argv) {
    QStringList positional;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QLatin1String("--")))
            return badArguments(QStringLiteral("unknown argument %1").arg(arg));
        positional << arg;
    }
    const bench::GameDatabase named = bench::gameDatabaseOf(positional);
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
            out += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\n")
                       .arg(runs[r].table)
                       .arg(f.idx)
                       .arg(runs[r].kill ? QStringLiteral("杀") : QStringLiteral("生"))
                       .arg(rateFigure(s), baselineFigure(chance.rate),
                            excessText(excessPoints(s.rate, chance)), zText(zScore(s.hits, chance)))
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
