// "号码走势图": the trend chart of the newest draws with the chosen formulas'
// votes on it, as large as the screen lets it be. Modeless; Esc closes it.
// It follows the session: a reloaded history, another kind, mode, list or
// choice of formulas count it anew. The votes for the next draw are worked
// out at once from the newest draw; those of the past draws only while
// 显示杀号 shows them, replayed apart from the window under the busy pointer,
// with its progress and a button that stops it. Nothing is written to the
// database.
#pragma once

#include "formulas/formulaStore.h"
#include "trends/killMarks.h"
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


    TrendChart* chart() const { return m_chart; }
    // The replay of the chosen formulas runs.
    bool replaying() const { return m_replay.running(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The trend of the draws chosen, with the marks known.
    void recount();
    // The legend and 显示折线 as the game's parts have them.
    void describe();
    // The votes counted anew once the session's refresh has ended.
    void scheduleRefresh();
    void refresh();
    // The formulas read and their votes for the next draw counted.
    void countNext();
    // Replays the past draws' votes when 显示杀号 shows them and no replay
    // holds or works on every draw the window needs.
    void replayIfShown();
    void startReplay(int first);
    void replayEnded(const KindVotes& votes, bool stopped);
    void replayIdle();
    void showReplayProgress();
    void showMarks();
    void showVotesCaption();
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
    QLabel* lblTuli = nullptr;   // the legend
    QLabel* lblEmpty = nullptr;  // in place of the chart while there is no draw
    QLabel* lblWeidu = nullptr;  // the draws left out
    TrendChart* m_chart = nullptr;

    KillReplay m_replay;
    int m_replayFirst = 0;                 // the first draw the replay works on
    std::vector<FormulaRecord> m_formulas; // the kind's in the mode, as read for the votes
    QString m_votesError;                  // why the formulas could not be read
    std::optional<KindVotes> m_next;       // 下期's
    std::optional<KindVotes> m_past;       // of the last replay that ran to its end
    int m_pastFirst = 0;                   // the first draw m_past holds
    bool m_killVotes = true;               // the mode of the votes
    QTimer m_progress;
    bool m_refreshPending = false;
};
