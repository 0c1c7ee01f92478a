// The manual search's engine over 3,600 Tarvik draws: generation, evaluation,
// keep test and recording of kill candidates of 第五位组选 with eight terms,
// timed beside a plain loop that works each candidate out draw by draw in
// doubles. The loop checks the engine: any difference in the rate or the runs
// of the first 1,000 candidates fails the benchmark. Target: at least 100,000
// candidates a second on one core.
//
// TuneAllKinds: the tuning of all 13 Tarvik kinds over the same draws, 1,000
// samples each with eight terms, the settings in a temporary folder. Target:
// under 5 s on one core.
//
// ZoneVarnelBoth and ZoneOskelnSevenAndSpecial: the manual engine on the
// combined zone (kill, eight terms, random constant, weighted, bounds that
// keep nothing) over 3,600 draws, checked against a plain loop for 1,000
// candidates, then run for a second in time-boxed batches. Target: at least
// 100,000 candidates a second, no batch longer than its box and a candidate.
// --benchmark_filter=<name> runs the cases whose name holds it.
#include "platform/settings.h"
#include "platform/vbmath.h"
#include "search/searchSession.h"
#include "workload.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

struct Reference {
    float rate = 0;
    int maxMiss = 0, maxHit = 0, lastMiss = 0, lastHit = 0;
};

// The candidate's value on every draw: its columns summed in doubles.
std::vector<double> candidateValues(const GameProfile& p, const History& h, const Candidate& c) {
    std::vector<int> columns;
    for (int j : c.terms)
        columns.push_back(h.column(p.paramCode[j]));
    std::vector<double> value(static_cast<size_t>(h.count()));
    for (int d = 0; d < h.count(); ++d) {
        double sum = 0;
        for (int col : columns)
            sum += h.values(col)[size_t(d)];
        value[size_t(d)] = sum + *c.constant;
    }
    return value;
}

// The measures of draws 1..n-1, draw d weighing d squared.
Reference walk(int n, const std::function<bool(int)>& success) {
    Reference r;
    double hitWeight = 0, total = 0;
    int curHit = 0, curMiss = 0;
    for (int d = 1; d < n; ++d) {
        const double i = d;
        total += i * i;
        if (success(d)) {
            hitWeight += i * i;
            curMiss = 0;
            r.maxHit = std::max(r.maxHit, ++curHit);
        } else {
            curHit = 0;
            r.maxMiss = std::max(r.maxMiss, ++curMiss);
        }
    }
    r.lastHit = curHit;
    r.lastMiss = curMiss;
    r.rate = total == 0 ? 0.0f : float(hitWeight / total * 100.0);
    return r;
}

bool differs(const CandidateMeasures& m, const Reference& r) {
    return m.rate != r.rate || m.maxMissRun != r.maxMiss || m.maxHitRun != r.maxHit ||
           m.lastMissRun != r.lastMiss || m.lastHitRun != r.lastHit;
}

// The candidate worked out as the statements of the original did it.
Reference reference(const GameProfile& p, const History& h, const Candidate& c,
                    const std::vector<int>& tested) {
    const std::vector<double> value = candidateValues(p, h, c);
    return walk(h.count(), [&](int d) {
        const double predicted = *vb::mod(value[size_t(d - 1)], 10);
        bool success = true;
        for (int col : tested)
            success = success && predicted != h.values(col)[size_t(d)];
        return success;
    });
}

int tuneAllKinds(const GameProfile& p, const History& h, const VerifyOptions& options) {
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    SettingsStore store(p.settingsApp);
    SearchSession tuner(p, 7);
    tuner.loadThresholds(store);
    for (int kind : tuner.tuneOrder())
        tuner.storeTermCount(store, kind, 8);
    int kinds = 0;
    const auto t0 = std::chrono::steady_clock::now();
    tuner.tuneAllKinds(store, true, {}, QStringLiteral("1000"), h, options, [&](int) { ++kinds; });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("TuneAllKinds: %d samples in %.2f s (target < 5 s)\n", kinds, seconds);
    return seconds < 5 && kinds == 13000 ? 0 : 1;
}

// A zone candidate worked out draw by draw: each tested set maps the value
// into its own range, a kill succeeds when there is a prediction and no
// set's is drawn.
Reference zoneReference(const GameProfile& p, const History& h, const Candidate& c, const TestedSets& sets) {
    const std::vector<double> value = candidateValues(p, h, c);
    return walk(h.count(), [&](int d) {
        // A draw after an empty value has no prediction: a miss.
        bool predicted = true, hit = false;
        for (const TestedColumns& set : sets) {
            const std::optional<int> number = mapValue(set.range, value[size_t(d - 1)]);
            predicted = predicted && number.has_value();
            for (int col : set.columns)
                hit = hit || (number && double(*number) == h.values(col)[size_t(d)]);
        }
        return predicted && !hit;
    });
}

