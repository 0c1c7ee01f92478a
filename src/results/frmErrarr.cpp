#include "results/frmErrarr.h"

#include "common/FormulaDb.h"
#include "common/GameProfile.h"
#include "platform/widgets/WheelHook.h"
#include "platform/widgets/showWorkbook.h"
#include "results/frmErrarrPage.h"
#include "results/frmXxlb.h"
#include "results/ranking.h"

#include <QPushButton>

frmErrarr::frmErrarr(const GameProfile& profile, FormulaDb& formulaDb, DetailSource detail, QWidget* owner)
    : QWidget(owner, Qt::Window), m_profile(profile), m_formulaDb(formulaDb), m_detail(std::move(detail)) {
    setObjectName(QStringLiteral("frmErrarr"));
    setWindowTitle(QStringLiteral("杀留值排序(鼠标双击列表反向排序)"));
    setFont(QFont(QStringLiteral("宋体"), 10));
    HookWheel(this);
    resize(18675 / 15, 9555 / 15);
    const ErrarrPageLayout layout{QRect(0, 0, 8895, 8775), QRect(0, 240, 8775, 8535),
                                  QRect(8880, 0, 9735, 8775), QRect(0, 240, 9735, 8535)};
    m_page = new ErrarrPage(layout, QString(), 6, this);
    m_page->setGeometry(0, 0, width(), 8775 / 15);
    const QFont buttonFont(QStringLiteral("宋体"), 9);
    Command1 = new QPushButton(QStringLiteral("导出列表(&E)"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFont(buttonFont);
    Command1->setGeometry(3840 / 15, 8880 / 15, 1695 / 15, 495 / 15);
    Command2 = new QPushButton(QStringLiteral("详细结果列表(&D)"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setFont(buttonFont);
    Command2->setGeometry(7080 / 15, 8880 / 15, 1695 / 15, 495 / 15);
    connect(Command1, &QPushButton::clicked, this, &frmErrarr::exportList);
    connect(Command2, &QPushButton::clicked, this, &frmErrarr::showDetail);
}

void frmErrarr::FormActivate(const VoteTallies& tallies, bool kill) {
    const RankingList list = rankingListOf(m_profile, tallies, 0);
    // The work table is kept for its readers; this window works on its own list.
    refillErrarrLei(m_formulaDb.db(), list, nullptr);
    m_page->fill(list, kill);
}

void frmErrarr::exportList() {
    sheet::exportAndShow(sheet::workbookPath(m_formulaDb.folder(), QStringLiteral("ErrarrLei")),
                         rankingSheet(m_page->exportRows()));
}

void frmErrarr::showDetail() {
    frmXxlb list(m_detail ? m_detail() : std::vector<QStringList>(), m_formulaDb.folder(), this);
    list.exec();
}
