/*
 * Hands each test switch and counter to the class that keeps it: FinderInfo for attribute reads,
 * ItemStat for reported inodes, FolderListing and DescriptorBudget for descriptors, ReadAhead for
 * reading ahead; WalkTesting keeps no state.
 */
#include "platform/core/WalkTesting.h"

#include "platform/core/DescriptorBudget.h"
#include "platform/core/FinderInfo.h"
#include "platform/core/FolderListing.h"
#include "platform/core/ItemStat.h"
#include "platform/core/ReadAhead.h"

namespace fw {

void WalkTesting::ForcePathAttributeReads(bool on) { FinderInfo::ForcePathReads(on); }
bool WalkTesting::RelativeAttributeReadsAvailable() { return FinderInfo::RelativeReadsAvailable(); }
uint64_t WalkTesting::RelativeAttributeReads() { return FinderInfo::RelativeReads(); }
uint64_t WalkTesting::PathAttributeReads() { return FinderInfo::PathReads(); }

void WalkTesting::ReportInodeAs(uint64_t device, uint64_t inode, uint64_t reported) {
    ItemStat::ReportInodeAs(device, inode, reported);
}

int WalkTesting::OpenDescriptors() { return FolderListing::OpenDescriptorCount(); }
// Qualified with fw:: because inside WalkTesting the member function of the same name hides the
// DescriptorBudget class.
int WalkTesting::DescriptorBudget() { return fw::DescriptorBudget::ForListings(); }

void WalkTesting::SetReadAhead(std::optional<bool> on) { ReadAhead::SetEnabled(on); }
int WalkTesting::ReadAheadThreads() { return ReadAhead::ThreadCount(); }
uint64_t WalkTesting::ItemsReadAhead() { return ReadAhead::ItemsReadAhead(); }

} // namespace fw
