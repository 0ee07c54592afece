// fw::ItemStat on Linux: one statx per entry, relative to an open folder where there is one.

#include "platform/core/ItemStat.h"

#include "platform/core/DescriptorShortage.h"
#include "platform/core/PathAt.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>

namespace fw {

namespace {

// Fill tests stx_mask for STATX_BTIME, because the kernel may not supply a birth time even though
// the mask asks for one.
constexpr unsigned kStatxMask = STATX_TYPE | STATX_MODE | STATX_UID | STATX_GID | STATX_SIZE | STATX_MTIME |
                                STATX_BTIME | STATX_INO;

// Inode numbers reported in place of others (see ReportInodeAs).
std::atomic<bool> g_inodeViews{false};
// g_inodeViewLock guards g_inodeView. g_inodeViews mirrors whether the map is non-empty, so Fill
// takes the lock only while some view is installed.
std::mutex g_inodeViewLock;
std::map<std::pair<uint64_t, uint64_t>, uint64_t> g_inodeView;

// dev puts the major number in the upper 32 bits and the minor in the lower, so 8:1 becomes
// 0x800000001. immutable needs the attribute to be both supported (mask) and set.
void Fill(const struct statx& sx, ItemStat& st) {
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
    if (g_inodeViews.load(std::memory_order_relaxed)) {
        std::lock_guard<std::mutex> guard(g_inodeViewLock);
        const auto view = g_inodeView.find({st.dev, st.ino});
        if (view != g_inodeView.end()) st.ino = view->second;
    }
}

} // namespace

// out is reset first, so a failed statx leaves loaded true, exists false and shortage 0.
void ItemStat::LoadAt(int dirfd, const char* name, ItemStat& out) {
    out = ItemStat();
    out.loaded = true;
    struct statx sx {};
    if (statx(dirfd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, kStatxMask, &sx) == 0) Fill(sx, out);
}

// On EMFILE or ENFILE the caches give their descriptors back and the look-up is made once more. A
// second shortage is recorded in shortage; any other failure leaves only exists false.
void ItemStat::LoadPath(const std::string& path, ItemStat& out) {
    out = ItemStat();
    out.loaded = true;
    struct statx sx {};
    constexpr int kFlags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT;
    if (PathAt::Statx(AT_FDCWD, path, kFlags, kStatxMask, &sx) == 0) {
        Fill(sx, out);
    } else if (DescriptorShortage::Is(errno)) {
        DescriptorShortage::GiveBack();
        if (PathAt::Statx(AT_FDCWD, path, kFlags, kStatxMask, &sx) == 0) Fill(sx, out);
        else if (DescriptorShortage::Is(errno)) out.shortage = errno;
    }
}

void ItemStat::ReportInodeAs(uint64_t device, uint64_t inode, uint64_t reported) {
    std::lock_guard<std::mutex> guard(g_inodeViewLock);
    // A reported value of 0 removes the view. The flag is recomputed under the lock after every
    // change.
    if (reported == 0) {
        g_inodeView.erase({device, inode});
    } else {
        g_inodeView[{device, inode}] = reported;
    }
    g_inodeViews.store(!g_inodeView.empty());
}

} // namespace fw
