// page_reading: reads pages as the online history update reads a fetched
// one, in the reader program within the same bounds, and says how each
// went:
//
//   page_reading [--limit-ms N] FILE...
//
//   FILE: read N characters in T ms
//   FILE: refused in T ms: MESSAGE
//
// N is the time bound (30,000 ms by default, a fetch's). Then it reads the
// project's fixture pages both ways, bounded and in this process, and prints
// what the bound costs a page (target < 20 ms, the median of 20 readings).
//
// Exit status 1 when a file took longer than its limit plus a second, the
// bound cost more than its target, or the bench could not run; 2 for bad
// arguments. It has its own main; the benchmark library's is never linked in.
#include "platform/pageText.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double kCostTargetMs = 20.0;
constexpr int kRuns = 20;
// A file is read as a page that came with no charset in its header.
const QString kContentType = QStringLiteral("text/html");

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <class Read> double medianMs(Read read) {
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer clock;
        clock.start();
        read();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    qint64 limitMs = 30000;
    if (args.size() >= 2 && args[0] == QLatin1String("--limit-ms")) {
        bool ok = false;
        limitMs = args[1].toLongLong(&ok);
        if (!ok || limitMs <= 0) {
            std::fprintf(stderr, "page_reading: --limit-ms takes a positive number of milliseconds\n");
            return 2;
        }
        args = args.mid(2);
    }
    bool failed = false;
    const std::chrono::milliseconds limit(limitMs);
    for (const QString& path : args) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::printf("%s: cannot be opened: %s\n", qPrintable(path), qPrintable(file.errorString()));
            failed = true;
            continue;
        }
        const QByteArray bytes = file.readAll();
        QElapsedTimer clock;
        clock.start();
        const Expected<QString> text = web::bodyText(bytes, kContentType, web::readBounds(limit));
        const qint64 ms = clock.elapsed();
        if (text)
            std::printf("%s: read %lld characters in %lld ms\n", qPrintable(path), qlonglong(text->size()),
                        qlonglong(ms));
        else
            std::printf("%s: refused in %lld ms: %s\n", qPrintable(path), qlonglong(ms),
                        qPrintable(text.error()));
        if (ms > limitMs + 1000) {
            std::printf("  took longer than its limit of %lld ms plus one second\n", qlonglong(limitMs));
            failed = true;
        }
        std::fflush(stdout);
    }

    const QDir fixtures(QStringLiteral(FIXTURES_DIR "/online"));
    const QStringList pages = fixtures.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    if (pages.isEmpty()) {
        std::printf("no fixture pages in %s\n", qPrintable(fixtures.path()));
        return 1;
    }
    std::printf("\nthe bound's cost on the fixture pages (median of %d readings):\n", kRuns);
    for (const QString& name : pages) {
        QFile file(fixtures.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) return 1;
        const QByteArray bytes = file.readAll();
        const Expected<QString> bounded = web::bodyText(bytes, kContentType);
        const Expected<QString> direct = web::bodyTextUnbounded(bytes, kContentType);
        if (!bounded || !direct || *bounded != *direct) {
            std::printf("%s: the bounded reading differs from the direct one\n", qPrintable(name));
            failed = true;
            continue;
        }
        const double apartMs = medianMs([&] { (void)web::bodyText(bytes, kContentType); });
        const double directMs = medianMs([&] { (void)web::bodyTextUnbounded(bytes, kContentType); });
        const double cost = apartMs - directMs;
        std::printf("%-24s %7lld bytes: bounded %6.2f ms, direct %6.2f ms, cost %6.2f ms (target < %.0f)%s\n",
                    qPrintable(name), qlonglong(bytes.size()), apartMs, directMs, cost, kCostTargetMs,
                    cost < kCostTargetMs ? "" : "  MISSED");
        failed = failed || cost >= kCostTargetMs;
    }
    return failed ? 1 : 0;
}
