// fw::FolderItem on Linux. A folder's names are read once (getdents64 on an O_DIRECTORY descriptor) and
// sorted by their bytes; each child asks statx relative to that descriptor, so a walk costs about one
// statx per item. The descriptor stays open while the listing is shared; past a process-wide limit a
// listing closes it at once and its children fall back to full paths, so deep trees never run out of
// descriptors.

#include "FolderItem.h"

#include "Base64.h"
#include "MimeTypeCache.h"
#include "TextInputStream.h"
#include "TextOutputStream.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fw {

namespace {

constexpr const char kFinderInfoName[] = "user.com.apple.FinderInfo";
constexpr const char kSaveInfoPrefix[] = "qsi1:";
constexpr unsigned kStatxMask = STATX_TYPE | STATX_MODE | STATX_UID | STATX_GID | STATX_SIZE | STATX_MTIME |
                                STATX_BTIME | STATX_INO;

// How many listings may keep their descriptor open at once.
int DescriptorBudget() {
    static const int budget = [] {
        struct rlimit rl {};
        long soft = 1024;
        if (getrlimit(RLIMIT_NOFILE, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY) soft = static_cast<long>(rl.rlim_cur);
        long b = soft / 4;
        if (b < 16) b = 16;
        if (b > 1024) b = 1024;
        return static_cast<int>(b);
    }();
    return budget;
}

std::atomic<int> g_openListings{0};

// getxattrat(2) (Linux 6.13): an extended attribute of a name relative to a folder's descriptor, so that
// reading a listed child's Finder info costs one name lookup, not a walk of its whole path. Its number
// is the same on every architecture that shares the common system-call table.
#if defined(SYS_getxattrat)
constexpr long kGetXattrAt = SYS_getxattrat;
#elif defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__) || defined(__riscv))
constexpr long kGetXattrAt = 464;
#else
constexpr long kGetXattrAt = -1;
#endif

struct XattrArgs {  // struct xattr_args, first version
    uint64_t value;
    uint32_t size;
    uint32_t flags;
};

std::atomic<bool> g_getXattrAtMissing{kGetXattrAt < 0};
std::atomic<bool> g_forcePathAttributeReads{false};
std::atomic<uint64_t> g_relativeAttributeReads{0};
std::atomic<uint64_t> g_pathAttributeReads{0};

// The attribute of the entry `name` in the folder open as dirfd, a final link not followed. Returns
// the value's length, or -1 with errno set; ENOSYS where the system lacks the call.
ssize_t GetXattrAt(int dirfd, const char* name, const char* attribute, void* buffer, size_t size) {
    if (kGetXattrAt < 0) {
        errno = ENOSYS;
        return -1;
    }
    XattrArgs args{reinterpret_cast<uintptr_t>(buffer), static_cast<uint32_t>(size), 0};
    return static_cast<ssize_t>(
        syscall(kGetXattrAt, dirfd, name, AT_SYMLINK_NOFOLLOW, attribute, &args, sizeof args));
}

// Owner and group names, looked up once per id for the whole process.
class IdNameCache {
public:
    std::string UserName(uint32_t uid) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = users_.find(uid);
        if (it != users_.end()) return it->second;
        std::string name;
        std::vector<char> buf(16384);
        struct passwd pw {};
        struct passwd* result = nullptr;
        while (getpwuid_r(uid, &pw, buf.data(), buf.size(), &result) == ERANGE && buf.size() < (1u << 20))
            buf.resize(buf.size() * 2);
        name = (result && result->pw_name) ? std::string(result->pw_name) : std::to_string(uid);
        users_.emplace(uid, name);
        return name;
    }
    std::string GroupName(uint32_t gid) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = groups_.find(gid);
        if (it != groups_.end()) return it->second;
        std::string name;
        std::vector<char> buf(16384);
        struct group gr {};
        struct group* result = nullptr;
        while (getgrgid_r(gid, &gr, buf.data(), buf.size(), &result) == ERANGE && buf.size() < (1u << 20))
            buf.resize(buf.size() * 2);
        name = (result && result->gr_name) ? std::string(result->gr_name) : std::to_string(gid);
        groups_.emplace(gid, name);
        return name;
    }

private:
    std::mutex mutex_;
    std::unordered_map<uint32_t, std::string> users_;
    std::unordered_map<uint32_t, std::string> groups_;
};

IdNameCache& Names() {
    static IdNameCache cache;
    return cache;
}

