// An HTTP server on 127.0.0.1 for tests of everything that loads pages: it
// listens on a port of the system's choosing, answers each request by its
// path and query from a table the test fills, logs every request, and can
// answer with any status, hold an answer back for a while or until the test
// releases it, accept a request and never answer, or be closed.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class LoopbackServer {
public:
    struct Response {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/html; charset=utf-8";
        QList<QPair<QByteArray, QByteArray>> headers;
        bool silent = false; // accept the request and never answer
        std::chrono::milliseconds delay{0}; // held back this long before the answer
        bool held = false; // held back until release(): a test acts while the page is surely coming

        static Response page(const QByteArray& body,
                             const QByteArray& contentType = "text/html; charset=utf-8");
        static Response error(int status, const QByteArray& body);
        static Response redirect(const QByteArray& location);
        static Response none();
    };

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool ok() const { return m_listen >= 0; }
    int port() const { return m_port; }
    // "http://127.0.0.1:<port>"
    QString address() const;
    // The address of `target`, a path with its query.
    QString url(const QString& target) const;

    // Answers requests for `target` (path and query, exactly) with `response`.
    void serve(const QString& target, const Response& response);
    // Answers every other request; a 404 page until set.
    void serveOthers(const Response& response);

    // Targets requested so far, oldest first.
    QStringList requests() const;
    // Lets go the held answers of every request that came before it; one
    // that comes after is held until the next release().
    void release();
    // Stops listening and drops every connection held open; the port then
    // refuses connections.
    void close();

private:
    void run();
    void answer(int connection);

    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    int m_releases = 0; // release()s so far
    bool m_closing = false;
    QMap<QString, Response> m_pages;
    Response m_others;
    QStringList m_requests;
    std::vector<int> m_held; // connections of silent answers, touched by the server thread only
};
