// Start-up of each of the eight programs as its user sees it, over 3,000
// draws and a table of the start kind holding 2,659 or 32,767 formulas (the
// whole history as look-back); each figure is the median of --runs starts
// (5), each in a fresh process.
//
// exec to mapped (only when DISPLAY names an X display): the program itself
// is started, its clock running in this process from before the fork until
// the X server reports the program's main window mapped; this process
// watches the root window for the map. Exec, dynamic linking, the display
// connection and the whole start-up are inside. The CPU time the program
// had spent by then is printed beside it.
//
// main to shown (always): this program's own child mode on the offscreen
// platform, timed from main() to the window shown and its pending events
// handled; it leaves out exec, linking and the display.
//
// Targets on one core (`taskset -c 0 startup`, under Xvfb): under 400 ms
// with 2,659 formulas and under 1,000 ms with 32,767, for each program.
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
#include <QTemporaryFile>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kStartDraws = 3000;

double targetMs(int formulas) {
    return formulas > 2659 ? 1000 : 400;
}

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
    std::printf("%.1f\n", bench::msSince(clock));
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

// CPU time (user and system, every thread) process `pid` has spent, in ms.
double cpuMs(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return -1;
    // utime and stime are fields 14 and 15 of the line, 12 and 13 after the command.
    return double(fields[11].toLongLong() + fields[12].toLongLong()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// One start as the user sees it: wall time from before the fork to the map,
// and the program's CPU time by then.
struct MappedStart {
    double wallMs = 0;
    double cpuMs = 0;
};

// Starts programs on the X display and times each to its main window mapped,
// with or without a window manager. A window counts when it is a top-level
// window the display's window manager may manage (not a pop-up) and its
// _NET_WM_PID names the program.
class MapWatch {
public:
    MapWatch() {
        int screenNumber = 0;
        m_conn = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(m_conn))
            bench::fail("cannot open the X display", qEnvironmentVariable("DISPLAY"));
        xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(m_conn));
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&screen);
        m_root = screen.data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        if (xcb_generic_error_t* error = xcb_request_check(
                m_conn, xcb_change_window_attributes_checked(m_conn, m_root, XCB_CW_EVENT_MASK, &mask))) {
            std::free(error);
            bench::fail("cannot watch the X display", QStringLiteral("no notice of maps on the root window"));
        }
        const char name[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(m_conn, xcb_intern_atom(m_conn, 0, sizeof name - 1, name), nullptr);
        if (!atom) bench::fail("cannot watch the X display", QStringLiteral("no atom _NET_WM_PID"));
        m_pidAtom = atom->atom;
        std::free(atom);
    }
    ~MapWatch() { xcb_disconnect(m_conn); }
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

    // Runs `program` over `folder` until its main window is mapped, then ends
    // it; a program that ends first or takes over two minutes ends this one.
    MappedStart start(const QString& program, const QString& folder, const QString& game) {
        QTemporaryFile errors;
        if (!errors.open()) bench::fail("a start failed", QStringLiteral("no file for the program's errors"));
        const QByteArray path = QFile::encodeName(program);
        const QByteArray errorPath = QFile::encodeName(errors.fileName());
        const QByteArray home = "FORMULA_HOME=" + QFile::encodeName(folder);
        std::vector<char*> env;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "FORMULA_HOME=", 13) != 0 && std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
                env.push_back(*e);
        env.push_back(const_cast<char*>(home.constData()));
        env.push_back(const_cast<char*>("QT_QPA_PLATFORM=xcb"));
        env.push_back(nullptr);
        char* args[] = {const_cast<char*>(path.constData()), nullptr};
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, errorPath.constData(), O_WRONLY | O_TRUNC, 0);

        drainEvents();
        const auto started = std::chrono::steady_clock::now();
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, path.constData(), &files, nullptr, args, env.data());
        posix_spawn_file_actions_destroy(&files);
        if (spawned != 0)
            bench::fail("cannot start",
                        program + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(spawned)));

        std::optional<MappedStart> mapped;
        const int fd = xcb_get_file_descriptor(m_conn);
        while (!mapped) {
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 50);
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_conn)) {
                if ((event->response_type & 0x7f) == XCB_CREATE_NOTIFY) {
                    // A window manager maps the program's window inside its
                    // frame, out of the root window's sight: the window's own
                    // notices tell of its map.
                    const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
                    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                    if (!created->override_redirect)
                        xcb_change_window_attributes(m_conn, created->window, XCB_CW_EVENT_MASK, &mask);
                    xcb_flush(m_conn);
                } else if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && !mapped) {
                    const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                    const double wall =
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                            .count();
                    const double cpu = cpuMs(pid);
                    if (!map->override_redirect && windowPid(map->window) == pid)
                        mapped = MappedStart{wall, cpu};
                }
                std::free(event);
            }
            if (xcb_connection_has_error(m_conn)) bench::fail("lost the X display", game);
            int status = 0;
            const bool ended = waitpid(pid, &status, WNOHANG) == pid;
            const double waited =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            if (!mapped && (ended || waited > 120)) {
                if (!ended) {
                    kill(pid, SIGKILL);
                    waitpid(pid, &status, 0);
                }
                bench::fail("a start failed", game + u'\n' + QString::fromLocal8Bit(errors.readAll()));
            }
            if (ended) break;
        }
        // The program has shown what a start shows; nothing it does later is timed.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return *mapped;
    }