// The absolute form of a path: made absolute from the working folder, "." and ".." folded textually,
// repeated and trailing "/" removed. The root is "/".
std::string NormalizePath(const std::string& path) {
    std::string full;
    if (path.empty() || path[0] != '/') {
        char cwd[PATH_MAX];
        const char* base = getcwd(cwd, sizeof cwd) ? cwd : "/";
        full.reserve(std::strlen(base) + 1 + path.size());
        full.append(base);
        full.append(1, '/');
    }
    full.append(path);
    std::vector<std::string_view> parts;
    std::string_view view(full);
    size_t i = 0;
    while (i < view.size()) {
        while (i < view.size() && view[i] == '/') ++i;
        size_t j = i;
        while (j < view.size() && view[j] != '/') ++j;
        if (j > i) {
            std::string_view part = view.substr(i, j - i);
            if (part == "..") {
                if (!parts.empty()) parts.pop_back();
            } else if (part != ".") {
                parts.push_back(part);
            }
        }
        i = j;
    }
    if (parts.empty()) return "/";
    std::string out;
    for (std::string_view p : parts) {
        out += '/';
        out += p;
    }
    return out;
}

bool PlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// UTF-8 with each ill-formed sequence replaced by U+FFFD (maximal subparts, as the Unicode standard
// recommends).
std::string SanitizeUtf8(const std::string& in) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(in.data());
    const size_t n = in.size();
    size_t i = 0;
    // Fast path: valid text is returned unchanged.
    auto seqLen = [&](size_t at) -> size_t {
        const unsigned char c = s[at];
        if (c < 0x80) return 1;
        size_t need;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) need = 1;
        else if (c == 0xE0) { need = 2; lo = 0xA0; }
        else if (c >= 0xE1 && c <= 0xEC) need = 2;
        else if (c == 0xED) { need = 2; hi = 0x9F; }
        else if (c >= 0xEE && c <= 0xEF) need = 2;
        else if (c == 0xF0) { need = 3; lo = 0x90; }
        else if (c >= 0xF1 && c <= 0xF3) need = 3;
        else if (c == 0xF4) { need = 3; hi = 0x8F; }
        else return 0;  // invalid lead byte: a subpart of length 1
        size_t k = 1;
        for (; k <= need; ++k) {
            if (at + k >= n) return 0x100 | k;  // truncated: invalid subpart of k bytes
            const unsigned char cc = s[at + k];
            const unsigned char l = (k == 1) ? lo : 0x80, h = (k == 1) ? hi : 0xBF;
            if (cc < l || cc > h) return 0x100 | k;
        }
        return need + 1;
    };
    bool valid = true;
    for (i = 0; i < n;) {
        const size_t l = seqLen(i);
        if (l == 0 || (l & 0x100)) { valid = false; break; }
        i += l;
    }
    if (valid) return in;
    std::string out;
    out.reserve(n + 8);
    for (i = 0; i < n;) {
        const size_t l = seqLen(i);
        if (l != 0 && !(l & 0x100)) {
            out.append(in, i, l);
            i += l;
        } else {
            out += "\xEF\xBF\xBD";
            i += (l == 0) ? 1 : (l & 0xFF);
        }
    }
    return out;
}

