/*
 * Maps paths onto a tree of nodes and builds file-reference records from them. A node's handle is
 * its index in nodes_ plus one, and handle 1 is "/". Folders are opened as O_PATH descriptors and
 * cached, most recently used first, within a budget; a descriptor is pinned while a call uses it.
 * Each record keeps the item's identity: device, inode and birth time. Folder directory IDs are
 * given out per identity, and volume numbers per device. Public methods take lock_ and call the
 * *Locked helpers, which expect it held; folderLocked returns a pinned descriptor that the caller
 * must release.
 */
#include "platform/macapi/Catalog.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/core/DescriptorBudget.h"
#include "platform/core/PathAt.h"

namespace macapi {

namespace {

// Turns an errno into a Mac result code. A loop of links counts as not found, and any error not
// listed here becomes ioErr.
OSErr resultOfErrno(int error) {
    switch (error) {
    case ENOENT:
    case ELOOP:
        return fnfErr;
    case ENOTDIR:
        return dirNFErr;
    case EACCES:
    case EPERM:
        return afpAccessDenied;
    case ENAMETOOLONG:
        return bdNamErr;
    case EMFILE:
    case ENFILE:
        return tmfoErr;
    default:
        return ioErr;
    }
}

// Tries getcwd into a buffer one byte over PATH_MAX. If that fails, it asks for the canonical path
// of an O_PATH descriptor of "."; if that fails too, it returns "/".
std::string workingFolder() {
    std::vector<char> buffer(PATH_MAX + 1);
    if (getcwd(buffer.data(), buffer.size())) return buffer.data();
    // Deeper than the system's path limit: its name from its descriptor.
    std::string path;
    const int here = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    const bool found = here >= 0 && fw::PathAt::CanonicalFolderPath(here, path);
    if (here >= 0) close(here);
    return found ? path : std::string(1, '/');
}

// Only type, inode and birth time are asked for. The reply may leave out the birth time, so
// fillStat checks stx_mask before using it.
constexpr unsigned kStatxMask = STATX_TYPE | STATX_INO | STATX_BTIME;

// With no birth time reported, both birth fields are zero. SameItem then compares zero with zero
// for such items and relies on device and inode alone.
void fillStat(const struct statx& sx, ItemStat& st) {
    st.mode = sx.stx_mode;
    st.device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    st.inode = sx.stx_ino;
    st.hasBirth = (sx.stx_mask & STATX_BTIME) != 0;
    st.birthSeconds = st.hasBirth ? sx.stx_btime.tv_sec : 0;
    st.birthNanos = st.hasBirth ? sx.stx_btime.tv_nsec : 0;
}

// AT_NO_AUTOMOUNT keeps a stat of a mount trigger from mounting it. On false, errno is left as
// statx set it.
bool statAt(int dirfd, const char* name, int flags, ItemStat& st) {
    struct statx sx {};
    if (statx(dirfd, name, flags | AT_NO_AUTOMOUNT, kStatxMask, &sx) != 0) return false;
    fillStat(sx, st);
    return true;
}

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// The process (EMFILE) or the system (ENFILE) has no descriptor left.
bool outOfDescriptors(int error) { return error == EMFILE || error == ENFILE; }

} // namespace

Catalog& Catalog::Shared() {
    static Catalog* instance = new Catalog; // never destroyed: calls may come while the process exits
    return *instance;
}

// Handle n lives at nodes_[n - 1], so the root is pushed first to get handle 1; parent 0 stands
// for no parent.
Catalog::Catalog() {
    nodes_.push_back(Node{0, "/"}); // handle 1: the root folder
    budget_ = DescriptorBudget();
}

int Catalog::DescriptorBudget() { return fw::DescriptorBudget::ForPackageTest(); }

// Counts every cached folder descriptor, pinned ones included.
int Catalog::OpenDescriptors() {
    std::lock_guard<std::mutex> guard(lock_);
    return static_cast<int>(descriptors_.size());
}

// Closes every descriptor that no call has pinned, then reads the budget again so that a raised or
// lowered open-file limit takes effect.
void Catalog::ReleaseDescriptors() {
    std::lock_guard<std::mutex> guard(lock_);
    giveBackLocked();
    budget_ = DescriptorBudget(); // the open-file limit as it is now
}

// Each closed descriptor leaves descriptors_ and used_ together, which keeps the recency list and
// the map in step.
void Catalog::giveBackLocked() {
    // Every folder that no call is using is closed now (the calls under way keep theirs): the walk has
    // ended, or the process ran out of descriptors.
    for (auto it = descriptors_.begin(); it != descriptors_.end();) {
        if (it->second.pins > 0) {
            ++it;
            continue;
        }
        close(it->second.fd);
        used_.erase(it->second.use);
        it = descriptors_.erase(it);
    }
}

// ---- Names ----

std::string Catalog::EntryName(const std::string& path) {
    if (path == "/") return "/";
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Rejects the empty name, "." and "..", and any name holding a slash or a NUL byte, so a name
// always stands for exactly one entry of its folder.
bool Catalog::IsEntryName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Works on text alone and follows no link. A relative path is joined to the working folder; empty
// and "." parts are dropped, and ".." drops the part before it, or nothing at the root. Example:
// "a/../b/./c" with working folder "/x" gives "/x/b/c".
std::string Catalog::NormalPath(const std::string& path) {
    std::string absolute = path;
    if (path.empty() || path[0] != '/') {
        const std::string here = workingFolder();
        absolute = here == "/" ? "/" + path : here + "/" + path;
    }
    std::vector<std::string> parts;
    size_t pos = 0;
    // Uses <= so the part after the last slash is also read; pos = end + 1 then passes the size
    // and ends the loop.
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

// With the birth time compared as well, a new item that reuses a deleted item's inode counts as a
// different item.
bool Catalog::SameItem(const ItemStat& st, const RefData& ref) {
    return st.device == ref.device && st.inode == ref.inode && st.birthSeconds == ref.birthSeconds &&
           st.birthNanos == ref.birthNanos;
}

// ---- Places ----

uint32_t Catalog::nodeLocked(uint32_t parent, const std::string& name) {
    // Nodes are never removed, so the same parent and name always give back the handle made the
    // first time.
    const auto known = nodeIndex_.find(NodeKey{parent, name});
    if (known != nodeIndex_.end()) return known->second;
    Node node;
    node.parent = parent;
    node.name = name;
    nodes_.push_back(std::move(node)); // a deque: the name stays where it is, for the index to refer to
    // The size after push_back is the new index plus one, which is the handle numbering.
    const auto handle = static_cast<uint32_t>(nodes_.size());
    nodeIndex_.emplace(NodeKey{parent, nodes_.back().name}, handle);
    return handle;
}

// Expects a path already made normal. It steps from the root one part at a time and makes nodes as
// needed; empty parts are skipped, so "/" gives handle 1.
uint32_t Catalog::nodeForPathLocked(const std::string& normalPath) {
    uint32_t node = 1;
    size_t pos = 1;
    while (pos < normalPath.size()) {
        size_t end = normalPath.find('/', pos);
        if (end == std::string::npos) end = normalPath.size();
        if (end > pos) node = nodeLocked(node, normalPath.substr(pos, end - pos));
        pos = end + 1;
    }
    return node;
}

// Collects pointers to the names from the node up to the root and reserves the joined length once.
// It then appends them from the root down; for a node "b" under "a" this gives "/a/b". Handles 0
// and 1 give "/".
std::string Catalog::pathLocked(uint32_t node) const {
    if (node <= 1) return "/";
    std::vector<const std::string*> names;
    size_t length = 0;
    for (uint32_t n = node; n > 1; n = nodes_[n - 1].parent) {
        names.push_back(&nodes_[n - 1].name);
        length += nodes_[n - 1].name.size() + 1;
    }
    std::string path;
    path.reserve(length);
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        path += '/';
        path += **it;
    }
    return path;
}

// Stats the entry by name relative to its parent's descriptor, so the path is not walked again.
// Only a stat that does not follow links is recorded in the node by see(), since that is what
// describes the entry at the place.
OSErr Catalog::statLocked(uint32_t node, bool follow, ItemStat& st) {
    const int flags = follow ? 0 : AT_SYMLINK_NOFOLLOW;
    bool ok;
    if (node == 1) {
        ok = statAt(AT_FDCWD, "/", flags, st);
    } else {
        const uint32_t parent = nodes_[node - 1].parent;
        Descriptor* folder = nullptr;
        const OSErr err = folderLocked(parent, folder);
        if (err != noErr) return err;
        ok = statAt(folder->fd, nodes_[node - 1].name.c_str(), flags, st);
        release(folder);
    }
    if (!ok) return resultOfErrno(errno);
    if (!follow) {
        see(nodes_[node - 1], st);
    }
    return noErr;
}

// ---- Folder descriptors ----

void Catalog::forgetDescriptorLocked(uint32_t node) {
    const auto d = descriptors_.find(node);
    if (d == descriptors_.end()) return;
    close(d->second.fd);
    used_.erase(d->second.use);
    descriptors_.erase(d);
}

// Walks used_ from its back, the least recently used end, and closes unpinned descriptors until
// the count fits the budget. Pinned ones are skipped, so the count may stay above budget when too
// many are in use.
void Catalog::trimLocked() {
    auto it = used_.end();
    while (descriptors_.size() > static_cast<size_t>(budget_) && it != used_.begin()) {
        --it;
        const uint32_t node = *it;
        const auto d = descriptors_.find(node);
        if (d->second.pins > 0) continue;
        close(d->second.fd);
        it = used_.erase(it);
        descriptors_.erase(d);
    }
}

// Walks up from the node while its descriptor is missing or stale. It then opens the missing ones
// back down, each relative to the one above it, with the topmost reopened under a good descriptor.
// Example: for /a/b/c with only /a cached and current, closed is [c, b]; b is opened under a, then
// c under b. Node 0 has no folder.
OSErr Catalog::folderLocked(uint32_t node, Descriptor*& out) {
    if (node == 0) return dirNFErr;
    // From the place up to the nearest one whose descriptor is still good; those below it are opened again.
    std::vector<uint32_t> closed;
    uint32_t good = node;
    for (;;) {
        const auto d = descriptors_.find(good);
        if (d != descriptors_.end()) {
            const Node& n = nodes_[good - 1];
            // The root's descriptor is always taken as current. Any other is current only when the
            // node has been seen and its last seen identity equals the identity the descriptor was
            // opened at.
            if (good == 1 || (n.seen && d->second.placeIdentity == n.identity)) break;
            if (d->second.pins > 0) return fnfErr; // in use, and another entry is at its place now
            forgetDescriptorLocked(good);
        }
        closed.push_back(good);
        // No cached descriptor up to the root: good becomes 0, and the root itself is opened by
        // its absolute path.
        if (good == 1) {
            good = 0;
            break;
        }
        good = nodes_[good - 1].parent;
    }
    // Already open: the descriptor is pinned for the caller and moved to the front of used_ as the
    // most recently used.
    if (closed.empty()) {
        Descriptor& d = descriptors_.find(node)->second;
        ++d.pins;
        if (used_.begin() != d.use) used_.splice(used_.begin(), used_, d.use);
        out = &d;
        return noErr;
    }
    // Counts only the opens that had to reach the system, and refreshes the budget on every 256th.
    if (++opened_ % 256 == 0) budget_ = DescriptorBudget(); // the limit may have changed
    uint32_t held = good;                                   // pinned while the next place is opened relative to it
    if (held) ++descriptors_[held].pins;
    for (auto it = closed.rbegin(); it != closed.rend(); ++it) {
        const uint32_t m = *it;
        Node& n = nodes_[m - 1];
        Descriptor made;
        ItemStat folderStat{}, placeStat{};
        if (m == 1) {
            made.fd = open("/", kFolderFlags);
            // On EMFILE or ENFILE the unpinned descriptors are closed and the open is tried once
            // more. The held parent survives this because it is pinned.
            if (made.fd < 0 && outOfDescriptors(errno)) {
                giveBackLocked();
                made.fd = open("/", kFolderFlags);
            }
            if (made.fd < 0 || !statAt(made.fd, "", AT_EMPTY_PATH, folderStat)) {
                const OSErr err = resultOfErrno(errno);
                if (made.fd >= 0) close(made.fd);
                if (held) --descriptors_.find(held)->second.pins;
                return err;
            }
            // For the root, the entry and the folder are the same item, so both identities come
            // from one stat.
            placeStat = folderStat;
        } else {
            const int parentFd = descriptors_[held].fd;
            // O_NOFOLLOW stops a link at this place from being opened without notice. The branch
            // below handles links on purpose, so that the entry's identity and the folder's
            // identity can be recorded apart.
            made.fd = openat(parentFd, n.name.c_str(), kFolderFlags | O_NOFOLLOW);
            if (made.fd < 0 && outOfDescriptors(errno)) {
                giveBackLocked();
                made.fd = openat(parentFd, n.name.c_str(), kFolderFlags | O_NOFOLLOW);
            }
            bool ok = made.fd >= 0 && statAt(made.fd, "", AT_EMPTY_PATH, folderStat);
            if (ok) {
                placeStat = folderStat;
            } else if (made.fd < 0 && (errno == ENOTDIR || errno == ELOOP)) {
                // Not a folder itself: a link to one stands for it.
                ok = statAt(parentFd, n.name.c_str(), AT_SYMLINK_NOFOLLOW, placeStat);
                // The open failed for a reason other than a link, so ENOTDIR is what gets
                // reported.
                if (ok && !S_ISLNK(placeStat.mode)) {
                    errno = ENOTDIR;
                    ok = false;
                }
                if (ok) {
                    // The entry is a link, so the open follows it. placeStat keeps the link's own
                    // identity, and folderStat gets that of the folder it leads to.
                    made.fd = openat(parentFd, n.name.c_str(), kFolderFlags);
                    if (made.fd < 0 && outOfDescriptors(errno)) {
                        giveBackLocked();
                        made.fd = openat(parentFd, n.name.c_str(), kFolderFlags);
                    }
                    ok = made.fd >= 0 && statAt(made.fd, "", AT_EMPTY_PATH, folderStat);
                }
            }
            if (!ok) {
                const OSErr err = resultOfErrno(errno);
                if (made.fd >= 0) close(made.fd);
                --descriptors_.find(held)->second.pins;
                return err;
            }
            // The node records the entry found at its place, which is the link when one stands for
            // the folder.
            see(n, placeStat);
        }
        made.placeIdentity = identityOf(placeStat);
        made.folderIdentity = identityOf(folderStat);
        // Each newly opened folder starts pinned so it survives trimLocked while the next one is
        // opened under it. Once the next exists, its parent's pin is dropped, and the last one
        // stays pinned for the caller.
        made.pins = 1;
        used_.push_front(m);
        made.use = used_.begin();
        descriptors_[m] = made;
        if (held) --descriptors_.find(held)->second.pins;
        held = m;
        trimLocked();
    }
    // The place itself is open now, and pinned for the caller.
    out = &descriptors_.find(node)->second;
    return noErr;
}

// ---- References ----

OSErr Catalog::makeRefLocked(uint32_t node, const ItemStat& st, uint32_t parentDirID, int16_t inheritedVRefNum,
                             RefData& out) {
    // Fills the record from the stat and sets the kind from the file type. isRoot holds only for a
    // folder whose inode is its volume's root inode. Any other item takes its volume from its
    // device, then from the inherited number, then from its parent's place. Its parent directory
    // ID is the one given, or else the ID of the parent folder; 0 gives dirNFErr.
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
    out.nodeHandle = node;
    bool isRoot = false;
    out.vRefNum = volumeOfDeviceLocked(out.device, isRoot, out.inode);
    if (out.kind != RefData::Folder) isRoot = false;
    const uint32_t parent = nodes_[node - 1].parent;
    if (isRoot) {
        out.isVolumeRoot = 1;
        out.parentDirID = fsRtParID;
    } else {
        if (out.vRefNum == 0) out.vRefNum = inheritedVRefNum ? inheritedVRefNum : volumeOfPlaceLocked(parent);
        out.parentDirID = parentDirID ? parentDirID : dirIDOfPlaceLocked(parent);
        if (out.parentDirID == 0) return dirNFErr;
    }
    // A folder's node ID is cached in the node while the node still shows the same identity.
    // Otherwise it is looked up or given out by identity, so an item moved elsewhere keeps its ID.
    if (out.kind == RefData::Folder) {
        Node& n = nodes_[node - 1];
        const Identity identity = identityOf(st);
        if (n.dirID != 0 && n.seen && n.identity == identity) {
            out.nodeID = n.dirID;
            folders_[n.dirID - kFirstDirID].node = node; // where it was seen last
        } else {
            out.nodeID = dirIDOfFolderLocked(identity, node);
            if (n.seen && n.identity == identity) n.dirID = out.nodeID;
        }
    }
    return noErr;
}

// The chain of references that the package test builds for every folder starts at the root folder and
// goes down one name per call; the next chain shares most of it. So when a chain starts, the one built
// before is looked up again in one call, by its names from the root folder; when its last folder is
// still the one it was, every folder above it is too (a folder has one parent: the names lead through its
// ancestors), and the calls that follow the same names are answered from that look-up. A chain through a
// link, or one whose look-up fails, is checked one call per level as usual.
void Catalog::startChainLocked(const std::string& firstName) {
    // Confirmation is tried only when the last chain had at least two levels and began with the
    // same first name. Every node on it must have been seen and none may be a link; its names are
    // joined relative to the root, as in "a/b/c", for one statx that does not follow links.
    std::vector<uint32_t> previous = std::move(building_);
    building_.clear();
    confirmed_.clear();
    confirmedNext_ = 0;
    if (previous.size() < 2 || nodes_[previous.front() - 1].name != firstName) return;
    std::string path;
    for (const uint32_t node : previous) {
        const Node& n = nodes_[node - 1];
        if (!n.seen || S_ISLNK(n.mode)) return;
        path += n.name;
        path += '/';
    }
    path.pop_back();
    const Node& last = nodes_[previous.back() - 1];
    if (!S_ISDIR(last.mode)) return;
    Descriptor* root = nullptr;
    if (folderLocked(1, root) != noErr) return;
    struct statx sx {};
    const bool found = fw::PathAt::Statx(root->fd, path, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, kStatxMask, &sx) == 0;
    release(root);
    if (!found) return;
    ItemStat st{};
    fillStat(sx, st);
    if (S_ISDIR(st.mode) && identityOf(st) == last.identity) confirmed_ = std::move(previous);
}

// Uses up confirmed_ in order. A call matches only if the child is the next node on the list, the
// parent record is a folder and the parent node still shows that record's identity. Any mismatch
// drops the whole confirmation, and later calls stat as usual.
bool Catalog::confirmedLocked(const RefData& folderRef, uint32_t child) {
    if (confirmedNext_ < confirmed_.size() && confirmed_[confirmedNext_] == child && folderRef.kind == RefData::Folder) {
        const Node& parent = nodes_[folderRef.nodeHandle - 1];
        if (parent.seen && parent.identity == identityOf(folderRef)) {
            ++confirmedNext_;
            return true;
        }
    }
    confirmed_.clear();
    confirmedNext_ = 0;
    return false;
}

OSErr Catalog::makeChildRefLocked(const RefData& folderRef, const std::string& name, RefData& out) {
    if (!IsEntryName(name)) return bdNamErr;
    if (folderRef.kind != RefData::Folder && folderRef.kind != RefData::Link) return dirNFErr;
    const uint32_t place = folderRef.nodeHandle;
    // A reference from the root starts a new chain, and startChainLocked may confirm the old one.
    if (place == 1) startChainLocked(name);
    const uint32_t child = nodeLocked(place, name);
    // The chain grows only while each parent is the node added last, or the root when nothing has
    // been added; any other call clears it below.
    const bool continuesChain = building_.empty() ? place == 1 : building_.back() == place;
    ItemStat st{};
    uint32_t parentDirID = folderRef.nodeID;
    if (confirmedLocked(folderRef, child)) {
        const Node& n = nodes_[child - 1];
        // Confirmed: mode and identity come from what the node recorded, with no system call.
        st.mode = n.mode;
        std::tie(st.device, st.inode, st.birthSeconds, st.birthNanos) = n.identity;
    } else {
        Descriptor* folder = nullptr;
        const OSErr err = folderLocked(place, folder);
        if (err != noErr) return err;
        // The reference's own entry must still be at its place: a folder replaced since is not this one.
        if (folder->placeIdentity != identityOf(folderRef)) {
            release(folder);
            return fnfErr;
        }
        const bool ok = statAt(folder->fd, name.c_str(), AT_SYMLINK_NOFOLLOW, st);
        // The errno is saved at once, so the release and the other steps before its use cannot
        // change the reported error.
        const int error = errno;
        const Identity folderIdentity = folder->folderIdentity;
        release(folder);
        if (!ok) return resultOfErrno(error);
        see(nodes_[child - 1], st);
        // A parent that is a link to a folder stands for that folder.
        if (folderRef.kind != RefData::Folder) parentDirID = dirIDOfFolderLocked(folderIdentity, place);
    }
    if (continuesChain) {
        building_.push_back(child);
    } else {
        building_.clear();
    }
    // The child inherits the parent record's volume number, which spares a volume look-up for
    // items on the same device.
    return makeRefLocked(child, st, parentDirID, folderRef.vRefNum, out);
}

OSErr Catalog::MakeChildRef(const RefData& folder, const std::string& name, RefData& out) {
    std::lock_guard<std::mutex> guard(lock_);
    return makeChildRefLocked(folder, name, out);
}

// The path is made normal as text first, so ".." drops the name before it even when that name is a
// link. Only one link is followed: the target is stat'ed again without following, so a link to a
// link gives a record of kind Link.
OSErr Catalog::makeRefForPathLocked(const std::string& rawPath, bool followLeaf, RefData& out) {
    uint32_t node = nodeForPathLocked(NormalPath(rawPath));
    ItemStat st{};
    OSErr err = statLocked(node, false, st);
    if (err != noErr) return err;
    if (followLeaf && S_ISLNK(st.mode)) {
        const uint32_t parent = nodes_[node - 1].parent;
        Descriptor* folder = nullptr;
        err = folderLocked(parent, folder);
        if (err != noErr) return err;
        std::string target;
        bool ok = fw::PathAt::ResolveLink(folder->fd, nodes_[node - 1].name.c_str(), target);
        if (!ok && outOfDescriptors(errno)) {
            giveBackLocked(); // the link's folder stays: it is pinned
            ok = fw::PathAt::ResolveLink(folder->fd, nodes_[node - 1].name.c_str(), target);
        }
        const int error = errno;
        release(folder);
        if (!ok) return resultOfErrno(error);
        node = nodeForPathLocked(target);
        err = statLocked(node, false, st);
        if (err != noErr) return err;
    }
    return makeRefLocked(node, st, 0, 0, out);
}

OSErr Catalog::MakeRefForPath(const std::string& path, bool followLeaf, RefData& out) {
    std::lock_guard<std::mutex> guard(lock_);
    return makeRefForPathLocked(path, followLeaf, out);
}

// Rejects what RefData::read refuses and any node handle above the number of nodes made so far.
bool Catalog::peekLocked(const void* ref, RefData& data) const {
    return RefData::read(ref, data) && data.nodeHandle <= nodes_.size();
}

OSErr Catalog::Peek(const void* ref, RefData& data) {
    std::lock_guard<std::mutex> guard(lock_);
    return peekLocked(ref, data) ? noErr : errFSBadFSRef;
}

// Stats the place again and compares identities, so a record whose entry was replaced gives fnfErr
// and not the new item.
OSErr Catalog::resolveLocked(const RefData& data, ItemStat* st) {
    ItemStat now{};
    const OSErr err = statLocked(data.nodeHandle, false, now);
    if (err != noErr) return err;
    if (!SameItem(now, data)) return fnfErr; // the entry at that place is another one now
    if (st) *st = now;
    return noErr;
}

OSErr Catalog::Resolve(const void* ref, RefData& data, ItemStat* st) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!peekLocked(ref, data)) return errFSBadFSRef;
    return resolveLocked(data, st);
}

