// A process the system can give no further thread: its address space is
// capped a little above what it uses, room for small allocations but not for
// a thread's stack. Only for a death test's child, which ends with the test.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

// False when the cap cannot be set.
inline bool leaveNoRoomForAThread() {
    unsigned long pages = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    if (pages == 0) return false;
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0) return false;
    limit.rlim_cur = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(1) << 20);
    return setrlimit(RLIMIT_AS, &limit) == 0;
}
