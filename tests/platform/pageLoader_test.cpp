// The page loader against a server on the loopback interface: what a fetch
// brings and when it fails, and the body text the scans count positions in.
#include "games/registry.h"
#include "history/onlineUpdate.h"
#include "platform/pageLoader.h"
#include "platform/pageText.h"
#include "support/drawPage.h"
#include "support/loopbackServer.h"
#include "support/noSpareThread.h"
#include "support/sanitizer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include <dlfcn.h>
#include <netdb.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// A name whose lookup never answers until the test lets it go.
constexpr char kHungName[] = "hung-lookup.invalid";

struct HungLookups {
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool released = false;
};

HungLookups& hungLookups() {
    static HungLookups lookups;
    return lookups;
}

} // namespace

// The system's name lookup, as libcurl's resolver thread calls it (libcurl,
// loaded at run time, finds it here first: the build exports it from this
// program). A lookup of kHungName waits as for a name server that never
// answers; every other goes to the system. The system's resolver takes its
// servers from /etc/resolv.conf alone, on port 53, so a silent server of the
// test's own cannot be put before it without changing the machine.
extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** res) {
    if (node && std::strcmp(node, kHungName) == 0) {
        HungLookups& lookups = hungLookups();
        std::unique_lock lock(lookups.mutex);
        lookups.entered = true;
        lookups.changed.notify_all();
        lookups.changed.wait(lock, [&] { return lookups.released; });
        return EAI_AGAIN;
    }
    using Lookup = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const auto system = reinterpret_cast<Lookup>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    return system(node, service, hints, res);
}

namespace {

// A page that comes comes well within this; it only guards against a hang.
constexpr auto kLimit = web::kDefaultTimeLimit;

class PageLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.ok()); }
    LoopbackServer server;
};

TEST_F(PageLoaderTest, GbkPageYieldsItsDraws) {
    server.serve(
        QStringLiteral("/qxc"),
        LoopbackServer::Response::page(fixture(QStringLiteral("online/tarvik_2016_gbk.html")), "text/html"));
    const web::FetchResult page = web::fetch(server.url(QStringLiteral("/qxc")), kLimit);
    ASSERT_TRUE(page.ok) << page.error.toStdString();
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.contentType, QStringLiteral("text/html"));

    const QString text = web::bodyText(page.bytes, page.contentType).value();
    const qsizetype p = text.indexOf(QStringLiteral("2016002"));
    ASSERT_GE(p, 0);
    EXPECT_EQ(text.mid(p + 17, 3), QStringLiteral("星期四"));
    EXPECT_TRUE(text.contains(QStringLiteral("七星彩\u00A0综合分布")));

    const YearScan scan = scanYear(tarvikProfile().procedures.online->layout, 7, text, 2016, 1, QString());
    ASSERT_EQ(scan.draws.size(), 3u);
    EXPECT_TRUE(scan.unreadableIssue.isEmpty());
    EXPECT_EQ(scan.draws[1].issue, QStringLiteral("2016002"));
    EXPECT_EQ(scan.draws[1].digits, (std::vector<int>{6, 4, 2, 0, 8, 6, 4}));
    EXPECT_EQ(scan.draws[2].date.year, 2016);
    EXPECT_EQ(scan.draws[2].date.month, 1);
    EXPECT_EQ(scan.draws[2].date.day, 9);
}

TEST_F(PageLoaderTest, ErrorStatusFailsWithItsBody) {
    server.serve(QStringLiteral("/gone"),
                 LoopbackServer::Response::error(404, fixture(QStringLiteral("online/error_404.html"))));
    const web::FetchResult page = web::fetch(server.url(QStringLiteral("/gone")), kLimit);
    EXPECT_FALSE(page.ok);
    EXPECT_EQ(page.status, 404);
    EXPECT_EQ(page.bytes.size(), 2000);
    EXPECT_FALSE(page.error.isEmpty());
}

