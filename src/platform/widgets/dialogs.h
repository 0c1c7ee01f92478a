// Every prompt of the programs goes through here: message boxes and input
// boxes with the system's own texts, titles, icons and buttons. Tests install
// a scripted responder so that nothing pops up and every prompt is recorded.
// While a prompt waits for the user the pointer is the normal one, even under
// a command's busy pointer, which comes back once the prompt is answered.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QFileDialog;
class QMessageBox;
class QWidget;

namespace dlg {

enum class Buttons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel };
enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Answer { OK, Cancel, Yes, No, Retry };

// What was asked: handed to a scripted responder and kept in the log.
// For a file to open, text is the folder shown first and defaultText the
// name filter; for a file to save, text is the path proposed.
struct Prompt {
    enum Kind { Message, Input, OpenFile, SaveFile } kind = Message;
    QString text;
    QString title;
    Buttons buttons = Buttons::OK;
    Icon icon = Icon::None;
    QString defaultText; // input boxes only
    // The button Enter presses: the first one unless the caller named another.
    Answer defaultAnswer = Answer::OK;
    // The buttons' own texts in place of the standard ones, in the order
    // `buttons` names them; empty where the standard texts stand.
    QStringList buttonTexts = {};
};

// A scripted reply: the button for a message box; for an input box the text
// typed, for a file to open or save its path (nullopt stands for Cancel).
struct Reply {
    Answer answer = Answer::OK;
    std::optional<QString> text;
};

using Responder = std::function<Reply(const Prompt&)>;

// Shows a modal message box; the title defaults to the program's caption
// (the application's display name). Enter presses `defaultAnswer`, or the
// first button when none is named. `buttonTexts`, when given, say what each
// button does, in the order `buttons` names them (Yes, No, Cancel); Esc and
// the close box answer as they would under the standard texts. Asked while
// a progress window shows, it opens clear of it.
Answer MsgBox(const QString& text, Buttons buttons = Buttons::OK, Icon icon = Icon::None,
              const QString& title = QString(), std::optional<Answer> defaultAnswer = std::nullopt,
              const QStringList& buttonTexts = {});

// A message box whose wording may change while it is open: a question about
// work that may end before the user answers it. ask() shows it as MsgBox
// does; meanwhile a call on the window's thread (one queued as the work
// ends) may reword() it in place. A scripted responder answers it at once,
// so that a later reword() finds it closed.
class OpenMessage {
public:
    Answer ask(const QString& text, Buttons buttons, Icon icon, const QString& title = QString(),
               std::optional<Answer> defaultAnswer = std::nullopt);
    // While ask() shows it: says `text` in its place, Enter pressing
    // `defaultAnswer`. False when it is not open.
    bool reword(const QString& text, Answer defaultAnswer);
    // Whether the box was reworded before it was answered.
    bool reworded() const { return m_reworded; }

private:
    QPointer<QMessageBox> m_box;
    bool m_reworded = false;
};

// Shows a modal input box; returns nullopt when the user cancels.
std::optional<QString> InputBox(const QString& text, const QString& title = QString(),
                                const QString& defaultText = QString());

// Asks for an existing file to open, starting in `folder`; `filter` in Qt's
// form ("文本文件 (*.txt)"). Returns nullopt when the user cancels.
std::optional<QString> OpenFileName(const QString& title, const QString& folder, const QString& filter);

// Asks where to save a file, proposing `path` (its folder and name);
// `filter` as for OpenFileName. Returns nullopt when the user cancels.
std::optional<QString> SaveFileName(const QString& title, const QString& path, const QString& filter);

// The dialog OpenFileName shows, and SaveFileName set to save: Qt's own, not the desktop's, so that it
// speaks the programs' language whatever the desktop's; its size, type and
// date columns are written in the default locale and as wide as their texts.
std::unique_ptr<QFileDialog> openFileDialog(QWidget* parent, const QString& title, const QString& folder,
                                            const QString& filter);

// Replaces the real dialogs by `responder` until reset with an empty function.
void setResponder(Responder responder);

// While it lives, the message and input boxes shown leave the close box of
// `window` live, where a modal box would swallow its close requests: the
// other windows' input is held as under a modal box, a close request reaches
// `window`, which decides, and once `window` has closed the box goes, as
// Esc would answer it. A box asked meanwhile under a LiveCloseBox of nullptr
// is modal again. The last one made counts; each gives back the one before.
class LiveCloseBox {
public:
    explicit LiveCloseBox(QWidget* window);
    ~LiveCloseBox();
    LiveCloseBox(const LiveCloseBox&) = delete;
    LiveCloseBox& operator=(const LiveCloseBox&) = delete;

private:
    QWidget* m_before;
};

} // namespace dlg
