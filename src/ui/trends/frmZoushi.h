// "号码走势图": the trend chart of the newest draws with the chosen formulas'
// votes on it. Modeless; it follows the session: a reloaded history, another
// kind, mode or list of formulas count it anew. The formulas' replay runs
// apart from the window under the busy pointer, with its progress and a
// button that stops it; nothing is written to the database.
#pragma once

#include "results/pastVotes.h"
#include "ui/trends/killReplay.h"

#include <QTimer>
#include <QWidget>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class Session;
class TrendChart;

class frmZoushi : public QWidget {
    Q_OBJECT
public:
    frmZoushi(Session& session, QWidget* owner);
    ~frmZoushi() override;

    // The whole chart where the screen has room for it.
    QSize sizeHint() const override;

    TrendChart* chart() const { return m_chart; }
    // The replay of the chosen formulas runs.
    bool replaying() const { return m_replay.running(); }
    // The choice of formulas changed where the session does not tell: the
    // votes are replayed anew.
    void formulasChanged();

private:
    // The trend of the draws chosen, with the marks of the last replay.
    void recount();
    // recount() and a new replay, once the session's refresh has ended.
    void scheduleRefresh();
    void refresh();
    void startReplay();
    void replayEnded(const PastVotes& votes, bool stopped);
    void showReplayProgress();
    void showMarks();
    void optionsChanged();

    Session& m_session;
    QComboBox* cboQishu = nullptr;
    QCheckBox* chkYilou = nullptr;   // 显示遗漏
    QCheckBox* chkZhexian = nullptr; // 显示折线
    QCheckBox* chkShahao = nullptr;  // 显示杀号
    QPushButton* cmdSaveImage = nullptr;
    QPushButton* cmdStop = nullptr;
    QProgressBar* prgShahao = nullptr;
    QLabel* lblShahao = nullptr; // what the votes are and where the replay stands
    QLabel* lblWeidu = nullptr;  // the draws left out
    TrendChart* m_chart = nullptr;

    KillReplay m_replay;
    std::optional<PastVotes> m_votes; // of the last replay that ran to its end
    bool m_killVotes = true;          // the mode of those votes
    QTimer m_progress;
    bool m_refreshPending = false;
};
