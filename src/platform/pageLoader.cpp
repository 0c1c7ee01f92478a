// libcurl does the transfer, driven through its multi interface so that
// the loop waiting on the network can look at the caller's stop flag a few
// times a second.
#include "platform/pageLoader.h"

#include "platform/lazyLibrary.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <curl/curl.h>

#include <memory>
#include <optional>

namespace web {

namespace {

// The library loaded at first use: libcurl.so.4.
const QString kLibraryName = QStringLiteral("curl");
constexpr int kLibraryVersion = 4;

// The libcurl functions the loader calls, found when the first transfer
// starts.
struct Curl {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) init = nullptr;
    decltype(&curl_easy_setopt) setopt = nullptr;
    decltype(&curl_easy_getinfo) getinfo = nullptr;
    decltype(&curl_easy_cleanup) cleanup = nullptr;
    decltype(&curl_easy_strerror) strerror = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_add_handle) multiAdd = nullptr;
    decltype(&curl_multi_remove_handle) multiRemove = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_poll) multiPoll = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;
};

// Fails, naming the library and why, when libcurl cannot be loaded or set
// up, or while a test withholds it.
Expected<Curl> curl() {
    return LazyLibrary::functions<Curl>(
        kLibraryName, kLibraryVersion, [](LazyLibrary& library, Curl& c) -> Expected<bool> {
            const bool found = library.resolve(c.globalInit, "curl_global_init") &&
                               library.resolve(c.init, "curl_easy_init") &&
                               library.resolve(c.setopt, "curl_easy_setopt") &&
                               library.resolve(c.getinfo, "curl_easy_getinfo") &&
                               library.resolve(c.cleanup, "curl_easy_cleanup") &&
                               library.resolve(c.strerror, "curl_easy_strerror") &&
                               library.resolve(c.multiInit, "curl_multi_init") &&
                               library.resolve(c.multiAdd, "curl_multi_add_handle") &&
                               library.resolve(c.multiRemove, "curl_multi_remove_handle") &&
                               library.resolve(c.multiPerform, "curl_multi_perform") &&
                               library.resolve(c.multiPoll, "curl_multi_poll") &&
                               library.resolve(c.multiInfoRead, "curl_multi_info_read") &&
                               library.resolve(c.multiCleanup, "curl_multi_cleanup");
            if (!found) return false;
            // curl_global_init is thread-safe in this libcurl, but once is enough.
            if (c.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
                return failure(QStringLiteral("无法启动网络传输（libcurl 初始化失败）"));
            return true;
        });
}

struct CurlCleanup {
    decltype(&curl_easy_cleanup) cleanup;
    void operator()(CURL* handle) const { cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlCleanup>;

struct MultiCleanup {
    decltype(&curl_multi_cleanup) cleanup;
    void operator()(CURLM* multi) const { cleanup(multi); }
};
using MultiHandle = std::unique_ptr<CURLM, MultiCleanup>;

// How often a waiting transfer looks at its stop flag.
constexpr int kStopPollMs = 50;

// Performs the transfer of `h` to its end, or until `stop` is raised
// (CURLE_ABORTED_BY_CALLBACK then).
CURLcode perform(const Curl& api, CURL* h, const std::atomic<bool>* stop) {
    const MultiHandle multi(api.multiInit(), MultiCleanup{api.multiCleanup});
    if (!multi || api.multiAdd(multi.get(), h) != CURLM_OK) return CURLE_FAILED_INIT;
    CURLcode code = CURLE_OK;
    for (;;) {
        int running = 0;
        if (api.multiPerform(multi.get(), &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0) {
            int left = 0;
            while (const CURLMsg* message = api.multiInfoRead(multi.get(), &left))
                if (message->msg == CURLMSG_DONE) code = message->data.result;
            break;
        }
        if (stop && stop->load()) {
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        api.multiPoll(multi.get(), nullptr, 0, kStopPollMs, nullptr);
    }
    api.multiRemove(multi.get(), h);
    return code;
}

struct Sink {
    QByteArray bytes;
    bool overflow = false;
};

// Returning short makes libcurl abort the transfer with a write error.
size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    if (sink->bytes.size() + qsizetype(n) > kMaxBytes) {
        sink->overflow = true;
        return 0;
    }
    sink->bytes.append(data, qsizetype(n));
    return n;
}

// The environment's exceptions plus loopback: a local server is never
// reached through a proxy.
QByteArray noProxyList() {
    QByteArray list = qgetenv("no_proxy");
    if (list.isEmpty()) list = qgetenv("NO_PROXY");
    if (list.trimmed() == "*") return list;
    if (!list.isEmpty()) list += ',';
    return list + "localhost,127.0.0.1,::1";
}

QString transferError(const Curl& api, CURLcode code, const char* detail) {
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("等待超时");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("无法连接服务器");
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("找不到服务器");
    case CURLE_TOO_MANY_REDIRECTS:
        return QStringLiteral("转向次数过多");
    case CURLE_FILESIZE_EXCEEDED:
        return QStringLiteral("大小超过 16 MiB");
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("只支持 http 和 https 网址");
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("已停止");
    default:
        break;
    }
    const QString text = QString::fromUtf8(detail).trimmed();
    return text.isEmpty() ? QString::fromUtf8(api.strerror(code)) : text;
}

} // namespace

bool isWebAddress(const QString& url) {
    for (const QLatin1String scheme : {QLatin1String("http://"), QLatin1String("https://")})
        if (url.startsWith(scheme, Qt::CaseInsensitive) && url.size() > scheme.size()) return true;
    return false;
}

namespace {

FetchResult transfer(const QString& url, std::chrono::milliseconds timeLimit, bool headersOnly,
                     const std::atomic<bool>* stop) {
    FetchResult result;
    if (!isWebAddress(url)) {
        result.error = QStringLiteral("只支持 http 和 https 网址");
        return result;
    }
    const Expected<Curl> api = curl();
    if (!api) {
        result.error = api.error();
        result.noLibrary = true;
        return result;
    }
    const CurlHandle handle(api->init(), CurlCleanup{api->cleanup});
    if (!handle) {
        result.error = QStringLiteral("无法启动网络传输");
        return result;
    }
    const QByteArray address = url.toUtf8();
    const QByteArray noProxy = noProxyList();
    const long limit = long(std::max<std::chrono::milliseconds::rep>(timeLimit.count(), 1));
    char detail[CURL_ERROR_SIZE] = {};
    Sink sink;
    CURL* h = handle.get();
    api->setopt(h, CURLOPT_URL, address.constData());
    api->setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    api->setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    api->setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    api->setopt(h, CURLOPT_MAXREDIRS, long(kMaxRedirects));
    api->setopt(h, CURLOPT_CONNECTTIMEOUT_MS, limit);
    api->setopt(h, CURLOPT_TIMEOUT_MS, limit);
    api->setopt(h, CURLOPT_NOSIGNAL, 1L);
    // A stopped transfer does not wait for a name lookup that hangs: its
    // thread is left to end on its own.
    api->setopt(h, CURLOPT_QUICK_EXIT, 1L);
    api->setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(kMaxBytes));
    api->setopt(h, CURLOPT_NOPROXY, noProxy.constData());
    api->setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    api->setopt(h, CURLOPT_USERAGENT, "Mozilla/5.0");
    api->setopt(h, CURLOPT_ERRORBUFFER, detail);
    api->setopt(h, CURLOPT_WRITEFUNCTION, writeBody);
    api->setopt(h, CURLOPT_WRITEDATA, &sink);
    if (headersOnly) api->setopt(h, CURLOPT_NOBODY, 1L);

    const CURLcode code = perform(*api, h, stop);
    api->getinfo(h, CURLINFO_RESPONSE_CODE, &result.status);
    const char* type = nullptr;
    if (api->getinfo(h, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
        result.contentType = QString::fromLatin1(type);
    if (sink.overflow || code == CURLE_FILESIZE_EXCEEDED) {
        result.error = transferError(*api, CURLE_FILESIZE_EXCEEDED, detail);
        result.tooLarge = true;
        return result;
    }
    result.bytes = std::move(sink.bytes);
    if (code != CURLE_OK) {
        result.error = transferError(*api, code, detail);
        return result;
    }
    if (result.status >= 400) {
        result.error = QStringLiteral("服务器返回 HTTP %1").arg(result.status);
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace

FetchResult fetch(const QString& url, std::chrono::milliseconds timeLimit, const std::atomic<bool>* stop) {
    return transfer(url, timeLimit, false, stop);
}

FetchResult reach(const QString& url, std::chrono::milliseconds timeLimit, const std::atomic<bool>* stop) {
    FetchResult result = transfer(url, timeLimit, true, stop);
    if (result.status == 405 || result.status == 501) {
        result.ok = true;
        result.error.clear();
    }
    return result;
}

void runOffThread(const std::function<void()>& job) {
    QEventLoop loop;
    const std::unique_ptr<QThread> thread(QThread::create(job));
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    if (!thread->isRunning() && !thread->isFinished()) {
        // The system had no thread to spare: the job runs here, the window
        // waiting on it, rather than never.
        job();
        return;
    }
    // Without an application object there are no events to serve: just wait.
    if (QCoreApplication::instance()) loop.exec();
    thread->wait();
}

} // namespace web
