/*
 * Fills a window with one PastList, a ranking built from the held votes for one position and play,
 * and exports that same list to a workbook. The constructor builds the controls, picks the
 * starting position and play and calls buildList(), which replaces m_list; the grid, the chance
 * line and both exports then read from it. Choosing another position or play changes nothing on
 * show until rebuild() runs. An export therefore matches the list in the grid, not radio buttons
 * changed since.
 */
#include "ui/history/frmLslb.h"

#include "model/gameProfile.h"
#include "platform/widgets/busyPointer.h"
#include "platform/widgets/controlNames.h"
#include "platform/widgets/escapeKey.h"
#include "platform/widgets/flexGrid.h"
#include "platform/widgets/screenFit.h"
#include "platform/widgets/showWorkbook.h"
#include "platform/widgets/wheelHook.h"
#include "results/pastList.h"
#include "results/voteChance.h"
#include "ui/results/voteCountBox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The list's texts, cell for cell; colours stay in the window. The issue and
// the drawn numbers go as text.
sheet::SheetSource listSheet(std::shared_ptr<const PastList> list) {
    // The lambda holds its own shared pointer, so the cells stay readable for as long as the
    // source lives, even if buildList() has put another list in m_list meanwhile.
    return sheet::SheetSource{list->rows(), list->cols(), [list](int r, int c) {
                                  sheet::SheetCell cell{list->cell(r, c).text};
                                  cell.asText = c <= 1;
                                  return cell;
                              }};
}

} // namespace

frmLslb::frmLslb(const GameProfile& profile, const PastVotes& votes, const QString& folder, int curPosition,
                 bool directPlay, QWidget* owner)
    : QWidget(owner, Qt::Window), m_profile(profile), m_votes(votes), m_folder(folder) {
    setObjectName(QStringLiteral("frmLslb"));
    setWindowTitle(QStringLiteral("历史开奖列表"));
    HookWheel(this);
    closeOnEscape(this);

    MSFlexGrid1 = new FlexGrid(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    registerWheelGrid(MSFlexGrid1);
    connect(MSFlexGrid1, &FlexGrid::cellDoubleClicked, this, [this](int, int) { exportOnDoubleClick(); });

    const PastListForm& form = profile.pastList;
    auto* positions = new QGroupBox(form.frameCaption, this);
    auto* pl = new QHBoxLayout(positions);
    // One slot more than there are positions, so that a button's index is its position number;
    // slot 0 stays null.
    m_positionOptions.assign(size_t(profile.positions) + 1, nullptr);
    for (int j = 1; j <= profile.positions; ++j) {
        auto* b = new QRadioButton(profile.positionNames.value(j - 1) + form.optionSuffix, positions);
        b->setObjectName(arrayName(form.optionName, j));
        // Records the choice and no more: the list is built when Command2 is pressed. The signal
        // is clicked, so the setChecked() further down does not pass through here.
        connect(b, &QRadioButton::clicked, this, [this, j] { m_listPosition = j; });
        pl->addWidget(b);
        m_positionOptions[size_t(j)] = b;
    }
    // Where no play frame is built, both opTDG entries stay null, and buildList() takes that to
    // mean the direct play.
    QGroupBox* plays = nullptr;
    if (profile.hasPlays() && !form.directOnly) {
        plays = new QGroupBox(QStringLiteral("玩法选择"), this);
        auto* yl = new QHBoxLayout(plays);
        for (int i = 0; i < 2; ++i) {
            opTDG[i] = new QRadioButton(profile.playCaptions.value(i), plays);
            opTDG[i]->setObjectName(QStringLiteral("opTDG(%1)").arg(i));
            yl->addWidget(opTDG[i]);
        }
    }
    Command2 = new QPushButton(QStringLiteral("查询该位该类对应号历史排序结果"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    connect(Command2, &QPushButton::clicked, this, &frmLslb::rebuild);
    Command1 = new QPushButton(QStringLiteral("查询结果导出(&O)"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    connect(Command1, &QPushButton::clicked, this, &frmLslb::exportPrint);

    auto* controls = new QHBoxLayout;
    controls->addWidget(positions);
    if (plays) controls->addWidget(plays);
    controls->addWidget(Command2);
    controls->addWidget(Command1);
    controls->addStretch(1);
    lblDuizhao = new QLabel(this);
    lblDuizhao->setObjectName(QStringLiteral("lblDuizhao"));
    lblDuizhao->setWordWrap(true);
    m_count = new VoteCountBox(QStringLiteral("txtGeshu"), this);
    connect(m_count, &VoteCountBox::countChanged, this, &frmLslb::showChanceLine);
    auto* chanceRow = new QHBoxLayout;
    chanceRow->addWidget(lblDuizhao, 1);
    chanceRow->addWidget(m_count);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MSFlexGrid1, 1);
    layout->addLayout(chanceRow);
    layout->addLayout(controls);
    openOnScreen(this, QSize(1000, 640), Opening::ScreenCentre);

    const std::vector<int>& starts = form.startPositions;
    // The game's own table of starting positions comes first: with starts of {1, 3}, a curPosition
    // of 2 reads starts[1] and opens on position 3. An index outside the table falls back to
    // positionOfKind().
    m_listPosition = curPosition >= 1 && curPosition <= int(starts.size())
                         ? starts[size_t(curPosition - 1)]
                         : profile.positionOfKind(curPosition);
    // The play must be checked before buildList(), which reads it from the button.
    if (opTDG[0]) opTDG[directPlay ? 0 : 1]->setChecked(true);
    if (m_listPosition >= 1 && m_listPosition <= profile.positions)
        m_positionOptions[size_t(m_listPosition)]->setChecked(true);
    buildList();
}

frmLslb::~frmLslb() = default;

void frmLslb::buildList() {
    // Button 0 stands for the direct play.
    const bool direct = !opTDG[0] || opTDG[0]->isChecked();
    m_list = std::make_shared<const PastList>(m_votes, m_profile, m_listPosition, direct);
    showPastList(*MSFlexGrid1->gridModel(), m_list);
    // m_list is already replaced here, so a countChanged raised by the new zone would reach
    // showChanceLine() with the new list in place.
    m_count->setZone(m_votes.zoneRange);
    showChanceLine();
}

void frmLslb::showChanceLine() {
    const QString chance = pastListChance(*m_list, m_count->count()).line();
    lblDuizhao->setText(chance);
    // An empty line means there is nothing to compare, so the label and the count box beside it
    // disappear together.
    lblDuizhao->setVisible(!chance.isEmpty());
    m_count->setVisible(!chance.isEmpty());
}

void frmLslb::rebuild() {
    const BusyPointer busy;
    // The grid is hidden while its rows are replaced, so that no half-filled list is painted.
    MSFlexGrid1->hide();
    buildList();
    MSFlexGrid1->show();
}

void frmLslb::exportPrint() {
    // The list goes out as last built, without querying again.
    sheet::exportAndShow(sheet::workbookPath(m_folder, QStringLiteral("Print")), listSheet(m_list));
}

void frmLslb::exportOnDoubleClick() {
    MSFlexGrid1->hide();
    sheet::exportAndShow(sheet::workbookPath(m_folder, QStringLiteral("Jieguo")), listSheet(m_list));
    MSFlexGrid1->show();
}