std::string Catalog::PathOf(const RefData& data) {
    std::lock_guard<std::mutex> guard(lock_);
    return pathLocked(data.nodeHandle);
}

std::string Catalog::NameOf(const RefData& data) {
    std::lock_guard<std::mutex> guard(lock_);
    return data.nodeHandle <= 1 ? std::string("/") : nodes_[data.nodeHandle - 1].name;
}

// The root has no parent and gives fnfErr. When the parent place is a link, the folder's canonical
// path is read from its descriptor, so the parent returned is the real folder and not the link
// that led to it.
OSErr Catalog::ParentRef(const RefData& data, RefData& parent) {
    std::lock_guard<std::mutex> guard(lock_);
    const uint32_t place = data.nodeHandle <= 1 ? 0 : nodes_[data.nodeHandle - 1].parent;
    if (place == 0) return fnfErr;
    ItemStat st{};
    OSErr err = statLocked(place, false, st);
    if (err != noErr) return err;
    if (!S_ISLNK(st.mode)) return makeRefLocked(place, st, 0, 0, parent);
    // Reached through a link: the folder it leads to, at its own place.
    Descriptor* folder = nullptr;
    err = folderLocked(place, folder);
    if (err != noErr) return err;
    std::string canonical;
    bool ok = fw::PathAt::CanonicalFolderPath(folder->fd, canonical);
    if (!ok && outOfDescriptors(errno)) {
        giveBackLocked();
        ok = fw::PathAt::CanonicalFolderPath(folder->fd, canonical);
    }
    const int error = errno;
    release(folder);
    if (!ok) return resultOfErrno(error);
    return makeRefForPathLocked(canonical, false, parent);
}

