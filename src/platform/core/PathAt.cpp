// fw::PathAt on Linux.

#include "platform/core/PathAt.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

namespace fw {

namespace {

// getxattrat(2) (Linux 6.13): an extended attribute of a name relative to a folder's descriptor. Its number
// is the same on every architecture that shares the common system-call table.
#if defined(SYS_getxattrat)
constexpr long kGetXattrAt = SYS_getxattrat;
#elif defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__) || defined(__riscv))
constexpr long kGetXattrAt = 464;
#else
constexpr long kGetXattrAt = -1;
#endif

struct XattrArgs { // struct xattr_args, first version
    uint64_t value;
    uint32_t size;
    uint32_t flags;
};

std::atomic<bool> g_getXattrAtMissing{kGetXattrAt < 0};

// Keeps errno across a clean-up call.
struct KeepErrno {
    int saved = errno;
    ~KeepErrno() { errno = saved; }
};

void CloseKeepingErrno(int fd) {
    if (fd < 0) return;
    KeepErrno keep;
    close(fd);
}

// A path of this many bytes or more (its terminating zero included) is refused by the kernel.
constexpr size_t kPathLimit = PATH_MAX;

// Walks all but the last piece of a long path: on success *at is the folder to use for the rest (owned when
// *owned), and rest is what remains (shorter than the limit, never empty).
bool WalkToLastPiece(int dirfd, const std::string& path, int& at, bool& owned, std::string& rest) {
    size_t pos = 0;
    at = dirfd;
    owned = false;
    if (!path.empty() && path[0] == '/') {
        at = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (at < 0) return false;
        owned = true;
        while (pos < path.size() && path[pos] == '/') ++pos;
    }
    while (path.size() - pos >= kPathLimit) {
        // The longest run of whole components that the kernel takes in one lookup.
        const size_t limit = pos + kPathLimit - 2;
        const size_t cut = path.rfind('/', limit);
        if (cut == std::string::npos || cut <= pos) {
            if (owned) CloseKeepingErrno(at);
            errno = ENAMETOOLONG; // one name longer than any file system allows
            return false;
        }
        const std::string piece = path.substr(pos, cut - pos);
        const int next = openat(at, piece.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (owned) CloseKeepingErrno(at);
        if (next < 0) return false;
        at = next;
        owned = true;
        pos = cut + 1;
        while (pos < path.size() && path[pos] == '/') ++pos;
    }
    rest = pos < path.size() ? path.substr(pos) : std::string(".");
    return true;
}

// Reads a folder's entry names (without "." and ".."), with their inode numbers and types.
struct RawEntry {
    std::string name;
    uint64_t inode;
    unsigned char type;
};

bool ReadEntries(int fd, std::vector<RawEntry>& out) {
    std::vector<char> buffer(32 * 1024);
    for (;;) {
        const ssize_t n = getdents64(fd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        for (ssize_t off = 0; off < n;) {
            const auto* ent = reinterpret_cast<const struct dirent64*>(buffer.data() + off);
            off += ent->d_reclen;
            const char* nm = ent->d_name;
            if (nm[0] == '.' && (nm[1] == 0 || (nm[1] == '.' && nm[2] == 0))) continue;
            out.push_back({nm, ent->d_ino, ent->d_type});
        }
    }
}

bool Identity(int dirfd, const char* path, int flags, uint64_t& device, uint64_t& inode) {
    struct statx sx {};
    if (statx(dirfd, path, flags | AT_NO_AUTOMOUNT, STATX_INO, &sx) != 0) return false;
    device = (static_cast<uint64_t>(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
    inode = sx.stx_ino;
    return true;
}

// The canonical path of an open folder, found by going up: each folder's name is the entry of its parent
// that has its identity. Needs read access to every folder above.
bool CanonicalByWalkingUp(int dirfd, std::string& out) {
    std::vector<std::string> names;
    int cur = openat(dirfd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (cur < 0) return false;
    for (;;) {
        uint64_t dev = 0, ino = 0, parentDev = 0, parentIno = 0;
        if (!Identity(cur, "", AT_EMPTY_PATH, dev, ino)) {
            CloseKeepingErrno(cur);
            return false;
        }
        const int parent = openat(cur, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        CloseKeepingErrno(cur);
        if (parent < 0) return false;
        if (!Identity(parent, "", AT_EMPTY_PATH, parentDev, parentIno)) {
            CloseKeepingErrno(parent);
            return false;
        }
        if (parentDev == dev && parentIno == ino) { // the root folder is its own parent
            CloseKeepingErrno(parent);
            break;
        }
        std::vector<RawEntry> entries;
        if (!ReadEntries(parent, entries)) {
            CloseKeepingErrno(parent);
            return false;
        }
        // The entry's inode number names the folder unless the folder is a mount point (the entry then
        // holds the covered folder's number): look at the matching numbers first, then at every folder.
        const RawEntry* found = nullptr;
        for (int pass = 0; pass < 2 && !found; ++pass) {
            for (const RawEntry& e : entries) {
                if (pass == 0 ? e.inode != ino : (e.inode == ino || (e.type != DT_DIR && e.type != DT_UNKNOWN)))
                    continue;
                uint64_t d = 0, i = 0;
                if (Identity(parent, e.name.c_str(), AT_SYMLINK_NOFOLLOW, d, i) && d == dev && i == ino) {
                    found = &e;
                    break;
                }
            }
        }
        if (!found) {
            close(parent);
            errno = ENOENT; // the folder is no longer in its parent (removed or moved away meanwhile)
            return false;
        }
        names.push_back(found->name);
        cur = parent;
    }
    out.clear();
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        out += '/';
        out += *it;
    }
    if (out.empty()) out.push_back('/');
    return true;
}

bool ReadLinkText(int dirfd, const char* name, std::string& text) {
    std::vector<char> buffer(kPathLimit);
    const ssize_t n = readlinkat(dirfd, name, buffer.data(), buffer.size());
    if (n < 0) return false;
    if (static_cast<size_t>(n) >= buffer.size()) {
        errno = ENAMETOOLONG;
        return false;
    }
    text.assign(buffer.data(), static_cast<size_t>(n));
    return true;
}

} // namespace

int PathAt::Open(int dirfd, const std::string& path, int flags, mode_t mode) {
    if (path.size() < kPathLimit) return openat(dirfd, path.c_str(), flags, mode);
    int at = -1;
    bool owned = false;
    std::string rest;
    if (!WalkToLastPiece(dirfd, path, at, owned, rest)) return -1;
    const int fd = openat(at, rest.c_str(), flags, mode);
    if (owned) CloseKeepingErrno(at);
    return fd;
}

int PathAt::Statx(int dirfd, const std::string& path, int flags, unsigned mask, struct statx* out) {
    if (path.size() < kPathLimit) return statx(dirfd, path.c_str(), flags, mask, out);
    int at = -1;
    bool owned = false;
    std::string rest;
    if (!WalkToLastPiece(dirfd, path, at, owned, rest)) return -1;
    const int result = statx(at, rest.c_str(), flags, mask, out);
    if (owned) CloseKeepingErrno(at);
    return result;
}

int PathAt::OpenParent(const std::string& absolutePath, std::string& leaf) {
    size_t end = absolutePath.size();
    while (end > 1 && absolutePath[end - 1] == '/') --end;
    const size_t slash = absolutePath.rfind('/', end - 1);
    if (slash == std::string::npos) {
        errno = EINVAL;
        return -1;
    }
    leaf = absolutePath.substr(slash + 1, end - slash - 1);
    const std::string folder = slash == 0 ? std::string("/") : absolutePath.substr(0, slash);
    return Open(AT_FDCWD, folder, O_PATH | O_DIRECTORY | O_CLOEXEC);
}

bool PathAt::RelativeAttributeCallMissing() { return g_getXattrAtMissing.load(std::memory_order_relaxed); }

ssize_t PathAt::GetAttribute(int dirfd, const char* name, const char* attribute, void* buffer, size_t size,
                             bool relativeCall) {
    if (relativeCall && !g_getXattrAtMissing.load(std::memory_order_relaxed)) {
        XattrArgs args{reinterpret_cast<uintptr_t>(buffer), static_cast<uint32_t>(size), 0};
        const ssize_t n = static_cast<ssize_t>(
            syscall(kGetXattrAt, dirfd, name, AT_SYMLINK_NOFOLLOW, attribute, &args, sizeof args));
        // A value, or a definite answer about the entry or the attribute; anything else (the call missing,
        // or refused by a filter) is asked again the other way.
        if (n >= 0 || errno == ENODATA || errno == ENOTSUP || errno == ERANGE || errno == ENOENT) return n;
        if (errno == ENOSYS) g_getXattrAtMissing.store(true, std::memory_order_relaxed);
    }
    // The entry's path through the folder's descriptor: /proc/self/fd/N is the folder itself, whatever
    // its own path, so the lookup is one name long.
    static const bool haveProc = access("/proc/self/fd", X_OK) == 0;
    if (!haveProc) {
        errno = ENOSYS;
        return -1;
    }
    std::string path = "/proc/self/fd/" + std::to_string(dirfd) + "/";
    path += name;
    return lgetxattr(path.c_str(), attribute, buffer, size);
}

bool PathAt::CanonicalFolderPath(int dirfd, std::string& out) {
    char link[48];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
    std::vector<char> buffer(kPathLimit);
    const ssize_t n = readlink(link, buffer.data(), buffer.size());
    if (n > 0 && static_cast<size_t>(n) < buffer.size() && buffer[0] == '/') {
        // The kernel's text is the path unless the folder was removed (it then says so after the path):
        // it counts only when it leads back to the same folder.
        std::string path(buffer.data(), static_cast<size_t>(n));
        uint64_t dev = 0, ino = 0, pathDev = 0, pathIno = 0;
        if (Identity(dirfd, "", AT_EMPTY_PATH, dev, ino) && Identity(AT_FDCWD, path.c_str(), 0, pathDev, pathIno) &&
            dev == pathDev && ino == pathIno) {
            out = std::move(path);
            return true;
        }
    }
    return CanonicalByWalkingUp(dirfd, out);
}

bool PathAt::ResolveLink(int dirfd, const char* name, std::string& canonical) {
    std::string text;
    if (!ReadLinkText(dirfd, name, text)) return false;
    int at = dirfd;            // the folder the link text is read from
    bool owned = false;        // whether `at` is ours to close
    bool mustBeFolder = false; // a link text ending in "/" asks for a folder, also through further links
    for (int hops = 1;; ++hops) {
        if (hops > 40) {
            if (owned) close(at);
            errno = ELOOP;
            return false;
        }
        while (text.size() > 1 && text.back() == '/') {
            text.pop_back();
            mustBeFolder = true;
        }
        if (text.empty()) {
            if (owned) close(at);
            errno = ENOENT;
            return false;
        }
        const size_t slash = text.rfind('/');
        const std::string last = slash == std::string::npos ? text : text.substr(slash + 1);
        int folder;
        if (slash == std::string::npos) {
            folder = openat(at, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
        } else {
            const std::string part = slash == 0 ? std::string("/") : text.substr(0, slash);
            folder = Open(at, part, O_PATH | O_DIRECTORY | O_CLOEXEC);
        }
        if (owned) CloseKeepingErrno(at);
        owned = false;
        if (folder < 0) return false;
        if (last.empty() || last == "." || last == "..") { // "/" or a name of the folder itself
            const int target = last.empty() ? folder : openat(folder, last.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (target != folder) CloseKeepingErrno(folder);
            if (target < 0) return false;
            const bool ok = CanonicalFolderPath(target, canonical);
            CloseKeepingErrno(target);
            return ok;
        }
        struct statx sx {};
        if (statx(folder, last.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_TYPE, &sx) != 0) {
            CloseKeepingErrno(folder);
            return false;
        }
        if (S_ISLNK(sx.stx_mode)) {
            if (!ReadLinkText(folder, last.c_str(), text)) {
                CloseKeepingErrno(folder);
                return false;
            }
            at = folder;
            owned = true;
            continue;
        }
        if (mustBeFolder && !S_ISDIR(sx.stx_mode)) {
            close(folder);
            errno = ENOTDIR;
            return false;
        }
        std::string base;
        const bool ok = CanonicalFolderPath(folder, base);
        CloseKeepingErrno(folder);
        if (!ok) return false;
        canonical = base == "/" ? "/" + last : base + "/" + last;
        return true;
    }
}

} // namespace fw
