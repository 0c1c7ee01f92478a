// The chosen formulas replayed over the history for the trend chart, off the
// window's thread: the replay works on copies of what it reads (the history,
// the formulas, their choice), so the windows stay usable, a reload meanwhile
// spoils nothing, and nothing is written to the database. It can be stopped
// at any time; a new start stops the run before it.
#pragma once

#include "results/pastVotes.h"

#include <QObject>
#include <QThread>
#include <atomic>
#include <memory>

class Session;

class KillReplay : public QObject {
    Q_OBJECT
public:
    explicit KillReplay(QObject* parent = nullptr);
    // Stops a run and waits for its end.
    ~KillReplay() override;

    // Replays the chosen formulas of the session's current kind and kill
    // mode; draws() is the work to do. The run before, if any, is stopped
    // and its end not reported.
    void start(Session& session);
    // Asks the run to stop; finished() follows with `stopped` set, also
    // when the run had ended before it saw the request.
    void stop();
    bool running() const { return m_thread != nullptr; }
    int draws() const { return m_draws; }
    // Draws replayed so far by the run.
    int done() const;

signals:
    // The run ended, its votes in `votes`; `stopped` when it was stopped
    // before the last draw.
    void finished(const PastVotes& votes, bool stopped);

private:
    struct Run;
    void ended();
    // Stops the run and waits for it without reporting it.
    void abandon();

    std::shared_ptr<Run> m_run;
    std::unique_ptr<QThread> m_thread;
    int m_draws = 0;
    quint64 m_generation = 0; // of the run reported when it ends
};
