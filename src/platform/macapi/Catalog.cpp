#include "Catalog.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/sysmacros.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace macapi {

namespace {

OSErr resultOfErrno(int error) {
    switch (error) {
    case ENOENT:
        return fnfErr;
    case ENOTDIR:
        return dirNFErr;
    case EACCES:
    case EPERM:
        return afpAccessDenied;
    case ENAMETOOLONG:
        return bdNamErr;
    default:
        return ioErr;
    }
}

std::string workingFolder() {
    std::vector<char> buffer(PATH_MAX + 1);
    if (!getcwd(buffer.data(), buffer.size())) return "/";
    return buffer.data();
}

} // namespace

Catalog& Catalog::Shared() {
    static Catalog* instance = new Catalog;  // never destroyed: calls may come while the process exits
    return *instance;
}

// ---- Paths ----

std::string Catalog::EntryName(const std::string& path) {
    if (path == "/") return "/";
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Catalog::ParentPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || path == "/") return "/";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Catalog::ChildPath(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

bool Catalog::IsEntryName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::string Catalog::NormalPath(const std::string& path) {
    const std::string absolute = (!path.empty() && path[0] == '/') ? path : ChildPath(workingFolder(), path);
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos <= absolute.size()) {
        size_t end = absolute.find('/', pos);
        if (end == std::string::npos) end = absolute.size();
        const std::string part = absolute.substr(pos, end - pos);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        pos = end + 1;
    }
    std::string out;
    for (const auto& part : parts) out += "/" + part;
    return out.empty() ? "/" : out;
}

OSErr Catalog::Stat(const std::string& path, bool follow, ItemStat& st) {
    struct statx sx {};
    const int flags = AT_NO_AUTOMOUNT | (follow ? 0 : AT_SYMLINK_NOFOLLOW);
    if (statx(AT_FDCWD, path.c_str(), flags, STATX_TYPE | STATX_INO | STATX_BTIME, &sx) != 0) {
        return resultOfErrno(errno);
    }
    st.mode = sx.stx_mode;
    st.device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    st.inode = sx.stx_ino;
    st.hasBirth = (sx.stx_mask & STATX_BTIME) != 0;
    st.birthSeconds = st.hasBirth ? sx.stx_btime.tv_sec : 0;
    st.birthNanos = st.hasBirth ? sx.stx_btime.tv_nsec : 0;
    return noErr;
}

bool Catalog::SameItem(const ItemStat& st, const RefData& ref) {
    return st.device == ref.device && st.inode == ref.inode && st.birthSeconds == ref.birthSeconds &&
           st.birthNanos == ref.birthNanos;
}

// ---- References ----

OSErr Catalog::MakeRef(const std::string& path, const ItemStat& st, uint32_t parentDirID,
                       int16_t inheritedVRefNum, RefData& out) {
    out = RefData();
    out.magic = RefData::kMagic;
    out.device = st.device;
    out.inode = st.inode;
    out.birthSeconds = st.birthSeconds;
    out.birthNanos = st.birthNanos;
    out.kind = S_ISDIR(st.mode)   ? RefData::Folder
               : S_ISREG(st.mode) ? RefData::File
               : S_ISLNK(st.mode) ? RefData::Link
                                     : RefData::Other;
    bool isRoot = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        out.pathHandle = pathHandleLocked(path);
        out.vRefNum = volumeOfDeviceLocked(out.device, isRoot, out.inode);
        if (out.kind != RefData::Folder) isRoot = false;
    }
    if (isRoot) {
        out.isVolumeRoot = 1;
        out.parentDirID = fsRtParID;
    } else {
        if (out.vRefNum == 0) out.vRefNum = inheritedVRefNum ? inheritedVRefNum : volumeOfPath(ParentPath(path));
        out.parentDirID = parentDirID ? parentDirID : DirIDOfPath(ParentPath(path));
        if (out.parentDirID == 0) return dirNFErr;
    }
    if (out.kind == RefData::Folder) out.nodeID = DirIDOfFolder(st, path);
    return noErr;
}

OSErr Catalog::MakeRefForPath(const std::string& rawPath, bool followLeaf, RefData& out) {
    std::string path = NormalPath(rawPath);
    ItemStat st {};
    OSErr err = Stat(path, false, st);
    if (err != noErr) return err;
    if (followLeaf && S_ISLNK(st.mode)) {
        std::unique_ptr<char, decltype(&free)> resolved(realpath(path.c_str(), nullptr), &free);
        if (!resolved) return resultOfErrno(errno);
        path = resolved.get();
        err = Stat(path, false, st);
        if (err != noErr) return err;
    }
    return MakeRef(path, st, 0, 0, out);
}

OSErr Catalog::Peek(const void* ref, RefData& data, std::string& path) {
    if (!RefData::read(ref, data)) return errFSBadFSRef;
    std::lock_guard<std::mutex> guard(lock_);
    if (data.pathHandle > paths_.size()) return errFSBadFSRef;
    path = paths_[data.pathHandle - 1];
    return noErr;
}

