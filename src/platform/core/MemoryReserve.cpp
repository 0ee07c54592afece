// fw::MemoryReserve on Linux: the headroom is asked of the system as a mapping that is never touched, so
// the check costs one mmap and one munmap and no memory.

#include "platform/core/MemoryReserve.h"

#include <malloc.h>
#include <sys/mman.h>

#include <atomic>
#include <new>

namespace fw {

namespace {

constexpr size_t kReserveBytes = 16 << 20;
// What must still be to be had between two checks: drawing, and the jumps in which a process takes
// memory (a new thread's stack takes 8 MB of address space at once).
constexpr size_t kHeadroomBytes = 32 << 20;
// Allocation arenas: the main one and one for every other thread. The C library would otherwise give
// each thread an arena of its own, 64 MB of address space each, which under an address-space limit
// runs a process out of memory that it never uses; the threads allocate little.
constexpr int kArenas = 2;
std::atomic<void*> g_reserve{nullptr};

// Address space (and data) of that size, untouched.
void* MapUntouched(size_t bytes) {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

} // namespace

void MemoryReserve::Keep() {
    if (g_reserve.load()) return;
    mallopt(M_ARENA_MAX, kArenas);
    void* reserve = MapUntouched(kReserveBytes);
    void* none = nullptr;
    if (reserve && !g_reserve.compare_exchange_strong(none, reserve)) munmap(reserve, kReserveBytes);
}

void MemoryReserve::Release() {
    if (void* reserve = g_reserve.exchange(nullptr)) munmap(reserve, kReserveBytes);
}

void MemoryReserve::CheckHeadroom() {
    void* probe = MapUntouched(kHeadroomBytes);
    if (probe) {
        munmap(probe, kHeadroomBytes);
        return;
    }
    Release();
    throw std::bad_alloc();
}

} // namespace fw
