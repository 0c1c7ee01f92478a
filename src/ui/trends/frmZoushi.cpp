/*
 * Draws the number trend and lays the votes of the chosen formulas on it. countNext() reads the
 * formulas and counts the votes for the next draw into m_next at once, while KillReplay counts
 * those of the past draws in a thread of its own and replayEnded() keeps them in m_past. recount()
 * rebuilds the trend and lays both on it. Signals of the session are gathered into one refresh(),
 * which drops the replay and m_past before counting anew; a change of the draw count keeps m_past
 * and replays only when it does not reach back far enough.
 */
#include "ui/trends/frmZoushi.h"

#include "app/session.h"
#include "evaluation/votes.h"
#include "history/readableDraws.h"
#include "platform/widgets/controlNames.h"
#include "platform/widgets/escapeKey.h"
#include "trends/killMarks.h"
#include "ui/trends/leftOutNote.h"
#include "ui/trends/trendChart.h"
#include "ui/trends/trendWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

frmZoushi::frmZoushi(Session& session, QWidget* owner) : QWidget(owner, Qt::Window), m_session(session) {
    setObjectName(QStringLiteral("frmZoushi"));
    setWindowTitle(QStringLiteral("号码走势图"));

    auto* bar = new QHBoxLayout;
    cboQishu = trendwindow::drawCountBox(this, bar);
    auto check = [&](const char* name, const QString& caption, bool on) {
        auto* box = named(new QCheckBox(caption, this), QString::fromLatin1(name));
        // Set before toggled is connected, as optionsChanged() needs the chart, which is made
        // further down.
        box->setChecked(on);
        bar->addWidget(box);
        connect(box, &QCheckBox::toggled, this, &frmZoushi::optionsChanged);
        return box;
    };
    chkYilou = check("chkYilou", QStringLiteral("显示遗漏"), true);
    chkZhexian = check("chkZhexian", QStringLiteral("显示折线"), true);
    chkShahao = check("chkShahao", QStringLiteral("显示杀号"), false);
    bar->addStretch(1);
    lblShahao = named(new QLabel(this), QStringLiteral("lblShahao"));
    bar->addWidget(lblShahao);
    prgShahao = named(new QProgressBar(this), QStringLiteral("prgShahao"));
    prgShahao->setTextVisible(false);
    prgShahao->setFixedWidth(140);
    prgShahao->hide();
    bar->addWidget(prgShahao);
    cmdStop = named(new QPushButton(QStringLiteral("停止(&S)"), this), QStringLiteral("cmdStop"));
    cmdStop->hide();
    bar->addWidget(cmdStop);
    cmdSaveImage =
        named(new QPushButton(QStringLiteral("保存图片(&P)"), this), QStringLiteral("cmdSaveImage"));
    bar->addWidget(cmdSaveImage);

    lblTuli = named(new QLabel(this), QStringLiteral("lblTuli"));
    lblTuli->setWordWrap(true);

    m_chart = new TrendChart(this);
    lblEmpty = trendwindow::emptyHistoryNote(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(lblTuli);
    lblWeidu = trendwindow::leftOutNote(this);
    layout->addWidget(lblWeidu);
    layout->addWidget(m_chart, 1);
    layout->addWidget(lblEmpty, 1);
    // The chart has the keys from the start: the page keys, Home and End
    // scroll it, and reach it even from 期数, which they never change.
    m_chart->setFocus();
    cboQishu->installEventFilter(this);
    closeOnEscape(this);

    connect(cboQishu, &QComboBox::currentIndexChanged, this, [this] {
        // The trend comes first: showNewest() scrolls over its rows, and replayIfShown() takes the
        // first draw needed from it.
        recount();
        m_chart->showNewest();
        replayIfShown();
    });
    connect(cmdSaveImage, &QPushButton::clicked, this, [this] {
        trendwindow::savePicture(
            m_session.formulaDb().folder(), QStringLiteral("Zoushi"),
            m_chart->picture(trendwindow::pictureCaption(this, m_chart->trend().issues(), cboQishu),
                             lblTuli->text()));
    });
    connect(cmdStop, &QPushButton::clicked, this, [this] { m_replay.stop(); });
    connect(&m_replay, &KillReplay::finished, this, &frmZoushi::replayEnded);
    // The replay sends no signal as it goes, so the bar asks for its counts ten times a second.
    m_progress.setInterval(100);
    connect(&m_progress, &QTimer::timeout, this, &frmZoushi::showReplayProgress);

    // Whatever changes the history, the kind, the mode, the list or the
    // choice of formulas ends in one of these; a refresh chain sends several.
    connect(&session, &Session::historyReloaded, this, [this](const QString& error) {
        if (error.isEmpty()) scheduleRefresh();
    });
    connect(&session, &Session::kindChanged, this, &frmZoushi::scheduleRefresh);
    connect(&session, &Session::formulasListed, this, &frmZoushi::scheduleRefresh);
    connect(&session, &Session::formulasChosen, this, &frmZoushi::scheduleRefresh);

    // The order matters: recount() puts the votes of countNext() on the chart, and
    // optionsChanged() asks whether 显示折线 is enabled, which describe() has settled within
    // recount().
    countNext();
    recount();
    optionsChanged();
}

frmZoushi::~frmZoushi() = default;

bool frmZoushi::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cboQishu && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            // The box itself would answer these keys with another choice; returning true keeps
            // them from it.
            QCoreApplication::sendEvent(m_chart, event);
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmZoushi::scheduleRefresh() {
    // The first signal of a chain sets the flag and queues one refresh for when control is back in
    // the event loop; those that follow find the flag set and add nothing.
    if (m_refreshPending) return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, &frmZoushi::refresh);
}

