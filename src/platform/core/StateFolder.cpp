// fw::StateFolder: works relative to the folder's open descriptor, so the checks and the creation are
// made on the same folder even if its path changes meanwhile.

#include "platform/core/StateFolder.h"

#include "platform/core/SpecialFolder.h"
#include "platform/core/TextOutputStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace fw {

namespace {

bool PlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Makes every missing folder of an absolute path with mode 0700.
bool MakeFolders(const std::string& path) {
    if (path.empty() || path[0] != '/') return false;
    size_t pos = 1;
    while (pos <= path.size()) {
        const size_t slash = path.find('/', pos);
        const std::string part = path.substr(0, slash == std::string::npos ? path.size() : slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
        pos = slash + 1;
    }
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder opened as a descriptor, when it is a folder of this user's.
int OpenOwnFolder(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

FolderItemRef StateFolder::Application(const std::string& name) {
    if (!PlainName(name)) return nullptr;
    const FolderItemRef base = SpecialFolder::ApplicationState();
    if (!base) return nullptr;
    const std::string path = base->ShellPath() + (base->ShellPath() == "/" ? "" : "/") + name;
    if (!MakeFolders(path)) return nullptr;
    const int fd = OpenOwnFolder(path);
    if (fd < 0) return nullptr;
    ::close(fd);
    return FolderItem::FromPath(path);
}

Ref<TextOutputStream> StateFolder::CreatePrivateTextFile(const FolderItemRef& folder, const std::string& name) {
    if (!folder || !PlainName(name)) return nullptr;
    const int dir = OpenOwnFolder(folder->ShellPath());
    if (dir < 0) return nullptr;

    struct stat st {};
    if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        // A folder is never removed; anything else of that name (an older report of the same second, a
        // link) is replaced by removing the entry itself, which never touches a link's target.
        if (S_ISDIR(st.st_mode) || unlinkat(dir, name.c_str(), 0) != 0) {
            ::close(dir);
            return nullptr;
        }
    }
    const int fd = openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    ::close(dir);
    if (fd < 0) return nullptr;
    if (fchmod(fd, 0600) != 0) {
        // Created with 0600 less the umask already, which can only be stricter.
    }
    // The stream opens the very file just created, through this process's own descriptor of it, so a
    // name swapped meanwhile cannot redirect the writes.
    Ref<TextOutputStream> stream = TextOutputStream::Append("/proc/self/fd/" + std::to_string(fd));
    ::close(fd);
    return stream;
}

} // namespace fw
