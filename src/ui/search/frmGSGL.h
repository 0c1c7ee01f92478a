// The formula search window (公式搜索设置以及搜索结果): chooses the kind, its
// bounds and term count, runs the manual search a batch per timer tick, keeps
// the quotas of a search plan and exports the formulas found. It reads its
// controls and calls the session's SearchSession, which holds what outlives
// the window.
#pragma once

#include <QDialog>
#include <QTimer>
#include <array>
#include <utility>
#include <vector>

#include "search/candidate.h"
#include "search/foundStore.h"

class QCheckBox;
class QGroupBox;
class QLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QVBoxLayout;
class Session;
class SearchSession;
enum class SearchEnd;

class frmGSGL : public QDialog {
    Q_OBJECT
public:
    // Loads the window over `session`; `issueText` names the export's file.
    frmGSGL(Session& session, const QString& issueText, QWidget* parent = nullptr);
    ~frmGSGL() override;

    std::vector<QRadioButton*> optXing; // 1..P, 0 unused
    std::array<QRadioButton*, 2> opTDG{};
    std::array<QRadioButton*, 2> Option2{};
    std::array<QRadioButton*, 2> Option4{};
    std::array<QRadioButton*, 2> Option5{};
    std::array<QRadioButton*, 2> Option6{};
    std::array<QCheckBox*, 2> chkAutApd{};
    QScrollBar* HScroll1 = nullptr;
    QScrollBar* HScroll2 = nullptr;
    std::array<QLineEdit*, 16> Text1{};
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QLineEdit* Text4 = nullptr;
    QLineEdit* Text6 = nullptr;
    QLineEdit* Text7 = nullptr;
    QLineEdit* Text11 = nullptr;
    QLineEdit* txtLiuchu = nullptr; // 留出最近 H 期
    QLabel* lblPingjun = nullptr;   // the finds' means beside chance, after a run
    std::vector<QLineEdit*> Text5;  // by kind number, 0 unused
    std::vector<QLabel*> Label4;
    std::vector<QLabel*> Label5;
    QLabel* Label6 = nullptr;
    QCheckBox* Check1 = nullptr;
    QListWidget* List1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Command7 = nullptr;
    QPushButton* Command8 = nullptr;
    QPushButton* Command9 = nullptr;
    QPushButton* Command10 = nullptr;
    QPushButton* Command11 = nullptr;
    QPushButton* Command12 = nullptr;
    QPushButton* Command20 = nullptr;
    QTimer Timer1;
    QTimer Timer2;
    QTimer Timer3;

    // The kind members the handlers keep.
    const SearchKindState& kindState() const { return m_kind; }
    bool keepMode() const { return m_keepMode; }

    // Before the program ends with the window open: asks whether to end the
    // run going or leave the finds not stored, and closes the window when
    // nothing is lost or the user agrees. "No" keeps it open, the run going.
    bool closeForExit();

protected:
    // The close box, Alt+F4 and Esc: asks as closeForExit does.
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One function per frame; buildControls places the frames.
    void buildControls();
    QGroupBox* buildPositionFrame();
    std::pair<QGroupBox*, QGroupBox*> buildPlayAndKillFrames();
    QGroupBox* buildTermFrame();
    std::pair<QGroupBox*, QGroupBox*> buildBoundAndMeasureFrames();
    QGroupBox* buildConstantFrame();
    QGroupBox* buildShapeFrame();
    QGroupBox* buildTuningFrame();
    void buildRunControls(QVBoxLayout* into);
    QGroupBox* buildPlanFrame();
    QLayout* buildQuotaFrames(QGroupBox* planBox);
    // Connects the controls to their handlers.
    void wireControls();
    void load();

    void optXingClick(int k);
    void opTDGClick();
    void Option2Click(int index);
    void HScroll1Change();
    void Option4Click();
    void Text5LostFocus();
    void chkAutApdMouseUp(int index);

    void Command1Click();
    // Command3 (append) and Command4 (replace). A replace that would take
    // formulas away asks first about every table but, at the `planEnd`,
    // those the user agreed to at the plan's start.
    void storeFound(bool replace, bool planEnd = false);
    // The question before a replace of `tables`; true when nothing is lost or
    // the user agrees.
    bool agreeToReplace(const std::vector<FoundTableCount>& tables, bool atPlanStart);
    void Command8Click();
    void Command5Click();
    void Timer2Tick();
    void paintSchemeLabels();
    // Chooses a kind's options; their handlers load its bounds and term
    // count, unless `quietly`, where the buttons only show it.
    void chooseKind(const KindSpec& kind, bool quietly = false);
    // The list-full message that stops a run.
    void showListFull();
    void Command11Click();
    void Command12Click();
    void Timer3Tick();
    CandidateForm candidateForm() const;
    // Whether the history holds draws; where it holds none, the user is told.
    bool hasDraws();
    // Before a run: hasDraws(), and txtLiuchu read into the search and
    // stored; a text that is no hold-out the history allows is refused with
    // a message. A run that finds (`finding`) shows in lblPingjun the draws
    // it judges on.
    bool readyToRun(bool finding);
    bool takeHoldOut();
    // lblPingjun: the finds' means on the draws searched and held out, where
    // there are finds.
    void showFoundSummary();
    // A run's timer stopped, and the finds' means shown as the run left them.
    void stopRun(QTimer& timer);
    void stopEngines();
    // Stops the engines for a question, giving which ones ran, so that a
    // refusal lets them go on.
    std::array<bool, 3> pauseEngines();
    void resumeEngines(const std::array<bool, 3>& running);
    // Whether the user lets `end` stop the engines that were `running`,
    // paused by the caller, and drop the finds not stored; true when nothing
    // is lost.
    bool agreedToEnd(const std::array<bool, 3>& running, SearchEnd end);
    // The same, the engines paused for the question and going on after a "no".
    bool agreeToEnd(SearchEnd end);
    void showMeasures();
    // Adds to List1 the finds after the first `listed`.
    void listNewFinds(qsizetype listed);
    void Command9Click();
    void Command10Click();
    void Command20Click();
    void Timer1Tick();

    int chosenOption() const;
    // Text5's texts by kind number, 0 unused.
    std::vector<QString> quotaTexts() const;
    void currentKindFromOptions();
    void setPlay();
    void loadBounds();
    void loadTermCount();
    std::array<QString, 10> boundBoxes() const;
    void showLabel6();

    Session& m_session;
    SearchSession& m_search;
    QString m_issueText;
    SearchKindState m_kind;
    bool m_keepMode = true;
    bool m_endAgreed = false; // the program's end was agreed: the close asks no more
};
