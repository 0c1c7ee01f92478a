/*
 * Runs the formula search dialog: it turns the controls into search settings, drives the search in
 * short batches and shows and stores the finds. Three timers act as engines, one each for the
 * manual run, the plan and the tuning; a tick gathers the controls, asks m_search for one batch
 * and paints the result. m_search holds the finds and counts, while m_kind carries the chosen
 * kind, play, mode and term count between the handlers. Starting an engine stops the others first,
 * and a question pauses the running one, to be resumed if the user refuses.
 */
#include "ui/search/frmGSGL.h"

#include "app/session.h"
#include "formulas/formulaStore.h"
#include "history/history.h"
#include "platform/settings.h"
#include "platform/widgets/busyPointer.h"
#include "platform/widgets/controlNames.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/screenFit.h"
#include "platform/widgets/showWorkbook.h"
#include "platform/widgets/wheelHook.h"
#include "platform/widgets/wholeText.h"
#include "search/searchSession.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <utility>

namespace {

const QString kReadOnlyStyle = QStringLiteral("QLineEdit { background: #c0c0c0; }");
// A tick's batch: boxed long enough to test thousands of candidates, short
// enough for the window to answer between ticks.
const BatchLimit kTickBatch{0, std::chrono::milliseconds(15)};

} // namespace

// The controls are built and wired before load() fills them, so values set there already run the
// handlers.
frmGSGL::frmGSGL(Session& session, const QString& issueText, QWidget* parent)
    : QDialog(parent), m_session(session), m_search(session.search()), m_issueText(issueText) {
    setObjectName(QStringLiteral("frmGSGL"));
    setWindowTitle(QStringLiteral("公式搜索设置以及搜索结果"));
    buildControls();
    // Its laid-out size, cut to the screen and kept inside it at each showing.
    openOnScreen(this, sizeHint(), Opening::OverMainWindow);
    load();
}

// Stopped first, so no tick reaches a window that is being taken down.
frmGSGL::~frmGSGL() {
    stopEngines();
}

// One engine at a time: each counts its candidates in TestedCount.
void frmGSGL::stopEngines() {
    Timer1.stop();
    Timer2.stop();
    Timer3.stop();
}

// Gives back which engines ran, in the order Timer1, Timer2, Timer3, for resumeEngines to restart
// just those. Only the timers stop; the state in m_search is untouched, so a resumed run goes on
// from where it was.
std::array<bool, 3> frmGSGL::pauseEngines() {
    const std::array<bool, 3> running{Timer1.isActive(), Timer2.isActive(), Timer3.isActive()};
    stopEngines();
    return running;
}

void frmGSGL::resumeEngines(const std::array<bool, 3>& running) {
    QTimer* timers[] = {&Timer1, &Timer2, &Timer3};
    for (size_t i = 0; i < running.size(); ++i)
        if (running[i]) timers[i]->start();
}

// Takes the flags that pauseEngines returned, because the timers are stopped by now and no longer
// tell which run was going: {false, true, false} asks about a Scheme run. An empty question means
// nothing would be lost and counts as consent.
bool frmGSGL::agreedToEnd(const std::array<bool, 3>& running, SearchEnd end) {
    const SearchRun run = running[0]   ? SearchRun::Manual
                          : running[1] ? SearchRun::Scheme
                          : running[2] ? SearchRun::Tuning
                                       : SearchRun::None;
    const QString question = m_search.endQuestion(run, end);
    // Enter keeps what would be lost.
    return question.isEmpty() || dlg::MsgBox(question, dlg::Buttons::YesNo, dlg::Icon::Question,
                                             QStringLiteral("公式搜索"), dlg::Answer::No) == dlg::Answer::Yes;
}

bool frmGSGL::agreeToEnd(SearchEnd end) {
    // The run waits for the answer: a plan reaching its end meanwhile would
    // store, or a list filling up say so, over the question.
    const std::array<bool, 3> running = pauseEngines();
    // On consent the engines stay stopped, ready for the caller to close the window.
    if (agreedToEnd(running, end)) return true;
    resumeEngines(running);
    return false;
}

bool frmGSGL::closeForExit() {
    if (!agreeToEnd(SearchEnd::ProgramExit)) return false;
    // Closing a visible QDialog goes through reject(), which would ask the same question again
    // without this flag.
    m_endAgreed = true;
    return close();
}

void frmGSGL::reject() {
    // Escape and the window's close button both arrive here. Returning without QDialog::reject()
    // keeps the window open, and agreeToEnd has by then restarted the run it paused.
    if (!m_endAgreed && !agreeToEnd(SearchEnd::WindowClose)) return;
    stopEngines();
    QDialog::reject();
}

// Read afresh at each tick, so a change of form or constant acts from the next batch on. The
// constant's text goes along even when 随机 is chosen.
CandidateForm frmGSGL::candidateForm() const {
    CandidateForm form;
    form.bracketForm = Option6[0]->isChecked();
    form.randomConstant = Option5[1]->isChecked();
    form.constantText = Text6->text();
    return form;
}

void frmGSGL::showMeasures() {
    Text3->setText(QString::number(m_search.testedCount()));
    const auto measures = m_search.lastMeasures().texts();
    // Boxes 0 to 9 hold the bounds and the measures start at 10, so measure 2 lands in Text1[12].
    for (size_t i = 0; i < measures.size(); ++i)
        Text1[10 + i]->setText(measures[i]);
}

// `listed` is the number of finds before the batch, so just the new ones are appended: with 12
// before and 15 after, finds 12 to 14 are added. The callers must take that number before they run
// the batch.
void frmGSGL::listNewFinds(qsizetype listed) {
    for (qsizetype i = listed; i < m_search.foundTexts().size(); ++i)
        List1->addItem(m_search.foundTexts()[i]);
}

