#pragma once
// macapi::VolumeList: reads the mounted file systems of this process (/proc/self/mountinfo) and picks one
// root folder per device: the volumes of the stand-in File Manager. Owned by the macapi stand-in.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace macapi {

struct MountedVolume {
    uint64_t device = 0;    // st_dev of the root folder
    uint64_t rootInode = 0; // st_ino of the root folder
    std::string mountPoint; // absolute path of the root folder
};

class VolumeList {
public:
    // The volumes, in the order of the mount table, "/" always first. A device mounted at several places
    // is one volume: its mount of the whole file system when there is one, else its first mount. Mount
    // points that are not folders (a single file mounted over another) are no volumes. False when the
    // mount table could not be opened (errno says why): `volumes` then holds "/" alone.
    static bool Read(std::vector<MountedVolume>& volumes);

    // One line of the mount table: its mount point and the root of the mounted file system that it
    // shows, unescaped. False for a line that is not a mount entry.
    static bool ParseLine(std::string_view line, std::string& mountPoint, std::string& root);
};

} // namespace macapi
