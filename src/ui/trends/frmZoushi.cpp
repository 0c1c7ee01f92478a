#include "ui/trends/frmZoushi.h"

#include "app/session.h"
#include "history/readableDraws.h"
#include "platform/widgets/controlNames.h"
#include "trends/killMarks.h"
#include "ui/trends/leftOutNote.h"
#include "ui/trends/trendChart.h"
#include "ui/trends/trendWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

frmZoushi::frmZoushi(Session& session, QWidget* owner) : QWidget(owner, Qt::Window), m_session(session) {
    setObjectName(QStringLiteral("frmZoushi"));
    setWindowTitle(QStringLiteral("号码走势图"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("期数："), this));
    cboQishu = trendwindow::drawCountBox(this);
    bar->addWidget(cboQishu);
    auto check = [&](const char* name, const QString& caption, bool on) {
        auto* box = named(new QCheckBox(caption, this), QString::fromLatin1(name));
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

    auto* legend =
        named(new QLabel(QStringLiteral("圆球：开出号码；方块：特别号；灰色数字：遗漏值；"
                                        "下期行：所选公式的票数，橙色为杀号、绿色为生号，票数越多颜色越深；"
                                        "红球红框：杀错（有杀号票仍开出）；绿框：生号开出"),
                         this),
              QStringLiteral("lblTuli"));
    legend->setWordWrap(true);

    m_chart = new TrendChart(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(legend);
    lblWeidu = trendwindow::leftOutNote(this);
    layout->addWidget(lblWeidu);
    layout->addWidget(m_chart, 1);

    connect(cboQishu, &QComboBox::currentIndexChanged, this, [this] {
        recount();
        m_chart->showNewest();
    });
    connect(cmdSaveImage, &QPushButton::clicked, this, [this] {
        trendwindow::saveImage(m_chart, m_session.formulaDb().folder(), QStringLiteral("Zoushi"));
    });
    connect(cmdStop, &QPushButton::clicked, this, [this] { m_replay.stop(); });
    connect(&m_replay, &KillReplay::finished, this, &frmZoushi::replayEnded);
    m_progress.setInterval(100);
    connect(&m_progress, &QTimer::timeout, this, &frmZoushi::showReplayProgress);

    // Whatever changes the history, the kind, the mode or the list of
    // formulas ends in one of these; a refresh chain sends several.
    connect(&session, &Session::historyReloaded, this, [this](const QString& error) {
        if (error.isEmpty()) scheduleRefresh();
    });
    connect(&session, &Session::kindChanged, this, &frmZoushi::scheduleRefresh);
    connect(&session, &Session::formulasListed, this, &frmZoushi::scheduleRefresh);

    optionsChanged();
    recount();
    startReplay();
}

frmZoushi::~frmZoushi() = default;

QSize frmZoushi::sizeHint() const {
    return QWidget::sizeHint().boundedTo(QSize(1340, 720));
}

void frmZoushi::formulasChanged() {
    scheduleRefresh();
}

void frmZoushi::scheduleRefresh() {
    if (m_refreshPending) return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, &frmZoushi::refresh);
}

void frmZoushi::refresh() {
    m_refreshPending = false;
    m_votes.reset();
    recount();
    startReplay();
}

void frmZoushi::recount() {
    const GameProfile& profile = m_session.profile();
    const ReadableDraws draws(m_session.historyByIssue());
    m_chart->setTrend(NumberTrend(draws.history(), trendParts(profile), trendwindow::chosenDraws(cboQishu)));
    trendwindow::showLeftOut(lblWeidu, draws);
    showMarks();
}

void frmZoushi::showMarks() {
    const KindSpec* kind = m_session.profile().kindOfTable(m_session.kind().table);
    if (!m_votes || !kind) {
        m_chart->setMarks(std::nullopt);
        return;
    }
    m_chart->setMarks(killMarks(m_chart->trend(), m_session.profile(), *kind, *m_votes, m_killVotes));
}

void frmZoushi::optionsChanged() {
    m_chart->setOptions({chkYilou->isChecked(), chkZhexian->isChecked(), chkShahao->isChecked()});
}

void frmZoushi::startReplay() {
    m_killVotes = m_session.killMode();
    m_replay.start(m_session);
    prgShahao->setRange(0, std::max(1, m_replay.draws()));
    prgShahao->setValue(0);
    prgShahao->show();
    cmdStop->show();
    lblShahao->setText(QStringLiteral("正在计算所选公式各期的票数…"));
    setCursor(Qt::BusyCursor);
    m_progress.start();
}

void frmZoushi::showReplayProgress() {
    prgShahao->setValue(m_replay.done());
}

void frmZoushi::replayEnded(const PastVotes& votes, bool stopped) {
    m_progress.stop();
    prgShahao->hide();
    cmdStop->hide();
    unsetCursor();
    if (stopped) {
        m_votes.reset();
        lblShahao->setText(QStringLiteral("票数计算已停止，未显示公式票数"));
    } else {
        m_votes = votes;
        lblShahao->setText(QStringLiteral("%1：%2").arg(
            m_session.kind().caption, m_killVotes ? QStringLiteral("杀号公式") : QStringLiteral("生号公式")));
    }
    showMarks();
}
