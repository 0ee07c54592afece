// fw::FinderInfo on Linux: the attribute read relative to the entry's open folder.

#include "platform/core/FinderInfo.h"

#include "platform/core/PathAt.h"

#include <atomic>
#include <cerrno>
#include <cstring>

namespace fw {

namespace {

// Process-wide switch and counters for tests. Relaxed ordering is enough because they only count
// reads and choose a way.
std::atomic<bool> g_forcePathReads{false};
std::atomic<uint64_t> g_relativeReads{0};
std::atomic<uint64_t> g_pathReads{0};

} // namespace

bool FinderInfo::ReadAt(int dirfd, const char* name, FinderInfo& out) {
    unsigned char buf[32];
    // The /proc path way is taken when tests force it or the relative call is missing. Each read
    // is counted under the way it takes.
    const bool relativeCall = !g_forcePathReads.load(std::memory_order_relaxed) && !PathAt::RelativeAttributeCallMissing();
    (relativeCall ? g_relativeReads : g_pathReads).fetch_add(1, std::memory_order_relaxed);
    const ssize_t n = PathAt::GetAttribute(dirfd, name, kAttributeName, buf, sizeof buf, relativeCall);
    // ENOSYS means neither way works here, and out is left untouched for the caller to try the
    // whole path; any other failure falls through and reads as an empty attribute.
    if (n < 0 && errno == ENOSYS) return false;
    out.Take(buf, n);
    return true;
}

void FinderInfo::Take(const unsigned char* bytes, long n) {
    *this = FinderInfo();
    loaded = true;
    if (n < 10) return; // absent, unreadable or too short to hold type, creator and flags
    std::memcpy(type, bytes, 4);
    std::memcpy(creator, bytes + 4, 4);
    // The flags are the big-endian 16-bit value in bytes 8 and 9.
    flags = static_cast<uint16_t>((bytes[8] << 8) | bytes[9]);
}

void FinderInfo::ForcePathReads(bool on) { g_forcePathReads.store(on); }
bool FinderInfo::RelativeReadsAvailable() { return !PathAt::RelativeAttributeCallMissing(); }
uint64_t FinderInfo::RelativeReads() { return g_relativeReads.load(); }
uint64_t FinderInfo::PathReads() { return g_pathReads.load(); }
void FinderInfo::CountPathRead() { g_pathReads.fetch_add(1, std::memory_order_relaxed); }

} // namespace fw