OSErr Catalog::Resolve(const void* ref, RefData& data, std::string& path, ItemStat* st) {
    const OSErr err = Peek(ref, data, path);
    if (err != noErr) return err;
    ItemStat now {};
    const OSErr statErr = Stat(path, false, now);
    if (statErr != noErr) return statErr;
    if (!SameItem(now, data)) {
        return fnfErr;  // the entry at that path is another one now
    }
    if (st) *st = now;
    return noErr;
}

uint32_t Catalog::pathHandleLocked(const std::string& path) {
    const auto known = pathHandles_.find(path);
    if (known != pathHandles_.end()) return known->second;
    paths_.push_back(path);
    const auto handle = static_cast<uint32_t>(paths_.size());
    pathHandles_.emplace(path, handle);
    return handle;
}

// ---- Directory IDs ----

uint32_t Catalog::DirIDOfFolder(const ItemStat& folder, const std::string& path) {
    std::lock_guard<std::mutex> guard(lock_);
    const uint32_t handle = pathHandleLocked(path);
    const Identity key = identityOf(folder);
    const auto known = dirIDs_.find(key);
    if (known != dirIDs_.end()) {
        folders_[known->second].pathHandle = handle;  // where it was seen last
        return known->second;
    }
    const uint32_t id = nextDirID_++;
    dirIDs_.emplace(key, id);
    folders_.emplace(id, Folder{key, handle});
    return id;
}

uint32_t Catalog::DirIDOfPath(const std::string& path) {
    ItemStat st {};
    if (Stat(path, true, st) != noErr || !S_ISDIR(st.mode)) return 0;
    return DirIDOfFolder(st, path);
}

OSErr Catalog::FolderOfDirID(uint32_t dirID, RefData& folder, std::string& path) {
    Folder known{};
    {
        std::lock_guard<std::mutex> guard(lock_);
        const auto found = folders_.find(dirID);
        if (found == folders_.end()) return dirNFErr;
        known = found->second;
        path = paths_[known.pathHandle - 1];
    }
    ItemStat st {};
    if (Stat(path, true, st) != noErr || !S_ISDIR(st.mode) || identityOf(st) != known.identity) {
        return dirNFErr;  // moved or removed since
    }
    ItemStat entry {};
    OSErr err = Stat(path, false, entry);
    if (err != noErr) return err;
    err = MakeRef(path, entry, 0, 0, folder);
    folder.nodeID = dirID;  // also when the path last seen is a link to the folder
    return err;
}

// ---- Volumes ----

void Catalog::reloadVolumesLocked() {
    volumes_ = VolumeList::Read();
    for (const auto& volume : volumes_) {
        if (!volumeRefNums_.count(volume.device)) volumeRefNums_[volume.device] = nextVRefNum_--;
    }
    notVolumes_.clear();
    volumesLoaded_ = true;
}

int16_t Catalog::volumeOfDeviceLocked(uint64_t device, bool& isRootOf, uint64_t inode) {
    if (!volumesLoaded_) reloadVolumesLocked();
    for (int attempt = 0; attempt < 2; ++attempt) {
        for (const auto& volume : volumes_) {
            if (volume.device == device) {
                isRootOf = volume.rootInode == inode;
                return volumeRefNums_[device];
            }
        }
        if (attempt == 0) {
            if (notVolumes_.count(device)) break;
            reloadVolumesLocked();  // mounted since the table was read?
        }
    }
    notVolumes_.insert(device);
    isRootOf = false;
    return 0;
}

int16_t Catalog::volumeOfPath(const std::string& start) {
    // The first folder up the path whose device is a volume ("/" always is).
    std::string path = start;
    for (;;) {
        ItemStat st {};
        if (Stat(path, true, st) == noErr) {
            bool isRoot = false;
            std::lock_guard<std::mutex> guard(lock_);
            const int16_t vRefNum = volumeOfDeviceLocked(st.device, isRoot, st.inode);
            if (vRefNum != 0) return vRefNum;
        }
        if (path == "/") return 0;
        path = ParentPath(path);
    }
}

bool Catalog::VolumeAt(size_t index, bool reload, MountedVolume& volume, int16_t& vRefNum) {
    std::lock_guard<std::mutex> guard(lock_);
    if (reload || !volumesLoaded_) reloadVolumesLocked();
    if (index >= volumes_.size()) return false;
    volume = volumes_[index];
    vRefNum = volumeRefNums_[volume.device];
    return true;
}

bool Catalog::VolumeByRefNum(int16_t vRefNum, MountedVolume& volume) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!volumesLoaded_) reloadVolumesLocked();
    for (const auto& candidate : volumes_) {
        if (volumeRefNums_[candidate.device] == vRefNum) {
            volume = candidate;
            return true;
        }
    }
    return false;
}

OSErr Catalog::VolumeRootRef(int16_t vRefNum, RefData& out) {
    MountedVolume volume;
    if (!VolumeByRefNum(vRefNum, volume)) return nsvErr;
    ItemStat st {};
    if (Stat(volume.mountPoint, false, st) != noErr || !S_ISDIR(st.mode) ||
        st.device != volume.device || st.inode != volume.rootInode) {
        return nsvErr;  // unmounted since the table was read
    }
    const OSErr err = MakeRef(volume.mountPoint, st, 0, 0, out);
    if (err != noErr) return err;
    return out.isVolumeRoot ? noErr : nsvErr;
}

} // namespace macapi