// Reads the Finder info attribute without following links. The flags are bytes 8 and 9 in
// big-endian order; bytes 0x12 and 0x34 give 0x1234. Any failure, or fewer than ten bytes, gives
// 0.
uint16_t Catalog::FinderFlagsOf(const RefData& data) {
    std::lock_guard<std::mutex> guard(lock_);
    uint8_t info[kFinderInfoSize] = {};
    ssize_t length = -1;
    if (data.nodeHandle <= 1) {
        length = lgetxattr("/", kFinderInfoAttribute, info, sizeof info);
    } else {
        const uint32_t parent = nodes_[data.nodeHandle - 1].parent;
        Descriptor* folder = nullptr;
        if (folderLocked(parent, folder) != noErr) return 0;
        length = fw::PathAt::GetAttribute(folder->fd, nodes_[data.nodeHandle - 1].name.c_str(), kFinderInfoAttribute, info,
                                          sizeof info);
        release(folder);
        if (length < 0 && errno == ENOSYS) {
            // Neither relative way exists on this system: the whole path, when the system takes it.
            const std::string path = pathLocked(data.nodeHandle);
            if (path.size() < PATH_MAX) length = lgetxattr(path.c_str(), kFinderInfoAttribute, info, sizeof info);
        }
    }
    if (length < 10) return 0;
    return static_cast<uint16_t>((info[8] << 8) | info[9]);
}