TEST_F(PageLoaderTest, SilentServerFailsAtTheTimeLimit) {
    server.serveOthers(LoopbackServer::Response::none());
    const web::FetchResult page = web::fetch(server.url(QStringLiteral("/slow")), 1000ms);
    EXPECT_FALSE(page.ok);
    EXPECT_EQ(page.status, 0);
    EXPECT_EQ(page.error, QStringLiteral("等待超时"));
    EXPECT_EQ(server.requests(), QStringList{QStringLiteral("/slow")});
}

// A closed port fails as refused, without waiting for the time limit.
TEST_F(PageLoaderTest, ClosedPortFailsUnreached) {
    const QString url = server.url(QStringLiteral("/"));
    server.close();
    const web::FetchResult page = web::fetch(url, kLimit);
    EXPECT_FALSE(page.ok);
    EXPECT_EQ(page.status, 0);
    EXPECT_EQ(page.error, QStringLiteral("无法连接服务器"));
}

TEST_F(PageLoaderTest, FollowsFiveRedirectsAndNoMore) {
    // /r0 -> /r1 -> ... -> /r6, which answers.
    for (int i = 0; i < 6; ++i)
        server.serve(QStringLiteral("/r%1").arg(i),
                     LoopbackServer::Response::redirect(QByteArray("/r") + QByteArray::number(i + 1)));
    server.serve(QStringLiteral("/r6"), LoopbackServer::Response::page("<body>end</body>"));
    const web::FetchResult five = web::fetch(server.url(QStringLiteral("/r1")), kLimit);
    EXPECT_TRUE(five.ok) << five.error.toStdString();
    EXPECT_EQ(five.bytes, QByteArray("<body>end</body>"));
    const web::FetchResult six = web::fetch(server.url(QStringLiteral("/r0")), kLimit);
    EXPECT_FALSE(six.ok);
}

TEST_F(PageLoaderTest, SizeCapAndSchemes) {
    server.serve(QStringLiteral("/full"),
                 LoopbackServer::Response::page(QByteArray(web::kMaxBytes, 'a'), "text/plain"));
    server.serve(QStringLiteral("/over"),
                 LoopbackServer::Response::page(QByteArray(web::kMaxBytes + 1, 'a'), "text/plain"));
    server.serve(QStringLiteral("/file"), LoopbackServer::Response::redirect("file:///etc/passwd"));
    const web::FetchResult full = web::fetch(server.url(QStringLiteral("/full")), kLimit);
    EXPECT_TRUE(full.ok) << full.error.toStdString();
    EXPECT_EQ(full.bytes.size(), web::kMaxBytes);

    for (const QString& url : {server.url(QStringLiteral("/over")), server.url(QStringLiteral("/file")),
                               QStringLiteral("file:///etc/passwd"), QStringLiteral("ftp://127.0.0.1/")}) {
        SCOPED_TRACE(url.toStdString());
        const web::FetchResult r = web::fetch(url, kLimit);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_TRUE(r.bytes.size() < web::kMaxBytes);
        // A page too large came from where it was asked for.
        const bool over = url.endsWith(QLatin1String("/over"));
        EXPECT_EQ(r.tooLarge, over);
        EXPECT_EQ(r.addressMayBeAtFault(), !over);
    }
}

