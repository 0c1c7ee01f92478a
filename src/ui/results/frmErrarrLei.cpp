/*
 * Builds the ranking window in one of two shapes, fixed in the constructor: a tab strip over a
 * stack of pages, or one page without tabs. A null TabStrip1 marks the second shape, and the later
 * methods branch on it. A fill computes the rankings, draws the pages, writes one list to the work
 * table, then updates the buttons and reports a failed write. m_kinds runs parallel to m_pages and
 * is set by a fill, so showPastDraw and shownKind have nothing to work on before one.
 */
#include "ui/results/frmErrarrLei.h"

#include "app/formulaDb.h"
#include "model/gameProfile.h"
#include "platform/widgets/busyPointer.h"
#include "ui/results/errarrPage.h"
#include "results/ranking.h"
#include "results/voteChance.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

frmErrarrLei::frmErrarrLei(const GameProfile& profile, FormulaDb& formulaDb, DetailSource detail,
                           QWidget* owner)
    : ErrarrWindow(QStringLiteral("frmErrarrLei"), 13905, profile, formulaDb, std::move(detail), owner) {
    const bool picks = profile.procedures.votes.rankingTabs == RankingTabs::PicksAcross;
    if (profile.procedures.votes.firstPlay == FirstPlayVotes::ChosenKind) {
        auto* page = new ErrarrPage(QString(), profile.rankingTabWidthCols, this);
        page->setObjectName(QStringLiteral("Picture1"));
        page->setResortOnClick(true);
        page->setSummaryHeader(profile.rankingSummaryHeader);
        body()->addWidget(page, 1);
        m_pages.push_back(page);
        addButtons(Qt::AlignRight);
        return;
    }
    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setExpanding(false);
    m_stack = new QStackedWidget(this);
    body()->addWidget(TabStrip1);
    body()->addWidget(m_stack, 1);
    for (int k = 1; k <= profile.kindOptions(); ++k) {
        auto* page = new ErrarrPage(QStringLiteral("(%1)").arg(k), profile.rankingTabWidthCols, m_stack);
        page->setObjectName(QStringLiteral("Picture1(%1)").arg(k));
        page->setResortOnClick(picks);
        page->setSummaryHeader(profile.rankingSummaryHeader);
        m_stack->addWidget(page);
        m_pages.push_back(page);
    }
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int i) {
        // An emptied strip reports -1; the stack then keeps its page, while shownPage answers
        // nullptr.
        if (i >= 0 && i < m_stack->count()) m_stack->setCurrentIndex(i);
        followShownPage();
    });
    if (picks) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(QStringLiteral("计算结果"), this);
        label->setObjectName(QStringLiteral("Label1"));
        Text1 = new QLineEdit(this);
        Text1->setObjectName(QStringLiteral("Text1"));
        Text1->setReadOnly(true);
        row->addWidget(label);
        row->addWidget(Text1, 1);
        body()->addLayout(row);
    }
    addButtons(Qt::AlignRight);
}

void frmErrarrLei::FormActivate(const VoteTallies& tallies, bool kill, int curPosition) {
    if (!TabStrip1) {
        activateKind(tallies, kill, curPosition);
        return;
    }
    std::vector<int> positions;
    // curPosition 3 gives positions 1, 2, 3, so three tabs, each taking one pick where the game
    // picks.
    for (int k = 1; k <= curPosition; ++k)
        positions.push_back(k);
    FormActivate(tallies, kill, positions, 1);
}

void frmErrarrLei::FormActivate(const VoteTallies& tallies, bool kill, const std::vector<int>& positions,
                                int pickCount) {
    if (!TabStrip1) return;
    Expected<> stored;
    {
        const BusyPointer busy;
        // Positions beyond the pages built are dropped: 7 positions over 5 pages fill 5 tabs.
        const size_t tabs = std::min(positions.size(), m_pages.size());
        {
            // Unblocked, removing tabs would move the current one and run the currentChanged
            // handler against the kinds of the previous fill.
            const QSignalBlocker block(TabStrip1);
            while (TabStrip1->count() > 0)
                TabStrip1->removeTab(0);
        }
        const RankedTabs ranked = rankingTabsOf(
            profile(), tallies, kill, std::vector<int>(positions.begin(), positions.begin() + long(tabs)), pickCount);
        // Entries past the tabs of this fill stay null, so showPastDraw skips pages left over from
        // a longer one.
        m_kinds.assign(m_pages.size(), nullptr);
        for (size_t i = 0; i < tabs; ++i) {
            const RankingTab& tab = ranked.tabs[i];
            // Set before addTab: the first tab added becomes current at once, and the handler that
            // runs then can ask shownKind for this entry.
            m_kinds[i] = profile().kindOf(tab.position, true);
            TabStrip1->addTab(profile().rankingTabCaptions.value(tab.position - 1));
            m_pages[i]->fill(tab.list, kill);
            if (tab.picks) m_pages[i]->markPassedOver(tab.picks->passedOver);
        }
        if (Text1) Text1->setText(ranked.pickResult);
        // The work table ends holding the last tab's position, as after a refill per tab.
        if (tabs >= 1) stored = refillErrarrLei(formulaDb().db(), ranked.tabs.back().list);
        TabStrip1->setCurrentIndex(0);
        m_stack->setCurrentIndex(0);
        for (size_t i = 0; i < tabs; ++i)
            widenFor(*m_pages[i]);
    }
    followShownPage();
    reportStoreFailure(stored);
}

void frmErrarrLei::activateKind(const VoteTallies& tallies, bool kill, int curPosition) {
    Expected<> stored;
    {
        const BusyPointer busy;
        const RankingList list = positionRankingList(profile(), tallies, curPosition);
        // Exactly one entry, matching the single page, so shownKind reads index 0 without a tab
        // strip.
        m_kinds = {profile().kindOf(curPosition, true)};
        stored = refillErrarrLei(formulaDb().db(), list);
        page(1)->fill(list, kill);
        widenFor(*page(1));
    }
    followShownPage();
    reportStoreFailure(stored);
}

void frmErrarrLei::showPastDraw(const History& history, int draw) {
    // Bounded by both vectors, since m_kinds is empty until the first fill.
    for (size_t i = 0; i < m_pages.size() && i < m_kinds.size(); ++i)
        if (m_kinds[i]) m_pages[i]->showPastDraw(zoneDrawOf(history, m_kinds[i], draw));
}

ErrarrPage* frmErrarrLei::shownPage() const {
    if (!TabStrip1) return page(1);
    // With no tab the index is -1 and k is 0, which must not reach page(), whose at() would throw.
    const int k = TabStrip1->currentIndex() + 1;
    return k < 1 ? nullptr : page(k);
}

const KindSpec* frmErrarrLei::shownKind() const {
    const int i = TabStrip1 ? TabStrip1->currentIndex() : 0;
    return i >= 0 && i < int(m_kinds.size()) ? m_kinds[size_t(i)] : nullptr;
}
