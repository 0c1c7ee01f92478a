// "投注缩水": the bets the player's numbers and conditions leave, counted and
// listed by the bets core. Each number of each part is a button that cycles
// 选 → 杀 (→ 胆 in a ball zone); 按计算结果 sets them from the chosen
// formulas' votes, a ranking window's 缩水 from its list. Each condition the
// core offers is a row: its tick, its values, 含胆's numbers and 历史符合率
// over the newest N draws. 计算 shows the funnel, the bets and their cost and
// the list; the list goes out as a text file, to the clipboard or to a
// workbook; 回测 replays the newest N draws. Modeless over the main window,
// Esc closes it; what it holds is kept in the program's settings.
#pragma once

#include "bets/betCondition.h"
#include "bets/betCount.h"
#include "bets/betNumbers.h"
#include "bets/betSettings.h"
#include "results/ranking.h"

#include <QPushButton>
#include <QWidget>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

class BetListModel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QTableWidget;
class Session;

// One number's button: its text the number, its look the number's mode.
// Enter presses it as Space does.
class BetNumberButton : public QPushButton {
    Q_OBJECT
public:
    BetNumberButton(int part, int number, QWidget* parent);
    int part() const { return m_part; }
    int number() const { return m_number; }
    void showMode(NumberMode mode);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_part;
    int m_number;
};

class frmTouzhu : public QWidget {
    Q_OBJECT
public:
    // Runs `job` off the window's thread behind a progress window with
    // 停止, placed over `over`, titled `what` and saying `label`; the job
    // tells the bar its steps done of all.
    using Steps = std::function<void(int done, int all)>;
    using StoppableWork = std::function<void(
        const QString& what, const QString& label, QWidget* over,
        const std::function<void(const std::atomic<bool>& stop, const Steps& steps)>& job)>;

    frmTouzhu(Session& session, StoppableWork work, QWidget* owner);

    QSize sizeHint() const override { return {1340, 700}; }

    // 缩水 of a ranking window: the part the ranked kind sets takes the
    // list's verdicts (in the kill mode 滤杀 numbers are 杀, in the keep mode
    // only the kept stay 选).
    void takeRanking(const QString& kindTable, const RankingList& list, bool kill);

    // What the window holds now, as it is stored.
    BetSettings currentSettings() const;
    const BetFunnel& funnel() const { return m_funnel; }
    const BetListModel& listModel() const { return *m_listModel; }

protected:
    // Keeps what it holds; the main window closes it before it ends.
    void closeEvent(QCloseEvent* event) override;

private:
    struct ConditionRow {
        ConditionInput input; // stat and zone; the rest is read from the controls
        QCheckBox* tick = nullptr;
        QLineEdit* values = nullptr;
        QLineEdit* numbers = nullptr; // 含胆 only
        QLabel* rate = nullptr;
    };

    void buildNumbers(QWidget* box);
    QWidget* buildConditions(QWidget* parent);
    QWidget* buildResult(QWidget* parent);
    QWidget* buildBacktest(QWidget* parent);
    void showSettings(const BetSettings& settings);
    void showNumbers();

    void numberClicked(BetNumberButton* button);
    void setWholePart(int part, NumberMode mode);
    void numbersFromFormulas();

    // The ticked conditions, or nullopt once the user was told which one is
    // refused and its box has the focus.
    std::optional<std::vector<BetCondition>> checkedConditions();
    ConditionInput inputOf(const ConditionRow& row) const;
    void showRate(ConditionRow& row);
    void showRates();
    void followHistory();

    void calculate();
    void clearResult();
    void exportText();
    void copyBets();
    void exportWorkbook();
    void backtest();
    void clearBacktest();
    void store();
    void tell(const QString& text, bool problem) const;

    Session& m_session;
    const BetForm& m_form;
    StoppableWork m_work;
    BetNumbers m_numbers;
    BetContext m_context; // the draws before the next one
    BetFunnel m_funnel;
    std::vector<BetCondition> m_counted; // the conditions the funnel shows

    std::vector<BetNumberButton*> m_numberButtons;
    QRadioButton* optSha = nullptr; // kill mode of 按计算结果 and 回测
    QRadioButton* optSheng = nullptr;
    QPushButton* cmdJisuanJieguo = nullptr; // 按计算结果
    std::vector<ConditionRow> m_rows;
    QSpinBox* txtQishu = nullptr; // N
    QPushButton* cmdJisuan = nullptr;
    QPushButton* cmdDaochu = nullptr;
    QPushButton* cmdFuzhi = nullptr;
    QPushButton* cmdExcel = nullptr;
    QLabel* lblLoudou = nullptr; // the funnel
    QLabel* lblJieguo = nullptr; // bets and cost
    QTabWidget* tabJieguo = nullptr;
    QTableView* lstTouzhu = nullptr;
    BetListModel* m_listModel = nullptr;
    QPushButton* cmdHuice = nullptr;
    QLabel* lblHuice = nullptr;       // the backtest's summary
    QLabel* lblDandu = nullptr;       // what each condition alone cut
    QTableWidget* grdHuice = nullptr; // a row a draw
};
