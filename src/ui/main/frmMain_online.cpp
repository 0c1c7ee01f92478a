// The online updates of the main window, of the history and of the
// formulas, and the documentation buttons' check of an address. Pages load
// on a thread of their own while the window repaints under the busy pointer;
// user input is held back meanwhile, so that nothing changes the history or
// the formulas under a running update and no second update starts. Kosmar's
// choice of official game stays within reach, to say that it waits for the
// update's end. The history update reads one page a year, each within the
// time limit: a progress window names the year it reads and can stop it
// before the next page. The questions and messages before and after the work
// leave the main window's close box live: a close request that comes just
// after a stop is not swallowed by the message that follows.
#include "ui/main/frmMain.h"

#include "platform/widgets/busyPointer.h"

#include "evaluation/formulaUpdate.h"
#include "history/onlineUpdate.h"
#include "platform/pageLoader.h"
#include "platform/settings.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/flexGrid.h"
#include "platform/widgets/wholeText.h"
#include "platform/widgets/windowHold.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>

#include <atomic>
#include <utility>
#include <vector>

namespace {

// The progress of an online update. 停止, the close box and Esc all ask the
// update to stop; the window then stays, saying so, until the update has
// ended, so that the user sees the request was taken. `steps` 0 shows work
// of unknown length.
class WorkProgress : public QProgressDialog {
public:
    WorkProgress(const QString& title, const QString& label, int steps, std::function<void()> askStop,
                 QWidget* parent)
        : QProgressDialog(label, QStringLiteral("停止"), 0, steps, parent), m_askStop(std::move(askStop)) {
        setWindowTitle(title);
        // By default a cancel hides and resets the window at once (a
        // connection Qt makes by name, so undone by name).
        disconnect(this, SIGNAL(canceled()), this, SLOT(cancel()));
        connect(this, &QProgressDialog::canceled, this, [this] { m_askStop(); });
        setMinimumDuration(0);
        setValue(0);
        setMinimumWidth(std::max(sizeHint().width(), widthForTitle(*this)));
    }
    // Shows that the update is stopping.
    void showStopping() {
        m_stopping = true;
        setLabelText(QStringLiteral("正在停止……"));
        if (auto* stop = findChild<QPushButton*>()) stop->setEnabled(false);
    }
    // Says what the update does at `step`, unless it is stopping.
    void showStep(const QString& label, int step) {
        if (m_stopping) return;
        setLabelText(label);
        setValue(step);
    }
    void reject() override { m_askStop(); }

protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        m_askStop();
    }

private:
    std::function<void()> m_askStop;
    bool m_stopping = false;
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

void frmMain::runBusy(const QString& what, const std::function<void(const std::atomic<bool>& stop)>& job,
                      const std::function<bool(const QObject*)>& reachable, const DoneNote& doneNote) {
    const BusyPointer busy;
    // The close question and any other asked while the job runs are modal:
    // the hold lets only them take input.
    const dlg::LiveCloseBox modal(nullptr);
    m_busyWhat = what;
    // The main window's close box asks whether to stop the job and close.
    const InputHold hold(
        reachable, [this, &reachable](const QObject* o) { return o == this || (reachable && reachable(o)); });
    m_stopAsked = false;
    m_closeWhenDone = false;
    m_busyOffThread = true;
    m_busyDone.reset();
    const int run = ++m_busyRun;
    web::runOffThread([&] {
        job(m_stopAsked);
        // Told before the thread's end, which ends the wait for it: a
        // question open now is reworded before runOffThread returns.
        QMetaObject::invokeMethod(
            this, [this, run, said = doneNote ? doneNote() : QString()] { busyEnded(run, said); },
            Qt::QueuedConnection);
    });
    m_busyOffThread = false;
}

void frmMain::askToStopBusy() {
    m_stopAsked = true;
    if (auto* progress = findChild<WorkProgress*>()) progress->showStopping();
}

void frmMain::runWithProgress(QProgressDialog& progress, const QString& what,
                              const std::function<void(const std::atomic<bool>& stop)>& job,
                              const DoneNote& doneNote) {
    const bool wasActive = isActiveWindow();
    progress.show();
    const auto inProgress = [&progress](const QObject* o) {
        for (; o; o = o->parent())
            if (o == &progress) return true;
        return false;
    };
    if (!m_profile.subGames.empty()) {
        // The game choice stays within reach, to say that it waits.
        const SetupMenuHold menuHold(m_commands.mnuSetup);
        const QObject* setupButton = m_commands.Command9;
        runBusy(
            what, job,
            [this, setupButton, inProgress](const QObject* o) {
                if (o == setupButton || inProgress(o)) return true;
                for (; o; o = o->parent())
                    if (o == m_commands.mnuSetup) return true;
                return false;
            },
            doneNote);
    } else {
        runBusy(what, job, inProgress, doneNote);
    }
    progress.hide();
    // The user goes on in the window the update started from.
    if (wasActive && !isActiveWindow()) activateWindow();
}

void frmMain::runStoppable(const QString& what, const QString& label,
                           const std::function<void(const std::atomic<bool>& stop)>& job, QWidget* over,
                           const DoneNote& doneNote) {
    WorkProgress progress(what, label, 0, [this] { askToStopBusy(); }, over ? over : this);
    runWithProgress(progress, what, job, doneNote);
}

void frmMain::runCounted(
    const QString& what, const QString& label,
    const std::function<void(const std::atomic<bool>& stop, const StepsDone& steps)>& job,
    const DoneNote& doneNote) {
    WorkProgress progress(what, label, 1, [this] { askToStopBusy(); }, this);
    // The bar moves by whole hundredths: the job's thread posts no more
    // than a hundred steps to the window's.
    std::atomic<int> shown = -1;
    const StepsDone steps = [&progress, &shown, label](int done, int total) {
        const int hundredths = total > 0 ? int(qint64(done) * 100 / total) : 0;
        if (shown.exchange(hundredths) == hundredths) return;
        QMetaObject::invokeMethod(
            &progress,
            [&progress, label, hundredths] {
                progress.setMaximum(100);
                progress.showStep(label, hundredths);
            },
            Qt::QueuedConnection);
    };
    runWithProgress(
        progress, what, [&](const std::atomic<bool>& stop) { job(stop, steps); }, doneNote);
}

bool frmMain::closeWhileBusy() {
    if (m_closeWhenDone) return true;
    dlg::OpenMessage question;
    m_closeQuestion = &question;
    const QString asked = m_busyDone ? closeAfterWorkQuestion()
                                     : QStringLiteral("%1正在进行，是否停止并关闭程序？").arg(m_busyWhat);
    const dlg::Answer answer =
        question.ask(asked, dlg::Buttons::YesNo, dlg::Icon::Question, QString(), dlg::Answer::No);
    m_closeQuestion = nullptr;
    if (answer != dlg::Answer::Yes) return false;
    // A job that has ended has nothing to stop: its command must not take
    // it for stopped.
    if (!m_busyDone) askToStopBusy();
    m_closeWhenDone = true;
    return true;
}

void frmMain::busyEnded(int run, const QString& said) {
    if (run != m_busyRun || !m_busyOffThread) return;
    m_busyDone = said;
    // 否 stays the default: the question now asks only whether to close.
    if (m_closeQuestion) m_closeQuestion->reword(closeAfterWorkQuestion(), dlg::Answer::No);
}

QString frmMain::closeAfterWorkQuestion() const {
    const QString done =
        m_busyDone && !m_busyDone->isEmpty() ? *m_busyDone : QStringLiteral("%1已完成。").arg(m_busyWhat);
    return done + QStringLiteral("是否关闭程序？");
}

bool frmMain::closingAfterBusy() {
    if (!m_closeWhenDone) return false;
    m_closeWhenDone = false;
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    return true;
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

std::optional<QString> frmMain::offerNewAddress(const QString& message, const QString& title,
                                                const QString& key, const QString& prompt) {
    SettingsStore& store = m_session->store();
    const QString address = store.text(kIniSetting, key, QString()).trimmed();
    if (dlg::MsgBox(message + QStringLiteral("\n\n网址 %1 可能有误，是否修改网址？").arg(address),
                    dlg::Buttons::YesNo, dlg::Icon::Exclamation, title) != dlg::Answer::Yes)
        return std::nullopt;
    const std::optional<QString> typed = dlg::InputBox(prompt, title, address);
    if (!typed || typed->trimmed().isEmpty() || typed->trimmed() == address) return std::nullopt;
    if (!web::isWebAddress(typed->trimmed())) {
        dlg::MsgBox(
            QStringLiteral("网址必须以 http:// 或 https:// 开头：%1，网址没有修改。").arg(typed->trimmed()),
            dlg::Buttons::OK, dlg::Icon::Exclamation, title);
        return std::nullopt;
    }
    store.setText(kIniSetting, key, typed->trimmed());
    return typed->trimmed();
}

FetchedHistory frmMain::fetchYears(const OnlineSource& source, const UpdatePlan& plan, const QString& site) {
    WorkProgress progress(
        onlineUpdateTitle(), onlineUpdateProgress(plan.startYear),
        std::max(plan.currentYear - plan.startYear + 1, 1), [this] { askToStopBusy(); }, this);
    const YearStart yearStart = [&progress, startYear = plan.startYear](int year) {
        QMetaObject::invokeMethod(
            &progress,
            [&progress, year, startYear] { progress.showStep(onlineUpdateProgress(year), year - startYear); },
            Qt::QueuedConnection);
    };
    FetchedHistory fetched;
    const std::chrono::milliseconds limit = m_pageTimeLimit;
    runWithProgress(
        progress, onlineUpdateTitle(),
        [&](const std::atomic<bool>& stop) {
            fetched = fetchNewDraws(
                m_profile, source, plan, site,
                [limit, &stop](const QString& url) { return web::fetch(url, limit, &stop); }, yearStart,
                web::readBounds(limit, &stop));
        },
        [&fetched] { return onlineUpdateRead(fetched); });
    return fetched;
}

void frmMain::onlineHistoryUpdate() {
    const std::optional<OnlineSource>& source = m_profile.procedures.online;
    if (m_busyOffThread || !source) return;
    const dlg::LiveCloseBox live(this);
    const int year = m_onlineYear > 0 ? m_onlineYear : QDate::currentDate().year();
    // Planned before the question, which says what the purge would delete.
    // The official game is the served one: no other is chosen until the
    // update ends.
    OldDraws oldDraws = OldDraws::Purge;
    const auto planned = [&] {
        return planUpdate(m_session->formulaDb().db(), m_profile, *source, m_session->settings().updateYears,
                          year, m_session->settings().lotteryKind, oldDraws);
    };
    Expected<UpdatePlan> plan = planned();
    if (plan && plan->deletesOldDraws()) {
        // Enter keeps the old draws: one keystroke must not lose them.
        const dlg::Answer kept =
            dlg::MsgBox(onlineUpdateQuestion(*plan), dlg::Buttons::YesNoCancel, dlg::Icon::Question,
                        onlineUpdateTitle(), dlg::Answer::Yes, onlineUpdateKeepChoices());
        if (kept != dlg::Answer::Yes && kept != dlg::Answer::No) return;
        if (kept == dlg::Answer::Yes) {
            oldDraws = OldDraws::Keep;
            plan = planned();
        }
    } else if (dlg::MsgBox(onlineUpdateQuestion(), dlg::Buttons::OKCancel, dlg::Icon::Question,
                           onlineUpdateTitle()) != dlg::Answer::OK) {
        return;
    }
    std::optional<QString> site = webAddress(kResultsAddressKey, resultsAddressPrompt());
    // A mended address is tried at once, from where the failed update stopped.
    for (; site; plan = planned()) {
        UpdateOutcome outcome;
        bool unreachable = false;
        {
            const BusyPointer busy;
            if (plan) {
                const FetchedHistory fetched = fetchYears(*source, *plan, *site);
                outcome = storeNewDraws(m_session->formulaDb().db(), m_profile, *plan, fetched);
                unreachable = fetched.addressMayBeAtFault();
            } else {
                outcome.message = QStringLiteral("无法读取历史记录，没有更新：%1").arg(plan.error());
            }
            // What was read is stored; a program that is closing shows none of it.
            if (closingAfterBusy()) return;
            reloadHistoryGrid();
        }
        if (outcome.addedCount + outcome.removedCount > 0) followNewestDraw();
        if (unreachable) {
            site = offerNewAddress(onlineUpdateClosing(outcome), onlineUpdateTitle(), kResultsAddressKey,
                                   resultsAddressPrompt());
            continue;
        }
        dlg::MsgBox(onlineUpdateClosing(outcome), dlg::Buttons::OK,
                    outcome.message.isEmpty() ? dlg::Icon::Information : dlg::Icon::Exclamation,
                    onlineUpdateTitle());
        return;
    }
}

void frmMain::onlineFormulaUpdate() {
    if (m_busyOffThread || m_profile.procedures.formulaUpdateFile.isEmpty()) return;
    const dlg::LiveCloseBox live(this);
    if (dlg::MsgBox(formulaUpdateQuestion(m_profile), dlg::Buttons::OKCancel, dlg::Icon::Question,
                    formulaUpdateTitle()) != dlg::Answer::OK)
        return;
    // A mended address is tried at once.
    for (std::optional<QString> address = webAddress(kFormulaAddressKey, formulaAddressPrompt()); address;) {
        FormulaUpdateResult r;
        {
            const BusyPointer busy;
            web::FetchResult fetched;
            const std::chrono::milliseconds limit = m_pageTimeLimit;
            const QString url = *address;
            // The library is replaced only after the question: a program
            // closed then keeps its formulas.
            runStoppable(
                formulaUpdateWork(), formulaUpdateProgress(),
                [&](const std::atomic<bool>& stop) { fetched = web::fetch(url, limit, &stop); }, nullptr,
                [&fetched] {
                    return fetched.ok ? QStringLiteral("公式文件已下载，关闭程序则不更新公式。")
                                      : QStringLiteral("公式文件没有下载成功，公式没有改变。");
                });
            if (closingAfterBusy()) return;
            // A stopped update changes nothing, whatever came before the stop.
            if (m_stopAsked) {
                dlg::MsgBox(formulaUpdateStopped(), dlg::Buttons::OK, dlg::Icon::Information,
                            formulaUpdateTitle());
                return;
            }
            Session& s = *m_session;
            r = updateFormulas(s.formulaDb().db(), m_profile, s.cache(), s.formulaState(), fetched,
                               s.formulaDb().folder(), s.kind().table, s.killMode());
            if (r.replaced) {
                m_formulas.Text2->clear();
                showReadFormulas(r.killMode);
            }
        }
        if (r.addressFailed) {
            address =
                offerNewAddress(r.message, formulaUpdateTitle(), kFormulaAddressKey, formulaAddressPrompt());
            continue;
        }
        if (!r.message.isEmpty())
            dlg::MsgBox(r.message, dlg::Buttons::OK,
                        r.replaced ? dlg::Icon::Information : dlg::Icon::Exclamation, formulaUpdateTitle());
        return;
    }
}
