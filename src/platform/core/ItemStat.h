#pragma once
// fw::ItemStat: what one statx of a file-system entry says, as fw::FolderItem keeps it, and the calls that
// take it. Values only; owned by the item (or by a read-ahead batch until an item takes it).
// fw::FinderInfo beside it: the Finder-info attribute's type, creator and flags.

#include <cstdint>
#include <string>

namespace fw {

struct ItemStat {
    bool loaded = false;
    bool exists = false;
    bool hasBirth = false;
    bool immutable = false;
    uint32_t mode = 0;
    uint32_t uid = 0;
    uint32_t gid = 0;
    uint32_t mtimeNanos = 0;
    uint32_t btimeNanos = 0;
    // Why the entry could not be looked at when that was for want of descriptors (EMFILE, ENFILE: its folder
    // could not be opened even after the walk's caches gave theirs back); 0 otherwise, also for an entry
    // that simply is not there.
    int shortage = 0;
    uint64_t size = 0;
    int64_t mtime = 0;
    int64_t btime = 0;
    uint64_t dev = 0;
    uint64_t ino = 0;

    // The entry `name` of the folder open as dirfd, a final link not followed. A failed call gives an
    // entry that does not exist (loaded all the same).
    static void LoadAt(int dirfd, const char* name, ItemStat& out);
    // The entry at an absolute path of any length, a final link not followed. A path too long for the
    // system is looked up in pieces, which takes descriptors: short of them, the walk's caches give theirs
    // back and the look-up is made once more.
    static void LoadPath(const std::string& path, ItemStat& out);

    // For tests: items of that device and inode report `reported` as their inode number (0 stops it).
    static void ReportInodeAs(uint64_t device, uint64_t inode, uint64_t reported);
};

} // namespace fw
