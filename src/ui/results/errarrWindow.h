// What the two ranking windows share: a top-level window titled
// "杀留值排序(鼠标双击列表反向排序)" over a program folder, with Command1,
// which exports the page shown to "ErrarrLei.xlsx", Command2, which opens
// the detailed list of the formulas, and cmdSuoshui, which hands the page
// shown to 投注缩水 where its kind sets a part of a bet.
#pragma once

#include "platform/expected.h"
#include "results/ranking.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class ErrarrPage;
class FormulaDb;
struct KindSpec;
class QPushButton;
class QVBoxLayout;
struct GameProfile;

// The rows of the detailed list at the moment it is asked for.
using DetailSource = std::function<std::vector<QStringList>()>;

class ErrarrWindow : public QWidget {
    Q_OBJECT
public:
    QPushButton* detailButton() const { return Command2; }
    QPushButton* shrinkButton() const { return cmdSuoshui; }

signals:
    // cmdSuoshui: the bets' numbers of the part `kindTable` sets are to
    // follow `list`, ranked in the mode `kill`.
    void shrinkAsked(const QString& kindTable, const RankingList& list, bool kill);

protected:
    // A window named `name`, `widthTwips` wide, owned by `owner` and hooked
    // for the wheel; the subclass adds its pages to body(), then addButtons().
    ErrarrWindow(const QString& name, int widthTwips, const GameProfile& profile, FormulaDb& formulaDb,
                 DetailSource detail, QWidget* owner);

    QVBoxLayout* body() const { return m_body; }
    // Command1 and Command2 in a row under the pages, placed by `alignment`.
    void addButtons(Qt::Alignment alignment);
    // Before the window is first shown: wide enough for `page`'s grids, as
    // far as the screen allows.
    void widenFor(const ErrarrPage& page);
    // Tells the user when a ranking could not be written to its work table
    // (refillErrarrLei); after any busy pointer is gone.
    void reportStoreFailure(const Expected<>& stored);
    // The page Command1 exports; nullptr when none is shown.
    virtual ErrarrPage* shownPage() const = 0;
    // The kind whose votes the page shown ranks; nullptr when unknown.
    virtual const KindSpec* shownKind() const = 0;
    // cmdSuoshui usable while the page shown ranks a kind that sets a part
    // of a bet; after each fill and change of page.
    void followShownPage();

    const GameProfile& profile() const { return m_profile; }
    FormulaDb& formulaDb() const { return m_formulaDb; }

private:
    void exportList();
    void showDetail();
    void shrink();

    const GameProfile& m_profile;
    FormulaDb& m_formulaDb;
    DetailSource m_detail;
    QVBoxLayout* m_body = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* cmdSuoshui = nullptr;
};
