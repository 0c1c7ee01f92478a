// The preview of the history import as its user meets it: 10,000 rows of a
// site's table (newest first, tab-separated, sales after the numbers) in a
// file, from the preview's construction to its window shown and painted with
// every row read, counted and coloured; the reading runs on the calling
// thread, without the program's progress window. Each figure
// is the median of --runs openings (5), on the offscreen platform unless
// QT_QPA_PLATFORM names another.
//
// Target on one core (`taskset -c 0 import_preview`): under 300 ms for each
// program.
//
//   import_preview [--runs N] [--games a,b,...]
//
// Exit status 1 when a program misses its target or fails.
#include "games/registry.h"
#include "history/history.h"
#include "ui/history/frmDaoru.h"
#include "workload.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>

namespace {

constexpr int kRows = 10000;
constexpr double kTargetMs = 300;

// The site's table of `p`, newest draw first, in the file `path`.
void writeSiteTable(const GameProfile& p, const QString& path) {
    std::mt19937 rng(10000);
    const std::vector<StoredDraw> draws = bench::randomDraws(p, kRows, rng);
    QStringList lines{QStringLiteral("期号\t开奖日期\t开奖号码\t销售额")};
    QDate day = QDate(2006, 1, 1).addDays(kRows - 1);
    for (auto d = draws.rbegin(); d != draws.rend(); ++d) {
        QStringList cells{d->issue, day.toString(Qt::ISODate)};
        for (int i = 0; i < p.positions; ++i)
            cells << QString::number(d->values[size_t(i)]);
        cells << QStringLiteral("98765432");
        lines << cells.join(QLatin1Char('\t'));
        day = day.addDays(-1);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(lines.join(QLatin1Char('\n')).toUtf8()) < 0)
        bench::fail("cannot write the table", path);
}

} // namespace

int main(int argc, char** argv) {
    const bench::WindowRuns asked = bench::windowRuns(argc, argv);
    const int runs = asked.runs;
    QApplication app(argc, argv);

    bench::Targets targets;
    const QTemporaryDir folder;
    for (const QString& game : asked.games) {
        const GameProfile* p = profileByName(game);
        if (!p) bench::fail("no such program", game);
        const QString path = folder.filePath(game + QStringLiteral(".txt"));
        writeSiteTable(*p, path);
        const History stored(*p);
        const auto here = [](QWidget*, const QString&, const frmDaoru::Job& job) {
            const std::atomic<bool> going = false;
            job(going);
            return true;
        };
        std::vector<double> times;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer clock;
            clock.start();
            frmDaoru preview(*p, stored, here, nullptr);
            if (!preview.openFile(path)) bench::fail("no draws read", game);
            preview.show();
            QApplication::processEvents();
            preview.repaint();
            times.push_back(bench::msSince(clock));
            if (preview.reading().rows.size() != size_t(kRows)) bench::fail("rows missing", game);
        }
        const QByteArray what = game.toUtf8() + " preview of 10,000 rows shown";
        targets.check(what.constData(), bench::median(times), "ms", kTargetMs);
    }
    return targets.exitCode();
}
