#pragma once
// Helpers shared by the tests of this folder: fixture trees with any bytes in their names, Finder
// information, and pointing the Mac system libraries at another file or the working folder elsewhere for
// the life of an object.

#include <QDir>
#include <QString>

#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>

#include "platform/core/System.h"

namespace macfixture {

inline std::string Canonical(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    std::string out = resolved ? resolved : "";
    free(resolved);
    return out;
}

inline bool MakeFolder(const std::string& path) { return mkdir(path.c_str(), 0755) == 0; }

inline bool MakeFile(const std::string& path) {
    FILE* file = fopen(path.c_str(), "w");
    return file && fclose(file) == 0;
}

// Removes a tree whatever bytes its names hold (Qt's own removal decodes names as UTF-8).
inline void RemoveTree(const std::string& path) {
    nftw(
        path.c_str(),
        [](const char* entry, const struct stat*, int, struct FTW*) {
            remove(entry);
            return 0;
        },
        16, FTW_DEPTH | FTW_PHYS);
}

// Writes Finder information with these flags (big-endian at bytes 8-9); False when the file system
// refuses user attributes.
inline bool SetFinderFlags(const std::string& path, uint16_t flags) {
    uint8_t info[32] = {};
    info[8] = static_cast<uint8_t>(flags >> 8);
    info[9] = static_cast<uint8_t>(flags & 0xFF);
    return setxattr(path.c_str(), "user.com.apple.FinderInfo", info, sizeof info, 0) == 0;
}

struct LibraryOverride {
    explicit LibraryOverride(const std::string& path) { fw::System::MapLibrary(fw::System::CarbonLibrary, path); }
    ~LibraryOverride() { fw::System::MapLibrary(fw::System::CarbonLibrary, ""); }
};

struct WorkingFolder {
    QString saved = QDir::currentPath();
    explicit WorkingFolder(const std::string& path) { QDir::setCurrent(QString::fromStdString(path)); }
    ~WorkingFolder() { QDir::setCurrent(saved); }
};

} // namespace macfixture
