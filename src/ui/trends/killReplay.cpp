/*
 * Counts the votes of past draws in a worker thread and reports them by the finished signal.
 * start() puts the inputs in a Run shared with the thread; while it works, both sides touch only
 * the atomics, and the result is read after the thread has ended. stop() lets the run end and
 * report, while cancel() waits for it and drops it without a signal.
 */
#include "ui/trends/killReplay.h"

#include "evaluation/formulaCache.h"

struct KillReplay::Run {
    explicit Run(const GameProfile& profile) : profile(profile) {}

    // Held by reference, so the profile must outlive the run; the other inputs are copies.
    const GameProfile& profile;
    History history;
    std::vector<FormulaRecord> formulas;
    QString table;
    bool kill = true;
    FormulaState state;
    int first = 0;
    std::atomic<bool> stop = false;
    std::atomic<int> done = 0;
    std::atomic<int> voters = 0;
    KindVotes result;
};

KillReplay::KillReplay(QObject* parent) : QObject(parent) {}

KillReplay::~KillReplay() {
    cancel();
}

void KillReplay::start(const GameProfile& profile, const History& history,
                       std::vector<FormulaRecord> formulas, const QString& table, bool kill,
                       const FormulaState& state, int first) {
    cancel();
    auto run = std::make_shared<Run>(profile);
    run->history = history;
    run->formulas = std::move(formulas);
    run->table = table;
    run->kill = kill;
    run->state = state;
    run->first = first;
    m_run = run;
    m_thread.reset(QThread::create([run] {
        FormulaCache cache(makeColumnIndex(run->profile.historyColumns()));
        // The last row is count() - 2, as the newest row speaks for a draw not yet in the history.
        // The cache is the thread's own, so none is shared with the window.
        run->result = chosenKindVotes(
            run->profile, run->history, cache, run->formulas, run->table, run->kill, run->state, run->first,
            run->history.count() - 2, [&run](int done, int voters) {
                run->voters = voters;
                run->done = done;
            }, &run->stop);
    }));
    // A run abandoned for a newer one is not reported.
    connect(m_thread.get(), &QThread::finished, this, [this, generation = ++m_generation] {
        // The signal is queued from the other thread and can arrive late: a run begun as 3 and
        // cancelled makes the generation 4, the next start 5, and the late call for 3 does
        // nothing.
        if (generation == m_generation && m_thread) ended();
    });
    m_thread->start();
}

void KillReplay::stop() {
    if (m_run) m_run->stop = true;
}

int KillReplay::formulasToReplay() const {
    return m_run ? m_run->voters.load() : 0;
}

int KillReplay::done() const {
    return m_run ? m_run->done.load() : 0;
}

void KillReplay::ended() {
    m_thread->wait();
    m_thread.reset();
    // Taken out before the signal, so a slot may call start() again while the local pointer keeps
    // the result alive.
    const std::shared_ptr<Run> run = std::move(m_run);
    // A stop asked for is a stop, though the last formula was replayed
    // before the flag was looked at: what the user sees follows what they
    // asked.
    emit finished(run->result, run->result.stopped || run->stop);
}

void KillReplay::cancel() {
    if (!m_thread) return;
    // The caller blocks until the thread has noticed the flag and ended.
    m_run->stop = true;
    m_thread->wait();
    m_thread.reset();
    m_run.reset();
    ++m_generation;
}
