#pragma once
// fw::DescriptorShortage: what the walk does when the process runs out of descriptors. The walk keeps
// folders open for speed (the folder listings, those read ahead included, and the stand-in library's
// folders for the package test); when a folder cannot be opened or tested because the process or the
// system has no descriptor left, GiveBack closes every one of them that no call is using, and the call is
// made once more. A folder that still cannot be opened is reported with Reason. Stateless; used by
// fw::FolderListing, fw::FolderItem, the package test of the walk, and fw::TextOutputStream (a catalog or
// status log created after the walk).

#include <string>

namespace fw {

class DescriptorShortage {
public:
    // Closes every descriptor the walk's caches hold and nobody uses now; they are opened again when needed.
    static void GiveBack();
    // True for the system's errors of running out of descriptors (the process's or the whole system's).
    static bool Is(int error);
    // The system's text for running out of descriptors ("Too many open files").
    static std::string Reason();
};

} // namespace fw
