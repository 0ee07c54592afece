#pragma once
// fw::FolderItem: a reference to one file or folder, with its properties read lazily and cached.
//
// Linux meanings (see DESIGN.md section 6): Name is the raw entry name, AbsolutePath of a folder ends
// with "/", one statx per item (relative to the parent folder's open descriptor when the item came from
// a listing), children read once per folder and sorted by their bytes, symbolic links are aliases.
// Items are shared (fw::Ref<FolderItem>); a folder's listing is shared by the children made from it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Date.h"
#include "Ref.h"

namespace fw {

class TextOutputStream;
class TextInputStream;
class FolderItem;
using FolderItemRef = Ref<FolderItem>;

class FolderItem : public std::enable_shared_from_this<FolderItem> {
public:
    // The item at an absolute path (a relative path is taken from the working folder). Never nil: a path
    // that names nothing gives an item whose Exists is False. Trailing "/" are ignored.
    static FolderItemRef FromPath(const std::string& path);
    // GetFolderItem(""): the working folder.
    static FolderItemRef GetFolderItem(const std::string& path);

    // Identity and names.
    std::string Name() const;          // raw bytes of the entry name; "/" for the root folder
    std::string DisplayName() const;   // Name decoded as UTF-8, invalid bytes replaced by U+FFFD
    std::string AbsolutePath() const;  // absolute path; a folder's ends with "/"
    std::string ShellPath() const;     // absolute path without the trailing "/" (the root stays "/")

    // Properties; each reads the item's one cached statx (taken on first use).
    bool Exists() const;
    bool Directory() const;
    bool IsAlias() const;               // a symbolic link (the entry itself, not its target)
    uint64_t Length() const;            // bytes of a file (a link: its text's length); 0 for a folder
    std::optional<Date> CreationDate() const;  // none where the file system keeps no birth time
    std::optional<Date> ModificationDate() const;
    std::string MacCreator() const;     // Finder-info bytes 4-7, "" when absent or zero
    std::string MacType() const;        // Finder-info bytes 0-3, "" when absent or zero
    std::string Type() const;           // MIME type name from the file name; "inode/directory" for a folder
    bool Locked() const;                // immutable attribute
    bool Visible() const;               // False for names starting with "." or the Finder invisible flag
    std::string Owner() const;          // user name, or the uid in decimal
    std::string Group() const;          // group name, or the gid in decimal
    int32_t Permissions() const;        // st_mode & 07777
    bool HasBundleFlag() const;         // Finder-info flag 0x2000
    uint64_t DeviceId() const;          // st_dev (for volume reference numbers)
    uint64_t Inode() const;             // st_ino

    // Children: read once per folder (names sorted by bytes), addressed 1-based.
    int32_t Count() const;
    FolderItemRef Item(int32_t index) const;      // aliases resolved to their targets; nil when dangling
    FolderItemRef TrueItem(int32_t index) const;  // the entry itself; nil when index is out of range
    FolderItemRef Child(const std::string& name) const;      // resolving an alias
    FolderItemRef TrueChild(const std::string& name) const;  // the entry itself
    FolderItemRef Parent() const;                            // nil for the root folder

    // The target of an alias as an item of its own (name, canonical path and properties); nil when the
    // link dangles. For an item that is not an alias, the item itself.
    FolderItemRef Resolved() const;

    // Files.
    // A text file that replaces this item only when the stream is closed after every write succeeded
    // (written to a temporary file in the same folder and renamed). Nil when it cannot be created, also
    // when this item is an existing folder.
    Ref<TextOutputStream> CreateTextFile() const;
    // The whole file for reading; nil when it cannot be opened.
    Ref<TextInputStream> OpenAsTextFile() const;
    bool Delete() const;      // removes a file or an empty folder; False when it could not
    bool CreateAsFolder() const;

    // Persistent save-information record: "qsi1:" + absolute path, Base64 (DESIGN.md section 6).
    std::string GetSaveInfo() const;
    // Strict resolution: nil for anything malformed; a well-formed record of a missing item gives an
    // item whose Exists is False. Never throws.
    static FolderItemRef ResolveSaveInfo(const std::string& record);

    // Forget cached properties and listing (the next read takes a fresh statx).
    void Refresh();

    struct Impl;
    explicit FolderItem(std::shared_ptr<Impl> impl);
    ~FolderItem();

private:
    std::shared_ptr<Impl> d;
};

} // namespace fw