// A stop raised while the name lookup hangs ends the fetch, as stopped,
// without waiting for the lookup: the lookup's thread is left to end when
// its lookup does.
TEST(FetchStop, AStopDuringAHungLookupEndsTheFetchWithoutWaitingForIt) {
    HungLookups& lookups = hungLookups();
    {
        const std::lock_guard lock(lookups.mutex);
        lookups.entered = lookups.released = false;
    }
    // The name is looked up here, never by a proxy the environment names.
    struct NoProxyFor {
        explicit NoProxyFor(const char* name)
            : saved(qgetenv("no_proxy")), was(qEnvironmentVariableIsSet("no_proxy")) {
            qputenv("no_proxy", name);
        }
        ~NoProxyFor() { was ? qputenv("no_proxy", saved) : qunsetenv("no_proxy"); }
        QByteArray saved;
        bool was;
    } noProxy(kHungName);
    std::atomic<bool> stop = false;
    std::atomic<bool> returned = false;
    web::FetchResult page;
    std::thread fetching([&] {
        page = web::fetch(QStringLiteral("http://%1/").arg(QLatin1String(kHungName)), 60s, &stop);
        returned = true;
    });
    bool entered = false;
    {
        std::unique_lock lock(lookups.mutex);
        entered = lookups.changed.wait_for(lock, 30s, [&] { return lookups.entered; });
    }
    stop = true;
    // The lookup hangs until it is released below: the fetch returns before
    // that, or not at all. The wait is only a guard, shorter than the fetch's
    // own time limit.
    QElapsedTimer clock;
    clock.start();
    while (!returned && clock.elapsed() < 20000)
        std::this_thread::sleep_for(5ms);
    const bool inTime = returned;
    {
        const std::lock_guard lock(lookups.mutex);
        lookups.released = true;
        lookups.changed.notify_all();
    }
    fetching.join();
    ASSERT_TRUE(entered) << "the name was not looked up";
    EXPECT_TRUE(inTime) << "the stopped fetch waited for the lookup";
    EXPECT_FALSE(page.ok);
    EXPECT_EQ(page.error, QStringLiteral("已停止"));
}

// A job off the thread still runs, and the caller comes back, when the system
// can give no thread: the window waiting on it would otherwise wait forever.
[[noreturn]] void runOffThreadWithNoThreadToSpare() {
    int argc = 1;
    char name[] = "core_tests";
    char* argv[] = {name, nullptr};
    const QCoreApplication app(argc, argv);
    bool ran = false;
    if (!leaveNoRoomForAThread()) std::_Exit(2);
    alarm(20);
    web::runOffThread([&ran] { ran = true; });
    std::_Exit(ran ? 0 : 1);
}

TEST(RunOffThreadDeathTest, NoThreadToSpareRunsTheJobHere) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runOffThreadWithNoThreadToSpare(), ::testing::ExitedWithCode(0), "");
}

// A reading for which the system gives no process says so. Root may start
// processes past any limit, so the death test's child first becomes nobody.
[[noreturn]] void readWithNoProcessToSpare() {
    const rlimit none{0, 0};
    if ((::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ||
        ::setrlimit(RLIMIT_NPROC, &none) != 0) {
        std::perror("no limit on processes");
        std::_Exit(2);
    }
    const Expected<QString> text = web::bodyText("<body>x</body>", QString());
    std::fputs(text ? "read" : text.error().toUtf8().constData(), stderr);
    std::_Exit(text ? 1 : 0);
}

TEST(BodyTextDeathTest, NoProcessToSpareRefusesThePageWithTheReason) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(readWithNoProcessToSpare(), ::testing::ExitedWithCode(0), "无法开始读取（.+）");
}

