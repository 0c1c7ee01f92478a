// libcurl does the transfer; gumbo parses the page as a browser would, so
// that entities, unclosed tags and stray markup give the text a reader sees.
// The charset is looked up on a first parse of the raw bytes (its name is
// ASCII whatever the encoding), then the decoded page is parsed again. Both
// parses are preceded by a measure of the nesting depth, so that no page
// holds the parser for minutes.
#include "platform/pageLoader.h"

#include "platform/htmlNesting.h"
#include "platform/lazyLibrary.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QStringDecoder>
#include <QThread>

#include <curl/curl.h>
#include <gumbo.h>

#include <memory>
#include <optional>
#include <vector>

namespace web {

namespace {

// The libcurl functions the loader calls, found when the first transfer
// starts.
struct Curl {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) init = nullptr;
    decltype(&curl_easy_setopt) setopt = nullptr;
    decltype(&curl_easy_perform) perform = nullptr;
    decltype(&curl_easy_getinfo) getinfo = nullptr;
    decltype(&curl_easy_cleanup) cleanup = nullptr;
    decltype(&curl_easy_strerror) strerror = nullptr;
};

// Null when libcurl cannot be loaded or set up.
const Curl* curl() {
    static const std::optional<Curl> api = []() -> std::optional<Curl> {
        static LazyLibrary library(QStringLiteral("curl"), 4);
        Curl c;
        const bool found = library.resolve(c.globalInit, "curl_global_init") &&
                           library.resolve(c.init, "curl_easy_init") &&
                           library.resolve(c.setopt, "curl_easy_setopt") &&
                           library.resolve(c.perform, "curl_easy_perform") &&
                           library.resolve(c.getinfo, "curl_easy_getinfo") &&
                           library.resolve(c.cleanup, "curl_easy_cleanup") &&
                           library.resolve(c.strerror, "curl_easy_strerror");
        // curl_global_init is thread-safe in this libcurl, but once is enough.
        if (!found || c.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) return std::nullopt;
        return c;
    }();
    return api ? &*api : nullptr;
}

struct CurlCleanup {
    void operator()(CURL* handle) const { curl()->cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlCleanup>;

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

QString transferError(CURLcode code, const char* detail) {
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("等待超时");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("无法连接服务器");
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("找不到服务器");
    case CURLE_TOO_MANY_REDIRECTS:
        return QStringLiteral("网页转向次数过多");
    case CURLE_FILESIZE_EXCEEDED:
        return QStringLiteral("网页超过 16 MiB");
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("只支持 http 和 https 网址");
    default:
        break;
    }
    const QString text = QString::fromUtf8(detail).trimmed();
    return text.isEmpty() ? QString::fromUtf8(curl()->strerror(code)) : text;
}

// ---------------------------------------------------------------- HTML

struct GumboTree {
    explicit GumboTree(const QByteArray& utf8)
        : output(gumbo_parse_with_options(&kGumboDefaultOptions, utf8.constData(), size_t(utf8.size()))) {}
    ~GumboTree() {
        if (output) gumbo_destroy_output(&kGumboDefaultOptions, output);
    }
    GumboTree(const GumboTree&) = delete;
    GumboTree& operator=(const GumboTree&) = delete;
    GumboOutput* output;
};

QString attribute(const GumboElement& element, const char* name) {
    const GumboAttribute* a = gumbo_get_attribute(&element.attributes, name);
    return a ? QString::fromUtf8(a->value) : QString();
}

// The value of the charset parameter of a Content-Type value.
QString charsetParameter(const QString& contentType) {
    const QStringList parts = contentType.split(QLatin1Char(';'));
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString part = parts[i].trimmed();
        if (part.startsWith(QLatin1String("charset="), Qt::CaseInsensitive)) {
            QString value = part.mid(8).trimmed();
            if (value.size() >= 2 &&
                (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\''))))
                value = value.mid(1, value.size() - 2);
            return value.trimmed();
        }
    }
    return {};
}