void frmGSGL::buildControls() {
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    root->addLayout(left, 3);
    root->addLayout(right, 2);

    // The frames are built in the order Tab walks them.
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(buildPositionFrame(), 3);
    const auto [playBox, killBox] = buildPlayAndKillFrames();
    kindRow->addWidget(playBox, 1);
    kindRow->addWidget(killBox, 1);
    left->addLayout(kindRow);
    left->addWidget(buildTermFrame());
    const auto [boundBox, measureBox] = buildBoundAndMeasureFrames();
    auto* boundsRow = new QHBoxLayout;
    boundsRow->addWidget(boundBox, 3);
    boundsRow->addWidget(measureBox, 1);
    left->addLayout(boundsRow);
    Command8 =
        named(new QPushButton(QStringLiteral("保存当前种类参数设置"), this), QStringLiteral("Command8"));
    Command8->setStyleSheet(QStringLiteral("QPushButton { background: #00ffff; }"));
    left->addWidget(Command8);
    auto* formRow = new QHBoxLayout;
    formRow->addWidget(buildConstantFrame());
    formRow->addWidget(buildShapeFrame());
    // Made here but placed under the plan frame further down: the order of creation sets the Tab
    // order, the layouts set the place.
    QGroupBox* tuneBox = buildTuningFrame();
    buildRunControls(left);
    right->addWidget(buildPlanFrame());
    right->addLayout(formRow);
    right->addWidget(tuneBox);
    right->addStretch(1);

    // A timer this short starts the next batch almost at once, yet returns to the event loop in
    // between, where clicks and painting are handled.
    for (QTimer* timer : {&Timer1, &Timer2, &Timer3})
        timer->setInterval(1);
    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer2.setObjectName(QStringLiteral("Timer2"));
    Timer3.setObjectName(QStringLiteral("Timer3"));
    // Wired last, so the setChecked and setValue calls made while building run no handler on
    // controls that do not exist yet.
    wireControls();
}

// Kind: position, play, kill or keep.
QGroupBox* frmGSGL::buildPositionFrame() {
    const GameProfile& p = m_session.profile();
    const int options = p.kindOptions();
    auto* posBox = new QGroupBox(p.kindChoiceCaption, this);
    auto* posGrid = new QGridLayout(posBox);
    // Slot 0 stays null so that the index is the option number; loops over optXing start at 1.
    optXing.assign(size_t(options + 1), nullptr);
    for (int k = 1; k <= options; ++k) {
        optXing[size_t(k)] =
            named(new QRadioButton(p.optionCaptions.value(k - 1), posBox), arrayName("optXing", k));
        // Four to a row: option 6 goes to row 1, column 1.
        posGrid->addWidget(optXing[size_t(k)], (k - 1) / 4, (k - 1) % 4);
    }
    // Needs a profile with at least one option.
    optXing[1]->setChecked(true);
    return posBox;
}

// The two frames' buttons are made row by row, so that Tab goes from a play
// to the kill option beside it.
std::pair<QGroupBox*, QGroupBox*> frmGSGL::buildPlayAndKillFrames() {
    const GameProfile& p = m_session.profile();
    auto* playBox = new QGroupBox(QStringLiteral("玩法选择"), this);
    auto* playLayout = new QVBoxLayout(playBox);
    auto* killBox = new QGroupBox(QStringLiteral("生杀"), this);
    auto* killLayout = new QVBoxLayout(killBox);
    for (int i = 0; i < 2; ++i) {
        opTDG[size_t(i)] = named(new QRadioButton(p.playCaptions.value(i), playBox), arrayName("opTDG", i));
        playLayout->addWidget(opTDG[size_t(i)]);
        Option2[size_t(i)] =
            named(new QRadioButton(i == 0 ? QStringLiteral("杀") : QStringLiteral("生"), killBox),
                  arrayName("Option2", i));
        killLayout->addWidget(Option2[size_t(i)]);
    }
    opTDG[0]->setChecked(true);
    Option2[0]->setChecked(true);
    // Hidden, the buttons still exist and opTDG[0] stays checked, so the code that reads the play
    // needs no case for games without plays.
    playBox->setVisible(p.hasPlays());
    return {playBox, killBox};
}

// The term count.
QGroupBox* frmGSGL::buildTermFrame() {
    auto* termBox = new QGroupBox(QStringLiteral("公式元数"), this);
    auto* termLayout = new QHBoxLayout(termBox);
    termLayout->addWidget(new QLabel(QStringLiteral("公式运算元数"), termBox));
    HScroll1 = named(new QScrollBar(Qt::Horizontal, termBox), QStringLiteral("HScroll1"));
    HScroll1->setRange(2, 24);
    HScroll1->setValue(8);
    termLayout->addWidget(HScroll1, 1);
    Text2 = named(new QLineEdit(QStringLiteral("8"), termBox), QStringLiteral("Text2"));
    Text2->setEnabled(false);
    Text2->setMaximumWidth(50);
    termLayout->addWidget(Text2);
    return termBox;
}

// The bounds and the measures of the last candidate. Their rows are made
// together, a measure after its bounds, so that Tab walks them row by row.
std::pair<QGroupBox*, QGroupBox*> frmGSGL::buildBoundAndMeasureFrames() {
    auto* boundBox = new QGroupBox(QStringLiteral("公式参数"), this);
    auto* boundGrid = new QGridLayout(boundBox);
    auto* measureBox = new QGroupBox(QStringLiteral("当前公式参数值"), this);
    auto* measureGrid = new QVBoxLayout(measureBox);
    const QStringList rows{"正确率", "最大连错", "最大连对", "最后连错", "最后连对"};
    for (int r = 0; r < 5; ++r) {
        boundGrid->addWidget(new QLabel(rows[r], boundBox), r, 0);
        for (int side = 0; side < 2; ++side) {
            // Text1 is numbered by rows: row 2 has its bounds at 4 and 5 and its measure at 12.
            // loadBounds and boundBoxes rely on this order. In the grid the two sides take columns
            // 1 and 3, which leaves column 2 for 到.
            const int i = 2 * r + side;
            Text1[size_t(i)] = named(new QLineEdit(boundBox), arrayName("Text1", i));
            Text1[size_t(i)]->setMaximumWidth(80);
            boundGrid->addWidget(Text1[size_t(i)], r, 1 + 2 * side);
        }
        boundGrid->addWidget(new QLabel(QStringLiteral("到"), boundBox), r, 2);
        Text1[size_t(10 + r)] = named(new QLineEdit(measureBox), arrayName("Text1", 10 + r));
        Text1[size_t(10 + r)]->setReadOnly(true);
        Text1[size_t(10 + r)]->setStyleSheet(kReadOnlyStyle);
        Text1[size_t(10 + r)]->setMaximumWidth(90);
        measureGrid->addWidget(Text1[size_t(10 + r)]);
    }
    boundGrid->addWidget(new QLabel(QStringLiteral("留出最近"), boundBox), 5, 0);
    txtLiuchu = named(new QLineEdit(QStringLiteral("0"), boundBox), QStringLiteral("txtLiuchu"));
    txtLiuchu->setMaximumWidth(80);
    txtLiuchu->setToolTip(wrappingToolTip(QStringLiteral(
        "搜索只按这些期以前的开奖挑选公式；找到的公式在留出的最近几期上的正确率，说明它是否仍好于"
        "随机（基准）。从成千上万个随机公式中挑出的公式，不少只是碰巧合格，在没有参与挑选的开奖上"
        "会退回到基准附近。0 为不留出。")));
    boundGrid->addWidget(txtLiuchu, 5, 1);
    boundGrid->addWidget(new QLabel(QStringLiteral("期"), boundBox), 5, 2);
    return {boundBox, measureBox};
}

