#pragma once
// fw::FinderInfo: the Finder-info attribute ("user.com.apple.FinderInfo") of one entry: its type and
// creator codes and its Finder flags. Values only; kept by fw::FolderItem, or by a read-ahead batch until
// an item takes them.

#include <cstdint>

namespace fw {

struct FinderInfo {
    static constexpr const char* kAttributeName = "user.com.apple.FinderInfo";
    static constexpr uint16_t kInvisibleFlag = 0x4000;
    static constexpr uint16_t kBundleFlag = 0x2000;

    bool loaded = false;
    uint16_t flags = 0;
    char type[4] = {0, 0, 0, 0};
    char creator[4] = {0, 0, 0, 0};

    // Reads the attribute of the entry `name` in the folder open as dirfd (a link's own). False with
    // errno ENOSYS when this system has no way to read it relative to a folder; absent, unreadable or
    // too short attributes read as all zero.
    static bool ReadAt(int dirfd, const char* name, FinderInfo& out);
    // Takes the attribute's bytes (n of them; fewer than 10 hold nothing).
    void Take(const unsigned char* bytes, long n);

    // How the attribute is read relative to a folder: with the system's relative call where it has one,
    // else through the folder's /proc entry. For tests: force the second way, and count the reads.
    static void ForcePathReads(bool on);
    static bool RelativeReadsAvailable();
    static uint64_t RelativeReads();
    static uint64_t PathReads();
    static void CountPathRead(); // a read made by whole path, by the item itself
};

} // namespace fw
