// fw::DescriptorBudget on Linux: RLIMIT_NOFILE.

#include "platform/core/DescriptorBudget.h"

#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>

namespace fw {

namespace {

// Descriptors kept for everything but the walk's caches where the limit leaves enough for it.
constexpr long kKeptForTheRest = 64;
// The caches' own ceilings: more would not make a walk faster.
constexpr long kMostForListings = 1024;
constexpr long kMostForPackageTest = 1024;

// The soft limit the process was started with; 0 until RaiseSoftLimit looked.
std::atomic<rlim_t> g_startingSoftLimit{0};
static_assert(std::atomic<rlim_t>::is_always_lock_free); // read in a child just made, with nothing locked

// In every child made by fork(), before it runs anything: the soft limit it would have had without the
// raise. Only async-signal-safe calls here (the other threads' locks may be held in the copy).
void GiveChildTheStartingSoftLimit() {
    const rlim_t starting = g_startingSoftLimit.load();
    struct rlimit rl {};
    if (starting == 0 || getrlimit(RLIMIT_NOFILE, &rl) != 0 || rl.rlim_cur <= starting) return;
    rl.rlim_cur = starting;
    setrlimit(RLIMIT_NOFILE, &rl);
}

long SoftLimit() {
    struct rlimit rl {};
    if (getrlimit(RLIMIT_NOFILE, &rl) != 0) return 1024;
    if (rl.rlim_cur == RLIM_INFINITY || rl.rlim_cur > 1L << 30) return 1L << 30;
    return static_cast<long>(rl.rlim_cur);
}

// The room for the caches: the soft limit less what is kept for everything else (a quarter of a small limit).
long Room() {
    const long soft = SoftLimit();
    return soft > 2 * kKeptForTheRest ? soft - kKeptForTheRest : soft / 4;
}

} // namespace

bool DescriptorBudget::RaiseSoftLimit() {
    struct rlimit rl {};
    if (getrlimit(RLIMIT_NOFILE, &rl) != 0) return false;
    rlim_t notYet = 0;
    g_startingSoftLimit.compare_exchange_strong(notYet, rl.rlim_cur); // a later call finds it raised
    if (rl.rlim_cur == rl.rlim_max) return true;
    static const bool handlerSet = pthread_atfork(nullptr, nullptr, GiveChildTheStartingSoftLimit) == 0;
    if (!handlerSet) return false; // children would inherit the raise: the limit stays as it is
    rl.rlim_cur = rl.rlim_max;
    return setrlimit(RLIMIT_NOFILE, &rl) == 0;
}

int DescriptorBudget::ForListings() { return static_cast<int>(std::clamp(Room() / 2, 2L, kMostForListings)); }

int DescriptorBudget::ForPackageTest() { return static_cast<int>(std::clamp(Room() / 4, 1L, kMostForPackageTest)); }

} // namespace fw