// ---- Directory IDs ----

uint32_t Catalog::dirIDOfFolderLocked(const Identity& key, uint32_t node) {
    // Gives the same ID to the same identity every time. A new folder gets kFirstDirID plus its
    // index in folders_: the first gets kFirstDirID and the second kFirstDirID + 1. IDs are never
    // reused.
    const auto known = dirIDs_.find(key);
    if (known != dirIDs_.end()) {
        folders_[known->second - kFirstDirID].node = node; // where it was seen last
        return known->second;
    }
    const auto id = static_cast<uint32_t>(kFirstDirID + folders_.size());
    dirIDs_.emplace(key, id);
    folders_.push_back(Folder{key, node});
    return id;
}

// Uses the folder identity and not the place identity, so a place that is a link to a folder gets
// that folder's ID. No place, or a folder that cannot be opened, gives 0.
uint32_t Catalog::dirIDOfPlaceLocked(uint32_t node) {
    if (node == 0) return 0;
    Descriptor* folder = nullptr;
    if (folderLocked(node, folder) != noErr) return 0;
    const Identity identity = folder->folderIdentity;
    release(folder);
    return dirIDOfFolderLocked(identity, node);
}

// Finds the folder at the place where it was last seen, and only when the folder there still has
// the identity the ID was given for.
OSErr Catalog::FolderOfDirID(uint32_t dirID, RefData& folderRef) {
    std::lock_guard<std::mutex> guard(lock_);
    if (dirID < kFirstDirID || dirID - kFirstDirID >= folders_.size()) return dirNFErr;
    const Folder known = folders_[dirID - kFirstDirID];
    Descriptor* folder = nullptr;
    if (folderLocked(known.node, folder) != noErr) return dirNFErr;
    const bool same = folder->folderIdentity == known.identity;
    release(folder);
    if (!same) return dirNFErr; // moved or removed since
    ItemStat entry{};
    OSErr err = statLocked(known.node, false, entry);
    if (err != noErr) return err;
    err = makeRefLocked(known.node, entry, 0, 0, folderRef);
    folderRef.nodeID = dirID; // also when the place last seen is a link to the folder
    return err;
}

