// fw::FolderItem on Linux. A folder's names are read once (fw::FolderListing) and sorted by their bytes;
// each child asks statx relative to the folder's descriptor, so a walk costs about one statx per item.
// The listings share a budget of descriptors and reopen theirs relative to the nearest open folder above
// when they must; no item taken from a listing is ever looked up by its whole path, and an item made from
// a path of any length is looked up piece by piece (fw::PathAt).

#include "platform/core/FolderItem.h"

#include "platform/core/Base64.h"
#include "platform/core/DescriptorShortage.h"
#include "platform/core/FolderListing.h"
#include "platform/core/MimeTypeCache.h"
#include "platform/core/PathAt.h"
#include "platform/core/ReadAhead.h"
#include "platform/core/System.h"
#include "platform/core/TextInputStream.h"
#include "platform/core/TextOutputStream.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fw {

namespace {

// Put before the path in every save-information record; ResolveSaveInfo refuses a decoded record
// that does not start with it.
constexpr const char kSaveInfoPrefix[] = "qsi1:";

// Owner and group names, looked up once per id for the whole process.
class IdNameCache {
public:
    // The lookup runs under the lock, and its result is cached even on failure, as the decimal id.
    // The buffer doubles on ERANGE, from 16 KiB up to 1 MiB.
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
    // Same scheme as UserName: an unknown gid is cached and shown as its number.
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
        if (getcwd(cwd, sizeof cwd)) {
            full.append(cwd);
        } else {
            // A working folder deeper than the system's path limit: its name from its descriptor.
            const int here = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (here < 0 || !PathAt::CanonicalFolderPath(here, full)) full.assign(1, '/');
            if (here >= 0) close(here);
        }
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
            // A ".." at the root is dropped, so "/../a" gives "/a". Folding ignores links, so
            // "a/link/.." gives "/…/a" even if link points elsewhere.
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

// Accepts one path component only: "", ".", ".." and names holding '/' or NUL are refused, so a
// child cannot name a place outside its folder.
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
        // clang-format off
        if (c >= 0xC2 && c <= 0xDF) need = 1;
        else if (c == 0xE0) { need = 2; lo = 0xA0; }
        else if (c >= 0xE1 && c <= 0xEC) need = 2;
        else if (c == 0xED) { need = 2; hi = 0x9F; }
        else if (c >= 0xEE && c <= 0xEF) need = 2;
        else if (c == 0xF0) { need = 3; lo = 0x90; }
        else if (c >= 0xF1 && c <= 0xF3) need = 3;
        else if (c == 0xF4) { need = 3; hi = 0x8F; }
        else return 0;  // invalid lead byte: a subpart of length 1
        // clang-format on
        size_t k = 1;
        for (; k <= need; ++k) {
            // The text ends inside the sequence: the k bytes read so far make up one invalid
            // subpart.
            if (at + k >= n) return 0x100 | k; // truncated: invalid subpart of k bytes
            const unsigned char cc = s[at + k];
            const unsigned char l = (k == 1) ? lo : 0x80, h = (k == 1) ? hi : 0xBF;
            if (cc < l || cc > h) return 0x100 | k;
        }
        return need + 1;
    };
    bool valid = true;
    // The first pass only checks; text that is already valid is returned as it is, without being
    // copied byte by byte.
    for (i = 0; i < n;) {
        const size_t l = seqLen(i);
        if (l == 0 || (l & 0x100)) {
            valid = false;
            break;
        }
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

} // namespace

// Items taken from a listing have a parent and use name_, with pathOrName_ empty. Items made from
// a path have no parent, and pathOrName_ holds the normalised absolute path.
FolderItem::FolderItem(std::shared_ptr<const FolderListing> parent, std::string pathOrName, uint8_t entryType)
    : parent_(std::move(parent)), pathOrName_(std::move(pathOrName)), entryType_(entryType) {}

FolderItem::~FolderItem() = default;

FolderItemRef FolderItem::FromPath(const std::string& path) {
    // The path is normalised at once, so Name, Parent and TrueChild can work on its text alone.
    return FolderItemRef(std::make_shared<FolderItem>(nullptr, NormalizePath(path), uint8_t(DT_UNKNOWN)));
}

// An empty path means the working folder.
FolderItemRef FolderItem::GetFolderItem(const std::string& path) { return FromPath(path.empty() ? "." : path); }

std::string FolderItem::fullPath() const {
    if (parent_) {
        std::string p;
        parent_->AppendPath(p);
        // The spare byte lets AbsolutePath add a folder's "/" without growing the string again.
        p.reserve(p.size() + name_.size() + 1); // room for a folder's trailing "/"
        p.append(name_);
        return p;
    }
    return pathOrName_;
}

template <class Call>
bool FolderItem::inFolder(bool wholePathAllowed, Call&& call) const {
    if (parent_) {
        bool result = false;
        int error = 0;
        {
            const FolderListing::Descriptor folder = parent_->Open();
            // The folder could not be opened, so the call is not made at all.
            if (folder.fd() < 0) return false;
            result = call(folder.fd(), name_.data());
            error = errno;
        }
        errno = error; // as the call left it, whatever letting the folder go did
        return result;
    }
    std::string leaf;
    if (wholePathAllowed && pathOrName_.size() < PATH_MAX) { // the usual case: one call with the whole path
        return call(AT_FDCWD, pathOrName_.c_str());
    }
    const int fd = PathAt::OpenParent(pathOrName_, leaf);
    if (fd < 0) return false;
    const bool result = call(fd, leaf.c_str());
    const int saved = errno;
    // errno is saved around close so the caller sees the call's own error.
    close(fd);
    errno = saved;
    return result;
}

void FolderItem::invalidate() const {
    if (unreachable_) return; // it stands for a look-up that failed, and stays so
    // Cached stat, Finder info and listing are dropped, and each is loaded again when next used.
    stat_ = ItemStat();
    finder_ = FinderInfo();
    children_.reset();
}

void FolderItem::Refresh() { invalidate(); }

const ItemStat& FolderItem::stat() const {
    if (parent_) {
        // Loaded once and then reused until invalidate clears it.
        if (!stat_.loaded) {
            const FolderListing::Descriptor folder = parent_->Open();
            if (folder.fd() >= 0) {
                ItemStat::LoadAt(folder.fd(), name_.data(), stat_);
            } else {
                // The folder is gone: so is the item. Out of descriptors, it may well be there: it says so.
                const int error = errno;
                stat_ = ItemStat();
                // Marked as loaded with exists false, so the failure is not retried on every
                // accessor; the shortage is kept for LookupError.
                stat_.loaded = true;
                if (DescriptorShortage::Is(error)) stat_.shortage = error;
            }
        }
    } else if (!unreachable_) {
        ItemStat::LoadPath(pathOrName_, stat_);
    }
    return stat_;
}

std::string FolderItem::Name() const { return std::string(NameView()); }

std::string_view FolderItem::NameView() const {
    if (parent_) return name_;
    if (pathOrName_ == "/") return "/";
    // A normalised path always holds a "/", so "/a/b" gives "b".
    return std::string_view(pathOrName_).substr(pathOrName_.rfind('/') + 1);
}

std::string FolderItem::DisplayName() const { return SanitizeUtf8(Name()); }

std::string FolderItem::AbsolutePath() const {
    std::string p = fullPath();
    // Folders get a trailing "/", except the root, which already is one.
    if (p != "/" && Directory()) p += '/';
    return p;
}

std::string FolderItem::ShellPath() const { return fullPath(); }

void FolderItem::AppendAbsolutePath(std::string& out) const {
    const size_t start = out.size();
    if (parent_) {
        parent_->AppendPath(out);
        out.append(name_);
    } else {
        out.append(pathOrName_);
    }
    // Only the part just appended is compared, so a root path is not given a second "/".
    if (std::string_view(out).substr(start) != "/" && Directory()) out += '/';
}

bool FolderItem::Exists() const { return stat().exists; }

std::string FolderItem::LookupError() const {
    const int error = stat().shortage;
    return error == 0 ? std::string() : System::ErrorText(error);
}

bool FolderItem::Directory() const {
    const ItemStat& s = stat();
    return s.exists && S_ISDIR(s.mode);
}

bool FolderItem::IsAlias() const {
    const ItemStat& s = stat();
    return s.exists && S_ISLNK(s.mode);
}

uint64_t FolderItem::Length() const {
    const ItemStat& s = stat();
    if (!s.exists || S_ISDIR(s.mode)) return 0;
    return s.size;
}

std::optional<Date> FolderItem::CreationDate() const {
    const ItemStat& s = stat();
    // No creation date when the file system reported no birth time.
    if (!s.exists || !s.hasBirth) return std::nullopt;
    return Date::FromUnix(s.btime, static_cast<int32_t>(s.btimeNanos));
}

std::optional<Date> FolderItem::ModificationDate() const {
    const ItemStat& s = stat();
    if (!s.exists) return std::nullopt;
    return Date::FromUnix(s.mtime, static_cast<int32_t>(s.mtimeNanos));
}

void FolderItem::loadFinderInfo() const {
    // Listing items read the Finder info once; path items read it again on every call.
    if (parent_ && finder_.loaded) return;
    finder_ = FinderInfo();
    finder_.loaded = true;
    if (parent_) {
        if (ReadAhead* ahead = parent_->Ahead()) ahead->WantFinderInfo();
        const FolderListing::Descriptor folder = parent_->Open();
        if (folder.fd() < 0) return;
        // ReadAt returns false only when no relative way exists (ENOSYS).
        if (FinderInfo::ReadAt(folder.fd(), name_.data(), finder_)) return;
        // Neither relative way exists on this system: the whole path, when the system takes it.
        const std::string full = fullPath();
        unsigned char buf[32];
        // When lgetxattr fails, Take gets n < 0 and reads nothing from buf. A path of PATH_MAX or
        // longer keeps all-zero info.
        if (full.size() < PATH_MAX) finder_.Take(buf, lgetxattr(full.c_str(), FinderInfo::kAttributeName, buf, sizeof buf));
        return;
    }
    // Counted as a whole-path read whichever way inFolder takes.
    FinderInfo::CountPathRead();
    inFolder(true, [this](int dirfd, const char* name) {
        unsigned char buf[32];
        // AT_FDCWD means the whole path was passed. lgetxattr reads a link's own attribute, not
        // its target's.
        if (dirfd == AT_FDCWD) {
            finder_.Take(buf, lgetxattr(name, FinderInfo::kAttributeName, buf, sizeof buf));
            return true;
        }
        const ssize_t n = PathAt::GetAttribute(dirfd, name, FinderInfo::kAttributeName, buf, sizeof buf);
        finder_.Take(buf, n);
        return n >= 0;
    });
}

static std::string FourCharCode(const char code[4]) {
    // An all-zero code reads as "" rather than four NUL characters.
    if (code[0] == 0 && code[1] == 0 && code[2] == 0 && code[3] == 0) return std::string();
    return std::string(code, 4);
}

std::string FolderItem::MacCreator() const {
    loadFinderInfo();
    return FourCharCode(finder_.creator);
}

std::string FolderItem::MacType() const {
    loadFinderInfo();
    return FourCharCode(finder_.type);
}

bool FolderItem::HasBundleFlag() const {
    loadFinderInfo();
    return (finder_.flags & FinderInfo::kBundleFlag) != 0;
}

std::string FolderItem::Type() const {
    // Folders are "inode/directory" without asking the MIME cache; any other item's type comes
    // from its name alone.
    if (Directory()) return "inode/directory";
    if (parent_) return MimeTypeCache::TypeForName(name_);
    return MimeTypeCache::TypeForName(Name());
}

bool FolderItem::Locked() const { return stat().immutable; }

bool FolderItem::Visible() const {
    if (parent_) {
        // A name starting with "." is hidden without reading the Finder info; any other item is
        // hidden when its invisible flag is set.
        if (!name_.empty() && name_[0] == '.') return false;
    } else {
        const std::string name = Name();
        if (!name.empty() && name[0] == '.') return false;
    }
    loadFinderInfo();
    return (finder_.flags & FinderInfo::kInvisibleFlag) == 0;
}

std::string FolderItem::Owner() const {
    const ItemStat& s = stat();
    if (!s.exists) return std::string();
    return Names().UserName(s.uid);
}

std::string FolderItem::Group() const {
    const ItemStat& s = stat();
    if (!s.exists) return std::string();
    return Names().GroupName(s.gid);
}

// Keeps the permission bits together with the setuid, setgid and sticky bits.
int32_t FolderItem::Permissions() const { return static_cast<int32_t>(stat().mode & 07777); }

uint64_t FolderItem::DeviceId() const { return stat().dev; }
uint64_t FolderItem::Inode() const { return stat().ino; }

std::shared_ptr<const FolderListing> FolderItem::listing() const {
    // The listing is cached in children_ until invalidate. A non-folder gets
    // FolderListing::None(). A listing item first takes its listing from the read-ahead batch,
    // then reads it relative to the parent listing; a path item reads it by path.
    if (children_) return children_;
    if (!Directory()) {
        children_ = FolderListing::None();
    } else if (parent_) {
        if (index_ != kNoIndex && parent_->Ahead()) children_ = parent_->Ahead()->TakeListing(index_, parent_);
        if (!children_) children_ = FolderListing::Read(parent_, name_, index_ == kNoIndex ? 0 : index_);
    } else {
        children_ = FolderListing::ReadPath(pathOrName_);
    }
    return children_;
}

int32_t FolderItem::Count() const {
    const size_t n = listing()->Count();
    // Counts that do not fit in an int32_t are capped at INT32_MAX.
    return n > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(n);
}

std::string FolderItem::ReadError() const {
    const int e = listing()->Error();
    return e == 0 ? std::string() : System::ErrorText(e);
}

FolderItemRef FolderItem::TrueItem(int32_t index) const {
    std::shared_ptr<const FolderListing> dir = listing();
    // Indices start at 1, so 0, negative values and values above Count give an empty reference.
    if (index < 1 || static_cast<size_t>(index) > dir->Count()) return FolderItemRef();
    const size_t i = static_cast<size_t>(index - 1);
    const uint8_t type = dir->Type(i);
    const std::string_view name = dir->Name(i);
    auto item = std::make_shared<FolderItem>(std::move(dir), std::string(), type);
    // name_ is a view into the listing; it stays valid because the item holds the listing through
    // parent_.
    item->name_ = name; // the listing outlives the item: it holds it
    item->index_ = static_cast<uint32_t>(i);
    // The read-ahead batch may already hold entry i's stat and Finder info; Take hands them to the
    // item so that neither is read again.
    if (ReadAhead* ahead = item->parent_->Ahead()) ahead->Take(*item->parent_, i, item->stat_, item->finder_);
    return FolderItemRef(std::move(item));
}

FolderItemRef FolderItem::Item(int32_t index) const {
    FolderItemRef entry = TrueItem(index);
    if (!entry) return entry;
    const uint8_t t = entry->entryType_;
    // Links are resolved. DT_UNKNOWN, from file systems that give no entry type, costs a stat to
    // decide. A dangling or looping link gives an empty reference.
    if (t == DT_LNK || (t == DT_UNKNOWN && entry->IsAlias())) return entry->Resolved();
    return entry;
}

FolderItemRef FolderItem::Resolved() const {
    // A non-link stands for itself and is returned as it is.
    if (!IsAlias()) return FolderItemRef(std::const_pointer_cast<FolderItem>(shared_from_this()));
    std::string target;
    // The link's own folder, open: a relative link text is read from there.
    const auto resolve = [&target](int dirfd, const char* name) { return PathAt::ResolveLink(dirfd, name, target); };
    if (!inFolder(false, resolve)) {
        if (!DescriptorShortage::Is(errno)) return FolderItemRef(); // it dangles or loops
        // Out of descriptors: the caches' idle descriptors are closed and the link is read once
        // more.
        DescriptorShortage::GiveBack();
        if (!inFolder(false, resolve)) {
            const int error = errno;
            if (!DescriptorShortage::Is(error)) return FolderItemRef();
            // Still short: an item for the link itself, with the shortage recorded. unreachable_
            // stops invalidate from clearing that stat, so Exists stays false and LookupError
            // names the shortage.
            auto unreachable = std::make_shared<FolderItem>(parent_, pathOrName_, entryType_);
            unreachable->name_ = name_;
            unreachable->index_ = index_;
            unreachable->fromAlias_ = true;
            unreachable->unreachable_ = true;
            unreachable->stat_.loaded = true;
            unreachable->stat_.shortage = error;
            return FolderItemRef(std::move(unreachable));
        }
    }
    FolderItemRef item = FromPath(target);
    item->fromAlias_ = true;
    return item;
}

FolderItemRef FolderItem::TrueChild(const std::string& name) const {
    if (!PlainName(name)) return FolderItemRef();
    const std::string full = fullPath();
    // Children by name are path items, not listing items, so they are looked up by their whole
    // path; the root is special-cased so as not to produce "//name".
    return FolderItemRef(
        std::make_shared<FolderItem>(nullptr, full == "/" ? "/" + name : full + "/" + name, uint8_t(DT_UNKNOWN)));
}

FolderItemRef FolderItem::Child(const std::string& name) const {
    FolderItemRef entry = TrueChild(name);
    if (entry && entry->IsAlias()) return entry->Resolved();
    return entry;
}

FolderItemRef FolderItem::Parent() const {
    if (parent_) {
        // The folder whose listing this item came from, with that listing: nothing is looked up again.
        FolderItemRef folder;
        // Up() is the listing's own parent listing, and NameInUp is this folder's name in it.
        if (parent_->Up()) {
            folder = FolderItemRef(std::make_shared<FolderItem>(parent_->Up(), std::string(), uint8_t(DT_DIR)));
            folder->name_ = parent_->NameInUp();
        } else {
            std::string path;
            parent_->AppendPath(path);
            // AppendPath leaves a trailing "/", which is removed except when the path is the root.
            if (path.size() > 1) path.pop_back();
            folder = FolderItemRef(std::make_shared<FolderItem>(nullptr, std::move(path), uint8_t(DT_DIR)));
        }
        // The parent reuses this listing, so its Count and Item do not read the folder again.
        folder->children_ = parent_;
        return folder;
    }
    // The root has no parent.
    if (pathOrName_ == "/") return FolderItemRef();
    const size_t slash = pathOrName_.rfind('/');
    // "/a" has its slash at 0 and gives "/"; "/a/b" gives "/a".
    return FromPath(slash == 0 ? std::string("/") : pathOrName_.substr(0, slash));
}

Ref<TextOutputStream> FolderItem::CreateTextFile() const {
    // Cached values are dropped first, so size and dates are read again after the write.
    invalidate();
    return TextOutputStream::Create(fullPath());
}

Ref<TextOutputStream> FolderItem::AppendToTextFile() const {
    invalidate();
    return TextOutputStream::Append(fullPath());
}

Ref<TextInputStream> FolderItem::OpenAsTextFile() const { return TextInputStream::Open(fullPath()); }

bool FolderItem::IsRegularFile() const {
    struct stat st {};
    // Uses stat, not lstat, so a link to a regular file counts as one; the lookup is by whole
    // path.
    return ::stat(fullPath().c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderItem::Delete() const {
    // Directory is read before invalidate, so it uses the cached stat. Folders need AT_REMOVEDIR,
    // and the unlink fails for a non-empty folder.
    const bool dir = Directory();
    invalidate();
    if (!parent_ && pathOrName_ == "/") return false;
    return inFolder(true, [dir](int dirfd, const char* name) { return unlinkat(dirfd, name, dir ? AT_REMOVEDIR : 0) == 0; });
}

bool FolderItem::CreateAsFolder() const {
    invalidate();
    // The mode 0777 is reduced by the process umask.
    return inFolder(true, [](int dirfd, const char* name) { return mkdirat(dirfd, name, 0777) == 0; });
}

// The record is the Base64 form of the prefix followed by the whole path.
std::string FolderItem::GetSaveInfo() const { return Base64::Encode(std::string(kSaveInfoPrefix) + fullPath()); }

FolderItemRef FolderItem::ResolveSaveInfo(const std::string& record) {
    try {
        std::string bytes;
        if (!Base64::Decode(record, bytes)) return FolderItemRef();
        const size_t prefixLen = sizeof(kSaveInfoPrefix) - 1;
        // At least one byte must follow the prefix.
        if (bytes.size() <= prefixLen || bytes.compare(0, prefixLen, kSaveInfoPrefix) != 0) return FolderItemRef();
        const std::string path = bytes.substr(prefixLen);
        // Only absolute paths without NUL are accepted; FromPath then normalises them.
        if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos) return FolderItemRef();
        FolderItemRef item = FromPath(path);
        if (item->Exists()) return item;
        // A missing item is still a reference while its folder is there; otherwise the record leads nowhere.
        FolderItemRef parent = item->Parent();
        // A missing item is kept only when its parent is an existing folder.
        if (!parent || !parent->Directory()) return FolderItemRef();
        return item;
    } catch (...) {
        return FolderItemRef();
    }
}

} // namespace fw
