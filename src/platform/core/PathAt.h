#pragma once
// fw::PathAt: file-system calls made relative to an open folder, and lookups of absolute paths of any
// length. The kernel refuses a path of PATH_MAX bytes or more; a walk goes deeper than that, so nothing
// below the walk may hand the kernel a whole path. A long path is taken in pieces, each opened relative
// to the folder reached so far; a link's target and an open folder's canonical path are worked out from
// descriptors. Used by fw::FolderItem and by the Mac file-manager stand-in library, which compiles this
// file in (it shares no state with the program). Stateless apart from what it learns about the system
// (whether the relative attribute call exists).

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace fw {

class PathAt {
public:
    // openat(2) of path relative to dirfd (AT_FDCWD or an open folder). A path too long for the system is
    // opened in pieces, every piece but the last as a folder, each relative to the one before; the pieces
    // follow links as one lookup of the whole path would. -1 with errno set on failure.
    static int Open(int dirfd, const std::string& path, int flags, mode_t mode = 0);
    // statx(2) of path relative to dirfd, of any length. 0, or -1 with errno set.
    static int Statx(int dirfd, const std::string& path, int flags, unsigned mask, struct statx* out);
    // The folder holding the last component of an absolute path, open (O_PATH), and that component's
    // name ("" for "/"). -1 with errno set when the folder cannot be opened.
    static int OpenParent(const std::string& absolutePath, std::string& leaf);

    // An extended attribute of the entry `name` in the folder open as dirfd, a final link not followed:
    // getxattrat(2) where the system has it (and relativeCall), else through the folder's entry in
    // /proc/self/fd. The value's length, or -1 with errno set; ENOSYS when neither way exists here.
    static ssize_t GetAttribute(int dirfd, const char* name, const char* attribute, void* buffer, size_t size,
                                bool relativeCall = true);
    // True once getxattrat(2) was found missing (or the architecture has no number for it).
    static bool RelativeAttributeCallMissing();

    // The canonical absolute path of an open folder, however long: from /proc/self/fd where the kernel
    // can give it, else by going up through ".." and finding each folder's name in its parent. False with
    // errno set when it cannot be found.
    static bool CanonicalFolderPath(int dirfd, std::string& out);
    // Follows the symbolic link `name` in the folder open as dirfd (and every link it leads to, at most 40)
    // to what it designates, and gives that item's canonical absolute path. False with errno set when the
    // link dangles (ENOENT) or loops (ELOOP).
    static bool ResolveLink(int dirfd, const char* name, std::string& canonical);
};

} // namespace fw
