// The ranking window of the single-position vote runs, "杀留值排序(鼠标双击列表
// 反向排序)": the numbers of tally position 0 ranked by their votes, with the
// count summary. A double click re-sorts, Command1 exports the list to
// "ErrarrLei.xlsx", Command2 opens the detailed list of the formulas.
#pragma once

#include "ui/results/errarrWindow.h"

class History;
class VoteTallies;
struct KindSpec;
struct NumberRange;

class frmErrarr : public ErrarrWindow {
    Q_OBJECT
public:
    // A top-level window owned by `owner`, loaded hooked for the wheel.
    frmErrarr(const GameProfile& profile, FormulaDb& formulaDb, DetailSource detail, QWidget* owner);

    // Refills the work table from tally position 0 and redraws both grids.
    // `range`: the numbers of the kind that voted, `kind` (where known)
    // the kind itself.
    void FormActivate(const VoteTallies& tallies, bool kill, const NumberRange& range,
                      const KindSpec* kind = nullptr);
    // After a past issue's ranking of `kind`'s votes: the line that sets it
    // against the draw `draw` of `history`, beside chance.
    void showPastDraw(const History& history, int draw, const KindSpec* kind);

    ErrarrPage* page() const { return m_page; }

protected:
    ErrarrPage* shownPage() const override { return m_page; }
    const KindSpec* shownKind() const override { return m_kind; }

private:
    ErrarrPage* m_page = nullptr;
    const KindSpec* m_kind = nullptr;
};