TEST(BodyText, ReadsTheBodyAsAReaderSeesIt) {
    const QByteArray gbkPage = QByteArray("<html><head><meta charset=\"gbk\"></head><body>") +
                               QByteArray("\xC6\xDF\xD0\xC7") /* 七星 */ + "</body></html>";
    const struct {
        const char* name;
        QByteArray bytes;
        const char* contentType;
        QString expected;
    } cases[] = {
        {"nodes joined, nothing inserted", "<body><p>a</p><p>b</p><div>c<span>d</span></div></body>", "",
         "abcd"},
        {"white space kept", "<body><p>a \n\t b</p>\n<p>c</p></body>", "", "a \n\t b\nc"},
        {"script and style dropped",
         "<body>a<script>var x = '<p>2016001</p>';</script><style>p{}</style>b</body>", "", "ab"},
        {"head left out", "<html><head><title>t</title></head><body>x</body></html>", "", "x"},
        {"entities decoded", "<body>&lt;&amp;&gt;&nbsp;&#x671F;&#21495;</body>", "",
         QStringLiteral("<&>\u00A0期号")},
        {"comments left out", "<body>a<!-- 2016001 -->b</body>", "", "ab"},
        {"utf-8 by default", "<body>\xE6\x9C\x9F</body>", "text/html", QStringLiteral("期")},
        {"gbk from the meta", gbkPage, "text/html", QStringLiteral("七星")},
        {"gbk from the header", "<body>\xC6\xDF</body>", "text/html; charset=GBK", QStringLiteral("七")},
        {"header wins over meta", "<meta charset=\"gbk\"><body>\xE6\x9C\x9F</body>",
         "text/html; charset=\"utf-8\"", QStringLiteral("期")},
        {"http-equiv meta",
         "<meta http-equiv=\"content-type\" content=\"text/html; charset=gb2312\"><body>\xC6\xDF</body>", "",
         QStringLiteral("七")},
        {"no body tag", "2016001 text", "", "2016001 text"},
        // As a browser reads them: a page that names UTF-16 in its own bytes
        // is no UTF-16 page, and a charset no browser knows names none.
        {"utf-16 meta read as utf-8", "<meta charset=\"utf-16\"><body>2016001 \xE6\x9C\x9F</body>", "",
         QStringLiteral("2016001 期")},
        {"utf-7 meta passed over", "<meta charset=utf-7><body>+ZeVnHw- \xE6\x9C\x9F</body>", "",
         QStringLiteral("+ZeVnHw- 期")},
        {"utf-7 header passed over for the meta", gbkPage, "text/html; charset=utf-7",
         QStringLiteral("七星")},
        {"utf-16 header kept", QByteArray("<\0b\0o\0d\0y\0>\0\x1F\x67", 14), "text/html; charset=utf-16",
         QStringLiteral("期")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(web::bodyText(c.bytes, QString::fromLatin1(c.contentType)).value(), c.expected);
    }
}

// The charset a page names, found without parsing it: only a <meta> the
// parser would see counts.
TEST(BodyText, MetaCharsetIsFoundAsTheParserSeesTheMeta) {
    const struct {
        const char* name;
        QByteArray page;
        const char* charset;
    } cases[] = {
        {"charset", "<html><head><meta charset=\"GBK\"></head>", "gbk"},
        {"unquoted, after other attributes", "<meta name=x charset=gb2312>", "gb2312"},
        {"http-equiv", "<META HTTP-EQUIV='Content-Type' CONTENT='text/html; charset=gbk'>", "gbk"},
        {"content without http-equiv", "<meta content=\"text/html; charset=gbk\">", ""},
        {"in a comment", "<!-- <meta charset=gbk> --><meta charset=utf-8>", "utf-8"},
        {"in a script", "<script>s='<meta charset=gbk>'</script><meta charset=utf-8>", "utf-8"},
        {"in another tag's attribute", "<a title='<meta charset=gbk>'>x</a>", ""},
        {"far into the page", QByteArray(5000, ' ') + "<body><meta charset=gbk>", "gbk"},
        {"none", "<body>x</body>", ""},
        {"utf-16 means utf-8", "<meta charset=UTF-16LE>", "utf-8"},
        {"utf-16 in http-equiv", "<meta http-equiv=content-type content='text/html; charset=utf-16be'>",
         "utf-8"},
        {"x-user-defined means windows-1252", "<meta charset=x-user-defined>", "windows-1252"},
        {"a label no browser knows, then a known one", "<meta charset=utf-7><meta charset=gbk>", "gbk"},
        {"an unknown charset attribute outweighs the content",
         "<meta charset=utf-7 http-equiv=content-type content='text/html; charset=gbk'>", ""},
        {"an unknown content label leaves the meta to the next",
         "<meta http-equiv=content-type content='text/html; charset=x-none'><meta charset=' Big5 '>", "big5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(web::metaCharset(c.page), QString::fromLatin1(c.charset));
    }
}

// Loose but valid markup the parser nests shallow is read, however deep a
// count of its tags would make it.
TEST(BodyText, LooseMarkupIsRead) {
    const struct {
        const char* name;
        QByteArray page;
        QString text;
    } cases[] = {
        {"ruby without its end tags", QByteArray("<ruby><rb>a<rt>b").repeated(400),
         QStringLiteral("ab").repeated(400)},
        {"fonts in svg", "<svg>" + QByteArray("<font>x").repeated(1600) + "</svg>",
         QStringLiteral("x").repeated(1600)},
        {"paragraphs left open", QByteArray("<p><span>a<font color=red>b").repeated(2000),
         QStringLiteral("ab").repeated(2000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(web::bodyText(c.page, QStringLiteral("text/html; charset=utf-8")).value(), c.text);
    }
}

// A well-formed page as large as a fetch brings is read within the bounds:
// a plain chart table of one-digit cells, whose parsed tree is about the
// largest such a page makes (one node for every five bytes of it). What is
// at stake is the reading's memory bound, which a sanitizer's heap never
// meets; read under one, the page takes minutes.
TEST(BodyText, APageAsLargeAsAFetchBringsIsRead) {
    if (kSanitized) GTEST_SKIP() << kSanitizerHidesTheCap;
    const QByteArray row =
        "<tr><td>2016001</td><td>2016-01-01</td><td>星期五</td><td>1</td> <td>2</td> <td>3</td> "
        "<td>4</td> <td>5</td> <td>6</td> <td>7</td></tr>\n";
    const QByteArray head = "<html><body><table>\n";
    const QByteArray tail = "</table></body></html>";
    const qsizetype rows = (web::kMaxBytes - head.size() - tail.size()) / row.size();
    const QByteArray page = head + row.repeated(rows) + tail;
    // Time enough for a loaded machine: the bound at stake is the memory's.
    const Expected<QString> text =
        web::bodyText(page, QStringLiteral("text/html; charset=utf-8"), web::readBounds(120s));
    ASSERT_TRUE(text) << text.error().toStdString();
    EXPECT_EQ(text->count(QStringLiteral("2016001")), rows);
}

TEST(BodyText, CountsCharactersNotBytes) {
    const QByteArray page = drawPage(yearDraws(2016, 1, 2, 7));
    const QString text = web::bodyText(page, QStringLiteral("text/html; charset=utf-8")).value();
    const qsizetype p = text.indexOf(QStringLiteral("2016002"));
    ASSERT_GE(p, 0);
    const std::vector<int> digits = digitsOf(QStringLiteral("2016002"), 7);
    EXPECT_EQ(text.mid(p + 7, 10), QStringLiteral("2016-01-02"));
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(text.at(p + 18 + 2 * i), QChar(u'0' + digits[size_t(i - 1)])) << "digit " << i;
}

} // namespace

namespace {

TEST(ElementTexts, RowsEndInCrLfAndCellsAreJoinedByTabs) {
    const QByteArray page = "<body><table><thead><tr><th>日期</th><th>期号</th></tr></thead>\n"
                            "<tbody>\n <tr><td> 2016-01-04\n</td><td>001</td><td>03  07\n\t12</td></tr>\n"
                            "<tr><td>2016-01-06</td><td><b>00</b>2</td><td></td></tr></tbody></table>\n"
                            "<p>共 2 期</p><table><tr><td>a</td></tr></table></body>";
    const QStringList texts =
        web::elementTexts(page, QStringLiteral("text/html; charset=utf-8"), QStringLiteral("TBODY")).value();
    // A table written without its body gets one, as a browser gives it.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], QStringLiteral("2016-01-04\t001\t03 07 12\r\n2016-01-06\t002\t\r\n"));
    EXPECT_EQ(texts[1], QStringLiteral("a\r\n"));
    EXPECT_TRUE(web::elementTexts("<body><p>2016001</p></body>", QString(), QStringLiteral("tbody"))
                    .value()
                    .isEmpty());
}

} // namespace