// The manual engine on a game's combined zone, checked against the reference
// for 1,000 candidates, then run for a second in time-boxed batches.
int zoneCase(const char* name, const GameProfile& p) {
    std::mt19937 rng(2024);
    const History h = bench::randomHistory(p, bench::kDraws, rng);
    const VerifyOptions options{0, false, true};
    SearchSession engine(p, 99);
    ManualRunControls controls;
    controls.kind = engine.kindState(3, true, 8);
    controls.form.randomConstant = true;
    std::array<QString, 10> boxes;
    boxes.fill(QStringLiteral("101"));
    engine.startManualRun(boxes);
    const TestedSets sets = testedColumns(p, h, engine.kindTable(3));
    std::vector<Candidate> candidates;
    for (int i = 0; i < 1000; ++i) {
        engine.runManualBatch(controls, h, options, {1});
        const CandidateMeasures& m = engine.lastMeasures();
        const Reference r = zoneReference(p, h, engine.lastCandidate(), sets);
        if (differs(m, r)) {
            std::fprintf(
                stderr,
                "%s: candidate %d (%s) differs from the reference: %g %d %d %d %d against %g %d %d %d %d\n",
                name, i, qPrintable(engine.lastCandidate().code), double(m.rate), m.maxMissRun, m.maxHitRun,
                m.lastMissRun, m.lastHitRun, double(r.rate), r.maxMiss, r.maxHit, r.lastMiss, r.lastHit);
            return 1;
        }
        candidates.push_back(engine.lastCandidate());
    }
    using Clock = std::chrono::steady_clock;
    const BatchLimit limit;
    const auto t0 = Clock::now();
    Clock::duration longest{};
    qint64 tested = 0;
    while (Clock::now() - t0 < std::chrono::seconds(1)) {
        const auto b0 = Clock::now();
        tested += engine.runManualBatch(controls, h, options, limit).tested;
        longest = std::max(longest, Clock::now() - b0);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    const auto t1 = Clock::now();
    float sink = 0;
    for (const Candidate& c : candidates)
        sink += zoneReference(p, h, c, sets).rate;
    const double referenceSeconds = std::chrono::duration<double>(Clock::now() - t1).count();
    const double rate = double(tested) / seconds;
    // One candidate's time on top of the box.
    const auto allowed = limit.budget + std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double>(2.0 / std::max(rate, 1.0)));
    std::printf("%s: %.0f candidates/s (target >= 100000), longest batch %.2f ms; reference %.0f/s (checksum "
                "%.1f)\n",
                name, rate, std::chrono::duration<double, std::milli>(longest).count(),
                candidates.size() / referenceSeconds, double(sink));
    return rate >= 100000 && longest <= allowed ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QString filter;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_filter=", 19) == 0) filter = QString::fromUtf8(argv[i] + 19);
    bool zoneFailed = false;
    for (const auto& [name, game] :
         {std::pair<const char*, const GameProfile*>{"ZoneVarnelBoth", &varnelProfile()},
          {"ZoneOskelnSevenAndSpecial", &oskelnProfile()}}) {
        if (!filter.isEmpty() && !QString::fromLatin1(name).contains(filter)) continue;
        zoneFailed = zoneCase(name, *game) != 0 || zoneFailed;
    }
    if (filter.startsWith(QStringLiteral("Zone"))) return zoneFailed ? 1 : 0;
    const GameProfile& p = tarvikProfile();
    std::mt19937 rng(2024);
    const History h = bench::randomHistory(p, bench::kDraws, rng);
    const VerifyOptions options{0, false, true};
    if (filter.isEmpty() || QStringLiteral("TuneAllKinds").contains(filter)) {
        if (tuneAllKinds(p, h, options) != 0) return 1;
    }
    // The engine case runs only unfiltered.
    if (!filter.isEmpty()) return zoneFailed ? 1 : 0;

    SearchSession engine(p, 99);
    const int kindNo = engine.kindNumber(3, false);
    SearchKindState kind;
    kind.searchKind = kindNo;
    kind.kindCaption = p.optionCaptions[2];
    kind.playWord = p.playCaptions[1];
    kind.kindPosition = kindNo;
    kind.termCount = 8;
    ManualRunControls controls{kind, {}, false, {}};
    std::array<QString, 10> boxes;
    for (int b = 0; b < 10; ++b)
        boxes[size_t(b)] = vb::singleText(engine.threshold(true, b, kindNo));
    engine.startManualRun(boxes);

    // The check, candidate by candidate.
    std::vector<int> tested;
    for (int pos : engine.kindSpec(kindNo)->positions())
        tested.push_back(h.column(QStringLiteral("L%1A").arg(pos)));
    std::vector<Candidate> candidates;
    for (int i = 0; i < 1000; ++i) {
        engine.runManualBatch(controls, h, options, {1});
        const CandidateMeasures& m = engine.lastMeasures();
        const Reference r = reference(p, h, engine.lastCandidate(), tested);
        if (differs(m, r)) {
            std::fprintf(stderr, "candidate %d (%s) differs from the reference\n", i,
                         qPrintable(engine.lastCandidate().code));
            return 1;
        }
        candidates.push_back(engine.lastCandidate());
    }

    using Clock = std::chrono::steady_clock;
    const int engineCount = 100000;
    const auto t0 = Clock::now();
    int done = 0;
    while (done < engineCount)
        done +=
            engine.runManualBatch(controls, h, options, {engineCount - done, std::chrono::hours(1)}).tested;
    const double engineSeconds = std::chrono::duration<double>(Clock::now() - t0).count();

    const auto t1 = Clock::now();
    float sink = 0;
    for (const Candidate& c : candidates)
        sink += reference(p, h, c, tested).rate;
    const double referenceSeconds = std::chrono::duration<double>(Clock::now() - t1).count();

    const double engineRate = engineCount / engineSeconds;
    std::printf("search engine: %.0f candidates/s (target >= 100000), found %d\n", engineRate,
                engine.foundCount());
    std::printf("reference loop: %.0f candidates/s (checksum %.1f)\n", candidates.size() / referenceSeconds,
                double(sink));
    return engineRate >= 100000 && !zoneFailed ? 0 : 1;
}
