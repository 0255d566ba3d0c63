/*
 * Puts counting versions of the C library's allocation functions in front of glibc's own and
 * forwards each call to them. One flag and one counter serve all threads, so calls outside a start
 * and stop pair pass through uncounted. Where the hook is not built the count stays 0, and only
 * allocationCountingAvailable tells that from a true zero.
 */
#include "host/allocation_counter.h"

#include <atomic>
#include <cstddef>

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
} // namespace

#if defined(__linux__) && !defined(ORVANE_NO_MALLOC_HOOK)

// The executable's definitions win over the C library's for every module in
// the process, the dlopen'ed plug-in included.
extern "C" {
// glibc's own entry points: calling malloc from the replacement malloc would recurse without end.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);

static void noteAllocation()
{
    // Nothing here may allocate, or it would re-enter the hook.
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
}

void* malloc(size_t size)
{
    noteAllocation();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size)
{
    noteAllocation();
    return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size)
{
    noteAllocation();
    return __libc_realloc(p, size);
}
void* memalign(size_t alignment, size_t size)
{
    noteAllocation();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size)
{
    noteAllocation();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size)
{
    noteAllocation();
    void* p = __libc_memalign(alignment, size);
    // The error is the return value, and `out` is left as it was.
    if (!p) return 12; // ENOMEM
    *out = p;
    return 0;
}
}

bool allocationCountingAvailable() { return true; }

#else

bool allocationCountingAvailable() { return false; }

#endif

void startCountingAllocations()
{
    // Cleared before the flag goes up, so no counted allocation is wiped.
    allocations.store(0);
    counting.store(true);
}

long stopCountingAllocations()
{
    counting.store(false);
    return allocations.load();
}
