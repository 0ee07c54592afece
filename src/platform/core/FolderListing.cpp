// fw::FolderListing on Linux: names read with getdents64 on an O_DIRECTORY descriptor, kept open for the
// children's statx while the budget allows.

#include "platform/core/FolderListing.h"

#include "platform/core/DescriptorBudget.h"
#include "platform/core/DescriptorShortage.h"
#include "platform/core/PathAt.h"
#include "platform/core/ReadAhead.h"
#include "platform/core/System.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace fw {

namespace {

bool IdentityOf(int fd, uint64_t& device, uint64_t& inode) {
    struct statx sx {};
    if (statx(fd, "", AT_EMPTY_PATH, STATX_INO, &sx) != 0) return false;
    device = (static_cast<uint64_t>(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
    inode = sx.stx_ino;
    return true;
}

constexpr int kReopenFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr int kReadFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

} // namespace

// The listings that hold a descriptor, most recently used first, and their number. One lock for all of it;
// the calls that open descriptors again run under it.
struct DescriptorTable {
    std::mutex lock;
    const FolderListing* newest = nullptr;
    const FolderListing* oldest = nullptr;
    int open = 0;
    int budget = Budget(); // read again now and then, and lowered when the system runs out
    uint64_t adds = 0;

    static DescriptorTable& Shared() {
        static DescriptorTable* table = new DescriptorTable; // never destroyed: listings may outlive statics
        return *table;
    }

    // The listings' share of the open-file limit as it is now (a test or the user may have changed it).
    static int Budget() { return DescriptorBudget::ForListings(); }

    void Unlink(const FolderListing* l) {
        if (l->newer_) l->newer_->older_ = l->older_;
        else newest = l->older_;
        if (l->older_) l->older_->newer_ = l->newer_;
        else oldest = l->newer_;
        l->newer_ = l->older_ = nullptr;
    }
    void PushNewest(const FolderListing* l) {
        l->older_ = newest;
        l->newer_ = nullptr;
        if (newest) newest->newer_ = l;
        newest = l;
        if (!oldest) oldest = l;
    }
    void Touch(const FolderListing* l) {
        if (newest == l) return;
        Unlink(l);
        PushNewest(l);
    }
    void Close(const FolderListing* l) {
        Unlink(l);
        close(l->fd_.load(std::memory_order_relaxed));
        l->fd_.store(-1, std::memory_order_release); // the last touch of l: its owner may free it now
        --open;
    }
    // Gives up the least recently used descriptors that nobody holds until the count is within budget.
    void Trim() {
        for (const FolderListing* l = oldest; l && open > budget;) {
            const FolderListing* next = l->newer_;
            if (l->pins_ == 0) Close(l);
            l = next;
        }
    }
    void Add(const FolderListing* l, int fd) {
        l->fd_.store(fd, std::memory_order_relaxed);
        PushNewest(l);
        ++open;
        if (++adds % 64 == 0) budget = Budget(); // the limit may have changed (asking costs a system call)
        if (open > budget) Trim();
    }
    // The process ran out of descriptors: every one that nobody holds goes now.
    void GiveBackAll() {
        for (const FolderListing* l = oldest; l;) {
            const FolderListing* next = l->newer_;
            if (l->pins_ == 0) Close(l);
            l = next;
        }
    }
};

FolderListing::~FolderListing() {
    // Without the lock: most listings have given their descriptor up by now. A worker that closed it under
    // the lock stored the -1 last, with release, so nothing of it is still on its way to this memory.
    if (fd_.load(std::memory_order_acquire) < 0) return;
    DescriptorTable& table = DescriptorTable::Shared();
    std::lock_guard<std::mutex> guard(table.lock);
    if (fd_.load(std::memory_order_relaxed) < 0) return;
    // The folder above has given its descriptor up: its entry "..", checked to be that folder, costs one
    // call now and saves opening every level again from the top when the walk gets back there.
    if (up_ && up_->fd_.load(std::memory_order_relaxed) < 0 && up_->error_ == 0) {
        const int parent = openat(fd_.load(std::memory_order_relaxed), "..", kReopenFlags);
        uint64_t device = 0, inode = 0;
        if (parent >= 0 && IdentityOf(parent, device, inode) && device == up_->device_ && inode == up_->inode_) {
            table.Add(up_.get(), parent);
        } else if (parent >= 0) {
            close(parent);
        }
    }
    if (fd_.load(std::memory_order_relaxed) >= 0) { // Add may have trimmed this one already
        table.Unlink(this);
        close(fd_.load(std::memory_order_relaxed));
        fd_.store(-1, std::memory_order_relaxed);
        --table.open;
    }
}

std::shared_ptr<const FolderListing> FolderListing::None() {
    static const std::shared_ptr<const FolderListing> none = std::make_shared<FolderListing>();
    return none;
}

void FolderListing::GiveBackDescriptors() {
    DescriptorTable& table = DescriptorTable::Shared();
    std::lock_guard<std::mutex> guard(table.lock);
    table.GiveBackAll();
}

int FolderListing::OpenFolderIn(const FolderListing& up, std::string_view name, OnShortage onShortage) {
    const Descriptor at = up.Open(onShortage);
    if (at.fd() < 0) return -1;
    int fd = openat(at.fd(), name.data(), kReadFlags);
    if (fd < 0 && onShortage == OnShortage::kGiveBack && DescriptorShortage::Is(errno)) {
        DescriptorShortage::GiveBack(); // `up` stays open: it is held here
        fd = openat(at.fd(), name.data(), kReadFlags);
    }
    return fd;
}

std::shared_ptr<const FolderListing> FolderListing::Read(std::shared_ptr<const FolderListing> up, std::string_view name,
                                                         size_t entry) {
    auto listing = std::make_shared<FolderListing>();
    listing->up_ = std::move(up);
    listing->name_ = name;
    const int fd = OpenFolderIn(*listing->up_, name, OnShortage::kGiveBack);
    if (fd < 0) {
        listing->error_ = errno;
        return listing;
    }
    listing->ReadFrom(fd);
    if (listing->up_->ahead_) ReadAhead::Start(listing, listing->up_->ahead_.get(), entry);
    return listing;
}

std::shared_ptr<const FolderListing> FolderListing::ReadDetached(const std::shared_ptr<const FolderListing>& up,
                                                                 size_t entry) {
    auto listing = std::make_shared<FolderListing>();
    listing->name_ = up->Name(entry);
    const int fd = OpenFolderIn(*up, listing->name_, OnShortage::kFail);
    if (fd < 0) return nullptr; // the walk will find out why for itself
    listing->ReadFrom(fd);
    if (listing->error_ != 0) return nullptr;
    ReadAhead::Start(listing, up->ahead_.get(), entry);
    return listing;
}

void FolderListing::Adopt(std::shared_ptr<const FolderListing> up) const {
    DescriptorTable& table = DescriptorTable::Shared();
    std::lock_guard<std::mutex> guard(table.lock);
    up_ = std::move(up);
}

std::shared_ptr<const FolderListing> FolderListing::ReadPath(const std::string& path) {
    auto listing = std::make_shared<FolderListing>();
    listing->path_ = path == "/" ? path : path + "/";
    int fd = PathAt::Open(AT_FDCWD, path, kReadFlags);
    if (fd < 0 && DescriptorShortage::Is(errno)) {
        DescriptorShortage::GiveBack();
        fd = PathAt::Open(AT_FDCWD, path, kReadFlags);
    }
    if (fd < 0) {
        listing->error_ = errno;
        return listing;
    }
    listing->ReadFrom(fd);
    if (ReadAhead::Enabled()) ReadAhead::Start(listing, nullptr);
    return listing;
}

void FolderListing::ReadFrom(int fd) {
    static thread_local std::vector<char> buffer(64 * 1024);
    std::vector<Entry> entries;
    for (;;) {
        const ssize_t n = getdents64(fd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            break;
        }
        if (n == 0) break;
        for (ssize_t off = 0; off < n;) {
            const auto* ent = reinterpret_cast<const struct dirent64*>(buffer.data() + off);
            off += ent->d_reclen;
            const char* nm = ent->d_name;
            if (nm[0] == '.' && (nm[1] == 0 || (nm[1] == '.' && nm[2] == 0))) continue;
            const size_t len = std::strlen(nm);
            entries.push_back({static_cast<uint32_t>(names_.size()), static_cast<uint32_t>(len), ent->d_type});
            names_.append(nm, len + 1);
        }
    }
    if (error_ == 0 && !IdentityOf(fd, device_, inode_)) error_ = errno;
    if (error_ != 0) {
        close(fd);
        names_.clear();
        return;
    }
    const std::string& names = names_;
    std::sort(entries.begin(), entries.end(), [&names](const Entry& a, const Entry& b) {
        return std::string_view(names.data() + a.offset, a.length) < std::string_view(names.data() + b.offset, b.length);
    });
    entries_ = std::move(entries);
    DescriptorTable& table = DescriptorTable::Shared();
    std::lock_guard<std::mutex> guard(table.lock);
    table.Add(this, fd);
}

void FolderListing::AppendPath(std::string& out) const {
    // The names from the top down; the top one knows its path.
    const FolderListing* chain[64];
    std::vector<const FolderListing*> more;
    size_t n = 0;
    size_t length = 0;
    const FolderListing* top = this;
    for (; top->up_; top = top->up_.get()) {
        if (n < 64) chain[n++] = top;
        else more.push_back(top);
        length += top->name_.size() + 1;
    }
    out.reserve(out.size() + top->path_.size() + length + 1);
    out += top->path_;
    for (auto it = more.rbegin(); it != more.rend(); ++it) {
        out += (*it)->name_;
        out += '/';
    }
    while (n > 0) {
        out += chain[--n]->name_;
        out += '/';
    }
}

FolderListing::Descriptor FolderListing::Open() const { return Open(OnShortage::kGiveBack); }

FolderListing::Descriptor FolderListing::Open(OnShortage onShortage) const {
    DescriptorTable& table = DescriptorTable::Shared();
    std::lock_guard<std::mutex> guard(table.lock);
    if (const int fd = fd_.load(std::memory_order_relaxed); fd >= 0) {
        table.Touch(this);
        ++pins_;
        return Descriptor(this, fd);
    }
    if (error_ != 0 || (!up_ && path_.empty())) {
        errno = error_ != 0 ? error_ : ENOTDIR;
        return Descriptor(nullptr, -1);
    }
    // The listings from here up to the nearest one with a descriptor, which are opened again from there
    // down, each checked to be the folder that was read.
    std::vector<const FolderListing*> closed;
    const FolderListing* open = this;
    while (open && open->fd_.load(std::memory_order_relaxed) < 0) {
        closed.push_back(open);
        open = open->up_.get();
    }
    const FolderListing* held = open; // pinned while the next one is opened relative to it
    if (held) ++held->pins_;
    int failure = 0;
    for (auto it = closed.rbegin(); it != closed.rend(); ++it) {
        const FolderListing* l = *it;
        const auto reopen = [&] {
            return held ? openat(held->fd_.load(std::memory_order_relaxed), l->name_.data(), kReopenFlags)
                        : PathAt::Open(AT_FDCWD, l->path_.size() > 1 ? l->path_.substr(0, l->path_.size() - 1) : l->path_,
                                       kReopenFlags);
        };
        int fd = reopen();
        if (fd < 0 && onShortage == OnShortage::kGiveBack && DescriptorShortage::Is(errno)) {
            // What fw::DescriptorShortage::GiveBack does, under the lock already held here; the ones pinned
            // on the way (this chain) stay.
            table.GiveBackAll();
            System::ReleaseStandInDescriptors();
            fd = reopen();
        }
        uint64_t device = 0, inode = 0;
        if (fd < 0) {
            failure = errno;
        } else if (!IdentityOf(fd, device, inode) || device != l->device_ || inode != l->inode_) {
            failure = ENOENT; // another folder stands at that place now
            close(fd);
        }
        if (failure != 0) break;
        ++l->pins_;
        table.Add(l, fd);
        if (held) --held->pins_;
        held = l;
    }
    if (failure != 0) {
        if (held) --held->pins_;
        if (table.open > table.budget) table.Trim();
        errno = failure;
        return Descriptor(nullptr, -1);
    }
    // `held` is this listing now, pinned for the caller.
    return Descriptor(this, fd_.load(std::memory_order_relaxed));
}

FolderListing::Descriptor::~Descriptor() {
    if (!listing_) return;
    DescriptorTable& table = DescriptorTable::Shared();
    std::lock_guard<std::mutex> guard(table.lock);
    --listing_->pins_;
    if (table.open > table.budget && listing_->pins_ == 0) table.Trim();
}

int FolderListing::OpenDescriptorCount() {
    DescriptorTable& table = DescriptorTable::Shared();
    std::lock_guard<std::mutex> guard(table.lock);
    return table.open;
}

} // namespace fw