// The constant that ends a candidate.
QGroupBox* frmGSGL::buildConstantFrame() {
    auto* constBox = new QGroupBox(QStringLiteral("公式末尾偏移常数"), this);
    auto* constLayout = new QHBoxLayout(constBox);
    Option5[0] = named(new QRadioButton(QStringLiteral("指定"), constBox), QStringLiteral("Option5(0)"));
    Text6 = named(new QLineEdit(QStringLiteral("0"), constBox), QStringLiteral("Text6"));
    Text6->setMaximumWidth(60);
    Option5[1] = named(new QRadioButton(QStringLiteral("随机"), constBox), QStringLiteral("Option5(1)"));
    Option5[0]->setChecked(true);
    constLayout->addWidget(Option5[0]);
    constLayout->addWidget(Text6);
    constLayout->addWidget(Option5[1]);
    return constBox;
}

// The form a find is written in.
QGroupBox* frmGSGL::buildShapeFrame() {
    auto* shapeBox = new QGroupBox(QStringLiteral("公式形式"), this);
    auto* shapeLayout = new QVBoxLayout(shapeBox);
    Option6[0] =
        named(new QRadioButton(QStringLiteral("[Xxx类]A+B"), shapeBox), QStringLiteral("Option6(0)"));
    Option6[1] =
        named(new QRadioButton(QStringLiteral("A+B=下期杀xx"), shapeBox), QStringLiteral("Option6(1)"));
    Option6[0]->setChecked(true);
    shapeLayout->addWidget(Option6[0]);
    shapeLayout->addWidget(Option6[1]);
    return shapeBox;
}

// The tuning of the bounds.
QGroupBox* frmGSGL::buildTuningFrame() {
    auto* tuneBox = new QGroupBox(QStringLiteral("公式参数智能设置"), this);
    auto* tuneLayout = new QGridLayout(tuneBox);
    HScroll2 = named(new QScrollBar(Qt::Horizontal, tuneBox), QStringLiteral("HScroll2"));
    // The new range lifts the value from 0 to 20. The handler that copies it to Text7 is not
    // connected yet, so that box is given its 20 by hand.
    HScroll2->setRange(20, 1000);
    HScroll2->setSingleStep(20);
    HScroll2->setPageStep(100);
    Text7 = named(new QLineEdit(QStringLiteral("20"), tuneBox), QStringLiteral("Text7"));
    Text7->setEnabled(false);
    Text7->setMaximumWidth(60);
    tuneLayout->addWidget(HScroll2, 0, 0);
    tuneLayout->addWidget(Text7, 0, 1);
    Command11 = named(new QPushButton(QStringLiteral("当前公式类在指定范围内检索最优参数设置"), tuneBox),
                      QStringLiteral("Command11"));
    Command12 =
        named(new QPushButton(QStringLiteral("所有公式类在指定范围内检索最优参数设置并保存"), tuneBox),
              QStringLiteral("Command12"));
    tuneLayout->addWidget(Command11, 1, 0, 1, 2);
    tuneLayout->addWidget(Command12, 2, 0, 1, 2);
    return tuneBox;
}

// The run, its counts and the list of finds, outside any frame.
void frmGSGL::buildRunControls(QVBoxLayout* into) {
    auto* runGrid = new QGridLayout;
    runGrid->addWidget(new QLabel(QStringLiteral("当前验证公式数"), this), 0, 0);
    Text3 = named(new QLineEdit(this), QStringLiteral("Text3"));
    runGrid->addWidget(Text3, 0, 1);
    runGrid->addWidget(new QLabel(QStringLiteral("检索合格公式数               合格"), this), 1, 0);
    Text4 = named(new QLineEdit(this), QStringLiteral("Text4"));
    runGrid->addWidget(Text4, 1, 1);
    runGrid->addWidget(new QLabel(QStringLiteral("条"), this), 1, 2);
    for (QLineEdit* box : {Text3, Text4}) {
        box->setReadOnly(true);
        box->setStyleSheet(kReadOnlyStyle);
    }
    Check1 = named(new QCheckBox(QStringLiteral("自动中止"), this), QStringLiteral("Check1"));
    // Serves two runs: the manual one reads its stop count here, and the plan writes its current
    // target here.
    Text1[15] = named(new QLineEdit(QStringLiteral("50"), this), QStringLiteral("Text1(15)"));
    Text1[15]->setMaximumWidth(60);
    runGrid->addWidget(Check1, 2, 0);
    runGrid->addWidget(Text1[15], 2, 1);
    into->addLayout(runGrid);
    auto* buttons = new QGridLayout;
    Command1 = gridButton(buttons, this, "Command1", QStringLiteral("开始搜索(&F)"), 0, 0);
    Command2 = gridButton(buttons, this, "Command2", QStringLiteral("暂停搜索(&E)"), 0, 1);
    Command20 = gridButton(buttons, this, "Command20", QStringLiteral("公式中文导出"), 0, 2);
    Command3 = gridButton(buttons, this, "Command3", QStringLiteral("公式追加到数据库(&A)"), 1, 0);
    Command4 = gridButton(buttons, this, "Command4", QStringLiteral("公式更新到数据库(&N)"), 1, 1);
    Command3->setToolTip(QStringLiteral("保留软件现有公式然后将所有合格公式追加到软件数据库。"));
    Command4->setToolTip(QStringLiteral("删除软件现有公式然后将所有合格公式添加到软件数据库。"));
    into->addLayout(buttons);
    Text11 = named(new QLineEdit(this), QStringLiteral("Text11"));
    Text11->setReadOnly(true);
    into->addWidget(Text11);
    List1 = named(new QListWidget(this), QStringLiteral("List1"));
    List1->setMinimumHeight(90);
    into->addWidget(List1, 1);
    lblPingjun = named(new QLabel(this), QStringLiteral("lblPingjun"));
    lblPingjun->setWordWrap(true);
    into->addWidget(lblPingjun);
}

