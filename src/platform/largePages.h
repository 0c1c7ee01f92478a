// Large pages for a process that fills tens of megabytes at once. Every
// 4 KB page of memory first written costs a page fault, and on some machines
// (virtual ones above all) the faults of a full table's structures cost more
// than the work done in them; where the system backs memory with large pages
// on request (Linux's transparent huge pages, "madvise" mode or "always"),
// one fault serves 2 MB.
#pragma once

#include <cstddef>

// Grows the heap by `bytes` at once, kept for the life of the process, asks
// for large pages behind it, and serves allocations up to 32 MB from the
// heap, so that the large arrays land there too. Memory not written costs
// nothing. Call it first thing in main, once; it does nothing where the
// system has no such request. Gives whether the request was made.
bool preferLargePages(std::size_t bytes);

// The size of one large page: 2 MB.
constexpr std::size_t kLargePageBytes = std::size_t(2) << 20;
// A block of kLargePageBytes aligned to one, backed by a large page where the
// system does so on request; release it with std::free. Null when memory
// runs out.
void* allocateLargePage();
