// The online updates of the main window, of the history and of the
// formulas. Pages load on a thread of their own while the window repaints
// under the busy pointer; user input is held back meanwhile, so that nothing
// changes the history or the formulas under a running update and no second
// update starts. Kosmar's choice of official game changes neither, so it
// stays within reach; it serves the next update. The history update reads
// one page a year, each within the time limit: a progress window names the
// year it reads and can stop it before the next page.
#include "ui/main/frmMain.h"

#include "platform/widgets/busyPointer.h"

#include "evaluation/formulaUpdate.h"
#include "history/onlineUpdate.h"
#include "platform/pageLoader.h"
#include "platform/settings.h"
#include "platform/widgets/flexGrid.h"
#include "platform/widgets/dialogs.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QPushButton>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QLineEdit>
#include <QProgressDialog>

#include <atomic>
#include <utility>
#include <vector>

namespace {

// Swallows the user's input while it lives, except for the widgets that
// `reachable` accepts. Input reaches a widget through its window first, so
// with exceptions the window's share passes and the widget decides.
class InputHold : public QObject {
public:
    explicit InputHold(std::function<bool(const QObject*)> reachable) : m_reachable(std::move(reachable)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~InputHold() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (m_reachable && watched->isWindowType()) return false;
            [[fallthrough]];
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
            return !(m_reachable && m_reachable(watched));
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::Drop:
        case QEvent::Close:
            return true;
        default:
            return false;
        }
    }

private:
    std::function<bool(const QObject*)> m_reachable;
};

// Disables every item of the settings menu but the game choice while it
// lives, and gives each item back its state.
class SetupMenuHold {
public:
    explicit SetupMenuHold(QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || (a->menu() && a->menu()->objectName() == QLatin1String("mnuCaizhong")))
                continue;
            m_held.emplace_back(a, a->isEnabled());
            a->setEnabled(false);
        }
    }
    ~SetupMenuHold() {
        for (const auto& [action, enabled] : m_held)
            if (action) action->setEnabled(enabled);
    }
    SetupMenuHold(const SetupMenuHold&) = delete;
    SetupMenuHold& operator=(const SetupMenuHold&) = delete;

private:
    std::vector<std::pair<QPointer<QAction>, bool>> m_held;
};

} // namespace

void frmMain::setOnlineClock(int currentYear, std::chrono::milliseconds pageTimeLimit) {
    m_onlineYear = currentYear;
    m_pageTimeLimit = pageTimeLimit;
}

void frmMain::runBusy(const std::function<void()>& job,
                      const std::function<bool(const QObject*)>& reachable) {
    const BusyPointer busy;
    const InputHold hold(reachable);
    m_busyOffThread = true;
    web::runOffThread(job);
    m_busyOffThread = false;
}

std::optional<QString> frmMain::webAddress(const QString& key, const QString& prompt) {
    QString address = m_session->store().text(kIniSetting, key, QString()).trimmed();
    const bool asked = address.isEmpty();
    if (asked) {
        const std::optional<QString> typed = dlg::InputBox(prompt, onlineUpdateTitle());
        if (!typed || typed->trimmed().isEmpty()) return std::nullopt;
        address = typed->trimmed();
    }
    if (!web::isWebAddress(address)) {
        dlg::MsgBox(QStringLiteral("网址必须以 http:// 或 https:// 开头：%1").arg(address), dlg::Buttons::OK,
                    dlg::Icon::Exclamation, onlineUpdateTitle());
        return std::nullopt;
    }
    if (asked) m_session->store().setText(kIniSetting, key, address);
    return address;
}

void frmMain::offerNewAddress(const QString& message, const QString& title, const QString& key,
                              const QString& prompt) {
    SettingsStore& store = m_session->store();
    const QString address = store.text(kIniSetting, key, QString()).trimmed();
    if (dlg::MsgBox(message + QStringLiteral("\n\n网址 %1 可能有误，是否修改网址？").arg(address),
                    dlg::Buttons::YesNo, dlg::Icon::Exclamation, title) != dlg::Answer::Yes)
        return;
    const std::optional<QString> typed = dlg::InputBox(prompt, title, address);
    if (!typed || typed->trimmed().isEmpty() || typed->trimmed() == address) return;
    if (!web::isWebAddress(typed->trimmed())) {
        dlg::MsgBox(QStringLiteral("网址必须以 http:// 或 https:// 开头：%1，网址没有修改。").arg(typed->trimmed()),
                    dlg::Buttons::OK, dlg::Icon::Exclamation, title);
        return;
    }
    store.setText(kIniSetting, key, typed->trimmed());
}

