#pragma once
// macapi::Catalog: the process-wide state of the stand-in File Manager. It keeps a table of places (each
// an entry name in the folder of another place; the root folder "/" is the first), hands out directory
// IDs (one per folder, by device, inode and birth time) and volume reference numbers (one per device),
// all stable for the life of the process, and it makes and checks file references.
//
// A reference knows its entry by its place and identity, never by a path: a check is one statx relative
// to the descriptor of the folder holding the entry. Folder descriptors are kept within a budget (the
// package test's share of the open-file limit, fw::DescriptorBudget), the least recently used given up
// first, and all of them when the walk ends; one that is needed again is reopened relative to the nearest
// open folder above it, and only used while the folder there is still the one the place last showed. The package test builds a chain of references from the root folder down
// for every folder it tests, each chain mostly the one before it: when a chain starts, the one before is
// looked up again in one call, and the levels it confirms are answered without another. So each call
// costs at most one system call whatever the depth (a reference chain one more, per 4 KB of its path),
// and no path longer than the system takes is ever handed to it.
//
// Every member is safe to call from any thread: one lock guards the tables and the descriptors, and the
// system calls that keep them run under it. Owned by the macapi stand-in.

#include <sys/stat.h>

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/macapi/MacTypes.h"
#include "platform/macapi/VolumeList.h"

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

    // ---- Names ----
    // The entry name of a path ("/" for the root folder).
    static std::string EntryName(const std::string& path);
    // A name that designates one entry of a folder: not empty, not "." or "..", no "/" or zero byte.
    static bool IsEntryName(const std::string& name);
    // An absolute path with "." and ".." folded and no trailing "/" (the root stays "/"); a relative path
    // is taken from the working folder.
    static std::string NormalPath(const std::string& path);
    // True when st is the entry that ref was made for.
    static bool SameItem(const ItemStat& st, const RefData& ref);

    // ---- References ----
    // A reference to the entry `name` of the folder that `folder` designates (a link to a folder stands
    // for the folder it leads to). dirNFErr when `folder` is no folder, fnfErr when it or the entry is
    // not there.
    OSErr MakeChildRef(const RefData& folder, const std::string& name, RefData& out);
    // A reference to the entry at an absolute path; with followLeaf a final symbolic link is resolved first.
    OSErr MakeRefForPath(const std::string& path, bool followLeaf, RefData& out);
    // Reads a reference and checks that its place still holds the same entry (device, inode and, where
    // the file system keeps one, birth time); st receives what is there.
    OSErr Resolve(const void* ref, RefData& data, ItemStat* st = nullptr);
    // Reads a reference without looking at the file system (its entry may be gone).
    OSErr Peek(const void* ref, RefData& data);
    // The absolute path and the entry name ("/" for the root folder) of a reference's place.
    std::string PathOf(const RefData& data);
    std::string NameOf(const RefData& data);
    // The folder that holds a reference's entry; a place reached through a link to a folder has that
    // folder, not the link, as its parent.
    OSErr ParentRef(const RefData& data, RefData& parent);
    // The Finder flags of the entry's Finder information (big-endian at bytes 8-9); 0 when it has none.
    uint16_t FinderFlagsOf(const RefData& data);

    // ---- Directory IDs ----
    // The folder that a directory ID designates: its reference, checked against the file system.
    OSErr FolderOfDirID(uint32_t dirID, RefData& folder);

    // ---- Volumes ----
    // The volume at a 0-based index of the mount table; reload reads the table again first.
    bool VolumeAt(size_t index, bool reload, MountedVolume& volume, int16_t& vRefNum);
    bool VolumeByRefNum(int16_t vRefNum, MountedVolume& volume);
    // A reference to a volume's root folder.
    OSErr VolumeRootRef(int16_t vRefNum, RefData& out);

    // For tests: the folder descriptors held now, and how many the catalog may hold.
    int OpenDescriptors();
    static int DescriptorBudget();
    // Closes every folder descriptor that no call is using; they are opened again when needed.
    void ReleaseDescriptors();

