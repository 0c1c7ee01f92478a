// Scripted answers to the program's prompts, for tests: while an instance
// lives, every MsgBox and InputBox is answered from its queue instead of
// showing a dialog, and recorded. An empty queue answers OK to a message box
// and Cancel to an input box or a file dialog. Only one instance may live at
// a time.
#pragma once

#include "platform/widgets/dialogs.h"

#include <Qt>
#include <deque>
#include <initializer_list>
#include <vector>

class ScriptedDialogs {
public:
    ScriptedDialogs();
    explicit ScriptedDialogs(std::initializer_list<dlg::Reply> replies);
    ~ScriptedDialogs();
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // Queues the reply to the next prompt not yet answered.
    void push(const dlg::Reply& reply) { m_replies.push_back(reply); }
    // Queues a button for the next message box.
    void answer(dlg::Answer answer) { push(dlg::Reply{answer, std::nullopt}); }
    // Queues the text typed into the next input box.
    void type(const QString& text) { push(dlg::Reply{dlg::Answer::OK, text}); }
    // Queues the file chosen in the next file dialog.
    void chooseFile(const QString& path) { type(path); }

    // While `real`, prompts show the real dialogs and wait for the user's
    // keys and clicks, as a test sends them; they are not recorded.
    void showReal(bool real);

    // Every prompt so far, oldest first.
    const std::vector<dlg::Prompt>& prompts() const { return m_prompts; }
    // The pointer shown over each prompt, in the order of prompts().
    const std::vector<Qt::CursorShape>& pointers() const { return m_pointers; }
    // Replies not used yet.
    std::size_t pending() const { return m_replies.size(); }

private:
    dlg::Reply respond(const dlg::Prompt& prompt);

    std::deque<dlg::Reply> m_replies;
    std::vector<dlg::Prompt> m_prompts;
    std::vector<Qt::CursorShape> m_pointers;
};