void frmZoushi::refresh() {
    // Cleared first, so that a change signalled while the refresh works queues another one.
    m_refreshPending = false;
    // A cancelled replay emits nothing, so the bar and the pointer are put back by hand. m_past
    // goes too, as it may rest on another history or other formulas.
    m_replay.cancel();
    replayIdle();
    m_past.reset();
    countNext();
    recount();
    replayIfShown();
}

void frmZoushi::countNext() {
    const GameProfile& profile = m_session.profile();
    const QString& table = m_session.kind().table;
    m_killVotes = m_session.killMode();
    // Emptied before the read, so that a failure leaves no old votes or formulas behind, only
    // m_votesError, which also keeps replayIfShown() from starting.
    m_next.reset();
    m_formulas.clear();
    FormulaStore store(m_session.formulaDb().db(), profile);
    Expected<std::vector<FormulaRecord>> set = voteSet(profile, store, table, m_killVotes);
    m_votesError = set ? QString() : set.error();
    if (set) {
        m_formulas = std::move(*set);
        const History& history = m_session.historyByIssue();
        // First and last row are the same: with 500 draws only row 499, the newest, is evaluated,
        // and its votes speak for the draw after it.
        m_next = chosenKindVotes(profile, history, m_session.cache(), m_formulas, table, m_killVotes,
                                 m_session.formulaState(), history.count() - 1, history.count() - 1);
    }
    showVotesCaption();
}

