/*
 * Answers prompts from a queue by registering a responder with dlg, which passes each prompt to
 * respond() to be recorded and given the oldest reply left.
 */
#include "platform/widgets/scriptedDialogs.h"

#include <QCursor>
#include <QGuiApplication>

ScriptedDialogs::ScriptedDialogs() : ScriptedDialogs(std::initializer_list<dlg::Reply>{}) {}

ScriptedDialogs::ScriptedDialogs(std::initializer_list<dlg::Reply> replies) : m_replies(replies) {
    showReal(false);
}

ScriptedDialogs::~ScriptedDialogs() {
    // The responder captures `this`, so it must be removed before the object goes.
    dlg::setResponder({});
}

void ScriptedDialogs::showReal(bool real) {
    if (real)
        dlg::setResponder({});
    else
        dlg::setResponder([this](const dlg::Prompt& prompt) { return respond(prompt); });
}

dlg::Reply ScriptedDialogs::respond(const dlg::Prompt& prompt) {
    m_prompts.push_back(prompt);
    const QCursor* pointer = QGuiApplication::overrideCursor();
    // Without an override cursor the arrow is recorded, which keeps m_pointers in step with
    // m_prompts.
    m_pointers.push_back(pointer ? pointer->shape() : Qt::ArrowCursor);
    dlg::Reply reply;
    if (!m_replies.empty()) {
        reply.answer = m_replies.front().answer;
        reply.text.swap(m_replies.front().text);
        m_replies.pop_front();
    }
    return reply;
}
