/*
 * Frames ranking pages in a window of their own, with a row of buttons that act on whichever page
 * is shown at the moment of the click. The constructor leaves the body layout empty, and
 * addButtons appends its row below what has been added by then. The shrink button depends on the
 * kind shown, so followShownPage has to run again whenever the page or its kind changes.
 */
#include "ui/results/errarrWindow.h"

#include "app/formulaDb.h"
#include "bets/betNumbers.h"
#include "model/gameProfile.h"
#include "platform/widgets/wheelHook.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/escapeKey.h"
#include "platform/widgets/screenFit.h"
#include "platform/widgets/showWorkbook.h"
#include "ui/results/errarrPage.h"
#include "ui/results/frmXxlb.h"
#include "results/ranking.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

ErrarrWindow::ErrarrWindow(const QString& name, int widthTwips, const GameProfile& profile,
                           FormulaDb& formulaDb, DetailSource detail, QWidget* owner)
    : QWidget(owner, Qt::Window), m_profile(profile), m_formulaDb(formulaDb), m_detail(std::move(detail)) {
    setObjectName(name);
    setWindowTitle(QStringLiteral("杀留值排序(鼠标双击列表反向排序)"));
    setFont(QFont(QStringLiteral("宋体"), 10));
    HookWheel(this);
    closeOnEscape(this);
    m_body = new QVBoxLayout(this);
    // Twips become pixels at 15 to the pixel, the ratio at 96 dpi, so the height of 9555 gives
    // 637.
    openOnScreen(this, QSize(widthTwips / 15, 9555 / 15), Opening::OverMainWindow);
}

void ErrarrWindow::addButtons(Qt::Alignment alignment) {
    const QFont buttonFont(QStringLiteral("宋体"), 9);
    Command1 = new QPushButton(QStringLiteral("导出列表(&E)"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFont(buttonFont);
    Command1->setMinimumWidth(1695 / 15);
    Command2 = new QPushButton(QStringLiteral("详细结果列表(&D)"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setFont(buttonFont);
    Command2->setMinimumWidth(1695 / 15);
    cmdSuoshui = new QPushButton(QStringLiteral("缩水(&S)"), this);
    cmdSuoshui->setObjectName(QStringLiteral("cmdSuoshui"));
    cmdSuoshui->setFont(buttonFont);
    auto* row = new QHBoxLayout;
    // Centring puts a stretch at both ends of the row; right alignment puts one only before the
    // buttons, left alignment only after them.
    if (alignment & (Qt::AlignRight | Qt::AlignHCenter)) row->addStretch(1);
    row->addWidget(Command1);
    row->addSpacing(1695 / 15);
    row->addWidget(Command2);
    row->addSpacing(1695 / 30);
    row->addWidget(cmdSuoshui);
    if (alignment & (Qt::AlignLeft | Qt::AlignHCenter)) row->addStretch(1);
    m_body->addLayout(row);
    connect(Command1, &QPushButton::clicked, this, &ErrarrWindow::exportList);
    connect(Command2, &QPushButton::clicked, this, &ErrarrWindow::showDetail);
    connect(cmdSuoshui, &QPushButton::clicked, this, &ErrarrWindow::shrink);
    // Gives the new shrink button its first state and tooltip.
    followShownPage();
}

void ErrarrWindow::followShownPage() {
    // Does nothing until addButtons has made the button, so pages may be switched before then.
    if (!cmdSuoshui) return;
    const KindSpec* kind = shownKind();
    // A negative part means that the kind's table matches no part of the bets. The null test comes
    // first, and the tooltip reads the kind's caption only when this holds.
    const bool usable = kind && shownPage() && partOfKind(m_profile.bets, kind->table) >= 0;
    cmdSuoshui->setEnabled(usable);
    cmdSuoshui->setToolTip(usable ? QStringLiteral("按本排序在投注缩水中设定%1的号码").arg(kind->caption)
                                  : QStringLiteral("本排序的号码不对应投注的某一位或某一区，不能缩水"));
}

void ErrarrWindow::shrink() {
    const KindSpec* kind = shownKind();
    ErrarrPage* page = shownPage();
    if (!kind || !page) return;
    // Passes on the list as it was filled, not the order on screen, so clicking a column does not
    // change what the receiver gets.
    emit shrinkAsked(kind->table, page->list(), page->kill());
}

void ErrarrWindow::reportStoreFailure(const Expected<>& stored) {
    // Success passes silently; a failure is only reported, and the ranking stays on screen.
    if (!stored)
        dlg::MsgBox(QStringLiteral("排序结果未能写入数据库：%1").arg(stored.error()), dlg::Buttons::OK,
                    dlg::Icon::Exclamation, windowTitle());
}

void ErrarrWindow::widenFor(const ErrarrPage& page) {
    // Acts only while the window is hidden, so its size never jumps in front of the user. It only
    // widens, up to the screen's available width: with 718 wanted, a width of 600 becomes 718, or
    // 640 where the screen offers no more.
    if (isVisible()) return;
    const QMargins margins = m_body->contentsMargins();
    const int wanted = page.fullWidth() + margins.left() + margins.right();
    if (wanted > width()) resize(std::min(wanted, availableArea(this).width()), height());
}

void ErrarrWindow::exportList() {
    ErrarrPage* page = shownPage();
    if (!page) return;
    // Taking the export's rows also makes them the page's current order.
    sheet::exportAndShow(sheet::workbookPath(m_formulaDb.folder(), QStringLiteral("ErrarrLei")),
                         rankingSheet(page->exportRows()));
}

void ErrarrWindow::showDetail() {
    // The rows are asked for at each press, and without a source the list opens empty. The dialog
    // lives on the stack, which is enough because exec returns only once it is closed.
    frmXxlb list(m_detail ? m_detail() : std::vector<QStringList>(), m_formulaDb.folder(), this,
                 m_profile.detailColumns);
    list.exec();
}