private:
    Catalog();
    using Identity = std::tuple<uint64_t, uint64_t, int64_t, uint32_t>; // device, inode, birth time
    struct IdentityHash {
        size_t operator()(const Identity& id) const {
            const uint64_t mixed = std::get<0>(id) * 0x9E3779B97F4A7C15ull ^ std::get<1>(id) ^
                                   (static_cast<uint64_t>(std::get<2>(id)) << 20) ^ std::get<3>(id);
            return std::hash<uint64_t>()(mixed);
        }
    };
    static Identity identityOf(const ItemStat& st) { return {st.device, st.inode, st.birthSeconds, st.birthNanos}; }
    static Identity identityOf(const RefData& ref) { return {ref.device, ref.inode, ref.birthSeconds, ref.birthNanos}; }

    // One place: the entry `name` of the folder at place `parent` (0 for the root folder), with what was
    // found there last.
    struct Node {
        uint32_t parent = 0;
        std::string name;
        bool seen = false;
        uint32_t mode = 0;
        Identity identity{};
        uint32_t dirID = 0; // the directory ID of the folder of that identity, once known
    };
    // Records what a place shows now.
    static void see(Node& n, const ItemStat& st) {
        const Identity identity = identityOf(st);
        if (!n.seen || n.identity != identity) n.dirID = 0;
        n.seen = true;
        n.mode = st.mode;
        n.identity = identity;
    }
    // A place by its parent's handle and its name, looked up without making a string.
    struct NodeKey {
        uint32_t parent;
        std::string_view name;
        bool operator==(const NodeKey&) const = default;
    };
    struct NodeKeyHash {
        size_t operator()(const NodeKey& key) const {
            return std::hash<std::string_view>()(key.name) * 31 + key.parent;
        }
    };
    // An open descriptor of the folder at a place (of the folder a link leads to, for a link), valid while
    // the place still shows the identity it had when the descriptor was opened.
    struct Descriptor {
        int fd = -1;
        Identity placeIdentity{};  // the place's entry when opened (the link itself, for a link)
        Identity folderIdentity{}; // the folder open
        int pins = 0;
        std::list<uint32_t>::iterator use; // position in the order of use
    };

    uint32_t nodeLocked(uint32_t parent, const std::string& name);
    uint32_t nodeForPathLocked(const std::string& normalPath);
    std::string pathLocked(uint32_t node) const;
    // The entry at a place (its target when follow); updates what the place shows.
    OSErr statLocked(uint32_t node, bool follow, ItemStat& st);
    // The descriptor of the folder at a place, opened again when needed, and pinned until released.
    OSErr folderLocked(uint32_t node, Descriptor*& out);
    static void release(Descriptor* d) { --d->pins; }
    void trimLocked();
    // Closes every folder no call is using: at the walk's end, or out of descriptors.
    void giveBackLocked();
    void forgetDescriptorLocked(uint32_t node);
    OSErr makeRefLocked(uint32_t node, const ItemStat& st, uint32_t parentDirID, int16_t inheritedVRefNum,
                        RefData& out);
    OSErr makeChildRefLocked(const RefData& folder, const std::string& name, RefData& out);
    // A chain of references from the root folder starts: the chain built before is looked up again whole.
    void startChainLocked(const std::string& firstName);
    // True when that look-up answers for the child of this folder reference; ends the answers otherwise.
    bool confirmedLocked(const RefData& folderRef, uint32_t child);
    OSErr makeRefForPathLocked(const std::string& path, bool followLeaf, RefData& out);
    OSErr resolveLocked(const RefData& data, ItemStat* st);
    bool peekLocked(const void* ref, RefData& data) const;
    // The directory ID of the folder with this identity, remembered at that place.
    uint32_t dirIDOfFolderLocked(const Identity& folder, uint32_t node);
    // The directory ID of the folder at a place (a link to a folder counts as that folder); 0 when none.
    uint32_t dirIDOfPlaceLocked(uint32_t node);
    // Reads the mount table again; False (the table read before kept) when it cannot be read.
    bool reloadVolumesLocked();
    // The volume of a device (0 when it is none): the table is read again once for a device it lacks.
    int16_t volumeOfDeviceLocked(uint64_t device, bool& isRootOf, uint64_t inode);
    // The volume of the first folder at or above a place whose device is a volume.
    int16_t volumeOfPlaceLocked(uint32_t node);

    std::mutex lock_;
    // Places: handle k is nodes_[k - 1]; handle 1 is the root folder.
    std::deque<Node> nodes_;
    std::unordered_map<NodeKey, uint32_t, NodeKeyHash> nodeIndex_; // names kept by nodes_
    // Folder descriptors by place, with their order of use (most recent first).
    std::unordered_map<uint32_t, Descriptor> descriptors_;
    std::list<uint32_t> used_;
    int budget_ = 8;
    uint64_t opened_ = 0;
    // The chain of places being built from the root folder down, one child reference after the other, and
    // the chain built before it as far as one look-up confirmed it (confirmedNext_: the next place).
    std::vector<uint32_t> building_;
    std::vector<uint32_t> confirmed_;
    size_t confirmedNext_ = 0;
    // Directory IDs: one per folder identity, each with the place it was last seen at.
    struct Folder {
        Identity identity;
        uint32_t node;
    };
    std::unordered_map<Identity, uint32_t, IdentityHash> dirIDs_;
    std::vector<Folder> folders_;               // by directory ID, from kFirstDirID
    static constexpr uint32_t kFirstDirID = 16; // the IDs below are the system's fixed ones
    // Volumes.
    bool volumesLoaded_ = false;
    std::vector<MountedVolume> volumes_;
    std::map<uint64_t, int16_t> volumeRefNums_; // device -> reference number, never reused
    struct DeviceVolume {
        int16_t vRefNum;
        uint64_t rootInode;
    };
    std::unordered_map<uint64_t, DeviceVolume> volumeOfDevice_; // the devices of the table read last
    std::set<uint64_t> notVolumes_;                             // devices looked for since the last reading
    int16_t nextVRefNum_ = -100;
};

} // namespace macapi