void frmZoushi::showVotesCaption() {
    if (!m_votesError.isEmpty()) {
        // The label shares one line with the buttons, so line breaks become blanks; replace()
        // works on a copy and m_votesError stays as it was.
        lblShahao->setText(QString(m_votesError).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        return;
    }
    lblShahao->setText(QStringLiteral("%1：%2").arg(
        m_session.kind().caption, m_killVotes ? QStringLiteral("杀号公式") : QStringLiteral("生号公式")));
}

void frmZoushi::recount() {
    const ReadableDraws draws(m_session.historyByIssue());
    m_chart->setTrend(NumberTrend(m_session.profile(), draws.history(), trendwindow::chosenDraws(cboQishu)));
    trendwindow::showLeftOut(lblWeidu, draws);
    // After setTrend(), since the marks are worked out over the trend the chart now holds; votes
    // already counted are used again.
    showMarks();
    // Over no draws the window says so, rather than a footer of 0s.
    const bool empty = m_chart->trend().rows() == 0;
    trendwindow::showEmpty(empty, lblEmpty, m_chart, {cmdSaveImage});
    describe();
}

void frmZoushi::describe() {
    // The lines and the legend name only what the game's parts have.
    const bool lines = m_chart->hasLines();
    chkZhexian->setEnabled(lines);
    chkZhexian->setToolTip(lines ? QString()
                                 : QStringLiteral("每个分区每期开出不止一个号码，没有可以连成折线的号码"));
    QStringList legend{QStringLiteral("圆球：开出号码")};
    for (const TrendPart& part : m_chart->trend().parts())
        if (part.drawnInPart >= 0) legend << QStringLiteral("方块：%1").arg(part.name);
    legend << QStringLiteral("灰色数字：遗漏值（从该号码上次开出算起）")
           << QStringLiteral("下期行：所选公式的票数，橙色为杀号、绿色为生号，票数越多颜色越深")
           << QStringLiteral("红框：杀错（有杀号票仍开出）") << QStringLiteral("绿框：生号开出");
    lblTuli->setText(legend.join(QStringLiteral("；")));
}

void frmZoushi::showMarks() {
    const KindSpec* kind = m_session.profile().kindOfTable(m_session.kind().table);
    // Either set of votes is enough for marks, and a missing one is passed as null. With neither,
    // or with a table the game has no kind for, the old marks are taken off.
    if ((!m_next && !m_past) || !kind) {
        m_chart->setMarks(std::nullopt);
        return;
    }
    m_chart->setMarks(killMarks(m_chart->trend(), *kind, m_killVotes, m_next ? &*m_next : nullptr,
                                m_past ? &*m_past : nullptr));
}

void frmZoushi::optionsChanged() {
    // A disabled box keeps its tick, so 显示折线 counts only while it is also enabled.
    m_chart->setOptions(
        {chkYilou->isChecked(), chkZhexian->isEnabled() && chkZhexian->isChecked(), chkShahao->isChecked()});
    if (chkShahao->isChecked()) {
        replayIfShown();
    } else if (m_replay.running()) {
        // Nobody waits for the past votes any more.
        m_replay.cancel();
        replayIdle();
        showVotesCaption();
    }
}

void frmZoushi::replayIfShown() {
    if (!chkShahao->isChecked() || !m_votesError.isEmpty()) return;
    // The votes of a row are for the draw after it, so the first draw shown needs the row before:
    // 400 gives 399, and 0 stays 0. Votes held or being counted from 399 also serve a later start
    // such as 449; an earlier one such as 299 starts a new replay.
    const int first = std::max(0, m_chart->trend().firstHistoryRow() - 1);
    if (m_past && m_pastFirst <= first) return;
    if (m_replay.running() && m_replayFirst <= first) return;
    startReplay(first);
}

void frmZoushi::startReplay(int first) {
    m_replayFirst = first;
    m_replay.start(m_session.profile(), m_session.historyByIssue(), m_formulas, m_session.kind().table,
                   m_killVotes, m_session.formulaState(), first);
    prgShahao->setRange(0, 1);
    prgShahao->setValue(0);
    prgShahao->show();
    cmdStop->show();
    lblShahao->setText(QStringLiteral("正在计算所选公式各期的票数…"));
    setCursor(Qt::BusyCursor);
    m_progress.start();
}

void frmZoushi::showReplayProgress() {
    // Read before the maximum: the thread writes the number of voters before the number done, so a
    // count seen here finds its maximum already set. Until then the maximum is 1, as a range of 0
    // to 0 would turn the bar into Qt's endless busy bar.
    const int done = m_replay.done();
    prgShahao->setMaximum(std::max(1, m_replay.formulasToReplay()));
    prgShahao->setValue(done);
}

void frmZoushi::replayIdle() {
    m_progress.stop();
    prgShahao->hide();
    cmdStop->hide();
    unsetCursor();
}

void frmZoushi::replayEnded(const KindVotes& votes, bool stopped) {
    replayIdle();
    if (stopped) {
        // A stopped replay may cover only some of the formulas, so its votes are not kept; without
        // m_past the next replayIfShown() starts over.
        m_past.reset();
        lblShahao->setText(QStringLiteral("票数计算已停止，未显示各期票数"));
    } else {
        m_past = votes;
        // m_replayFirst moves at every start, m_pastFirst only with a finished result.
        m_pastFirst = m_replayFirst;
        showVotesCaption();
    }
    showMarks();
}
