// fw::DescriptorShortage on Linux: EMFILE (the process's open-file limit) and ENFILE (the system's).

#include "platform/core/DescriptorShortage.h"

#include "platform/core/FolderListing.h"
#include "platform/core/System.h"

#include <cerrno>

namespace fw {

void DescriptorShortage::GiveBack() {
    FolderListing::GiveBackDescriptors();
    System::ReleaseStandInDescriptors();
}

bool DescriptorShortage::Is(int error) { return error == EMFILE || error == ENFILE; }

std::string DescriptorShortage::Reason() { return System::ErrorText(EMFILE); }

} // namespace fw