// ---- Volumes ----

bool Catalog::reloadVolumesLocked() {
    // Retries the table read once after giving back descriptors when the process or system ran
    // out. A device keeps its number from the first time it is read, counting down from
    // nextVRefNum_, even across later reloads.
    std::vector<MountedVolume> read;
    bool whole = VolumeList::Read(read);
    if (!whole && outOfDescriptors(errno)) {
        giveBackLocked();
        whole = VolumeList::Read(read);
    }
    // A table that cannot be read is no news: the one read before stays (the first time, "/" alone).
    if (!whole && volumesLoaded_) return false;
    volumes_ = std::move(read);
    volumeOfDevice_.clear();
    for (const auto& volume : volumes_) {
        if (!volumeRefNums_.count(volume.device)) volumeRefNums_[volume.device] = nextVRefNum_--;
        volumeOfDevice_.emplace(volume.device, DeviceVolume{volumeRefNums_[volume.device], volume.rootInode});
    }
    // A fresh table may now list devices that were earlier found to be no volume, so that memory
    // is cleared.
    notVolumes_.clear();
    volumesLoaded_ = true;
    return true;
}

// On a miss it reloads the table once and tries again, unless the device is already known to be no
// volume. A device that is still missing is remembered until the next reload that succeeds, so
// later calls skip the reread. isRootOf is set when the inode is the volume's root inode.
int16_t Catalog::volumeOfDeviceLocked(uint64_t device, bool& isRootOf, uint64_t inode) {
    if (!volumesLoaded_) reloadVolumesLocked();
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto volume = volumeOfDevice_.find(device);
        if (volume != volumeOfDevice_.end()) {
            isRootOf = volume->second.rootInode == inode;
            return volume->second.vRefNum;
        }
        if (attempt == 0) {
            if (notVolumes_.count(device)) break;
            if (!reloadVolumesLocked()) { // mounted since the table was read? Not known now: asked again later
                isRootOf = false;
                return 0;
            }
        }
    }
    notVolumes_.insert(device);
    isRootOf = false;
    return 0;
}

