#include "platform/macapi/VolumeList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <sstream>

namespace macapi {

namespace {

// The mount table escapes blanks, tabs, newlines and backslashes as three octal digits.
std::string unescape(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    const auto octal = [&](size_t k) { return field[k] >= '0' && field[k] <= '7'; };
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
            out += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0'));
            i += 3;
            continue;
        }
        out += field[i];
    }
    return out;
}

bool folderIdentity(const std::string& path, uint64_t& device, uint64_t& inode) {
    // The same identity that the catalog's statx gives for the files below it; an automount is not set off.
    struct statx sx {};
    if (statx(AT_FDCWD, path.c_str(), AT_NO_AUTOMOUNT | AT_STATX_DONT_SYNC, STATX_TYPE | STATX_INO, &sx) != 0 ||
        !S_ISDIR(sx.stx_mode)) {
        return false;
    }
    device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    inode = sx.stx_ino;
    return true;
}

} // namespace

bool VolumeList::ParseLine(std::string_view line, std::string& mountPoint, std::string& root) {
    // Fields: mount ID, parent ID, major:minor, root, mount point, options, ...
    std::string_view fields[5];
    size_t count = 0, pos = 0;
    while (count < 5) {
        while (pos < line.size() && line[pos] == ' ') ++pos;
        if (pos >= line.size()) return false;
        const size_t end = line.find(' ', pos);
        fields[count++] = line.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        if (end == std::string_view::npos) break;
        pos = end;
    }
    if (count < 5) return false;
    root = unescape(fields[3]);
    mountPoint = unescape(fields[4]);
    return !mountPoint.empty() && mountPoint[0] == '/';
}

bool VolumeList::Read(std::vector<MountedVolume>& volumes) {
    volumes.clear();
    std::map<uint64_t, size_t> byDevice;  // device -> index in volumes
    std::map<uint64_t, bool> wholeSystem; // device -> its volume shows the file system's root

    MountedVolume top;
    top.mountPoint = "/";
    if (folderIdentity("/", top.device, top.rootInode)) {
        byDevice[top.device] = 0;
        wholeSystem[top.device] = true;
        volumes.push_back(top);
    }

    const int fd = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // Read whole through the descriptor, then taken line by line.
    std::string text;
    char buffer[16384];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    std::istringstream table(text);
    std::string line, mountPoint, root;
    while (std::getline(table, line)) {
        if (!ParseLine(line, mountPoint, root)) continue;
        MountedVolume volume;
        volume.mountPoint = mountPoint;
        // The device as the files see it, which is not always the one the table names.
        if (!folderIdentity(mountPoint, volume.device, volume.rootInode)) continue;
        const auto known = byDevice.find(volume.device);
        if (known == byDevice.end()) {
            byDevice[volume.device] = volumes.size();
            wholeSystem[volume.device] = root == "/";
            volumes.push_back(volume);
        } else if (!wholeSystem[volume.device] && root == "/") {
            volumes[known->second] = volume;
            wholeSystem[volume.device] = true;
        }
    }
    return true;
}

} // namespace macapi