// The search plan: its quota meaning, a quota per kind, the total and the
// actions at its end.
QGroupBox* frmGSGL::buildPlanFrame() {
    auto* planBox = new QGroupBox(QStringLiteral("公式自动搜索方案设置"), this);
    auto* planLayout = new QVBoxLayout(planBox);
    auto* modeRow = new QHBoxLayout;
    Option4[0] =
        named(new QRadioButton(QStringLiteral("公式保有数量"), planBox), QStringLiteral("Option4(0)"));
    Option4[1] =
        named(new QRadioButton(QStringLiteral("公式新增数量"), planBox), QStringLiteral("Option4(1)"));
    modeRow->addWidget(Option4[0]);
    modeRow->addWidget(Option4[1]);
    planLayout->addLayout(modeRow);
    planLayout->addLayout(buildQuotaFrames(planBox));
    auto* quotaButtons = new QHBoxLayout;
    Command9 = named(new QPushButton(QStringLiteral("保存设置"), planBox), QStringLiteral("Command9"));
    Command10 = named(new QPushButton(QStringLiteral("调用设置"), planBox), QStringLiteral("Command10"));
    quotaButtons->addWidget(Command9);
    quotaButtons->addWidget(Command10);
    planLayout->addLayout(quotaButtons);
    auto* totalRow = new QHBoxLayout;
    totalRow->addWidget(new QLabel(QStringLiteral("公式总保有量"), planBox));
    Label6 = named(new QLabel(planBox), QStringLiteral("Label6"));
    totalRow->addWidget(Label6, 1);
    planLayout->addLayout(totalRow);
    chkAutApd[0] = named(new QCheckBox(QStringLiteral("搜索完毕公式自动追加到数据库"), planBox),
                         QStringLiteral("chkAutApd(0)"));
    chkAutApd[1] = named(new QCheckBox(QStringLiteral("搜索完毕公式自动更新到数据库"), planBox),
                         QStringLiteral("chkAutApd(1)"));
    // Opens with the pairing that Option4Click applies where the end actions follow the meaning:
    // index 1 of both for Add, index 0 of both otherwise.
    const bool adding = m_session.profile().searchForm.opensOn == QuotaMeaning::Add;
    Option4[adding ? 1 : 0]->setChecked(true);
    chkAutApd[adding ? 1 : 0]->setChecked(true);
    planLayout->addWidget(chkAutApd[0]);
    planLayout->addWidget(chkAutApd[1]);
    Command5 =
        named(new QPushButton(QStringLiteral("确定搜索方案开始搜索"), planBox), QStringLiteral("Command5"));
    Command6 = named(new QPushButton(QStringLiteral("继续"), planBox), QStringLiteral("Command6"));
    Command7 = named(new QPushButton(QStringLiteral("暂停"), planBox), QStringLiteral("Command7"));
    planLayout->addWidget(Command5);
    auto* pauseRow = new QHBoxLayout;
    pauseRow->addWidget(Command6);
    pauseRow->addWidget(Command7);
    planLayout->addLayout(pauseRow);
    return planBox;
}

// A quota row per kind, in its play's frame; a number without a kind keeps
// a hidden row.
QLayout* frmGSGL::buildQuotaFrames(QGroupBox* planBox) {
    const GameProfile& p = m_session.profile();
    auto* quotaRow = new QHBoxLayout;
    const int kinds = m_search.kindCount();
    // Kinds count from 1 and slot 0 stays null, so loops over these vectors start at 1.
    Text5.assign(size_t(kinds + 1), nullptr);
    Label4.assign(size_t(kinds + 1), nullptr);
    Label5.assign(size_t(kinds + 1), nullptr);
    std::vector<QGridLayout*> playGrids;
    for (int play = 0; play < (p.hasPlays() ? 2 : 1); ++play) {
        auto* frame = new QGroupBox(p.playCaptions.value(play), planBox);
        playGrids.push_back(new QGridLayout(frame));
        quotaRow->addWidget(frame);
    }
    for (int kind = 1; kind <= kinds; ++kind) {
        const KindSpec* row = m_search.kindSpec(kind);
        // No grid is found for a number without a kind, nor for a kind whose play has no frame.
        // Its controls are still made, hidden, so that the index into Text5 and the labels stays
        // the kind number.
        QGridLayout* grid =
            row && size_t(row->play) < playGrids.size() ? playGrids[size_t(row->play)] : nullptr;
        QWidget* frame = grid ? grid->parentWidget() : planBox;
        // Without a kind k is 0, and value(-1) below yields an empty caption.
        const int k = row ? row->option : 0;
        Label4[size_t(kind)] =
            named(new QLabel(p.optionCaptions.value(k - 1), frame), arrayName("Label4", kind));
        Text5[size_t(kind)] = named(new QLineEdit(frame), arrayName("Text5", kind));
        // Any quota a table can hold shows whole.
        const int quotaWidth = lineEditWidthFor(*Text5[size_t(kind)], QString::number(kMaxFormulas));
        Text5[size_t(kind)]->setMinimumWidth(quotaWidth);
        // Where the font makes the largest quota wider than 60, the maximum grows with it and
        // cannot fall below the minimum.
        Text5[size_t(kind)]->setMaximumWidth(std::max(60, quotaWidth));
        Label5[size_t(kind)] = named(new QLabel(frame), arrayName("Label5", kind));
        Label5[size_t(kind)]->setMinimumWidth(40);
        if (grid) {
            grid->addWidget(Label4[size_t(kind)], k, 0);
            grid->addWidget(Text5[size_t(kind)], k, 1);
            grid->addWidget(Label5[size_t(kind)], k, 2);
        } else {
            for (QWidget* w :
                 {static_cast<QWidget*>(Label4[size_t(kind)]), static_cast<QWidget*>(Text5[size_t(kind)]),
                  static_cast<QWidget*>(Label5[size_t(kind)])})
                w->setVisible(false);
        }
    }
    return quotaRow;
}

