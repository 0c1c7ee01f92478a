// update_stop: how soon a raised stop ends work that may run long, the
// online history update's above all, whose 停止 and 是 promise an end
// within a second whatever the page:
//
//   update_stop
//
// The update reads a year of three draws, then a page as large as a fetch
// brings (16 MiB of text before its draws), served on the loopback
// interface; the stop comes while that page comes, while it is read (in the
// reader program) and while its text is scanned. Each line gives the
// time from the stop to the update's return, the median and the slowest of
// its runs, against a second. Then the stop of the two pieces the update
// stands on: a fetch waiting on a silent server and the reading of a page
// that takes seconds to read (each promises a twentieth of a second).
//
// Exit status 1 when a figure missed its target or the bench could not run.
// It has its own main; the benchmark library's is never linked in.
#include "games/registry.h"
#include "history/onlineUpdate.h"
#include "platform/pageLoader.h"
#include "platform/pageText.h"
#include "support/drawPage.h"
#include "support/loopbackServer.h"
#include "workload.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr int kRuns = 5;
constexpr double kUpdateTargetMs = 1000.0;
constexpr double kPieceTargetMs = 50.0;

struct Figures {
    double median = 0;
    double slowest = 0;
};

Figures figuresOf(const std::vector<double>& ms) {
    return {bench::median(ms), *std::max_element(ms.begin(), ms.end())};
}

QString loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

bool report(const char* what, const std::vector<double>& ms, double target) {
    const Figures f = figuresOf(ms);
    const bool met = f.slowest < target;
    std::printf("%-48s median %7.1f ms, slowest %7.1f ms (target < %.0f)%s   load %s\n", what, f.median,
                f.slowest, target, met ? "" : "  MISSED", qPrintable(loadAverage()));
    std::fflush(stdout);
    return met;
}

// Filler of digits and blanks that holds no issue marker.
QByteArray digitFiller(qsizetype characters) {
    return QByteArray("0123456789 ").repeated(characters / 11 + 1).left(characters);
}

enum class Moment { Coming, Read, Scanned };

// One update over `server`, stopped at `moment`: the time from the stop to
// its return, or a negative number when it did not stop where it should.
double stoppedUpdate(const GameProfile& game, LoopbackServer& server, Moment moment,
                     std::chrono::milliseconds readTime) {
    const OnlineSource& source = *game.procedures.online;
    UpdatePlan plan;
    plan.currentYear = 2018;
    plan.startYear = 2016;
    plan.prevDraw.assign(size_t(game.positions), 0);
    std::atomic<bool> stop = false, longPageCame = false, ended = false;
    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> stoppedAt = -1;
    const qsizetype asked = server.requests().size();
    std::thread stopper([&] {
        if (moment == Moment::Scanned) return;
        while (!ended && (moment == Moment::Coming ? server.requests().size() < asked + 2 : !longPageCame))
            std::this_thread::sleep_for(1ms);
        if (ended) return;
        std::this_thread::sleep_for(moment == Moment::Coming ? 300ms : readTime / 2);
        stoppedAt = clock.nsecsElapsed();
        stop = true;
    });
    // The slowest stop of a scan is one raised just after it looked at its
    // flag: it is seen at the next look, a stretch later.
    qint64 lastLook = 0;
    const StopLook watch = [&](qsizetype read) {
        if (moment == Moment::Scanned && read > 0 && !stop) {
            stoppedAt = lastLook;
            stop = true;
        }
        lastLook = clock.nsecsElapsed();
    };
    const FetchedHistory fetched = fetchNewDraws(
        game, source, plan, server.address(),
        [&](const QString& url) {
            const web::FetchResult page = web::fetch(url, web::kDefaultTimeLimit, &stop);
            if (url.endsWith(tarvikTarget(2017))) longPageCame = true;
            return page;
        },
        {}, web::readBounds(web::kDefaultTimeLimit, &stop), watch);
    const qint64 returnedAt = clock.nsecsElapsed();
    ended = true;
    stopper.join();
    if (stoppedAt < 0 || fetched.stoppedYear != 2017) return -1;
    return double(returnedAt - stoppedAt) / 1e6;
}

// The time from a stop to the return of `work`, which runs until it is
// stopped, the stop raised 200 ms in.
double stoppedPiece(const std::function<void(const std::atomic<bool>&)>& work) {
    std::atomic<bool> stop = false;
    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> stoppedAt = -1;
    std::thread stopper([&] {
        std::this_thread::sleep_for(200ms);
        stoppedAt = clock.nsecsElapsed();
        stop = true;
    });
    work(stop);
    const qint64 returnedAt = clock.nsecsElapsed();
    stopper.join();
    return double(returnedAt - stoppedAt) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const GameProfile& game = tarvikProfile();
    LoopbackServer server;
    if (!server.ok()) {
        std::printf("the loopback server could not start\n");
        return 1;
    }
    QByteArray longPage = drawPage(yearDraws(2017, 1, 365, game));
    longPage.replace("<table>", "<p>" + digitFiller(web::kMaxBytes - longPage.size() - 16) + "</p>\n<table>");
    server.serve(tarvikTarget(2016), LoopbackServer::Response::page(drawPage(yearDraws(2016, 1, 3, game))));
    server.serve(tarvikTarget(2018), LoopbackServer::Response::page(drawPage(yearDraws(2018, 1, 3, game))));

    QElapsedTimer clock;
    clock.start();
    if (!web::bodyText(longPage, QStringLiteral("text/html; charset=utf-8"))) {
        std::printf("the long page could not be read\n");
        return 1;
    }
    const auto readTime = std::chrono::milliseconds(clock.elapsed());
    std::printf("the long page (%lld bytes) is read in %lld ms\n\n", qlonglong(longPage.size()),
                qlonglong(readTime.count()));

    bool met = true;
    const struct {
        const char* name;
        Moment moment;
    } moments[] = {{"update, stopped while the long page comes", Moment::Coming},
                   {"update, stopped while the long page is read", Moment::Read},
                   {"update, stopped while the long page is scanned", Moment::Scanned}};
    for (const auto& m : moments) {
        LoopbackServer::Response page = LoopbackServer::Response::page(longPage);
        if (m.moment == Moment::Coming) page.delay = 1000ms;
        server.serve(tarvikTarget(2017), page);
        std::vector<double> ms;
        for (int run = 0; run < kRuns; ++run) {
            const double latency = stoppedUpdate(game, server, m.moment, readTime);
            if (latency < 0) {
                std::printf("%s: the update did not stop at 2017\n", m.name);
                return 1;
            }
            ms.push_back(latency);
        }
        met = report(m.name, ms, kUpdateTargetMs) && met;
    }

    server.serve(QStringLiteral("/silent"), LoopbackServer::Response::none());
    const QByteArray deepPage = "<body>" + QByteArray("<div>").repeated(100000) + "2017001</body>";
    std::vector<double> fetches, readings;
    for (int run = 0; run < kRuns; ++run) {
        fetches.push_back(stoppedPiece([&](const std::atomic<bool>& stop) {
            (void)web::fetch(server.url(QStringLiteral("/silent")), web::kDefaultTimeLimit, &stop);
        }));
        readings.push_back(stoppedPiece([&deepPage](const std::atomic<bool>& stop) {
            (void)web::bodyText(deepPage, QStringLiteral("text/html"),
                                web::readBounds(web::kDefaultTimeLimit, &stop));
        }));
    }
    met = report("fetch from a silent server, stopped", fetches, kPieceTargetMs) && met;
    met = report("reading of a page that takes seconds, stopped", readings, kPieceTargetMs) && met;
    return met ? 0 : 1;
}
