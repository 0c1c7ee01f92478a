// The chosen formulas' votes on the past draws of the trend chart, worked out
// off the window's thread: the replay works on copies of what it reads (the
// history, the formulas, their choice), so the windows stay usable, a reload
// meanwhile spoils nothing, and nothing is written to the database. It can be
// stopped at any time, also while it compiles the formulas; a new start
// stops the run before it.
#pragma once

#include "formulas/formulaState.h"
#include "formulas/formulaStore.h"
#include "history/history.h"
#include "trends/killMarks.h"

#include <QObject>
#include <QThread>
#include <atomic>
#include <memory>

class KillReplay : public QObject {
    Q_OBJECT
public:
    explicit KillReplay(QObject* parent = nullptr);
    // Stops a run and waits for its end.
    ~KillReplay() override;

    // The votes the chosen formulas of `formulas` (those of `table` in the
    // mode `kill`) cast on the draws of `history` from `first` to the one
    // before the newest. The run before, if any, is stopped and its end not
    // reported.
    void start(const GameProfile& profile, const History& history, std::vector<FormulaRecord> formulas,
               const QString& table, bool kill, const FormulaState& state, int first);
    // Asks the run to stop; finished() follows with `stopped` set, also
    // when the run had ended before it saw the request.
    void stop();
    // Stops the run and waits for it without reporting it.
    void cancel();
    bool running() const { return m_thread != nullptr; }
    // The chosen formulas the run replays, as it counts them (0 until
    // it has replayed its first formula).
    int formulasToReplay() const;
    // The formulas replayed so far by the run.
    int done() const;

signals:
    // The run ended, its votes in `votes`; `stopped` when it was stopped
    // before its end.
    void finished(const KindVotes& votes, bool stopped);

private:
    struct Run;
    void ended();

    std::shared_ptr<Run> m_run;
    std::unique_ptr<QThread> m_thread;
    quint64 m_generation = 0; // of the run reported when it ends
};