void frmGSGL::wireControls() {
    for (int k = 1; k < int(optXing.size()); ++k)
        connect(optXing[size_t(k)], &QRadioButton::toggled, this, [this, k](bool on) {
            // A change of option toggles two buttons, one off and one on; acting on the one going
            // on runs the handler once. The play, mode and quota buttons below do the same.
            if (on) optXingClick(k);
        });
    for (int i = 0; i < 2; ++i) {
        connect(opTDG[size_t(i)], &QRadioButton::toggled, this, [this](bool on) {
            if (on) opTDGClick();
        });
        connect(Option2[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) Option2Click(i);
        });
        connect(Option4[size_t(i)], &QRadioButton::toggled, this, [this](bool on) {
            if (on) Option4Click();
        });
        // Connected to clicked and not toggled, so a setChecked from code, in Option4Click or in
        // the handler itself, does not run it.
        connect(chkAutApd[size_t(i)], &QCheckBox::clicked, this, [this, i] { chkAutApdMouseUp(i); });
    }
    for (size_t kind = 1; kind < Text5.size(); ++kind)
        Text5[kind]->installEventFilter(this);
    connect(HScroll1, &QScrollBar::valueChanged, this, &frmGSGL::HScroll1Change);
    connect(HScroll2, &QScrollBar::valueChanged, this, [this](int v) { Text7->setText(QString::number(v)); });
    connect(Command1, &QPushButton::clicked, this, &frmGSGL::Command1Click);
    connect(Command2, &QPushButton::clicked, this, [this] {
        stopRun(Timer1);
    });
    connect(Command3, &QPushButton::clicked, this, [this] { storeFound(false); });
    connect(Command4, &QPushButton::clicked, this, [this] { storeFound(true); });
    connect(Command8, &QPushButton::clicked, this, &frmGSGL::Command8Click);
    connect(Command9, &QPushButton::clicked, this, &frmGSGL::Command9Click);
    connect(Command10, &QPushButton::clicked, this, &frmGSGL::Command10Click);
    connect(Command5, &QPushButton::clicked, this, &frmGSGL::Command5Click);
    connect(Command6, &QPushButton::clicked, this, [this] {
        // Asked before the engines are stopped: where there is no plan to go on with, a run of
        // another kind is left going.
        if (!m_search.resumeScheme()) return;
        stopEngines();
        Timer2.start();
    });
    connect(Command7, &QPushButton::clicked, this, [this] {
        // Stops the ticks and nothing else; the plan stays in m_search for Command6 to take up.
        stopRun(Timer2);
    });
    connect(&Timer2, &QTimer::timeout, this, &frmGSGL::Timer2Tick);
    connect(Command11, &QPushButton::clicked, this, &frmGSGL::Command11Click);
    connect(Command12, &QPushButton::clicked, this, &frmGSGL::Command12Click);
    connect(&Timer3, &QTimer::timeout, this, &frmGSGL::Timer3Tick);
    connect(Command20, &QPushButton::clicked, this, &frmGSGL::Command20Click);
    connect(&Timer1, &QTimer::timeout, this, &frmGSGL::Timer1Tick);
    registerWheelList(List1);
}

void frmGSGL::load() {
    HookWheel(this);
    opTDG[1]->setEnabled(m_session.profile().hasGroupPlay(chosenOption()));
    currentKindFromOptions();
    m_kind.kindCaption = optXing[size_t(chosenOption())]->text();
    setPlay();
    // Matches Option2[0], which was checked before its handler was connected.
    m_kind.searchKill = true;
    // The quota meaning shown is the one the first run uses.
    m_keepMode = Option4[0]->isChecked();
    m_search.countStored(m_session.formulaDb().db());
    for (int kind = 1; kind < int(Label5.size()); ++kind)
        Label5[size_t(kind)]->setText(QString::number(m_search.storedCount(kind)));
    Label6->setText(QString::number(m_search.storedTotal()));
    m_search.loadThresholds(m_session.store());
    // Set before the scroll bar below: a changed value runs HScroll1Change, which stores the count
    // under this kind.
    m_kind.searchKind = 1;
    loadBounds();
    const QString stored = m_search.termCountText(m_session.store(), 1);
    if (const auto terms = SearchSession::termCountOf(stored)) HScroll1->setValue(*terms);
    Text2->setText(QString::number(HScroll1->value()));
    m_kind.termCount = HScroll1->value();
    txtLiuchu->setText(m_search.holdOutText(m_session.store()));
    m_search.clearFound();
}

int frmGSGL::chosenOption() const {
    return firstChecked(optXing, 1, 1);
}

void frmGSGL::currentKindFromOptions() {
    m_kind.searchKind = m_search.kindNumber(chosenOption(), !opTDG[1]->isChecked());
}

void frmGSGL::setPlay() {
    const GameProfile& p = m_session.profile();
    const bool direct = opTDG[0]->isChecked();
    m_kind.playWord = p.playCaptions.value(direct ? 0 : 1);
    m_kind.directPlay = direct;
    // The session's play follows this dialog unless the profile's search form keeps a play of its
    // own; m_kind has it either way.
    if (!p.searchForm.keepsOwnPlay) m_session.setDirectPlay(direct);
}

// Looks up the bounds by the kind and mode in m_kind, so a handler must set both before it calls
// this.
void frmGSGL::loadBounds() {
    const auto boxes = m_search.boundBoxes(m_kind.searchKind, m_kind.searchKill);
    for (size_t b = 0; b < boxes.size(); ++b)
        Text1[b]->setText(boxes[b]);
}

// m_kind.searchKind must already be the new kind. setValue runs HScroll1Change when the value
// differs, and that stores the count: under the old kind it would overwrite that kind's own
// setting.
void frmGSGL::loadTermCount() {
    const QString stored = m_search.termCountText(m_session.store(), m_kind.searchKind);
    if (const auto terms = SearchSession::termCountOf(stored)) HScroll1->setValue(*terms);
    // Read back from the scroll bar, which clamps to 2 to 24 and keeps its old value where the
    // stored text gives no count. A stored 30 would show and count as 24.
    Text2->setText(QString::number(HScroll1->value()));
    m_kind.termCount = HScroll1->value();
}

std::array<QString, 10> frmGSGL::boundBoxes() const {
    std::array<QString, 10> boxes;
    for (size_t b = 0; b < boxes.size(); ++b)
        boxes[b] = Text1[b]->text();
    return boxes;
}

void frmGSGL::optXingClick(int k) {
    m_kind.kindCaption = optXing[size_t(k)]->text();
    // Play 0 is checked before the other button is disabled, so a disabled play cannot stay
    // chosen. If the group play was on, this runs opTDGClick inside the present handler; the lines
    // below then load the same kind again, with the same result.
    if (!m_session.profile().hasGroupPlay(k)) opTDG[0]->setChecked(true);
    opTDG[1]->setEnabled(m_session.profile().hasGroupPlay(k));
    setPlay();
    m_kind.searchKind = m_search.kindNumber(k, opTDG[0]->isChecked());
    loadBounds();
    loadTermCount();
}

void frmGSGL::opTDGClick() {
    currentKindFromOptions();
    loadBounds();
    loadTermCount();
    m_kind.kindCaption = optXing[size_t(chosenOption())]->text();
    setPlay();
}