// Every node in document order, depth first, without recursion: pages can
// nest deeper than a stack should.
template <class Visit> void walk(GumboNode* root, Visit visit) {
    std::vector<GumboNode*> stack{root};
    while (!stack.empty()) {
        GumboNode* node = stack.back();
        stack.pop_back();
        if (!visit(node)) continue;
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT) continue;
        const GumboVector& children =
            node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
        for (unsigned i = children.length; i > 0; --i)
            stack.push_back(static_cast<GumboNode*>(children.data[i - 1]));
    }
}

QString metaCharset(const QByteArray& bytes) {
    const GumboTree tree(bytes);
    QString found;
    walk(tree.output->document, [&](GumboNode* node) {
        if (!found.isEmpty()) return false;
        if (node->type != GUMBO_NODE_ELEMENT || node->v.element.tag != GUMBO_TAG_META) return true;
        const GumboElement& meta = node->v.element;
        found = attribute(meta, "charset").trimmed();
        if (found.isEmpty() && attribute(meta, "http-equiv")
                                       .trimmed()
                                       .compare(QLatin1String("content-type"), Qt::CaseInsensitive) == 0)
            found = charsetParameter(attribute(meta, "content"));
        return false;
    });
    return found;
}

QString decode(const QByteArray& bytes, const QString& charset) {
    const QString name = charset.toLower();
    if (name == QLatin1String("gbk") || name == QLatin1String("gb2312") || name == QLatin1String("x-gbk") ||
        name == QLatin1String("cp936") || name == QLatin1String("windows-936")) {
        QStringDecoder gbk("GBK");
        if (gbk.isValid()) return gbk.decode(bytes);
    } else if (!name.isEmpty() && name != QLatin1String("utf-8") && name != QLatin1String("utf8")) {
        QStringDecoder other(name.toLatin1().constData());
        if (other.isValid()) return other.decode(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    return utf8.decode(bytes);
}

Expected<> shallowEnough(QByteArrayView page) {
    if (nestingDepth(page, kMaxNesting) <= kMaxNesting) return {};
    return failure(QStringLiteral("网页的标签嵌套超过 %1 层").arg(kMaxNesting));
}

// The page as UTF-8, decoded by the header's charset, else the <meta>'s.
// The decoded page is measured again: in an encoding that is not ASCII's
// (UTF-16) the raw bytes show no tags.
Expected<QByteArray> pageUtf8(const QByteArray& bytes, const QString& contentType) {
    if (Expected<> shallow = shallowEnough(bytes); !shallow) return failure(shallow.error());
    QString charset = charsetParameter(contentType);
    if (charset.isEmpty()) charset = metaCharset(bytes);
    QByteArray utf8 = decode(bytes, charset).toUtf8();
    if (utf8 != bytes)
        if (Expected<> shallow = shallowEnough(utf8); !shallow) return failure(shallow.error());
    return utf8;
}

GumboNode* bodyOf(GumboOutput* output) {
    GumboNode* body = nullptr;
    walk(output->root, [&](GumboNode* node) {
        if (body || node->type != GUMBO_NODE_ELEMENT) return false;
        if (node->v.element.tag == GUMBO_TAG_BODY) {
            body = node;
            return false;
        }
        return node->v.element.tag == GUMBO_TAG_HTML;
    });
    return body;
}

// Every text node under `root` in document order, script and style left out.
QString textUnder(GumboNode* root) {
    QByteArray text;
    walk(root, [&](GumboNode* node) {
        switch (node->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            text += node->v.text.text;
            return false;
        case GUMBO_NODE_ELEMENT:
            return node->v.element.tag != GUMBO_TAG_SCRIPT && node->v.element.tag != GUMBO_TAG_STYLE;
        default:
            return false;
        }
    });
    return QString::fromUtf8(text);
}

} // namespace

bool isWebAddress(const QString& url) {
    for (const QLatin1String scheme : {QLatin1String("http://"), QLatin1String("https://")})
        if (url.startsWith(scheme, Qt::CaseInsensitive) && url.size() > scheme.size()) return true;
    return false;
}

namespace {

FetchResult transfer(const QString& url, std::chrono::milliseconds timeLimit, bool headersOnly) {
    FetchResult result;
    if (!isWebAddress(url)) {
        result.error = QStringLiteral("只支持 http 和 https 网址");
        return result;
    }
    const Curl* api = curl();
    const CurlHandle handle(api ? api->init() : nullptr);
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
    api->setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(kMaxBytes));
    api->setopt(h, CURLOPT_NOPROXY, noProxy.constData());
    api->setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    api->setopt(h, CURLOPT_USERAGENT, "Mozilla/5.0");
    api->setopt(h, CURLOPT_ERRORBUFFER, detail);
    api->setopt(h, CURLOPT_WRITEFUNCTION, writeBody);
    api->setopt(h, CURLOPT_WRITEDATA, &sink);
    if (headersOnly) api->setopt(h, CURLOPT_NOBODY, 1L);

    const CURLcode code = api->perform(h);
    api->getinfo(h, CURLINFO_RESPONSE_CODE, &result.status);
    const char* type = nullptr;
    if (api->getinfo(h, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
        result.contentType = QString::fromLatin1(type);
    if (sink.overflow) {
        result.error = transferError(CURLE_FILESIZE_EXCEEDED, detail);
        return result;
    }
    result.bytes = std::move(sink.bytes);
    if (code != CURLE_OK) {
        result.error = transferError(code, detail);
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

FetchResult fetch(const QString& url, std::chrono::milliseconds timeLimit) {
    return transfer(url, timeLimit, false);
}

FetchResult reach(const QString& url, std::chrono::milliseconds timeLimit) {
    FetchResult result = transfer(url, timeLimit, true);
    if (result.status == 405 || result.status == 501) {
        result.ok = true;
        result.error.clear();
    }
    return result;
}

Expected<QString> bodyText(const QByteArray& bytes, const QString& contentType) {
    const Expected<QByteArray> utf8 = pageUtf8(bytes, contentType);
    if (!utf8) return failure(utf8.error());
    const GumboTree tree(*utf8);
    GumboNode* body = bodyOf(tree.output);
    return body ? textUnder(body) : QString();
}

namespace {

bool isElement(const GumboNode* node, GumboTag tag) {
    return node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == tag;
}

QString tableText(GumboNode* element) {
    QString text;
    walk(element, [&](GumboNode* node) {
        if (!isElement(node, GUMBO_TAG_TR)) return node->type == GUMBO_NODE_ELEMENT;
        QStringList cells;
        walk(node, [&](GumboNode* cell) {
            if (cell == node) return true;
            if (isElement(cell, GUMBO_TAG_TD) || isElement(cell, GUMBO_TAG_TH)) {
                cells << textUnder(cell).simplified();
                return false;
            }
            return cell->type == GUMBO_NODE_ELEMENT && !isElement(cell, GUMBO_TAG_TR);
        });
        text += cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
        return false;
    });
    return text;
}

} // namespace

Expected<QStringList> elementTexts(const QByteArray& bytes, const QString& contentType, const QString& tag) {
    const GumboTag wanted = gumbo_tag_enum(tag.toLower().toUtf8().constData());
    QStringList texts;
    if (wanted == GUMBO_TAG_UNKNOWN) return texts;
    const Expected<QByteArray> utf8 = pageUtf8(bytes, contentType);
    if (!utf8) return failure(utf8.error());
    const GumboTree tree(*utf8);
    walk(tree.output->document, [&](GumboNode* node) {
        if (node->type == GUMBO_NODE_DOCUMENT) return true;
        if (node->type != GUMBO_NODE_ELEMENT) return false;
        if (node->v.element.tag != wanted) return true;
        texts << tableText(node);
        return false;
    });
    return texts;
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