FetchedHistory frmMain::fetchYears(const OnlineSource& source, const UpdatePlan& plan, const QString& site) {
    const bool wasActive = isActiveWindow();
    QProgressDialog progress(onlineUpdateProgress(plan.startYear), QStringLiteral("停止"), 0,
                             std::max(plan.currentYear - plan.startYear + 1, 1), this);
    progress.setWindowTitle(onlineUpdateTitle());
    // The update holds every close request while it runs: "停止" is the way out.
    progress.setWindowFlags((progress.windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                            ~Qt::WindowCloseButtonHint);
    progress.setMinimumDuration(0);
    progress.setValue(0);
    progress.show();
    // Set on the window's thread, read on the fetching one.
    std::atomic<bool> stop = false;
    connect(&progress, &QProgressDialog::canceled, &progress, [&stop] { stop = true; });
    const YearStart yearStart = [&progress, &stop, startYear = plan.startYear](int year) {
        QMetaObject::invokeMethod(
            &progress,
            [&progress, year, startYear] {
                if (progress.wasCanceled()) return;
                progress.setLabelText(onlineUpdateProgress(year));
                progress.setValue(year - startYear);
            },
            Qt::QueuedConnection);
        return !stop;
    };
    FetchedHistory fetched;
    const std::chrono::milliseconds limit = m_pageTimeLimit;
    const auto fetch = [&] {
        fetched = fetchNewDraws(
            m_profile, source, plan, site, [limit](const QString& url) { return web::fetch(url, limit); },
            yearStart);
    };
    const auto inProgress = [&progress](const QObject* o) {
        for (; o; o = o->parent())
            if (o == &progress) return true;
        return false;
    };
    if (!m_profile.subGames.empty()) {
        // The game choice changes no history, so it stays within reach.
        const SetupMenuHold menuHold(m_commands.mnuSetup);
        const QObject* setupButton = m_commands.Command9;
        runBusy(fetch, [this, setupButton, inProgress](const QObject* o) {
            if (o == setupButton || inProgress(o)) return true;
            for (; o; o = o->parent())
                if (o == m_commands.mnuSetup) return true;
            return false;
        });
    } else {
        runBusy(fetch, inProgress);
    }
    progress.hide();
    // The user goes on in the window the update started from.
    if (wasActive && !isActiveWindow()) activateWindow();
    return fetched;
}

void frmMain::onlineHistoryUpdate() {
    const std::optional<OnlineSource>& source = m_profile.procedures.online;
    if (m_busyOffThread || !source) return;
    const int year = m_onlineYear > 0 ? m_onlineYear : QDate::currentDate().year();
    // Planned before the question, which says what the purge will delete.
    // The official game is read here, once: a choice made while pages load
    // serves the next update.
    const Expected<UpdatePlan> plan =
        planUpdate(m_session->formulaDb().db(), m_profile, *source, m_session->settings().updateYears, year,
                   m_session->settings().lotteryKind);
    if (dlg::MsgBox(plan ? onlineUpdateQuestion(*plan) : onlineUpdateQuestion(), dlg::Buttons::OKCancel,
                    dlg::Icon::Question, onlineUpdateTitle()) != dlg::Answer::OK)
        return;
    const std::optional<QString> site = webAddress(kResultsAddressKey, resultsAddressPrompt());
    if (!site) return;
    UpdateOutcome outcome;
    bool unreachable = false;
    {
        const BusyPointer busy;
        if (plan) {
            const FetchedHistory fetched = fetchYears(*source, *plan, *site);
            outcome = storeNewDraws(m_session->formulaDb().db(), m_profile, *plan, fetched);
            unreachable = fetched.failedYear != 0;
        } else {
            outcome.message = QStringLiteral("无法读取历史记录，没有更新：%1").arg(plan.error());
        }
        m_history.MSFlexGrid1->hide();
        m_session->refreshHistory();
        m_history.MSFlexGrid1->show();
    }
    if (outcome.addedCount + outcome.removedCount > 0) followNewestDraw();
    if (unreachable) {
        offerNewAddress(onlineUpdateClosing(outcome), onlineUpdateTitle(), kResultsAddressKey,
                        resultsAddressPrompt());
        return;
    }
    dlg::MsgBox(onlineUpdateClosing(outcome), dlg::Buttons::OK,
                outcome.message.isEmpty() ? dlg::Icon::Information : dlg::Icon::Exclamation,
                onlineUpdateTitle());
}

void frmMain::onlineFormulaUpdate() {
    if (m_busyOffThread || m_profile.procedures.formulaUpdateFile.isEmpty()) return;
    if (dlg::MsgBox(formulaUpdateQuestion(m_profile), dlg::Buttons::OKCancel, dlg::Icon::Question,
                    formulaUpdateTitle()) != dlg::Answer::OK)
        return;
    const std::optional<QString> address = webAddress(kFormulaAddressKey, formulaAddressPrompt());
    if (!address) return;
    FormulaUpdateResult r;
    {
        const BusyPointer busy;
        web::FetchResult fetched;
        const std::chrono::milliseconds limit = m_pageTimeLimit;
        const QString url = *address;
        runBusy([&] { fetched = web::fetch(url, limit); });
        Session& s = *m_session;
        r = updateFormulas(s.formulaDb().db(), m_profile, s.cache(), s.formulaState(), fetched,
                           s.formulaDb().folder(), s.kind().table, s.killMode());
        if (r.replaced) {
            m_formulas.Text2->clear();
            showReadFormulas(r.killMode);
        }
    }
    if (r.addressFailed)
        offerNewAddress(r.message, formulaUpdateTitle(), kFormulaAddressKey, formulaAddressPrompt());
    else if (!r.message.isEmpty())
        dlg::MsgBox(r.message, dlg::Buttons::OK, r.replaced ? dlg::Icon::Information : dlg::Icon::Exclamation,
                    formulaUpdateTitle());
}