private:
    void drainEvents() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_conn))
            std::free(event);
    }

    pid_t windowPid(xcb_window_t window) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_conn, xcb_get_property(m_conn, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        pid_t pid = -1;
        if (reply && xcb_get_property_value_length(reply) == 4)
            pid = pid_t(*static_cast<const uint32_t*>(xcb_get_property_value(reply)));
        std::free(reply);
        return pid;
    }

    xcb_connection_t* m_conn = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pidAtom = 0;
};

// The program of `game`, built beside this benchmark.
QString programOf(const QString& game) {
    return QStringLiteral(GAME_PROGRAM_DIR "/") + game;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && QByteArray(argv[1]) == "--one") return startOnce(1, argv, argv[2], argv[3]);
    int runs = 5;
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
    std::unique_ptr<MapWatch> display;
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        display = std::make_unique<MapWatch>();
    else
        std::printf("DISPLAY is not set: only the offscreen start from main() is timed\n");
    // This program's own starts run on the offscreen platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::Targets targets;
    for (const int size : sizes) {
        for (const QString& game : games) {
            const GameProfile* p = profileByName(game);
            if (!p) bench::fail("no such program", game);
            const std::unique_ptr<Prepared> prepared = prepare(*p, size);
            const QString folder = prepared->folder->path();
            const QByteArray label = QStringLiteral("%1 %2 formulas").arg(game).arg(size).toLocal8Bit();
            if (display) {
                std::vector<double> wall, cpu;
                for (int r = 0; r < runs; ++r) {
                    const MappedStart s = display->start(programOf(game), folder, game);
                    wall.push_back(s.wallMs);
                    cpu.push_back(s.cpuMs);
                }
                targets.check((label + ", exec to mapped").constData(), bench::median(wall), "ms",
                              targetMs(size));
                std::printf("%-44s %9.2f ms\n", "    CPU by then", bench::median(cpu));
            }
            std::vector<double> shown;
            const QStringList args{QStringLiteral("--one"), game, folder};
            for (int r = 0; r < runs; ++r) {
                const bench::ChildRun run =
                    bench::runChild(QString::fromLocal8Bit(argv[0]), args, true, "a start failed", game);
                shown.push_back(run.output.trimmed().toDouble());
            }
            targets.check((label + ", main to shown offscreen").constData(), bench::median(shown), "ms",
                          targetMs(size));
            std::fflush(stdout);
        }
    }
    return targets.exitCode();
}
