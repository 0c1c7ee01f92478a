// The per-issue vote list without its windows or database: a fixed-seed
// Tarvik history of 3,600 draws and 1,000 chosen formulas of eight catalogue
// terms and a constant, replayed in the kill and in the keep mode (compile,
// evaluation, tallies, rankings and the four recorded arrays). Target: under
// one second per run on one core. Each run checks that every formula was
// evaluated once over the history, not once per draw.
#include "evaluation/FormulaCache.h"
#include "evaluation/FormulaState.h"
#include "formulas/FormulaStore.h"
#include "history/History.h"
#include "history/derive.h"
#include "results/pastVotes.h"

#include <QDate>
#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr int kDraws = 3600;
constexpr int kFormulas = 1000;
const QString kTable = QStringLiteral("Gongshi1D");

struct Workload {
    History history;
    QStringList texts;
    RankingList errarr;
};

const Workload& workload() {
    static const Workload w = [] {
        const GameProfile& p = tarvikProfile();
        Workload w{History(p), {}, {}};
        std::mt19937 rng(20240611);
        std::uniform_int_distribution<int> digit(0, 9);
        std::vector<int> prev(size_t(p.positions), 0);
        QDate date(2006, 1, 1);
        for (int n = 0; n < kDraws; ++n) {
            const QString issue =
                QStringLiteral("%1%2").arg(2006 + n / 358).arg(n % 358 + 1, 3, 10, QLatin1Char('0'));
            std::vector<int> digits(size_t(p.positions));
            for (int& d : digits)
                d = digit(rng);
            w.history.append(
                issue, computeDrawColumns(p, digits, prev, issue, {date.year(), date.month(), date.day()}));
            date = date.addDays(1);
        }
        QStringList codes;
        for (int i = 1; i <= p.paramCount(); ++i)
            if (!p.paramCode[i].isEmpty()) codes << p.paramCode[i];
        std::uniform_int_distribution<int> pick(0, int(codes.size()) - 1);
        std::uniform_int_distribution<int> percent(0, 99);
        for (int f = 0; f < kFormulas; ++f) {
            QString text = codes[pick(rng)];
            for (int term = 1; term < 8; ++term) {
                const int r = percent(rng);
                text += r < 70 ? QStringLiteral("+") : r < 85 ? QStringLiteral("-") : QStringLiteral("*");
                text += codes[pick(rng)];
            }
            w.texts << text + QStringLiteral("+%1").arg(percent(rng) % 10);
        }
        for (int n = 0; n <= 9; ++n)
            w.errarr.push_back({n, 0, 0, 0});
        return w;
    }();
    return w;
}

void replay(benchmark::State& st, bool kill) {
    const Workload& w = workload();
    std::vector<FormulaRecord> set;
    for (const QString& t : w.texts) {
        FormulaRecord f;
        f.bolKill = kill;
        f.gongshi = t;
        f.idx = int(set.size()) + 1;
        set.push_back(f);
    }
    const FormulaState state; // every formula chosen
    for (auto _ : st) {
        FormulaCache cache(makeColumnIndex(tarvikProfile().historyColumns()));
        const PastVoteRun run =
            replayPastVotes(tarvikProfile(), w.history, cache, set, kTable, kill, state, w.errarr);
        if (run.votes.count() != kDraws || run.evaluations != kFormulas) {
            st.SkipWithError("the replay did not evaluate each formula once over every draw");
            break;
        }
        benchmark::DoNotOptimize(run.votes.ranks.back().front().count);
    }
    st.counters["draws"] = kDraws;
    st.counters["formulas"] = kFormulas;
}

void BM_PastVotesKill(benchmark::State& st) {
    replay(st, true);
}
void BM_PastVotesKeep(benchmark::State& st) {
    replay(st, false);
}

} // namespace

BENCHMARK(BM_PastVotesKill)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PastVotesKeep)->Unit(benchmark::kMillisecond)->UseRealTime();
