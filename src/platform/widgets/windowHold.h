// A dialog that the program's other windows wait for, as they wait for a
// modal one, but whose close boxes still answer: a modal dialog would swallow
// the main window's close box, and the program could then not be ended while
// the dialog is open.
#pragma once

#include <QEvent>
#include <QObject>

#include <functional>

class QDialog;

// The user's input: what a window that waits for another does not get (the
// mouse, the wheel, keys and text typed through an input method, shortcuts,
// context menus, tool tips, touch, tablet, drag and drop). One list for
// every hold.
bool isUserInput(QEvent::Type type);

// Holds the user's input to every window while it lives, except for the
// objects `reachable` accepts and the windows opened over the others (a
// question, a message or an input box asked meanwhile, a menu, a tool tip),
// which take input and close requests as they would without the hold. Input
// reaches a widget through its window first, so with exceptions the
// window's share passes and the widget decides. A close request reaches
// only those windows and the widgets `closable` accepts, which decide
// themselves; any other is refused.
class InputHold : public QObject {
public:
    explicit InputHold(std::function<bool(const QObject*)> reachable = {},
                       std::function<bool(const QObject*)> closable = {});
    ~InputHold() override;
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool(const QObject*)> m_reachable;
    std::function<bool(const QObject*)> m_closable;
};

// Shows `dialog` and returns its result once it is done, as exec() does.
// Meanwhile the user's input to every other window is held (clicking one
// brings `dialog` forward); windows opened over `dialog`, such as its prompts
// and menus, take input as usual. A close request reaches every window, which
// decides itself what becomes of `dialog`.
int execHoldingOthers(QDialog& dialog);
