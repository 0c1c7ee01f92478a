// Work split over the machine's cores: a run over many independent items
// (the formulas of a table) hands them out in small chunks to a few threads,
// each with scratch of its own. Which thread takes which item varies from run
// to run, so an item's result must depend on the item alone.
#pragma once

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

// The cores this process may run on: fewer than the machine's where it is
// pinned to some (taskset, a container's CPU set), where a thread a core of
// the machine would only take turns.
inline int usableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

// Threads for `items` items: `threads` (0: one per core), fewer when there
// are not enough items to keep them busy.
inline int threadsFor(std::size_t items, int threads, std::size_t chunk) {
    if (threads <= 0) threads = usableCores();
    const std::size_t chunks = (items + chunk - 1) / chunk;
    return int(std::max<std::size_t>(1, std::min<std::size_t>(std::size_t(threads), chunks)));
}

// Calls work(scratch, i) once for every i in [0, count), on up to `threads`
// threads (0: one per core) including the calling one, which returns when all
// are done. Each thread makes its scratch with makeScratch() and keeps it for
// every item it takes. When the system has no thread to spare, the threads
// already running, the calling one among them, take every item.
template <class MakeScratch, class Work>
void forEachInParallel(std::size_t count, int threads, MakeScratch makeScratch, Work work,
                       std::size_t chunk = 64) {
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        auto scratch = makeScratch();
        for (;;) {
            const std::size_t begin = next.fetch_add(chunk, std::memory_order_relaxed);
            if (begin >= count) return;
            const std::size_t end = std::min(begin + chunk, count);
            for (std::size_t i = begin; i < end; ++i)
                work(scratch, i);
        }
    };
    std::vector<std::jthread> helpers;
    const int n = threadsFor(count, threads, chunk);
    helpers.reserve(std::size_t(n - 1));
    for (int t = 1; t < n; ++t) {
        try {
            helpers.emplace_back(worker);
        } catch (const std::system_error&) {
            break;
        }
    }
    worker();
}
