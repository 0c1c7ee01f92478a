// The ranking window of the vote runs by position: one tab per position from
// the last one (tab 1) up to the chosen one, each with the number grid and the
// count summary of its position; a game that picks takes numbers across the
// tabs, none twice, and shows each tab's first pick under "计算结果". A
// double click (a single one where the game picks) re-sorts that tab's list,
// Command1 exports the tab shown, Command2 opens the detailed list. A game
// that votes by kind gets one view of the current kind, without tabs, whose
// list re-sorts on a single click.
#pragma once

#include "ui/results/errarrWindow.h"

#include <vector>

class History;
class QLineEdit;
class QStackedWidget;
class QTabBar;
class VoteTallies;
struct KindSpec;

class frmErrarrLei : public ErrarrWindow {
    Q_OBJECT
public:
    // A top-level window owned by `owner` with a page for every position.
    frmErrarrLei(const GameProfile& profile, FormulaDb& formulaDb, DetailSource detail, QWidget* owner);

    // Rebuilds tabs 1..curPosition from tally positions 1..curPosition, refills
    // the work table and brings tab 1 to the front; by kind, the one view
    // from position curPosition. A work table that cannot be refilled is
    // reported, and the grids show the tallies all the same.
    void FormActivate(const VoteTallies& tallies, bool kill, int curPosition);
    // One tab per tally position of `positions`, in order, tab i on page i;
    // where the game picks, each tab takes `pickCount` numbers no earlier tab
    // took, and Text1 shows every tab's first pick.
    void FormActivate(const VoteTallies& tallies, bool kill, const std::vector<int>& positions,
                      int pickCount);

    // After a past issue's ranking: under each page shown, the line that sets
    // it against the draw `draw` of `history`, beside chance.
    void showPastDraw(const History& history, int draw);

    // Page of tab k (1..P); by kind, the one view at k = 1.
    ErrarrPage* page(int k) const { return m_pages.at(size_t(k - 1)); }

protected:
    // The page of the tab shown.
    ErrarrPage* shownPage() const override;
    const KindSpec* shownKind() const override;

private:
    void activateKind(const VoteTallies& tallies, bool kill, int curPosition);

    QTabBar* TabStrip1 = nullptr;
    QLineEdit* Text1 = nullptr; // PickResult, where the game picks
    QStackedWidget* m_stack = nullptr;
    std::vector<ErrarrPage*> m_pages;     // Picture1(k) at k - 1
    std::vector<const KindSpec*> m_kinds; // the kind each page ranks, since its last fill
};
