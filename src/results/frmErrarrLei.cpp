/*
 * Shows one ranking page per kind behind a tab bar. The pages are created once, for every kind the
 * profile offers, while each activation rebuilds the tabs and refills the pages up to the current
 * position. Tab i, stack page i and kind i + 1 belong together, so tabs and pages have to be added
 * in the same order.
 */
#include "results/frmErrarrLei.h"

#include "common/FormulaDb.h"
#include "common/GameProfile.h"
#include "results/frmErrarrPage.h"
#include "results/ranking.h"

#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

frmErrarrLei::frmErrarrLei(const GameProfile& profile, FormulaDb& formulaDb, DetailSource detail,
                           QWidget* owner)
    : ErrarrWindow(QStringLiteral("frmErrarrLei"), 13905, profile, formulaDb, std::move(detail), owner) {
    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setExpanding(false);
    m_stack = new QStackedWidget(this);
    body()->addWidget(TabStrip1);
    body()->addWidget(m_stack, 1);
    for (int k = 1; k <= profile.kindOptions(); ++k) {
        auto* page = new ErrarrPage(QStringLiteral("(%1)").arg(k), profile.rankingTabWidthCols, m_stack);
        page->setObjectName(QStringLiteral("Picture1(%1)").arg(k));
        m_stack->addWidget(page);
        m_pages.push_back(page);
    }
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int i) {
        // The tab bar reports index -1 once its last tab is gone, and that must not reach the
        // stack.
        if (i >= 0 && i < m_stack->count()) m_stack->setCurrentIndex(i);
    });
    addButtons(Qt::AlignRight);
}

void frmErrarrLei::FormActivate(const VoteTallies& tallies, bool kill, int curPosition) {
    // Position 5 with only 3 pages fills 3; a position of 0 leaves no tabs.
    const int last = std::min(curPosition, int(m_pages.size()));
    {
        // Removing tabs one by one would signal each change of the current tab and flip through
        // the stack. The block ends with this scope, so tab clicks work again afterwards.
        const QSignalBlocker block(TabStrip1);
        while (TabStrip1->count() > 0)
            TabStrip1->removeTab(0);
    }
    // Declared outside the loop so that the last tab's ranking is still at hand for the work
    // table.
    RankingList list;
    for (int k = 1; k <= last; ++k) {
        TabStrip1->addTab(profile().rankingTabCaptions.value(k - 1));
        const KindSpec* kind = profile().kindOf(k, true);
        list = rankingListOf(kind ? kind->voteRange : profile().tallyRange(), tallies, k);
        page(k)->fill(list, kill);
    }
    // The work table ends holding the last tab's position, as after a refill per tab.
    if (last >= 1) refillErrarrLei(formulaDb().db(), list, nullptr);
    TabStrip1->setCurrentIndex(0);
    m_stack->setCurrentIndex(0);
    for (int k = 1; k <= last; ++k)
        widenFor(*page(k));
}

ErrarrPage* frmErrarrLei::shownPage() const {
    // Without tabs the current index is -1, so k is 0 and there is no page to return.
    const int k = TabStrip1->currentIndex() + 1;
    return k < 1 ? nullptr : page(k);
}