void frmGSGL::Option2Click(int index) {
    currentKindFromOptions();
    loadTermCount();
    // Follows loadTermCount, which does not depend on the mode, but must come before loadBounds,
    // which does.
    m_kind.searchKill = index == 0;
    loadBounds();
}

void frmGSGL::HScroll1Change() {
    m_kind.termCount = HScroll1->value();
    Text2->setText(QString::number(m_kind.termCount));
    // Stored at each change, whether the user or loadTermCount moved the bar, so a term count
    // needs no save button.
    m_search.storeTermCount(m_session.store(), m_kind.searchKind, m_kind.termCount);
}

void frmGSGL::Option4Click() {
    m_keepMode = Option4[0]->isChecked();
    // Both boxes are set here because setChecked does not emit clicked and chkAutApdMouseUp
    // therefore does not run. Other profiles leave the end action as the user ticked it.
    if (m_session.profile().searchForm.endActions == EndActions::FollowMeaning) {
        chkAutApd[0]->setChecked(m_keepMode);
        chkAutApd[1]->setChecked(!m_keepMode);
    }
    Text5LostFocus();
}

std::vector<QString> frmGSGL::quotaTexts() const {
    // As long as Text5, with slot 0 left unused, so that m_search can index the quotas by kind
    // number.
    std::vector<QString> texts(Text5.size());
    for (size_t kind = 1; kind < Text5.size(); ++kind)
        texts[kind] = Text5[kind]->text();
    return texts;
}

// Also called after a change of quota meaning and after quotas are loaded, since neither needs to
// take the focus out of a quota box. The same quotas can give another total in the other meaning.
void frmGSGL::Text5LostFocus() {
    m_search.setQuotaTotalValue(m_search.quotaTotal(quotaTexts(), m_keepMode));
    showLabel6();
}

void frmGSGL::showLabel6() {
    Label6->setText(QString::number(m_search.shownPlanTotal(chkAutApd[0]->isChecked())));
}

void frmGSGL::chkAutApdMouseUp(int index) {
    // The end actions exclude each other: a click on 1 clears 1 - 1 = 0. Both may be off, and a
    // plan then ends without storing anything.
    chkAutApd[size_t(1 - index)]->setChecked(false);
    showLabel6();
}

bool frmGSGL::hasDraws() {
    if (!m_session.historyByIssue().isEmpty()) return true;
    dlg::MsgBox(noDrawsMessage(), dlg::Buttons::OK, dlg::Icon::Exclamation, QStringLiteral("公式搜索"));
    return false;
}

bool frmGSGL::readyToRun(bool finding) {
    // Draws are checked first, so with none the user gets that one message and the hold-out is not
    // looked at. Tuning passes `finding` as false and leaves the summary line as it is.
    if (!hasDraws() || !takeHoldOut()) return false;
    if (finding)
        lblPingjun->setText(
            searchWindowsLine(m_session.historyByIssue(), m_session.verifyOptions(), m_search.holdOut()));
    return true;
}

// Checks the box against the most draws that the history and options let it hold out. A refusal
// puts the focus back on the box and changes neither the search nor the store. An accepted number
// is written back to the box, so it shows what the run uses.
bool frmGSGL::takeHoldOut() {
    const History& history = m_session.historyByIssue();
    const VerifyOptions options = m_session.verifyOptions();
    const std::optional<int> draws =
        SearchSession::holdOutOf(txtLiuchu->text(), maxHoldOut(history, options));
    if (!draws) {
        dlg::MsgBox(holdOutRefusal(history, options), dlg::Buttons::OK, dlg::Icon::Exclamation,
                    QStringLiteral("公式搜索"));
        txtLiuchu->setFocus();
        txtLiuchu->selectAll();
        return false;
    }
    txtLiuchu->setText(QString::number(*draws));
    m_search.setHoldOut(*draws);
    m_search.storeHoldOut(m_session.store(), *draws);
    return true;
}

void frmGSGL::showFoundSummary() {
    // Without finds the line keeps the draws the run judged on.
    const QString summary = m_search.foundSummary();
    if (!summary.isEmpty()) lblPingjun->setText(summary);
}

// Only the timer and the summary line are touched; the run's state stays in m_search. The finished
// run, the pause buttons and a full list share this path.
void frmGSGL::stopRun(QTimer& timer) {
    timer.stop();
    showFoundSummary();
}

void frmGSGL::Command1Click() {
    // Comes before stopEngines, so a refusal leaves a run that is already going alone.
    if (!readyToRun(true)) return;
    stopEngines();
    m_kind.searchKill = Option2[0]->isChecked();
    // The bounds are read once, here. Kind, form and stop count are read again at each tick, so
    // editing a bound during the run has no effect until the next start.
    m_search.startManualRun(boundBoxes());
    Timer1.start();
}

void frmGSGL::Timer1Tick() {
    ManualRunControls controls;
    controls.kind = m_kind;
    controls.form = candidateForm();
    controls.autoStop = Check1->isChecked();
    controls.stopCount = Text1[15]->text();
    // Taken before the batch, so that listNewFinds can tell the new finds from those already
    // listed.
    const qsizetype listed = m_search.foundTexts().size();
    const BatchResult r =
        m_search.runManualBatch(controls, m_session.historyByIssue(), m_session.verifyOptions(), kTickBatch);
    Text11->setText(m_search.lastCandidate().text);
    showMeasures();
    listNewFinds(listed);
    Text4->setText(QString::number(m_search.foundCount()));
    // Stopped before any message below: a message box runs its own event loop, in which a live
    // timer would go on ticking.
    if (r.stopped) {
        stopRun(Timer1);
    }
    if (r.listFull) showListFull();
}

void frmGSGL::showListFull() {
    dlg::MsgBox(QStringLiteral("找到的公式已达%1条，搜索已停止。请先将公式存入数据库，再继续搜索。")
                    .arg(SearchSession::kMaxFound),
                dlg::Buttons::OK, dlg::Icon::Exclamation);
}

// 是 deletes the player's formulas, so Enter answers 否.
bool frmGSGL::agreeToReplace(const std::vector<FoundTableCount>& tables, bool atPlanStart) {
    // Where a replace would lose nothing no question is put, and the answer counts as yes.
    // atPlanStart is merely handed on to replaceQuestion.
    if (!replaceLoses(tables)) return true;
    return dlg::MsgBox(replaceQuestion(m_session.profile(), tables, atPlanStart), dlg::Buttons::YesNo,
                       dlg::Icon::Question, QStringLiteral("公式更新到数据库"),
                       dlg::Answer::No) == dlg::Answer::Yes;
}

