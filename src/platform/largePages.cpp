#include "platform/largePages.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

bool preferLargePages(std::size_t bytes) {
    constexpr std::uintptr_t kLargePage = kLargePageBytes;
    constexpr std::size_t kFromHeap = std::size_t(32) << 20; // the allocator's own limit
    // Large blocks come from the heap, rather than each from a mapping of
    // its own, and the heap grows and stays at least `bytes` beyond its use.
    mallopt(M_MMAP_THRESHOLD, int(kFromHeap));
    mallopt(M_TOP_PAD, int(bytes));
    // The free top of the heap; a block larger than it makes the heap grow,
    // by the pad too (volatile, so that the block is not left out as unused).
    const std::size_t room = mallinfo2().keepcost;
    if (room < bytes && room + (std::size_t(64) << 10) < kFromHeap) {
        void* volatile grow = malloc(room + (std::size_t(64) << 10));
        free(grow);
    }
    auto* const end = static_cast<char*>(sbrk(0));
    if (end == reinterpret_cast<char*>(-1)) return false;
    const auto top = reinterpret_cast<std::uintptr_t>(end) - mallinfo2().keepcost;
    auto* const from = reinterpret_cast<char*>((top + kLargePage - 1) & ~(kLargePage - 1));
    if (end <= from) return false;
    return madvise(from, std::size_t(end - from), MADV_HUGEPAGE) == 0;
}

#else

bool preferLargePages(std::size_t) {
    return false;
}

#endif

void* allocateLargePage() {
    void* memory = std::aligned_alloc(kLargePageBytes, kLargePageBytes);
#ifdef MADV_HUGEPAGE
    if (memory) madvise(memory, kLargePageBytes, MADV_HUGEPAGE);
#endif
    return memory;
}
