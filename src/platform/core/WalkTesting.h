#pragma once
// fw::WalkTesting: switches and counters of the layer below the walk (fw::FolderItem, its listings and
// their read-ahead), for tests only; the program never calls them. Stateless: it reaches into those classes.

#include <cstdint>
#include <optional>

namespace fw {

class WalkTesting {
public:
    // A listed child's Finder-info attribute is read relative to its folder's open descriptor with the
    // system's relative call where it has one, else through the descriptor's /proc entry.
    static void ForcePathAttributeReads(bool on);  // as on a system without the relative call
    static bool RelativeAttributeReadsAvailable(); // False once the call was found missing
    static uint64_t RelativeAttributeReads();      // attempts so far, this process
    static uint64_t PathAttributeReads();          // reads the other way so far, this process

    // Items of that device and inode report `reported` as their inode number from now on (0 stops it):
    // two folders of different file systems with the same number, for tests of what tells folders apart.
    static void ReportInodeAs(uint64_t device, uint64_t inode, uint64_t reported);

    // Descriptors the folder listings hold now, and their budget.
    static int OpenDescriptors();
    static int DescriptorBudget();

    // Reading ahead: on or off whatever the environment says (none: as it says), the worker threads alive
    // now, and the entries whose statx a worker read, this process.
    static void SetReadAhead(std::optional<bool> on);
    static int ReadAheadThreads();
    static uint64_t ItemsReadAhead();
};

} // namespace fw