void frmGSGL::storeFound(bool replace, bool planEnd) {
    // A run still going would find into the list being stored; a replace
    // refused lets it go on.
    const std::array<bool, 3> running = pauseEngines();
    if (replace && !agreeToReplace(m_search.replaceToAsk(m_session.formulaDb().db(), planEnd), false)) {
        resumeEngines(running);
        return;
    }
    // This and `last` are read before the store, so the choice of kind further down does not
    // depend on what storing does to the run or its list. `last` is a copy for the same reason.
    const bool manual = !m_search.schemeRun();
    const std::optional<FoundFormula> last =
        m_search.found().empty() ? std::nullopt : std::optional(m_search.found().back());
    Expected<StoredFinds> r;
    {
        // The busy pointer has a block of its own, so it is gone before a message box opens.
        const BusyPointer busy;
        r = m_search.storeFound(m_session.formulaDb().db(), m_session.formulaState(), replace);
    }
    // From here on a paused run stays stopped, after a failed store as after a good one; only the
    // refusal above resumes it.
    if (!r) {
        dlg::MsgBox(r.error(), dlg::Buttons::OK, dlg::Icon::Exclamation, QStringLiteral("追加公式"));
        return;
    }
    // A manual run's last find chooses its kind's options.
    if (manual && last && last->kind >= 0) chooseKind(m_session.profile().kinds[size_t(last->kind)]);
    {
        const BusyPointer busy;
        m_session.refreshAll();
    }
    dlg::MsgBox(storeClosing(m_session.profile(), *r), dlg::Buttons::OK, dlg::Icon::None,
                QStringLiteral("追加公式"));
}

void frmGSGL::Command8Click() {
    m_kind.searchKind = m_search.kindNumber(chosenOption(), !opTDG[1]->isChecked());
    m_search.saveKindSettings(m_session.store(), m_kind.searchKind, m_kind.searchKill, boundBoxes(),
                              Text2->text());
}

void frmGSGL::Command9Click() {
    // The mode goes along here and to loadQuotas, so changing it between saving and loading asks
    // for other settings.
    m_search.saveQuotas(m_session.store(), m_kind.searchKill, quotaTexts());
}

void frmGSGL::Command10Click() {
    const std::vector<QString> boxes = m_search.loadQuotas(m_session.store(), m_kind.searchKill);
    // The loaded texts are indexed by kind number like Text5 and must reach as far. Setting them
    // moves no focus, hence the call below to bring the total up to date.
    for (size_t kind = 1; kind < Text5.size(); ++kind)
        Text5[kind]->setText(boxes[kind]);
    Text5LostFocus();
}

void frmGSGL::Command5Click() {
    // The order matters: draws and hold-out are checked while a run may still be going, then it is
    // paused for the questions. Each refusal after the pause has to call resumeEngines, or the run
    // would stay stopped although the user kept it.
    if (!readyToRun(true)) return;
    const std::vector<QString> quotas = quotaTexts();
    // The run going waits for the answers; a plan not started lets it go on.
    const std::array<bool, 3> running = pauseEngines();
    if (!agreedToEnd(running, SearchEnd::NewScheme)) {
        resumeEngines(running);
        return;
    }
    // A plan that replaces by itself at its end asks now, while the user is
    // at hand; "no" starts nothing.
    const bool replacesAtEnd = !chkAutApd[0]->isChecked() && chkAutApd[1]->isChecked();
    // Stays empty unless the plan is to replace at its end; the tables the user agreed to then go
    // along into startScheme.
    QStringList tables;
    if (replacesAtEnd) {
        db::Database& database = m_session.formulaDb().db();
        tables = m_search.schemeTables(database, quotas, Option4[0]->isChecked());
        if (!agreeToReplace(tableCounts(database, m_session.profile(), tables), true)) {
            resumeEngines(running);
            return;
        }
    }
    m_search.startScheme(m_session.formulaDb().db(), quotas, tables);
    paintSchemeLabels();
    Timer2.start();
}

// The running kind red, the finished ones blue.
void frmGSGL::paintSchemeLabels() {
    // Without an active plan this is one past the last kind, which paints every label blue. With
    // kind 3 of 10 running, 1 and 2 are blue, 3 is red and 4 to 10 are plain.
    const int running = m_search.schemeActive() ? m_search.schemeKind() : int(Label4.size());
    for (int kind = 1; kind < int(Label4.size()); ++kind) {
        const QString style = kind < running    ? QStringLiteral("QLabel { color: #0000ff; }")
                              : kind == running ? QStringLiteral("QLabel { color: #ff0000; }")
                                                : QString();
        // Setting a style sheet restyles the label even when nothing changed, and this runs at
        // each tick of the plan, so equal styles are skipped.
        if (Label4[size_t(kind)]->styleSheet() != style) Label4[size_t(kind)]->setStyleSheet(style);
    }
}

void frmGSGL::chooseKind(const KindSpec& kind, bool quietly) {
    // An option without a button is ignored, which also keeps the index off the null slot 0.
    if (kind.option < 1 || kind.option >= int(optXing.size())) return;
    QRadioButton* option = optXing[size_t(kind.option)];
    QRadioButton* play = opTDG[kind.play == 0 ? 0 : 1];
    // The buttons these uncheck report only that, which no handler acts on.
    const QSignalBlocker blockOption(quietly ? option : nullptr);
    // A blocker given nullptr does nothing, so a call that is not quiet runs optXingClick and
    // opTDGClick as a click would.
    const QSignalBlocker blockPlay(quietly ? play : nullptr);
    // The option goes first: its handler may force play 0, and the play set after it has the last
    // word. A button that is already checked emits nothing.
    option->setChecked(true);
    play->setChecked(true);
}

