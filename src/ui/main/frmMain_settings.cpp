// The main window's settings menu, its evaluation options and the
// documentation buttons. Every choice is stored at once.
#include "ui/main/frmMain.h"

#include "app/settingsMenu.h"
#include "platform/pageLoader.h"
#include "platform/settings.h"
#include "platform/widgets/busyPointer.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/flexGrid.h"
#include "platform/widgets/showWorkbook.h"
#include "ui/history/frmLslb.h"
#include "ui/main/frmShuoming.h"
#include "ui/results/frmErrarr.h"
#include "ui/results/frmErrarrLei.h"
#include "ui/results/frmGsbz.h"
#include "ui/zone/frmXhfw.h"

#include <QAction>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QUrl>

void frmMain::updateSetupChecks() {
    const QHash<QString, bool> checks = setupMenuChecks(m_profile, m_session->settings());
    for (auto it = checks.cbegin(); it != checks.cend(); ++it)
        if (QAction* a = m_commands.setupActions.value(it.key())) a->setChecked(it.value());
}

void frmMain::setupItemTriggered(const QString& name) {
    SettingsStore& store = m_session->store();
    EvalSettings& settings = m_session->settings();
    if (name == QLatin1String("mnuYsXs(0)") || name == QLatin1String("mnuYsXs(1)")) {
        chooseResultRow(store, settings, name.endsWith(QLatin1String("(1)")));
    } else if (name == QLatin1String("mnuBuhan")) {
        toggleExcludeCurrent(store, settings);
    } else if (name == QLatin1String("mnuZqlJq")) {
        toggleWeightedAccuracy(store, settings);
    } else if (name.startsWith(QLatin1String("mnuQs("))) {
        const int choice = name.mid(6, name.size() - 7).toInt();
        if (choice == kIssueRangeChoice && choice < m_profile.lookbackItems) {
            // The dialog's values count from the evaluation after its OK.
            if (!m_frmXhfw) {
                m_frmXhfw = new frmXhfw(m_session->settings(), m_session->store(), this);
                m_frmXhfw->setAttribute(Qt::WA_DeleteOnClose);
            }
            m_frmXhfw->show();
            m_frmXhfw->raise();
            m_frmXhfw->activateWindow();
        }
        const BusyPointer busy;
        m_session->setLookback(choice);
    } else if (name == QLatin1String("mnuSetDay")) {
        runYearsDialog(
            store, settings, m_profile,
            [](const QString& prompt, const QString& title, const QString& proposal) {
                return dlg::InputBox(prompt, title, proposal);
            },
            [](const QString& text, const QString& title) {
                dlg::MsgBox(text, dlg::Buttons::OK, dlg::Icon::Exclamation, title);
            });
    } else if (name == QLatin1String("meuHfmr")) {
        restoreDefaults(store, settings, m_profile);
    } else if (name.startsWith(QLatin1String("mnu3D("))) {
        for (int i = 0; size_t(i) < m_profile.subGames.size(); ++i)
            if (name == lotteryKindItem(i)) chooseGame(i);
    }
    updateSetupChecks();
}

void frmMain::chooseGame(int index) {
    const int served = m_session->servedGame();
    // The game served already: its code is stored again, its database stays.
    if (index == served) {
        chooseLotteryKind(m_session->store(), m_session->settings(), m_profile, index);
        return;
    }
    // A running update reads and writes the served game's database to its end.
    if (m_busyOffThread) {
        dlg::MsgBox(gameSwitchRefused(m_profile, m_busyWhat, index), dlg::Buttons::OK, dlg::Icon::Exclamation,
                    gameChoiceTitle());
        return;
    }
    if (dlg::MsgBox(gameSwitchQuestion(m_profile, served, index), dlg::Buttons::YesNo, dlg::Icon::Question,
                    gameChoiceTitle(), dlg::Answer::No) != dlg::Answer::Yes)
        return;
    Expected<> switched;
    {
        const BusyPointer busy;
        m_history.MSFlexGrid1->hide();
        switched = m_session->switchGame(index);
        m_history.MSFlexGrid1->show();
    }
    if (!switched)
        dlg::MsgBox(gameSwitchFailed(m_profile, served, index, switched.error()), dlg::Buttons::OK,
                    dlg::Icon::Critical, gameChoiceTitle());
}

void frmMain::showGameSwitched() {
    showServedGame();
    // Their rows, votes and steps came from the other game's draws and
    // formulas; the trend windows follow the session themselves.
    for (QWidget* shown : std::initializer_list<QWidget*>{m_frmLslb, m_frmErrarr, m_frmErrarrLei, m_frmGsbz,
                                                          findChild<frmShuoming*>()})
        if (shown) shown->close();
    // The entry row starts over as at start-up; the refresh then proposes
    // the issue after the newest one of this game's history.
    startEntryRowOver();
    m_clickedIdx = 0;
    m_selectedIssue = 0;
}

void frmMain::openDocumentation(const QString& key, const QString& what) {
    const dlg::LiveCloseBox live(this);
    const QString prompt = QStringLiteral("请输入%1的下载地址（http:// 或 https:// 开头）：").arg(what);
    QString address = m_session->store().text(kIniSetting, key, QString()).trimmed();
    if (address.isEmpty()) {
        const auto answer = dlg::InputBox(prompt, what);
        if (!answer || answer->trimmed().isEmpty())
            return;
        address = answer->trimmed();
        const QUrl url(address);
        if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) {
            dlg::MsgBox(QStringLiteral("地址必须以 http:// 或 https:// 开头：") + address, dlg::Buttons::OK,
                        dlg::Icon::Exclamation, QStringLiteral("输入有误"));
            return;
        }
        m_session->store().setText(kIniSetting, key, address);
    }
    // A browser shows a wrong address only on its own error page: the
    // address is tried here first, so that its failure can be mended.
    // A mended address is tried at once.
    for (;;) {
        web::FetchResult reached;
        const std::chrono::milliseconds limit = m_pageTimeLimit;
        runStoppable(QStringLiteral("%1下载").arg(what), QStringLiteral("正在检查%1的下载地址……").arg(what),
                     [&](const std::atomic<bool>& stop) { reached = web::reach(address, limit, &stop); });
        // A stopped check opens nothing and has nothing to tell.
        if (closingAfterBusy() || m_stopAsked) return;
        const QString failed = QStringLiteral("无法下载%1（%2）。").arg(what, reached.error);
        if (!reached.ok && reached.noLibrary) {
            dlg::MsgBox(failed, dlg::Buttons::OK, dlg::Icon::Exclamation, what);
            return;
        }
        if (!reached.ok) {
            const std::optional<QString> mended = offerNewAddress(failed, what, key, prompt);
            if (!mended) return;
            address = *mended;
            continue;
        }
        if (!sheet::openDocument(QUrl(address)))
            dlg::MsgBox(QStringLiteral("无法打开浏览器，请手工打开以下地址：\n") + address, dlg::Buttons::OK,
                        dlg::Icon::Information, what);
        return;
    }
}
