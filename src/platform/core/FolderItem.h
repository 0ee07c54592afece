#pragma once
// fw::FolderItem: a reference to one file or folder, with its properties read lazily.
// Owned by the platform layer; every subsystem uses it.
//
// Linux meanings: Name is the raw entry name, AbsolutePath of a folder ends with "/", children read
// once per folder and sorted by their bytes, symbolic links are aliases. An item taken from a folder's
// listing (Item, TrueItem) costs one statx, made relative to the folder's open descriptor and kept until
// Refresh, and reads its Finder info at most once; nothing about it is looked up by its whole path, so
// depth and path length have no limit. An item made from a path looks again at every question (a path
// of any length). Items are shared (fw::Ref<FolderItem>); a folder's listing (fw::FolderListing) is
// shared by its children and by the item that Parent gives for them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Date.h"
#include "platform/core/FinderInfo.h"
#include "platform/core/ItemStat.h"
#include "platform/core/Ref.h"

namespace fw {

class TextOutputStream;
class TextInputStream;
class FolderItem;
class FolderListing;
using FolderItemRef = Ref<FolderItem>;

class FolderItem : public std::enable_shared_from_this<FolderItem> {
public:
    // The item at a path, the entry itself (a final symbolic link is not followed). A relative path is
    // taken from the working folder. Never nil: a path that names nothing gives an item whose Exists is
    // False. Trailing "/" are ignored; "." and ".." components are folded textually.
    static FolderItemRef FromPath(const std::string& path);
    // GetFolderItem(""): the working folder; any other text is FromPath.
    static FolderItemRef GetFolderItem(const std::string& path);

    // Identity and names.
    std::string Name() const;         // raw bytes of the entry name; "/" for the root folder
    std::string DisplayName() const;  // Name decoded as UTF-8, invalid bytes replaced by U+FFFD
    std::string AbsolutePath() const; // absolute path; a folder's ends with "/"
    std::string ShellPath() const;    // absolute path without the trailing "/" (the root stays "/")
    // Name and AbsolutePath without a string of their own, for callers that copy them on at once: the
    // name's bytes stay valid while the item lives; the path is appended to `out`.
    std::string_view NameView() const;
    void AppendAbsolutePath(std::string& out) const;

    // Properties; each reads the item's one cached statx (taken on first use).
    bool Exists() const;
    // Why this item could not be looked at, when that was for want of descriptors: the system's text ("Too
    // many open files") when the folder holding it (or, for an item that Item made from a link, the way to
    // the link's target) could not be opened even after the walk's caches gave theirs back. Exists is then
    // False. "" when the item was looked at, and for an item that simply is not there.
    std::string LookupError() const;
    bool Directory() const;
    bool IsAlias() const;                     // a symbolic link (the entry itself, not its target)
    uint64_t Length() const;                  // bytes of a file (a link: its text's length); 0 for a folder
    std::optional<Date> CreationDate() const; // none where the file system keeps no birth time
    std::optional<Date> ModificationDate() const;
    std::string MacCreator() const; // Finder-info bytes 4-7, "" when absent or zero
    std::string MacType() const;    // Finder-info bytes 0-3, "" when absent or zero
    std::string Type() const;       // MIME type name from the file name; "inode/directory" for a folder
    bool Locked() const;            // immutable attribute
    bool Visible() const;           // False for names starting with "." or the Finder invisible flag
    std::string Owner() const;      // user name, or the uid in decimal
    std::string Group() const;      // group name, or the gid in decimal
    int32_t Permissions() const;    // st_mode & 07777
    bool HasBundleFlag() const;     // Finder-info flag 0x2000
    uint64_t DeviceId() const;      // st_dev (for volume reference numbers)
    uint64_t Inode() const;         // st_ino

