// The manual search's engine over 3,600 draws, case by case: generation,
// evaluation, keep test and recording of kill candidates with eight terms,
// each case first checked against a plain loop that works the first 1,000
// candidates out draw by draw in doubles (any difference in the rate or the
// runs fails the benchmark), then run for a second in time-boxed batches.
// Each case prints its rate beside its target; its batches' median and
// longest time and how many overran their box by more than two candidates
// through their own work (at most one in a hundred, rounded up; the median
// batch within the box) or held up by the system; and the evaluation limit:
// the verifier alone on the same candidates' programs, per candidate and as
// a rate.
//
//   Tarvik       第五位组选, the stored bounds (nothing kept)
//   ZoneVarnelBoth, ZoneOskelnSevenAndSpecial
//                the combined zone, random constant, the stored bounds
//   Glimon       its first kind, random constant, the stored bounds
//   KeepHalf     Tarvik's case with a lower bound on the rate at the median of
//                the first 1,000 candidates: about half are kept, and a find
//                costs its texts and its place in the list
//   KeepHalfHeldOut
//                KeepHalf with the newest 300 draws held out: a find costs
//                its rate on them too, a candidate that fails nothing more
// Under the stored bounds most candidates fail on their newest draws, which
// the search works out first; KeepHalf bounds the rate alone, so every one of
// its candidates is worked out whole.
// Targets: 130,000 candidates a second, 80,000 for KeepHalf, on one core.
//
// TuneAllKinds: the tuning of all 13 Tarvik kinds over the same draws, 1,000
// samples each with eight terms, the settings in a temporary folder. Target:
// under 5 s on one core.
// --benchmark_filter=<name> runs the cases whose name holds it.
#include "platform/settings.h"
#include "platform/vbmath.h"
#include "search/searchSession.h"
#include "workload.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>

namespace {

struct Reference {
    float rate = 0;
    bench::RunCount runs;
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
    for (int d = 1; d < n; ++d) {
        const double i = d;
        total += i * i;
        const bool hit = success(d);
        if (hit) hitWeight += i * i;
        r.runs.add(hit);
    }
    r.rate = total == 0 ? 0.0f : float(hitWeight / total * 100.0);
    return r;
}

bool differs(const CandidateMeasures& m, const Reference& r) {
    return m.rate != r.rate || m.maxMissRun != r.runs.maxMiss || m.maxHitRun != r.runs.maxHit ||
           m.lastMissRun != r.runs.lastMiss || m.lastHitRun != r.runs.lastHit;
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

// A candidate of a kind with ranges worked out draw by draw: each tested set
// maps the value into its own range; a kill succeeds when there is a
// prediction and no set's is drawn, a keep when one set's is drawn.
Reference setsReference(const GameProfile& p, const History& h, const Candidate& c, const TestedSets& sets,
                        bool kill) {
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
        return predicted && (kill ? !hit : hit);
    });
}

struct EngineCase {
    const char* name;
    const GameProfile* game;
    int kind;            // the search window's kind number
    bool digitReference; // checked against the Mod 10 loop, else by ranges
    bool randomConstant;
    bool keepHalf;   // the rate's lower bound at the median
    double target;   // candidates a second
    int holdOut = 0; // the newest draws held out of the timed run
};

// The verifier alone on the candidates' programs, in seconds per candidate.
double evaluationSeconds(const GameProfile& p, const History& h, const std::vector<Candidate>& candidates,
                         const TestedSets& sets, bool kill, const VerifyOptions& options) {
    const std::vector<int> columns = catalogueColumns(p, h);
    std::vector<CompiledFormula> programs;
    for (const Candidate& c : candidates)
        programs.push_back(candidateProgram(columns, c));
    Verifier verifier(h);
    const VerifyWindow window = searchWindow(h, options);
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    qint64 done = 0;
    float sink = 0;
    while (Clock::now() - t0 < std::chrono::milliseconds(300))
        for (const CompiledFormula& program : programs) {
            sink += evaluateCandidate(verifier, program, sets, kill, options, window).rate;
            ++done;
        }
    if (sink < 0) std::printf(" ");
    return std::chrono::duration<double>(Clock::now() - t0).count() / double(done);
}