int16_t Catalog::volumeOfPlaceLocked(uint32_t node) {
    // The first folder up from the place whose device is a volume ("/" always is).
    for (uint32_t n = node; n != 0; n = nodes_[n - 1].parent) {
        ItemStat st{};
        // This stat follows links and does not record what it sees in the node.
        if (statLocked(n, true, st) == noErr) {
            bool isRoot = false;
            const int16_t vRefNum = volumeOfDeviceLocked(st.device, isRoot, st.inode);
            if (vRefNum != 0) return vRefNum;
        }
    }
    return 0;
}

// The index counts into the table as last read; reload rereads it first.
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

// VolumeByRefNum takes lock_ itself, so it is called before the lock is taken here, since
// std::mutex cannot be locked twice by one thread. The mount point must still hold a folder with
// the volume's device and root inode, and the record must come out marked as a volume root.
OSErr Catalog::VolumeRootRef(int16_t vRefNum, RefData& out) {
    MountedVolume volume;
    if (!VolumeByRefNum(vRefNum, volume)) return nsvErr;
    std::lock_guard<std::mutex> guard(lock_);
    const uint32_t node = nodeForPathLocked(NormalPath(volume.mountPoint));
    ItemStat st{};
    if (statLocked(node, false, st) != noErr || !S_ISDIR(st.mode) || st.device != volume.device ||
        st.inode != volume.rootInode) {
        return nsvErr; // unmounted since the table was read
    }
    const OSErr err = makeRefLocked(node, st, 0, 0, out);
    if (err != noErr) return err;
    return out.isVolumeRoot ? noErr : nsvErr;
}

} // namespace macapi
