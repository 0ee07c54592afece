#pragma once
// macapi::Catalog: the process-wide state of the stand-in File Manager. It hands out path handles (the
// part of a file reference that names its path), directory IDs (one per folder, by device and inode) and
// volume reference numbers (one per device), all stable for the life of the process, and it makes and
// checks file references. Every member is safe to call from any thread. Owned by the macapi stand-in.

#include <sys/stat.h>

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "MacTypes.h"
#include "VolumeList.h"

namespace macapi {

// What the stand-in needs to know of an entry: its type and its identity. The birth time tells a folder
// from a new one that the file system gave the same inode number.
struct ItemStat {
    uint32_t mode = 0;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t birthSeconds = 0;
    uint32_t birthNanos = 0;
    bool hasBirth = false;
};

class Catalog {
public:
    static Catalog& Shared();

    // ---- Paths ----
    // The entry name of a path ("/" for the root folder), its parent folder's path and a child's path.
    static std::string EntryName(const std::string& path);
    static std::string ParentPath(const std::string& path);
    static std::string ChildPath(const std::string& folder, const std::string& name);
    // A name that designates one entry of a folder: not empty, not "." or "..", no "/" or zero byte.
    static bool IsEntryName(const std::string& name);
    // An absolute path with "." and ".." folded and no trailing "/" (the root stays "/").
    static std::string NormalPath(const std::string& path);
    // The entry at path (its target when follow), with the failure as a result code.
    static OSErr Stat(const std::string& path, bool follow, ItemStat& st);
    // True when st is the entry that ref was made for.
    static bool SameItem(const ItemStat& st, const RefData& ref);

    // ---- References ----
    // A reference to the entry at path, whose lstat is st. parentDirID 0 means "look it up"; inheritedVRefNum
    // is the volume of the parent folder (0: look it up), used when the entry's device is no volume.
    OSErr MakeRef(const std::string& path, const ItemStat& st, uint32_t parentDirID, int16_t inheritedVRefNum,
                  RefData& out);
    // A reference to the entry at an absolute path; with followLeaf a final symbolic link is resolved first.
    OSErr MakeRefForPath(const std::string& path, bool followLeaf, RefData& out);
    // Reads a reference and checks that its path still leads to the same entry (device, inode and, where the
    // file system keeps one, birth time).
    OSErr Resolve(const void* ref, RefData& data, std::string& path, ItemStat* st = nullptr);
    // Reads a reference without looking at the file system (its path may be gone).
    OSErr Peek(const void* ref, RefData& data, std::string& path);

    // ---- Directory IDs ----
    // The directory ID of the folder with this identity; the folder is remembered at path.
    uint32_t DirIDOfFolder(const ItemStat& folder, const std::string& path);
    // The directory ID of the folder at path (a link to a folder counts as that folder); 0 when it is not
    // a folder.
    uint32_t DirIDOfPath(const std::string& path);
    // The folder that a directory ID designates: its reference, checked against the file system.
    OSErr FolderOfDirID(uint32_t dirID, RefData& folder, std::string& path);

    // ---- Volumes ----
    // The volume at a 0-based index of the mount table; reload reads the table again first.
    bool VolumeAt(size_t index, bool reload, MountedVolume& volume, int16_t& vRefNum);
    bool VolumeByRefNum(int16_t vRefNum, MountedVolume& volume);
    // A reference to a volume's root folder.
    OSErr VolumeRootRef(int16_t vRefNum, RefData& out);

private:
    Catalog() = default;
    uint32_t pathHandleLocked(const std::string& path);
    void reloadVolumesLocked();
    // The volume of a device (0 when it is none): the table is read again once for a device it lacks.
    int16_t volumeOfDeviceLocked(uint64_t device, bool& isRootOf, uint64_t inode);
    int16_t volumeOfPath(const std::string& path);

    std::mutex lock_;
    // Path handles: handle k names paths_[k - 1].
    std::deque<std::string> paths_;
    std::unordered_map<std::string, uint32_t> pathHandles_;
    // Directory IDs: one per folder identity, each with the handle of the path it was last seen at.
    using Identity = std::tuple<uint64_t, uint64_t, int64_t, uint32_t>;  // device, inode, birth time
    static Identity identityOf(const ItemStat& st) { return {st.device, st.inode, st.birthSeconds, st.birthNanos}; }
    struct Folder {
        Identity identity;
        uint32_t pathHandle;
    };
    std::map<Identity, uint32_t> dirIDs_;
    std::unordered_map<uint32_t, Folder> folders_;
    uint32_t nextDirID_ = 16;  // the IDs below are the system's fixed ones
    // Volumes.
    bool volumesLoaded_ = false;
    std::vector<MountedVolume> volumes_;
    std::map<uint64_t, int16_t> volumeRefNums_;  // device -> reference number, never reused
    std::set<uint64_t> notVolumes_;              // devices looked for since the last reading
    int16_t nextVRefNum_ = -100;
};

} // namespace macapi
