/*
 * Sets up a ranking window with a single page and fills it from the vote tallies over a given
 * number range. Each activation builds one ranking, which goes both to the database work table and
 * to the page that draws it.
 */
#include "results/frmErrarr.h"

#include "common/FormulaDb.h"
#include "common/GameProfile.h"
#include "results/frmErrarrPage.h"
#include "results/ranking.h"

frmErrarr::frmErrarr(const GameProfile& profile, FormulaDb& formulaDb, DetailSource detail, QWidget* owner)
    : ErrarrWindow(QStringLiteral("frmErrarr"), 18675, profile, formulaDb, std::move(detail), owner) {
    const ErrarrPageLayout layout{QRect(0, 0, 8895, 8775), QRect(0, 240, 8775, 8535),
                                  QRect(8880, 0, 9735, 8775), QRect(0, 240, 9735, 8535)};
    m_page = new ErrarrPage(layout, QString(), 6, this);
    // Heights are in twips at 15 to the pixel, so 8775 gives 585 pixels.
    m_page->setGeometry(0, 0, width(), 8775 / 15);
    addButtons(8880, 3840, 7080);
}

void frmErrarr::FormActivate(const VoteTallies& tallies, bool kill, const NumberRange& range) {
    const RankingList list = rankingListOf(range, tallies, 0);
    // The work table is kept for its readers; this window works on its own list.
    refillErrarrLei(formulaDb().db(), list, nullptr);
    m_page->fill(list, kill);
}
