// apart_work: a program the tests of work apart (platform/workApart.h) start,
// doing what its first argument says, within the bounds its caller gives
// it, as the reader program does its readings.
//
//   write N C          writes N bytes C
//   write-late MS N C  the same, MS milliseconds later
//   crash              writes, then dies of SIGSEGV
//   abort-in FOLDER    dies of SIGABRT in FOLDER, where a core would land
//   exit N             exits with status N
//   throw              throws an exception no one catches
//   throw-bad-alloc    throws std::bad_alloc
//   allocate           takes memory until it can take no more
//   core-limit         writes its limit on core files
//   pid-to FILE        writes its pid to FILE, then never ends
//   pause              never ends
#include "platform/workApart.h"

#include <QFile>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

[[noreturn]] void pauseForEver() {
    for (;;)
        ::pause();
}

void work(const QStringList& arguments, apart::Answer& answer) {
    const QString what = arguments.value(0);
    const auto number = [&](int i) { return arguments.value(i).toLongLong(); };
    if (what == QLatin1String("write")) {
        answer.write(std::string(size_t(number(1)), arguments.value(2).toLatin1().at(0)));
    } else if (what == QLatin1String("write-late")) {
        std::this_thread::sleep_for(std::chrono::milliseconds(number(1)));
        answer.write(std::string(size_t(number(2)), arguments.value(3).toLatin1().at(0)));
    } else if (what == QLatin1String("crash")) {
        answer.write("lost");
        std::raise(SIGSEGV);
    } else if (what == QLatin1String("abort-in")) {
        if (::chdir(QFile::encodeName(arguments.value(1)).constData()) != 0) ::_exit(1);
        std::raise(SIGABRT);
    } else if (what == QLatin1String("exit")) {
        ::_exit(int(number(1)));
    } else if (what == QLatin1String("throw")) {
        throw std::runtime_error("x");
    } else if (what == QLatin1String("throw-bad-alloc")) {
        throw std::bad_alloc();
    } else if (what == QLatin1String("allocate")) {
        std::vector<char*> blocks;
        for (;;) {
            char* block = static_cast<char*>(std::malloc(16 * 1024 * 1024));
            if (!block) apart::outOfMemory();
            std::memset(block, 1, 16 * 1024 * 1024);
            blocks.push_back(block);
        }
    } else if (what == QLatin1String("core-limit")) {
        rlimit core{};
        ::getrlimit(RLIMIT_CORE, &core);
        answer.write(std::to_string(core.rlim_cur));
    } else if (what == QLatin1String("pid-to")) {
        QFile file(arguments.value(1));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::number(qint64(::getpid()))) <= 0)
            ::_exit(1);
        file.close();
        pauseForEver();
    } else if (what == QLatin1String("pause")) {
        pauseForEver();
    }
}

} // namespace

int main(int argc, char** argv) {
    apart::serve(argc, argv, work);
}
