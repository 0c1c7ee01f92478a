// One thread serves the connections one after another; a request is read up
// to its blank line within ten seconds, so a client that never sends cannot
// stall the others for ever, and one slowed by a busy machine is still
// heard. A pipe wakes the thread to stop.
#include "support/loopbackServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QByteArray reasonOf(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

bool sendAll(int fd, const QByteArray& data) {
    qsizetype sent = 0;
    while (sent < data.size()) {
        // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that
        // has hung up into an error return; otherwise SIGPIPE could end the whole test process.
        const ssize_t n = ::send(fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += n;
    }
    return true;
}

// The request's head, up to its blank line; empty when none came in time.
QByteArray readHead(int fd) {
    QByteArray head;
    // The size limit stops a head that never ends; what has arrived by then is returned without
    // its blank line.
    while (!head.contains("\r\n\r\n") && head.size() < 65536) {
        pollfd p{fd, POLLIN, 0};
        // The ten seconds start anew with each wait for more bytes.
        if (::poll(&p, 1, 10000) <= 0) return {};
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return {};
        head.append(buffer, n);
    }
    return head;
}

} // namespace

LoopbackServer::Response LoopbackServer::Response::page(const QByteArray& body,
                                                        const QByteArray& contentType) {
    Response r;
    r.body = body;
    r.contentType = contentType;
    return r;
}

LoopbackServer::Response LoopbackServer::Response::error(int status, const QByteArray& body) {
    Response r;
    r.status = status;
    r.body = body;
    return r;
}

LoopbackServer::Response LoopbackServer::Response::redirect(const QByteArray& location) {
    Response r;
    r.status = 302;
    r.headers.append({"Location", location});
    return r;
}

LoopbackServer::Response LoopbackServer::Response::none() {
    Response r;
    // answer() sends nothing for such a response and keeps the connection open until the server
    // stops.
    r.silent = true;
    return r;
}

LoopbackServer::LoopbackServer() {
    m_others = Response::error(404, "<html><body>not found</body></html>");
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free one, so servers running side by side do not collide;
    // getsockname() then tells which it was.
    addr.sin_port = 0;
    socklen_t length = sizeof addr;
    // The pipe is made last, so on any failure in this chain the socket is the only descriptor to
    // close. No thread is started then.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0 ||
        ::pipe2(m_wake, O_CLOEXEC) != 0) {
        ::close(fd);
        return;
    }
    m_listen = fd;
    m_port = ntohs(addr.sin_port);
    // The thread starts last because run() reads m_listen and m_wake at once. The socket is
    // already listening, so early clients queue up.
    m_thread = std::thread([this] { run(); });
}

LoopbackServer::~LoopbackServer() {
    close();
}

QString LoopbackServer::address() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QString LoopbackServer::url(const QString& target) const {
    return address() + target;
}

void LoopbackServer::serve(const QString& target, const Response& response) {
    const std::lock_guard lock(m_mutex);
    m_pages.insert(target, response);
}

void LoopbackServer::serveOthers(const Response& response) {
    const std::lock_guard lock(m_mutex);
    m_others = response;
}

QStringList LoopbackServer::requests() const {
    const std::lock_guard lock(m_mutex);
    return m_requests;
}

// Lets go of the held replies waiting now. The count, unlike a flag, does not carry over: a
// request that arrives at count 2 waits for 3.
void LoopbackServer::release() {
    const std::lock_guard lock(m_mutex);
    ++m_releases;
    m_released.notify_all();
}

// The flag and the notification come first: the thread may be waiting in answer() on a held reply,
// where it does not see the pipe, and join() would then never return. A second call, such as the
// destructor's after an explicit close(), finds no thread to join and the descriptors at -1.
void LoopbackServer::close() {
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
        m_released.notify_all();
    }
    if (m_thread.joinable()) {
        const char stop = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &stop, 1);
        m_thread.join();
    }
    // Closed only after the join, since the thread polls these descriptors until it ends.
    for (int* fd : {&m_listen, &m_wake[0], &m_wake[1]})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
}

void LoopbackServer::run() {
    for (;;) {
        pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Stopping goes before a waiting connection, which is then not accepted.
        if (fds[1].revents) break;
        if (fds[0].revents & POLLIN) {
            const int connection = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) answer(connection);
        }
    }
    // Clients that were given no answer see their connection end only here.
    for (const int fd : m_held)
        ::close(fd);
    m_held.clear();
}

void LoopbackServer::answer(int connection) {
    const QByteArray head = readHead(connection);
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    // "GET /a?b HTTP/1.1" splits into three parts, the second being the target with its query. An
    // empty head, from a timeout or a client that hung up, has fewer than two.
    if (requestLine.size() < 2) {
        ::close(connection);
        return;
    }
    const QString target = QString::fromLatin1(requestLine[1]);
    Response response;
    int releasesBefore = 0;
    {
        const std::lock_guard lock(m_mutex);
        // The request is recorded and the release count read under one lock, so a test that sees
        // the request in requests() and then calls release() is sure to free it.
        m_requests << target;
        response = m_pages.value(target, m_others);
        releasesBefore = m_releases;
    }
    if (response.silent) {
        m_held.push_back(connection);
        return;
    }
    // This sleeps on the only server thread, so other clients wait as well, and so does close().
    if (response.delay.count() > 0) std::this_thread::sleep_for(response.delay);
    if (response.held) {
        std::unique_lock lock(m_mutex);
        // Closing ends the wait too, and the reply is still sent.
        m_released.wait(lock, [&] { return m_releases > releasesBefore || m_closing; });
    }
    QByteArray reply =
        "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonOf(response.status) + "\r\n";
    if (!response.contentType.isEmpty()) reply += "Content-Type: " + response.contentType + "\r\n";
    for (const auto& [name, value] : response.headers)
        reply += name + ": " + value + "\r\n";
    reply += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\nConnection: close\r\n\r\n";
    // A failed send is ignored, as a client may hang up early; the body is skipped once the head
    // has failed.
    if (sendAll(connection, reply)) sendAll(connection, response.body);
    ::close(connection);
}
