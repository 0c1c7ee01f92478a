// The trend chart window as its user meets it, over 3,000 draws and 1,000
// chosen kill formulas of the start kind: from the click on 号码走势图 to the
// window shown and painted with 全部 chosen and the votes for the next draw
// on it (the window opens on 100 draws; the choice of 全部 and its painting
// are inside the figure), and apart the time from a click on 显示杀号 until
// the past draws' votes are on it, which the window works out off its
// thread while the user reads the chart. Each figure is the median of
// --runs openings (5) in one process, on the offscreen platform unless
// QT_QPA_PLATFORM names another (run it under Xvfb with a window manager to
// meet the window as a user does).
//
// Target on one core (`taskset -c 0 trend_window`): the chart shown under
// 300 ms after the click, for each program.
//
//   trend_window [--runs N] [--games a,b,...]
//
// Exit status 1 when a program misses its target or fails.
#include "app/settingsMenu.h"
#include "platform/settings.h"
#include "ui/main/frmMain.h"
#include "ui/trends/frmZoushi.h"
#include "workload.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <cstring>

namespace {

constexpr int kChartDraws = 3000;
constexpr int kChosenFormulas = 1000;
constexpr double kTargetMs = 300;

struct Opening {
    double shownMs = 0;
    double votesMs = 0;
};

// One click on 号码走势图 in `window`, timed to the chart painted with 全部,
// then one on 显示杀号, timed to the past draws' votes on it; the chart is
// closed after.
Opening openChart(frmMain& window) {
    QElapsedTimer clock;
    clock.start();
    window.findChild<QAction*>(QStringLiteral("mnuZoushi"))->trigger();
    auto* chart = window.findChild<frmZoushi*>();
    if (!chart) bench::fail("no chart", QStringLiteral("号码走势图 did not open"));
    QApplication::processEvents();
    auto* draws = chart->findChild<QComboBox*>(QStringLiteral("cboQishu"));
    draws->setCurrentIndex(draws->findData(0));
    QApplication::processEvents();
    QApplication::processEvents();
    Opening out;
    out.shownMs = bench::msSince(clock);
    clock.restart();
    chart->findChild<QCheckBox*>(QStringLiteral("chkShahao"))->setChecked(true);
    while (chart->replaying())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    out.votesMs = bench::msSince(clock);
    delete chart;
    QApplication::processEvents();
    return out;
}

} // namespace

int main(int argc, char** argv) {
    const bench::WindowRuns asked = bench::windowRuns(argc, argv);
    const int runs = asked.runs;
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    QApplication app(argc, argv);

    bench::Targets targets;
    for (const QString& game : asked.games) {
        const GameProfile* p = profileByName(game);
        if (!p) bench::fail("no such program", game);
        // The whole history as look-back, as a player who charts it all.
        SettingsStore store(p->settingsApp);
        EvalSettings settings;
        chooseLookback(store, settings, *p, 0);
        std::mt19937 rng(3000);
        bench::ProgramFolder folder(*p, bench::randomDraws(*p, kChartDraws, rng));
        const KindSpec* kind = p->kindOf(p->startPosition, p->startPlay == 0);
        if (!kind) bench::fail("cannot store the formulas", QStringLiteral("no kind to start on"));
        bench::storeCandidateFormulas(folder, *p, kind->table, kChosenFormulas, rng);
        QApplication::setApplicationName(p->settingsApp);
        const std::unique_ptr<frmMain> window = frmMain::start(*p, folder.path());
        if (!window) bench::fail("cannot start", game);
        window->show();
        QApplication::processEvents();

        std::vector<double> shown;
        std::vector<double> votes;
        for (int r = 0; r < runs; ++r) {
            const Opening o = openChart(*window);
            shown.push_back(o.shownMs);
            votes.push_back(o.votesMs);
        }
        const QByteArray name = game.toUtf8();
        std::printf("%-10s 显示杀号: the past draws' votes of %d formulas on the chart after %8.1f ms\n",
                    name.constData(), kChosenFormulas, bench::median(votes));
        targets.check(QByteArray(name + " chart shown, 全部 of 3,000 draws").constData(),
                      bench::median(shown), "ms", kTargetMs);
    }
    return targets.exitCode();
}