bool LoadStat(int dirfd, const char* path, FolderItem::Stat& st) {
    struct statx sx {};
    st = FolderItem::Stat();
    st.loaded = true;
    if (statx(dirfd, path, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, kStatxMask, &sx) != 0) return false;
    st.exists = true;
    st.mode = sx.stx_mode;
    st.uid = sx.stx_uid;
    st.gid = sx.stx_gid;
    st.size = sx.stx_size;
    st.mtime = sx.stx_mtime.tv_sec;
    st.mtimeNanos = sx.stx_mtime.tv_nsec;
    st.hasBirth = (sx.stx_mask & STATX_BTIME) != 0;
    st.btime = sx.stx_btime.tv_sec;
    st.btimeNanos = sx.stx_btime.tv_nsec;
    st.immutable = (sx.stx_attributes_mask & STATX_ATTR_IMMUTABLE) && (sx.stx_attributes & STATX_ATTR_IMMUTABLE);
    st.dev = (static_cast<uint64_t>(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
    st.ino = sx.stx_ino;
    return true;
}

} // namespace

struct FolderItem::Dir {
    std::string path;       // absolute, ends with "/"
    int fd = -1;            // open descriptor for statx of the children; -1: use full paths
    int error = 0;          // errno when the names could not be read
    std::string names;      // the names, back to back, each followed by a NUL (so usable as C strings)
    struct Entry {
        uint32_t offset;
        uint32_t length;
        uint8_t type;
    };
    std::vector<Entry> entries;  // sorted by name bytes

    std::string_view Name(size_t i) const { return std::string_view(names).substr(entries[i].offset, entries[i].length); }

    ~Dir() {
        if (fd >= 0) {
            close(fd);
            g_openListings.fetch_sub(1);
        }
    }
};

FolderItem::FolderItem(std::shared_ptr<const Dir> parent, std::string pathOrName, uint8_t entryType)
    : parent_(std::move(parent)), pathOrName_(std::move(pathOrName)), entryType_(entryType) {}

FolderItem::~FolderItem() = default;

FolderItemRef FolderItem::FromPath(const std::string& path) {
    return FolderItemRef(std::make_shared<FolderItem>(nullptr, NormalizePath(path), uint8_t(DT_UNKNOWN)));
}

FolderItemRef FolderItem::GetFolderItem(const std::string& path) { return FromPath(path.empty() ? "." : path); }

std::string FolderItem::fullPath() const {
    if (parent_) {
        std::string p;
        p.reserve(parent_->path.size() + name_.size() + 1);  // room for a folder's trailing "/"
        p.append(parent_->path);
        p.append(name_);
        return p;
    }
    return pathOrName_;
}

void FolderItem::invalidate() const {
    stat_ = Stat();
    finderLoaded_ = false;
    children_.reset();
}

void FolderItem::Refresh() { invalidate(); }

const FolderItem::Stat& FolderItem::stat() const {
    if (parent_) {
        if (!stat_.loaded) {
            if (parent_->fd >= 0) LoadStat(parent_->fd, name_.data(), stat_);
            else LoadStat(AT_FDCWD, fullPath().c_str(), stat_);
        }
    } else {
        LoadStat(AT_FDCWD, pathOrName_.c_str(), stat_);
    }
    return stat_;
}

std::string FolderItem::Name() const {
    if (parent_) return std::string(name_);
    if (pathOrName_ == "/") return "/";
    return pathOrName_.substr(pathOrName_.rfind('/') + 1);
}

std::string FolderItem::DisplayName() const { return SanitizeUtf8(Name()); }

std::string FolderItem::AbsolutePath() const {
    std::string p = fullPath();
    if (p != "/" && Directory()) p += '/';
    return p;
}

std::string FolderItem::ShellPath() const { return fullPath(); }

bool FolderItem::Exists() const { return stat().exists; }

bool FolderItem::Directory() const {
    const Stat& s = stat();
    return s.exists && S_ISDIR(s.mode);
}

bool FolderItem::IsAlias() const {
    const Stat& s = stat();
    return s.exists && S_ISLNK(s.mode);
}

uint64_t FolderItem::Length() const {
    const Stat& s = stat();
    if (!s.exists || S_ISDIR(s.mode)) return 0;
    return s.size;
}

std::optional<Date> FolderItem::CreationDate() const {
    const Stat& s = stat();
    if (!s.exists || !s.hasBirth) return std::nullopt;
    return Date::FromUnix(s.btime, static_cast<int32_t>(s.btimeNanos));
}

std::optional<Date> FolderItem::ModificationDate() const {
    const Stat& s = stat();
    if (!s.exists) return std::nullopt;
    return Date::FromUnix(s.mtime, static_cast<int32_t>(s.mtimeNanos));
}

void FolderItem::loadFinderInfo() const {
    if (parent_ && finderLoaded_) return;
    finderLoaded_ = true;
    finderFlags_ = 0;
    std::memset(finderType_, 0, 4);
    std::memset(finderCreator_, 0, 4);
    unsigned char buf[32];
    ssize_t n = -1;
    bool read = false;
    if (parent_ && parent_->fd >= 0 && !g_getXattrAtMissing.load(std::memory_order_relaxed) &&
        !g_forcePathAttributeReads.load(std::memory_order_relaxed)) {
        n = GetXattrAt(parent_->fd, name_.data(), kFinderInfoName, buf, sizeof buf);
        g_relativeAttributeReads.fetch_add(1, std::memory_order_relaxed);
        // A value, or a definite answer about the attribute itself (none, not supported here, longer
        // than Finder info): what the path would give. Anything else (the call missing, refused or
        // failing oddly) is asked again by path.
        read = n >= 0 || errno == ENODATA || errno == ENOTSUP || errno == ERANGE;
        if (n < 0 && errno == ENOSYS) g_getXattrAtMissing.store(true, std::memory_order_relaxed);
    }
    if (!read) {
        n = lgetxattr(fullPath().c_str(), kFinderInfoName, buf, sizeof buf);
        g_pathAttributeReads.fetch_add(1, std::memory_order_relaxed);
    }
    if (n < 10) return;  // absent, unreadable or too short to hold type, creator and flags
    std::memcpy(finderType_, buf, 4);
    std::memcpy(finderCreator_, buf + 4, 4);
    finderFlags_ = static_cast<uint16_t>((buf[8] << 8) | buf[9]);
}

static std::string FourCharCode(const char code[4]) {
    if (code[0] == 0 && code[1] == 0 && code[2] == 0 && code[3] == 0) return std::string();
    return std::string(code, 4);
}

std::string FolderItem::MacCreator() const {
    loadFinderInfo();
    return FourCharCode(finderCreator_);
}

std::string FolderItem::MacType() const {
    loadFinderInfo();
    return FourCharCode(finderType_);
}

bool FolderItem::HasBundleFlag() const {
    loadFinderInfo();
    return (finderFlags_ & 0x2000) != 0;
}

std::string FolderItem::Type() const {
    if (Directory()) return "inode/directory";
    if (parent_) return MimeTypeCache::TypeForName(name_);
    return MimeTypeCache::TypeForName(Name());
}

bool FolderItem::Locked() const { return stat().immutable; }

bool FolderItem::Visible() const {
    if (parent_) {
        if (!name_.empty() && name_[0] == '.') return false;
    } else {
        const std::string name = Name();
        if (!name.empty() && name[0] == '.') return false;
    }
    loadFinderInfo();
    return (finderFlags_ & 0x4000) == 0;
}

std::string FolderItem::Owner() const {
    const Stat& s = stat();
    if (!s.exists) return std::string();
    return Names().UserName(s.uid);
}

std::string FolderItem::Group() const {
    const Stat& s = stat();
    if (!s.exists) return std::string();
    return Names().GroupName(s.gid);
}

int32_t FolderItem::Permissions() const { return static_cast<int32_t>(stat().mode & 07777); }

uint64_t FolderItem::DeviceId() const { return stat().dev; }
uint64_t FolderItem::Inode() const { return stat().ino; }

std::shared_ptr<const FolderItem::Dir> FolderItem::listing() const {
    if (children_) return children_;
    auto dir = std::make_shared<Dir>();
    const std::string full = fullPath();
    dir->path = (full == "/") ? full : full + "/";
    if (!Directory()) {
        children_ = dir;
        return children_;
    }
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = (parent_ && parent_->fd >= 0) ? openat(parent_->fd, name_.data(), flags)
                                           : open(full.c_str(), flags);
    if (fd < 0) {
        dir->error = errno;
        children_ = dir;
        return children_;
    }
    static thread_local std::vector<char> buffer(64 * 1024);
    std::vector<Dir::Entry> entries;
    for (;;) {
        const ssize_t n = getdents64(fd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            dir->error = errno;
            break;
        }
        if (n == 0) break;
        for (ssize_t off = 0; off < n;) {
            const auto* ent = reinterpret_cast<const struct dirent64*>(buffer.data() + off);
            off += ent->d_reclen;
            const char* nm = ent->d_name;
            if (nm[0] == '.' && (nm[1] == 0 || (nm[1] == '.' && nm[2] == 0))) continue;
            const size_t len = std::strlen(nm);
            entries.push_back({static_cast<uint32_t>(dir->names.size()), static_cast<uint32_t>(len), ent->d_type});
            dir->names.append(nm, len + 1);
        }
    }
    if (dir->error != 0) {
        close(fd);
        dir->names.clear();
        children_ = dir;
        return children_;
    }
    const std::string& names = dir->names;
    std::sort(entries.begin(), entries.end(), [&names](const Dir::Entry& a, const Dir::Entry& b) {
        return std::string_view(names.data() + a.offset, a.length) <
               std::string_view(names.data() + b.offset, b.length);
    });
    dir->entries = std::move(entries);
    // Keep the descriptor for the children's statx while the budget allows; otherwise they use paths.
    if (g_openListings.fetch_add(1) < DescriptorBudget()) {
        dir->fd = fd;
    } else {
        g_openListings.fetch_sub(1);
        close(fd);
    }
    children_ = dir;
    return children_;
}

int32_t FolderItem::Count() const {
    const size_t n = listing()->entries.size();
    return n > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(n);
}

std::string FolderItem::ReadError() const {
    const int e = listing()->error;
    return e == 0 ? std::string() : std::string(std::strerror(e));
}

FolderItemRef FolderItem::TrueItem(int32_t index) const {
    std::shared_ptr<const Dir> dir = listing();
    if (index < 1 || static_cast<size_t>(index) > dir->entries.size()) return FolderItemRef();
    const Dir::Entry& e = dir->entries[static_cast<size_t>(index - 1)];
    auto item = std::make_shared<FolderItem>(dir, std::string(), e.type);
    item->name_ = dir->Name(static_cast<size_t>(index - 1));  // the listing outlives the item: it holds it
    return FolderItemRef(std::move(item));
}

FolderItemRef FolderItem::Item(int32_t index) const {
    FolderItemRef entry = TrueItem(index);
    if (!entry) return entry;
    const uint8_t t = entry->entryType_;
    if (t == DT_LNK || (t == DT_UNKNOWN && entry->IsAlias())) return entry->Resolved();
    return entry;
}

FolderItemRef FolderItem::Resolved() const {
    if (!IsAlias()) return FolderItemRef(std::const_pointer_cast<FolderItem>(shared_from_this()));
    char* canonical = realpath(fullPath().c_str(), nullptr);
    if (!canonical) return FolderItemRef();
    std::string target(canonical);
    std::free(canonical);
    return FromPath(target);
}

FolderItemRef FolderItem::TrueChild(const std::string& name) const {
    if (!PlainName(name)) return FolderItemRef();
    const std::string full = fullPath();
    return FolderItemRef(
        std::make_shared<FolderItem>(nullptr, full == "/" ? "/" + name : full + "/" + name, uint8_t(DT_UNKNOWN)));
}

FolderItemRef FolderItem::Child(const std::string& name) const {
    FolderItemRef entry = TrueChild(name);
    if (entry && entry->IsAlias()) return entry->Resolved();
    return entry;
}

FolderItemRef FolderItem::Parent() const {
    const std::string full = fullPath();
    if (full == "/") return FolderItemRef();
    const size_t slash = full.rfind('/');
    return FromPath(slash == 0 ? std::string("/") : full.substr(0, slash));
}

Ref<TextOutputStream> FolderItem::CreateTextFile() const {
    invalidate();
    return TextOutputStream::Create(fullPath());
}

Ref<TextOutputStream> FolderItem::AppendToTextFile() const {
    invalidate();
    return TextOutputStream::Append(fullPath());
}

Ref<TextInputStream> FolderItem::OpenAsTextFile() const { return TextInputStream::Open(fullPath()); }

bool FolderItem::Delete() const {
    const std::string full = fullPath();
    const bool dir = Directory();
    invalidate();
    if (full == "/") return false;
    return (dir ? rmdir(full.c_str()) : unlink(full.c_str())) == 0;
}

bool FolderItem::CreateAsFolder() const {
    invalidate();
    return mkdir(fullPath().c_str(), 0777) == 0;
}

std::string FolderItem::GetSaveInfo() const { return Base64::Encode(std::string(kSaveInfoPrefix) + fullPath()); }

FolderItemRef FolderItem::ResolveSaveInfo(const std::string& record) {
    try {
        std::string bytes;
        if (!Base64::Decode(record, bytes)) return FolderItemRef();
        const size_t prefixLen = sizeof(kSaveInfoPrefix) - 1;
        if (bytes.size() <= prefixLen || bytes.compare(0, prefixLen, kSaveInfoPrefix) != 0) return FolderItemRef();
        const std::string path = bytes.substr(prefixLen);
        if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos) return FolderItemRef();
        FolderItemRef item = FromPath(path);
        if (item->Exists()) return item;
        // A missing item is still a reference while its folder is there; otherwise the record leads nowhere.
        FolderItemRef parent = item->Parent();
        if (!parent || !parent->Directory()) return FolderItemRef();
        return item;
    } catch (...) {
        return FolderItemRef();
    }
}

} // namespace fw

namespace fw {

void FolderItem::Testing::ForcePathAttributeReads(bool on) { g_forcePathAttributeReads.store(on); }
bool FolderItem::Testing::RelativeAttributeReadsAvailable() { return !g_getXattrAtMissing.load(); }
uint64_t FolderItem::Testing::RelativeAttributeReads() { return g_relativeAttributeReads.load(); }
uint64_t FolderItem::Testing::PathAttributeReads() { return g_pathAttributeReads.load(); }

} // namespace fw
