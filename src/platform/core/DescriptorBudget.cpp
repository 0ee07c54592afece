// fw::DescriptorBudget on Linux: RLIMIT_NOFILE.

#include "platform/core/DescriptorBudget.h"

#include <sys/resource.h>

#include <algorithm>

namespace fw {

namespace {

// Descriptors kept for everything but the walk's caches where the limit leaves enough for it.
constexpr long kKeptForTheRest = 64;
// The caches' own ceilings: more would not make a walk faster.
constexpr long kMostForListings = 1024;
constexpr long kMostForPackageTest = 1024;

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
    if (rl.rlim_cur == rl.rlim_max) return true;
    rl.rlim_cur = rl.rlim_max;
    return setrlimit(RLIMIT_NOFILE, &rl) == 0;
}

int DescriptorBudget::ForListings() { return static_cast<int>(std::clamp(Room() / 2, 2L, kMostForListings)); }

int DescriptorBudget::ForPackageTest() { return static_cast<int>(std::clamp(Room() / 4, 1L, kMostForPackageTest)); }

} // namespace fw
