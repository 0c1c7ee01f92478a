#include "ui/trends/killReplay.h"

#include "app/session.h"
#include "evaluation/formulaCache.h"

struct KillReplay::Run {
    explicit Run(const GameProfile& profile) : profile(profile) {}

    const GameProfile& profile;
    History history;
    std::vector<FormulaRecord> formulas;
    QString table;
    bool kill = true;
    FormulaState state;
    RankingList errarr;
    std::atomic<bool> stop = false;
    std::atomic<int> done = 0;
    PastVoteRun result;
};

KillReplay::KillReplay(QObject* parent) : QObject(parent) {}

KillReplay::~KillReplay() {
    abandon();
}

void KillReplay::start(Session& session) {
    abandon();
    auto run = std::make_shared<Run>(session.profile());
    run->history = session.historyByIssue();
    run->formulas = session.currentFormulas();
    run->table = session.kind().table;
    run->kill = session.killMode();
    run->state = session.formulaState();
    // Without Errarr's rows the numbers beyond the tallies are left out of
    // the ranks, which the marks do not read.
    run->errarr = readErrarr(session.formulaDb().db()).value_or(RankingList{});
    m_draws = run->history.count();
    m_run = run;
    m_thread.reset(QThread::create([run] {
        FormulaCache cache(makeColumnIndex(run->profile.historyColumns()));
        run->result = replayPastVotes(
            run->profile, run->history, cache, run->formulas, run->table, run->kill, run->state, run->errarr,
            [&run](int done) { run->done = done; }, &run->stop);
    }));
    // A run abandoned for a newer one is not reported.
    connect(m_thread.get(), &QThread::finished, this, [this, generation = ++m_generation] {
        if (generation == m_generation && m_thread) ended();
    });
    m_thread->start();
}

void KillReplay::stop() {
    if (m_run) m_run->stop = true;
}

int KillReplay::done() const {
    return m_run ? m_run->done.load() : 0;
}

void KillReplay::ended() {
    m_thread->wait();
    m_thread.reset();
    const std::shared_ptr<Run> run = std::move(m_run);
    // A stop asked for is a stop, though the last draw was replayed before
    // the flag was looked at: what the user sees follows what they asked.
    emit finished(run->result.votes, run->result.stopped || run->stop);
}

void KillReplay::abandon() {
    if (!m_thread) return;
    m_run->stop = true;
    m_thread->wait();
    m_thread.reset();
    m_run.reset();
    ++m_generation;
}
