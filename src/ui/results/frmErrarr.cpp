/*
 * Ranks the votes of tally position 0 on a single page and leaves the buttons and the export to
 * the shared base window. Each FormActivate computes the list anew, writes it to the work table
 * and draws it; showPastDraw then adds its line to that same page.
 */
#include "ui/results/frmErrarr.h"

#include "app/formulaDb.h"
#include "model/gameProfile.h"
#include "ui/results/errarrPage.h"
#include "results/ranking.h"
#include "results/voteChance.h"

#include <QVBoxLayout>

frmErrarr::frmErrarr(const GameProfile& profile, FormulaDb& formulaDb, DetailSource detail, QWidget* owner)
    : ErrarrWindow(QStringLiteral("frmErrarr"), 18675, profile, formulaDb, std::move(detail), owner) {
    m_page = new ErrarrPage(QString(), 6, this);
    body()->addWidget(m_page, 1);
    addButtons(Qt::AlignHCenter);
}

void frmErrarr::FormActivate(const VoteTallies& tallies, bool kill, const NumberRange& range,
                             const KindSpec* kind) {
    m_kind = kind;
    const RankingList list = rankingListOf(range, tallies, 0);
    // The work table is kept for its readers; this window works on its own list.
    const Expected<> stored = refillErrarrLei(formulaDb().db(), list);
    m_page->fill(list, kill);
    widenFor(*m_page);
    followShownPage();
    // Reported last, so the grids already show the tallies when a message opens.
    reportStoreFailure(stored);
}

void frmErrarr::showPastDraw(const History& history, int draw, const KindSpec* kind) {
    m_page->showPastDraw(zoneDrawOf(history, kind, draw));
}