void frmGSGL::Timer2Tick() {
    // Gathered anew at each tick, so an edited quota, meaning, mode or form reaches a plan that is
    // already running.
    SchemeControls controls;
    controls.quotas = quotaTexts();
    controls.keepMode = Option4[0]->isChecked();
    controls.kill = Option2[0]->isChecked();
    controls.form = candidateForm();
    controls.termCount = HScroll1->value();
    const qsizetype listed = m_search.foundTexts().size();
    const SchemeBatchResult r = m_search.runSchemeBatch(
        controls, m_session.store(), m_session.historyByIssue(), m_session.verifyOptions(), kTickBatch);
    m_kind.searchKill = controls.kill;
    if (!r.target.isEmpty()) Text1[15]->setText(r.target);
    // When the batch tested nothing there is no new candidate, and the boxes keep the last one.
    if (r.tested > 0) {
        Text11->setText(m_search.lastCandidate().text);
        showMeasures();
    }
    listNewFinds(listed);
    Text4->setText(QString::number(m_search.schemeFound()));
    paintSchemeLabels();
    // Acts only when the plan has moved to another kind. chooseKind then runs the handlers, which
    // load that kind's bounds and term count, and the next tick reads the count from HScroll1.
    if (m_search.schemeActive() && m_search.schemeChoosesKind(controls.keepMode) &&
        m_kind.searchKind != m_search.schemeKind())
        if (const KindSpec* kind = m_search.kindSpec(m_search.schemeKind())) chooseKind(*kind);
    if (r.listFull) {
        // The timer is stopped before the message opens, or the plan would tick on behind it.
        stopRun(Timer2);
        showListFull();
        return;
    }
    if (!r.ended) return;
    // Stopped before storing, so pauseEngines inside storeFound finds nothing running and a
    // refused replace has nothing to resume.
    stopRun(Timer2);
    // Appending is tested first, as in Command5Click, which asks about replacing only when this
    // box is off. If neither is ticked, the finds stay in the list.
    if (chkAutApd[0]->isChecked())
        storeFound(false);
    else if (chkAutApd[1]->isChecked())
        storeFound(true, true);
}

void frmGSGL::Command11Click() {
    // Passes false because tuning looks for bounds and not for formulas.
    if (!readyToRun(false)) return;
    stopEngines();
    m_search.startTuning();
    Timer3.start();
}

void frmGSGL::Timer3Tick() {
    TuneControls controls;
    controls.kind = m_kind;
    controls.form = candidateForm();
    controls.sampleCount = Text7->text();
    const TuneBatchResult r =
        m_search.runTuningBatch(controls, m_session.historyByIssue(), m_session.verifyOptions(), kTickBatch);
    if (r.tested > 0) showMeasures();
    // A run that stopped without finishing leaves the bounds as they are; only a finished one
    // writes its results below.
    if (r.stopped) Timer3.stop();
    if (!r.finished) return;
    Timer3.stop();
    // In the order of Text1[0] to Text1[9]. An entry without a value leaves its bound box
    // unchanged.
    const auto boxes = m_search.tuned().boxes();
    for (size_t b = 0; b < boxes.size(); ++b)
        if (boxes[b]) Text1[b]->setText(*boxes[b]);
}

void frmGSGL::Command12Click() {
    if (!hasDraws()) return;
    const dlg::Answer answer = dlg::MsgBox(
        QStringLiteral(
            "此操作将耗时一分钟到数分钟自动搜索分析各类公式并分析其参数值，归纳出相对参数较高的数值为设置"
            "软件各类公式搜索的默认值，操作后各类公式搜索默认值将改变，是否确认更改搜索默认值？"),
        dlg::Buttons::OKCancel, dlg::Icon::Question, QStringLiteral("更新参数默认设置"));
    // The hold-out is taken over and stored only after OK, so cancelling changes nothing.
    if (answer != dlg::Answer::OK || !takeHoldOut()) return;
    stopEngines();
    const BusyPointer busy;
    m_kind.searchKill = Option2[0]->isChecked();
    QElapsedTimer shown;
    shown.start();
    int shownKind = 0;
    // The work blocks the window: the kind and the count are painted as it goes.
    auto progress = [&](int kind) {
        // Reports on the same kind are painted at most every 100 ms, while a new kind is painted
        // at once: 40 ms after the last painting, another report on kind 4 is skipped but the
        // first on kind 5 is not.
        if (kind == shownKind && shown.elapsed() < 100) return;
        shown.restart();
        shownKind = kind;
        // Dereferenced unchecked, so the tuning may report only kinds that have a KindSpec.
        const KindSpec& row = *m_search.kindSpec(kind);
        // Quiet, because the handlers would load each kind's bounds and term count and change
        // m_kind in the middle of the work.
        chooseKind(row, true);
        showMeasures();
        // repaint() draws at once; update() would wait for the event loop, which does not run
        // during this call.
        for (QWidget* w :
             std::initializer_list<QWidget*>{optXing[size_t(row.option)], opTDG[0], opTDG[1], Text3})
            w->repaint();
    };
    m_search.tuneAllKinds(m_session.store(), m_kind.searchKill, candidateForm(), Text7->text(),
                          m_session.historyByIssue(), m_session.verifyOptions(), progress);
    showMeasures();
    // The window ends on the last kind tuned, with what was stored for it.
    const KindSpec& last = *m_search.kindSpec(m_search.tuneOrder().back());
    chooseKind(last);
    // The progress calls may have left both buttons checked already, and then chooseKind emits
    // nothing. Calling the handlers directly makes sure that m_kind, the bounds and the term count
    // are loaded from the new settings.
    optXingClick(last.option);
    opTDGClick();
    dlg::MsgBox(QStringLiteral("所有公式类的最优参数设置已检索完毕并保存为搜索默认值。"), dlg::Buttons::OK,
                dlg::Icon::Information, QStringLiteral("更新参数默认设置"));
}

void frmGSGL::Command20Click() {
    Expected<QString> r;
    {
        const BusyPointer busy;
        r = m_search.exportFound(m_session.formulaDb().folder(), m_issueText);
    }
    if (!r) {
        dlg::MsgBox(r.error(), dlg::Buttons::OK, dlg::Icon::Exclamation, QStringLiteral("公式导出"));
        return;
    }
    // Moves to the last find, which the list scrolls into view, whether or not the file can be
    // opened afterwards.
    if (List1->count() > 0) List1->setCurrentRow(List1->count() - 1);
    if (!sheet::openDocument(QUrl::fromLocalFile(*r)))
        dlg::MsgBox(
            QStringLiteral("没有可以打开文本文件的程序，文件保存在：\n%1").arg(QDir::toNativeSeparators(*r)),
            dlg::Buttons::OK, dlg::Icon::Exclamation);
}

bool frmGSGL::eventFilter(QObject* watched, QEvent* event) {
    // Only listens: the event goes on to the base class, so the quota box still handles its own
    // loss of focus. The total is therefore recomputed when a box is left and not at each key.
    if (event->type() == QEvent::FocusOut)
        for (size_t kind = 1; kind < Text5.size(); ++kind)
            if (watched == Text5[kind]) Text5LostFocus();
    return QDialog::eventFilter(watched, event);
}
