// Start-up of each of the eight programs to a shown main window, offscreen,
// over 3,000 draws and a table of the start kind holding 2,659 or 32,767
// formulas (the whole history as look-back). Each start runs in a fresh
// process, as a program's does, timed from before its application object to
// the window shown and its pending events handled; the figure is the median
// of --runs starts (3). Targets: under 0.5 s with 2,659 formulas, under 1 s
// with 32,767.
//
//   startup [--runs N] [--games a,b,...] [--sizes 2659,32767]
//
// Exit status 1 when a start misses its target or fails.
#include "app/settingsMenu.h"
#include "platform/settings.h"
#include "platform/widgets/qtTranslations.h"
#include "ui/main/frmMain.h"
#include "workload.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kStartDraws = 3000;

// The child: one start of `game` over `folder`, its time on stdout in ms.
int startOnce(int argc, char** argv, const QString& game, const QString& folder) {
    QElapsedTimer clock;
    clock.start();
    const GameProfile* profile = profileByName(game);
    if (!profile) return 2;
    QApplication app(argc, argv);
    installQtTranslations(app);
    QApplication::setApplicationName(profile->settingsApp);
    QApplication::setApplicationDisplayName(profile->windowCaption());
    const std::unique_ptr<frmMain> window = frmMain::start(*profile, folder);
    if (!window) return 1;
    window->show();
    QApplication::processEvents();
    QApplication::processEvents();
    std::printf("%.1f\n", double(clock.nsecsElapsed()) / 1e6);
    return 0;
}

// A program folder of `game` with the draws and `formulas` kill formulas in
// its start kind's table, and a settings folder whose look-back is the whole
// history.
struct Prepared {
    QTemporaryDir config;
    std::unique_ptr<bench::ProgramFolder> folder;
};

std::unique_ptr<Prepared> prepare(const GameProfile& p, int formulas) {
    auto out = std::make_unique<Prepared>();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(out->config.path()));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, out->config.path());
    SettingsStore store(p.settingsApp);
    EvalSettings settings;
    chooseLookback(store, settings, p, 0);
    std::mt19937 rng(3000);
    out->folder = std::make_unique<bench::ProgramFolder>(p, bench::randomDraws(p, kStartDraws, rng));
    const KindSpec* kind = p.kindOf(p.startPosition, p.startPlay == 0);
    if (!kind) bench::fail("cannot store the formulas", QStringLiteral("no kind to start on"));
    bench::storeCandidateFormulas(*out->folder, p, kind->table, formulas, rng);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && QByteArray(argv[1]) == "--one") return startOnce(1, argv, argv[2], argv[3]);
    int runs = 3;
    QStringList games = profileNames();
    std::vector<int> sizes{2659, kMaxFormulas};
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray arg = argv[i];
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        if (arg == "--runs")
            runs = std::max(1, value.toInt());
        else if (arg == "--games")
            games = value.split(u',');
        else if (arg == "--sizes") {
            sizes.clear();
            for (const QString& s : value.split(u','))
                sizes.push_back(s.toInt());
        }
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bool missed = false;
    for (const int size : sizes) {
        const double target = size > 2659 ? 1000 : 500;
        for (const QString& game : games) {
            const GameProfile* p = profileByName(game);
            if (!p) bench::fail("no such program", game);
            const std::unique_ptr<Prepared> prepared = prepare(*p, size);
            const QString folder = prepared->folder->path();
            std::vector<double> times;
            const QStringList args{QStringLiteral("--one"), game, folder};
            for (int r = 0; r < runs; ++r) {
                const bench::ChildRun run =
                    bench::runChild(QString::fromLocal8Bit(argv[0]), args, true, "a start failed", game);
                times.push_back(run.output.trimmed().toDouble());
            }
            const double ms = bench::median(times);
            const bool ok = ms < target;
            missed = missed || !ok;
            std::printf("%-8s %5d formulas: %6.0f ms (target < %.0f ms) %s\n", qPrintable(game), size, ms, target,
                        ok ? "ok" : "MISSED");
            std::fflush(stdout);
        }
    }
    return missed ? 1 : 0;
}