int engineCase(const EngineCase& e) {
    const GameProfile& p = *e.game;
    std::mt19937 rng(2024);
    const History h = bench::randomHistory(p, bench::kDraws, rng);
    const VerifyOptions options{0, false, true};
    SearchSession engine(p, 99);
    ManualRunControls controls;
    controls.kind = engine.kindState(e.kind, true, 8);
    controls.form.randomConstant = e.randomConstant;
    engine.startManualRun(engine.boundBoxes(e.kind, true));
    const TestedSets sets = testedColumns(p, h, engine.kindTable(e.kind));
    std::vector<int> digitColumns;
    for (const TestedColumns& set : sets)
        digitColumns.insert(digitColumns.end(), set.columns.begin(), set.columns.end());
    std::vector<Candidate> candidates;
    std::vector<float> rates;
    for (int i = 0; i < 1000; ++i) {
        engine.runManualBatch(controls, h, options, {1});
        const CandidateMeasures& m = engine.lastMeasures();
        const Reference r = e.digitReference ? reference(p, h, engine.lastCandidate(), digitColumns)
                                             : setsReference(p, h, engine.lastCandidate(), sets, true);
        if (differs(m, r)) {
            std::fprintf(
                stderr,
                "%s: candidate %d (%s) differs from the reference: %g %d %d %d %d against %g %d %d %d %d\n",
                e.name, i, qPrintable(engine.lastCandidate().code), double(m.rate), m.maxMissRun, m.maxHitRun,
                m.lastMissRun, m.lastHitRun, double(r.rate), r.runs.maxMiss, r.runs.maxHit, r.runs.lastMiss,
                r.runs.lastHit);
            return 1;
        }
        candidates.push_back(engine.lastCandidate());
        rates.push_back(m.rate);
    }
    if (e.keepHalf) {
        // Every bound open but the rate's lower one, at the median rate.
        std::nth_element(rates.begin(), rates.begin() + rates.size() / 2, rates.end());
        const std::array<QString, 10> open{vb::singleText(rates[rates.size() / 2]),
                                           QStringLiteral("100"),
                                           QStringLiteral("0"),
                                           QStringLiteral("10000"),
                                           QStringLiteral("0"),
                                           QStringLiteral("10000"),
                                           QStringLiteral("0"),
                                           QStringLiteral("10000"),
                                           QStringLiteral("0"),
                                           QStringLiteral("10000")};
        engine.startManualRun(open);
    }
    engine.setHoldOut(e.holdOut);
    engine.clearFound();
    using Clock = std::chrono::steady_clock;
    BatchLimit limit;
    limit.budget = std::chrono::milliseconds(15); // the search window's box
    const auto t0 = Clock::now();
    const std::clock_t c0 = std::clock();
    Clock::duration longest{};
    qint64 tested = 0, kept = 0;
    struct Batch {
        Clock::duration time;
        int tested;
    };
    std::vector<Batch> batches;
    while (Clock::now() - t0 < std::chrono::seconds(1)) {
        const auto b0 = Clock::now();
        const int n = engine.runManualBatch(controls, h, options, limit).tested;
        batches.push_back({Clock::now() - b0, n});
        tested += n;
        longest = std::max(longest, batches.back().time);
        // The list holds 32,767 finds; a run that keeps half fills it in a second.
        if (engine.foundCount() > 20000) {
            kept += engine.foundCount();
            engine.clearFound();
        }
    }
    kept += engine.foundCount();
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    const double cpuSeconds = double(std::clock() - c0) / CLOCKS_PER_SEC;
    const double perCandidate = evaluationSeconds(p, h, candidates, sets, true, options);
    const double rate = double(tested) / seconds;
    // A batch's box: its budget and two candidates, at the median batch's
    // time a candidate.
    std::vector<double> perCandidateOfBatch;
    for (const Batch& b : batches)
        perCandidateOfBatch.push_back(std::chrono::duration<double>(b.time).count() / std::max(b.tested, 1));
    std::nth_element(perCandidateOfBatch.begin(),
                     perCandidateOfBatch.begin() + perCandidateOfBatch.size() / 2, perCandidateOfBatch.end());
    const double candidateSeconds = perCandidateOfBatch[perCandidateOfBatch.size() / 2];
    const auto allowed = limit.budget + std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double>(2.0 * candidateSeconds));
    // The system takes the core away now and then (on a shared machine tens
    // of times a second, for up to milliseconds), and a batch it holds up
    // near the end of its box overruns the box through no fault of its own:
    // such a batch did no more work than its box holds, give or take the
    // spread of the batches' cost, which tells it from one that went on
    // testing past its box. Of those that did more, one in a
    // hundred may, rounded up, as a second holds fewer than a hundred
    // batches. A box that every batch overruns a little (work done outside
    // it) shows in the median batch, which must keep to the box.
    qint64 overruns = 0, heldUp = 0;
    std::vector<Clock::duration> times;
    for (const Batch& b : batches) {
        times.push_back(b.time);
        if (b.time <= allowed) continue;
        // Batches differ in their candidates' cost by a few in a hundred.
        const bool withinWork =
            b.tested * candidateSeconds <= 1.05 * std::chrono::duration<double>(allowed).count();
        ++(withinWork ? heldUp : overruns);
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    const Clock::duration median = times[times.size() / 2];
    const bool ok = rate >= e.target && overruns <= (qint64(batches.size()) + 99) / 100 && median <= allowed;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::printf(
        "%s: %.0f candidates/s (target >= %.0f) %s; %.0f/s of CPU time, %.0f%% kept; batches: median "
        "%.3f ms, longest %.2f ms, %lld of %zu over %.3f ms by their own work (at most one in a hundred), "
        "%lld held up by the system; evaluation limit %.2f us/candidate (%.0f/s)\n",
        e.name, rate, e.target, ok ? "ok" : "MISSED", double(tested) / std::max(cpuSeconds, 1e-9),
        100.0 * double(kept) / double(std::max<qint64>(tested, 1)), ms(median), ms(longest),
        static_cast<long long>(overruns), batches.size(), ms(allowed), static_cast<long long>(heldUp),
        perCandidate * 1e6, 1.0 / perCandidate);
    std::fflush(stdout);
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QString filter;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_filter=", 19) == 0) filter = QString::fromUtf8(argv[i] + 19);
    const auto wanted = [&](const char* name) {
        return filter.isEmpty() || QString::fromLatin1(name).contains(filter);
    };
    bool failed = false;
    const int tarvikGroupFifth = SearchSession(tarvikProfile()).kindNumber(3, false);
    const EngineCase cases[] = {
        {"Tarvik", &tarvikProfile(), tarvikGroupFifth, true, false, false, 130000},
        {"ZoneVarnelBoth", &varnelProfile(), 3, false, true, false, 130000},
        {"ZoneOskelnSevenAndSpecial", &oskelnProfile(), 3, false, true, false, 130000},
        {"Glimon", &glimonProfile(), 1, false, true, false, 130000},
        {"KeepHalf", &tarvikProfile(), tarvikGroupFifth, true, false, true, 80000},
        {"KeepHalfHeldOut", &tarvikProfile(), tarvikGroupFifth, true, false, true, 80000, 300},
    };
    for (const EngineCase& e : cases)
        if (wanted(e.name)) failed = engineCase(e) != 0 || failed;
    if (wanted("TuneAllKinds")) {
        const GameProfile& p = tarvikProfile();
        std::mt19937 rng(2024);
        const History h = bench::randomHistory(p, bench::kDraws, rng);
        failed = tuneAllKinds(p, h, VerifyOptions{0, false, true}) != 0 || failed;
    }
    return failed ? 1 : 0;
}
