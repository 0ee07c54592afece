// fw::MemoryReserve on Linux: the headroom is asked of the system as a mapping that is never touched, so
// the check costs one mmap and one munmap and no memory.

#include "platform/core/MemoryReserve.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <atomic>
#include <new>

namespace fw {

namespace {

constexpr size_t kReserveBytes = 16 << 20;
// What must still be to be had between two checks: drawing, and the jumps in which a process takes
// memory (a new thread's stack takes 8 MB of address space at once).
constexpr size_t kHeadroomBytes = 32 << 20;
constexpr int kArenasUnderALimit = 2;

// Whether the process's address space or data is limited (ulimit -v, ulimit -d).
bool MemoryLimited() {
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        struct rlimit rl {};
        if (getrlimit(resource, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY) return true;
    }
    return false;
}

std::atomic<void*> g_reserve{nullptr};
std::atomic<size_t> g_headroomForTesting{0};

// Address space (and data) of that size, untouched.
void* MapUntouched(size_t bytes) {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

} // namespace

void MemoryReserve::Keep() {
    if (g_reserve.load()) return;
    // The C library gives each thread that allocates an allocation arena of its own, each taking 64 MB of
    // address space at once, more than a check between two steps of a run can see coming. Under a limit,
    // the threads share one besides the main one: they allocate little, and the room goes to the catalog.
    if (MemoryLimited()) mallopt(M_ARENA_MAX, kArenasUnderALimit);
    void* reserve = MapUntouched(kReserveBytes);
    void* none = nullptr;
    if (reserve && !g_reserve.compare_exchange_strong(none, reserve)) munmap(reserve, kReserveBytes);
}

void MemoryReserve::Release() {
    if (void* reserve = g_reserve.exchange(nullptr)) munmap(reserve, kReserveBytes);
}

bool MemoryReserve::HasHeadroom() {
    const size_t forTesting = g_headroomForTesting.load(std::memory_order_relaxed);
    const size_t bytes = forTesting ? forTesting : kHeadroomBytes;
    void* probe = MapUntouched(bytes);
    if (!probe) return false;
    munmap(probe, bytes);
    return true;
}

void MemoryReserve::CheckHeadroom() {
    if (HasHeadroom()) return;
    Release();
    throw std::bad_alloc();
}

void MemoryReserve::SetHeadroomForTesting(size_t bytes) { g_headroomForTesting.store(bytes); }

} // namespace fw
