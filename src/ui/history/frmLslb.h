// The past-results list window "历史开奖列表": the rankings of the last
// per-issue vote list set against the draws that followed them, for one
// position and play (the zone games: position only), and under it the line
// that sets its most voted numbers beside chance, with the box of how many
// it takes. Command2 builds the list again from the vote list as
// it then stands, for the position and play chosen in the window; Command1
// exports it to "Print.xlsx", a double click on the list to "Jieguo.xlsx".
#pragma once

#include <QWidget>
#include <memory>
#include <vector>

class FlexGrid;
class PastList;
class QLabel;
class QPushButton;
class QRadioButton;
class VoteCountBox;
struct GameProfile;
struct PastVotes;

class frmLslb : public QWidget {
    Q_OBJECT
public:
    // Loads the window: the position the game gives the main window's kind
    // (`curPosition`, an optXing index) and its play, and the list of
    // `votes`, which must outlive the window.
    frmLslb(const GameProfile& profile, const PastVotes& votes, const QString& folder, int curPosition,
            bool directPlay, QWidget* owner);
    ~frmLslb() override;

    // ListPosition: the position the list is built for, 1..P.
    int listPosition() const { return m_listPosition; }

private:
    void buildList();
    void showChanceLine(); // with the count in the box beside it
    void rebuild();        // Command2
    void exportPrint();    // Command1
    void exportOnDoubleClick();

    const GameProfile& m_profile;
    const PastVotes& m_votes;
    QString m_folder;
    int m_listPosition = 1;
    std::shared_ptr<const PastList> m_list;

    FlexGrid* MSFlexGrid1 = nullptr;
    QLabel* lblDuizhao = nullptr;    // under the list: its voted numbers beside chance
    VoteCountBox* m_count = nullptr; // how many of the most voted numbers that line takes
    // Option2 (Option1 in the zone games), 1..P, [0] unused.
    std::vector<QRadioButton*> m_positionOptions;
    QRadioButton* opTDG[2] = {}; // none where the list has no play frame
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
};
