// The real dialogs, or the responder a test installed. The title a prompt
// carries is the one shown: the application name when none was given.
#include "platform/widgets/dialogs.h"

#include "platform/widgets/qtTranslations.h"
#include "platform/widgets/screenFit.h"
#include "platform/widgets/windowHold.h"
#include "platform/widgets/wholeText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <vector>

namespace dlg {

namespace {

Responder& responder() {
    static Responder current;
    return current;
}

// The program's caption, not the name its settings are kept under.
QString titleOrDefault(const QString& title) {
    return title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
}

QMessageBox::StandardButtons standardButtons(Buttons buttons) {
    switch (buttons) {
    case Buttons::OK:
        return QMessageBox::Ok;
    case Buttons::OKCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// The answers of `buttons`, in the order they are named.
std::vector<Answer> answersOf(Buttons buttons) {
    switch (buttons) {
    case Buttons::OK:
        return {Answer::OK};
    case Buttons::OKCancel:
        return {Answer::OK, Answer::Cancel};
    case Buttons::YesNo:
        return {Answer::Yes, Answer::No};
    case Buttons::YesNoCancel:
        return {Answer::Yes, Answer::No, Answer::Cancel};
    case Buttons::RetryCancel:
        return {Answer::Retry, Answer::Cancel};
    }
    return {Answer::OK};
}

QMessageBox::StandardButton standardButton(Answer answer) {
    switch (answer) {
    case Answer::OK:
        return QMessageBox::Ok;
    case Answer::Cancel:
        return QMessageBox::Cancel;
    case Answer::Yes:
        return QMessageBox::Yes;
    case Answer::No:
        return QMessageBox::No;
    case Answer::Retry:
        return QMessageBox::Retry;
    }
    return QMessageBox::Ok;
}

// The normal pointer for the life of a prompt, over whatever busy pointer a
// command has up: the user is being waited for, not the program.
class NormalPointer {
public:
    NormalPointer() : m_overridden(QGuiApplication::overrideCursor() != nullptr) {
        if (m_overridden) QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~NormalPointer() {
        if (m_overridden) QGuiApplication::restoreOverrideCursor();
    }
    NormalPointer(const NormalPointer&) = delete;
    NormalPointer& operator=(const NormalPointer&) = delete;

private:
    bool m_overridden;
};

QMessageBox::Icon messageIcon(Icon icon) {
    switch (icon) {
    case Icon::None:
        return QMessageBox::NoIcon;
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// The columns of the file dialog's detail view.
enum FileColumn { NameColumn = 0, SizeColumn = 1, TypeColumn = 2, DateColumn = 3 };

// The file dialog's sizes and dates in the default locale: the file system
// model writes them in the desktop's, which need not be the programs'.
class LocaleFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files ||
            (index.column() != SizeColumn && index.column() != DateColumn))
            return QIdentityProxyModel::data(index, role);
        const QFileInfo info = files->fileInfo(mapToSource(index));
        const QLocale locale;
        if (index.column() == DateColumn) return locale.toString(info.lastModified(), QLocale::ShortFormat);
        return info.isDir() ? QString() : chineseDataSize(info.size());
    }
};

Answer answerFor(int button) {
    switch (button) {
    case QMessageBox::Ok:
        return Answer::OK;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Retry:
        return Answer::Retry;
    default:
        return Answer::Cancel;
    }
}

// The window whose close box the boxes shown leave live; null for none.
QPointer<QWidget>& liveCloseBox() {
    static QPointer<QWidget> window;
    return window;
}

// Ends `box` as Esc would, once `window` has closed (hidden, not by the
// window system's minimising).
class GoesWithWindow : public QObject {
public:
    GoesWithWindow(QWidget& window, QDialog& box) : m_window(&window), m_box(&box) {
        window.installEventFilter(this);
    }
    ~GoesWithWindow() override {
        if (m_window) m_window->removeEventFilter(this);
    }
    GoesWithWindow(const GoesWithWindow&) = delete;
    GoesWithWindow& operator=(const GoesWithWindow&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Hide && !event->spontaneous() && m_box)
            m_box->reject();
        return false;
    }

private:
    QPointer<QWidget> m_window;
    QPointer<QDialog> m_box;
};

// Runs `box` as exec() does, or, with a live close box, held by the other
// windows without swallowing that window's close requests.
void runBox(QDialog& box) {
    QWidget* live = liveCloseBox();
    if (!live || !live->isVisible()) {
        box.exec();
        return;
    }
    const GoesWithWindow goes(*live, box);
    execHoldingOthers(box);
}

// The answer of a box that was closed without a button: Esc's.
Answer escapeAnswer(Buttons buttons) {
    switch (buttons) {
    case Buttons::OK:
        return Answer::OK;
    case Buttons::YesNo:
        return Answer::No;
    case Buttons::OKCancel:
    case Buttons::YesNoCancel:
    case Buttons::RetryCancel:
        return Answer::Cancel;
    }
    return Answer::Cancel;
}

// The gap between a message and the progress window it keeps clear of.
constexpr int kClearGap = 8;
// How often, and how many times, a message looks whether it was put back
// over the progress window.
constexpr int kClearWatchMs = 50;
constexpr int kClearWatchTicks = 20;

// A message asked while work shows its progress (whether to stop it, say)
// opens below the progress window, or above it where the screen has no room
// below, rather than centred over it: both can then be read.
void keepClearOfProgress(QMessageBox& box) {
    const QWidget* progress = nullptr;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<const QProgressDialog*>(w) && w->isVisible()) progress = w;
    if (!progress) return;
    box.ensurePolished();
    if (box.layout()) box.layout()->activate();
    const QMargins frame = expectedFrame(&box);
    const QSize size = box.sizeHint();
    const QRect area = availableArea(progress);
    const QRect busy = progress->frameGeometry();
    const QWidget* over = box.parentWidget() ? box.parentWidget()->window() : progress;
    QRect outer(QPoint(), size.grownBy(frame));
    outer.moveCenter(over->frameGeometry().center());
    if (busy.bottom() + kClearGap + outer.height() <= area.bottom())
        outer.moveTop(busy.bottom() + 1 + kClearGap);
    else
        outer.moveBottom(busy.top() - 1 - kClearGap);
    const QRect client = fitIntoArea(outer.marginsRemoved(frame), frame, area, size);
    // A window's position is that of its frame; a moved dialog keeps it.
    const QPoint target = client.topLeft() - QPoint(frame.left(), frame.top());
    box.move(target);
    // A window manager may still place the box over its owner as it maps
    // it: for a short while the box is put back wherever it covers the
    // progress window.
    auto* watch = new QTimer(&box);
    watch->setInterval(kClearWatchMs);
    QObject::connect(watch, &QTimer::timeout, &box,
                     [&box, watch, target, progress = QPointer<const QWidget>(progress), ticks = 0]() mutable {
                         if (++ticks > kClearWatchTicks || !progress || !progress->isVisible()) {
                             watch->stop();
                             return;
                         }
                         if (box.isVisible() && box.frameGeometry().intersects(progress->frameGeometry()))
                             box.move(target);
                     });
    watch->start();
}

} // namespace

namespace {

// MsgBox, the box it shows held in `open` while it is open.
Answer showMessage(const QString& text, Buttons buttons, Icon icon, const QString& title,
                   std::optional<Answer> defaultAnswer, const QStringList& buttonTexts,
                   QPointer<QMessageBox>* open) {
    Prompt prompt{Prompt::Message, text, titleOrDefault(title), buttons, icon, QString()};
    // The first button is the default one, as in the old message boxes.
    const std::vector<Answer> answers = answersOf(buttons);
    prompt.defaultAnswer = defaultAnswer.value_or(answers.front());
    prompt.buttonTexts = buttonTexts;
    const NormalPointer pointer;
    if (responder()) return responder()(prompt).answer;

    QMessageBox box(messageIcon(icon), prompt.title, text, standardButtons(buttons),
                    QApplication::activeWindow());
    for (qsizetype i = 0; i < buttonTexts.size() && size_t(i) < answers.size(); ++i)
        box.button(standardButton(answers[size_t(i)]))->setText(buttonTexts[i]);
    box.setDefaultButton(standardButton(prompt.defaultAnswer));
    // A message box sizes itself to its text; a spacer across its grid makes
    // the least width it takes.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(widthForTitle(box), 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                      grid->rowCount(), 0, 1, grid->columnCount());
    keepClearOfProgress(box);
    if (open) *open = &box;
    runBox(box);
    QAbstractButton* clicked = box.clickedButton();
    return clicked ? answerFor(box.standardButton(clicked)) : escapeAnswer(buttons);
}

} // namespace

Answer MsgBox(const QString& text, Buttons buttons, Icon icon, const QString& title,
              std::optional<Answer> defaultAnswer, const QStringList& buttonTexts) {
    return showMessage(text, buttons, icon, title, defaultAnswer, buttonTexts, nullptr);
}

Answer OpenMessage::ask(const QString& text, Buttons buttons, Icon icon, const QString& title,
                        std::optional<Answer> defaultAnswer) {
    m_reworded = false;
    return showMessage(text, buttons, icon, title, defaultAnswer, {}, &m_box);
}

bool OpenMessage::reword(const QString& text, Answer defaultAnswer) {
    if (!m_box || !m_box->isVisible()) return false;
    m_box->setText(text);
    if (QAbstractButton* button = m_box->button(standardButton(defaultAnswer))) {
        m_box->setDefaultButton(qobject_cast<QPushButton*>(button));
        // A button that has the focus is the one Enter presses.
        button->setFocus();
    }
    m_box->adjustSize();
    m_reworded = true;
    return true;
}

std::optional<QString> InputBox(const QString& text, const QString& title, const QString& defaultText) {
    const Prompt prompt{Prompt::Input,     text,       titleOrDefault(title),
                        Buttons::OKCancel, Icon::None, defaultText};
    const NormalPointer pointer;
    if (responder()) return responder()(prompt).text;

    QInputDialog box(QApplication::activeWindow());
    box.setWindowTitle(prompt.title);
    box.setLabelText(text);
    box.setTextValue(defaultText);
    box.setMinimumWidth(widthForTitle(box));
    runBox(box);
    if (box.result() != QDialog::Accepted) return std::nullopt;
    return box.textValue();
}

std::optional<QString> OpenFileName(const QString& title, const QString& folder, const QString& filter) {
    const Prompt prompt{Prompt::OpenFile, folder, titleOrDefault(title), Buttons::OKCancel, Icon::None, filter};
    const NormalPointer pointer;
    if (responder()) return responder()(prompt).text;

    const std::unique_ptr<QFileDialog> dialog =
        openFileDialog(QApplication::activeWindow(), prompt.title, folder, filter);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
    return dialog->selectedFiles().constFirst();
}

std::optional<QString> SaveFileName(const QString& title, const QString& path, const QString& filter) {
    const Prompt prompt{Prompt::SaveFile, path, titleOrDefault(title), Buttons::OKCancel, Icon::None, filter};
    const NormalPointer pointer;
    if (responder()) return responder()(prompt).text;

    const std::unique_ptr<QFileDialog> dialog =
        openFileDialog(QApplication::activeWindow(), prompt.title, QFileInfo(path).absolutePath(), filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->selectFile(QFileInfo(path).fileName());
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
    return dialog->selectedFiles().constFirst();
}

std::unique_ptr<QFileDialog> openFileDialog(QWidget* parent, const QString& title, const QString& folder,
                                            const QString& filter) {
    auto dialog = std::make_unique<QFileDialog>(parent, title, folder, filter);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setProxyModel(new LocaleFileColumns(dialog.get()));
    // The name takes the room the other columns leave whole.
    if (auto* details = dialog->findChild<QTreeView*>()) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
        for (const int column : {SizeColumn, TypeColumn, DateColumn})
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    return dialog;
}

void setResponder(Responder r) {
    responder() = std::move(r);
}

LiveCloseBox::LiveCloseBox(QWidget* window) : m_before(liveCloseBox()) {
    liveCloseBox() = window;
}

LiveCloseBox::~LiveCloseBox() {
    liveCloseBox() = m_before;
}

} // namespace dlg