    // Children: read once per folder (names sorted by bytes), addressed 1-based.
    int32_t Count() const; // 0 for a file, a link, or a folder that cannot be read
    // Why this folder's children could not be read (the system's error text); "" when they could, and
    // for anything that is not a folder.
    std::string ReadError() const;
    FolderItemRef Item(int32_t index) const;     // aliases resolved to their targets; nil when dangling
    FolderItemRef TrueItem(int32_t index) const; // the entry itself; nil when index is out of range
    // The child of that name, an alias resolved to its target (nil when the link dangles). A name that is
    // not a plain entry name (empty, ".", "..", holding "/" or NUL) gives nil.
    FolderItemRef Child(const std::string& name) const;
    FolderItemRef TrueChild(const std::string& name) const; // the entry itself; nil for a bad name
    // Nil for the root folder. The parent of an item taken from a listing is that listing's folder,
    // found without a look-up.
    FolderItemRef Parent() const;

    // The target of an alias as an item of its own (name, canonical path and properties); nil when the
    // link dangles or loops. For an item that is not an alias, the item itself. When the target cannot be
    // looked for for want of descriptors, an item at the link's place that does not exist and whose
    // LookupError says why.
    FolderItemRef Resolved() const;
    // True for an item that Item, Child or Resolved made by following an alias to its target.
    bool FromAlias() const { return fromAlias_; }

    // Files.
    // A text file that replaces this item only when the stream is closed after every write succeeded
    // (written to a temporary file in the same folder and renamed). Nil when it cannot be created, also
    // when this item is an existing folder (which is never touched).
    Ref<TextOutputStream> CreateTextFile() const;
    // A stream that adds to the end of this file (created when missing); nil when it cannot be opened.
    Ref<TextOutputStream> AppendToTextFile() const;
    // The whole file for reading; nil when it cannot be opened (also for a folder).
    Ref<TextInputStream> OpenAsTextFile() const;
    // A regular file, through a final link: what OpenAsTextFile takes for a document (whether or not
    // it may be read). False for a folder, a FIFO, a socket, a device and what is missing.
    bool IsRegularFile() const;
    bool Delete() const; // removes a file, a link or an empty folder; False when it could not
    bool CreateAsFolder() const;

    // Persistent save-information record: "qsi1:" + absolute path, Base64.
    std::string GetSaveInfo() const;
    // Strict resolution: nil for anything malformed; a well-formed record of a missing item whose folder
    // exists gives an item whose Exists is False. Never throws.
    static FolderItemRef ResolveSaveInfo(const std::string& record);

    // Forget cached properties and listing (the next read takes a fresh statx).
    void Refresh();

    // Items are made by the factories above; the constructor is public only for std::make_shared.
    FolderItem(std::shared_ptr<const FolderListing> parent, std::string pathOrName, uint8_t entryType);
    ~FolderItem();
    FolderItem(const FolderItem&) = delete;
    FolderItem& operator=(const FolderItem&) = delete;

private:
    static constexpr uint32_t kNoIndex = UINT32_MAX;
    // The item's statx result. Items from a folder's listing keep it until Refresh; items made from a path
    // (FromPath, Child, a resolved alias) look again at every question, so a long-lived item such as a
    // preferences file never answers from a stale cache.
    const ItemStat& stat() const;
    void loadFinderInfo() const;
    std::shared_ptr<const FolderListing> listing() const;
    std::string fullPath() const; // absolute path without the trailing "/"
    void invalidate() const;
    // Runs call(dirfd, name) with the folder holding this item open and the item's name in it; False with
    // errno set when that folder cannot be had. With wholePathAllowed, an item made from a path short
    // enough for the system is passed as (AT_FDCWD, its path) instead.
    template <class Call>
    bool inFolder(bool wholePathAllowed, Call&& call) const;

    std::shared_ptr<const FolderListing> parent_; // the listing this item came from; null for a path item
    std::string pathOrName_;                      // the absolute path of an item made from a path; "" with a parent_
    std::string_view name_;                       // with a parent_: the entry name, kept in (and NUL-ended by) the listing
    uint32_t index_ = kNoIndex;                   // with a parent_: the entry's place in the listing, when known
    uint8_t entryType_;                           // directory-entry type from the listing (DT_*), 0 unknown
    bool fromAlias_ = false;
    bool unreachable_ = false; // made by Resolved for a target it could not look for: never looked at again
    mutable FinderInfo finder_;
    mutable ItemStat stat_;
    mutable std::shared_ptr<const FolderListing> children_;
};

} // namespace fw
