#include "results/frmErrarrLei.h"

#include "common/FormulaDb.h"
#include "common/GameProfile.h"
#include "platform/widgets/WheelHook.h"
#include "platform/widgets/showWorkbook.h"
#include "results/frmErrarrPage.h"
#include "results/frmXxlb.h"
#include "results/ranking.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <algorithm>

frmErrarrLei::frmErrarrLei(const GameProfile& profile, FormulaDb& formulaDb, DetailSource detail,
                           QWidget* owner)
    : QWidget(owner, Qt::Window), m_profile(profile), m_formulaDb(formulaDb), m_detail(std::move(detail)) {
    setObjectName(QStringLiteral("frmErrarrLei"));
    setWindowTitle(QStringLiteral("杀留值排序(鼠标双击列表反向排序)"));
    setFont(QFont(QStringLiteral("宋体"), 10));
    HookWheel(this);
    resize(13905 / 15, 9555 / 15);
    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setGeometry(0, 0, 13335 / 15, 375 / 15);
    TabStrip1->setExpanding(false);
    m_stack = new QStackedWidget(this);
    m_stack->setGeometry(0, 360 / 15, 13815 / 15, 7935 / 15);
    const ErrarrPageLayout layout{QRect(0, 0, 6135, 7935), QRect(0, 240, 6015, 7575),
                                  QRect(6240, 0, 7575, 7935), QRect(0, 240, 7455, 7575)};
    for (int k = 1; k <= profile.positions; ++k) {
        auto* page =
            new ErrarrPage(layout, QStringLiteral("(%1)").arg(k), profile.rankingTabWidthCols, m_stack);
        page->setObjectName(QStringLiteral("Picture1(%1)").arg(k));
        m_stack->addWidget(page);
        m_pages.push_back(page);
    }
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int i) {
        if (i >= 0 && i < m_stack->count()) m_stack->setCurrentIndex(i);
    });
    const QFont buttonFont(QStringLiteral("宋体"), 9);
    Command1 = new QPushButton(QStringLiteral("导出列表(&E)"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFont(buttonFont);
    Command1->setGeometry(9480 / 15, 8520 / 15, 1695 / 15, 495 / 15);
    Command2 = new QPushButton(QStringLiteral("详细结果列表(&D)"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setFont(buttonFont);
    Command2->setGeometry(12000 / 15, 8520 / 15, 1695 / 15, 495 / 15);
    connect(Command1, &QPushButton::clicked, this, &frmErrarrLei::exportList);
    connect(Command2, &QPushButton::clicked, this, &frmErrarrLei::showDetail);
}

void frmErrarrLei::FormActivate(const VoteTallies& tallies, bool kill, int curPosition) {
    const int last = std::min(curPosition, int(m_pages.size()));
    {
        const QSignalBlocker block(TabStrip1);
        while (TabStrip1->count() > 0)
            TabStrip1->removeTab(0);
    }
    RankingList list;
    for (int k = 1; k <= last; ++k) {
        TabStrip1->addTab(m_profile.rankingTabCaptions.value(k - 1));
        list = rankingListOf(m_profile, tallies, k);
        page(k)->fill(list, kill);
    }
    // The work table ends holding the last tab's position, as after a refill per tab.
    if (last >= 1) refillErrarrLei(m_formulaDb.db(), list, nullptr);
    TabStrip1->setCurrentIndex(0);
    m_stack->setCurrentIndex(0);
}

void frmErrarrLei::exportList() {
    const int k = TabStrip1->currentIndex() + 1;
    if (k < 1) return;
    sheet::exportAndShow(sheet::workbookPath(m_formulaDb.folder(), QStringLiteral("ErrarrLei")),
                         rankingSheet(page(k)->exportRows()));
}

void frmErrarrLei::showDetail() {
    frmXxlb list(m_detail ? m_detail() : std::vector<QStringList>(), m_formulaDb.folder(), this);
    list.exec();
}
