/*
 * Tests whether an item is a package: it makes an FSRef for the item, asks Launch Services for its
 * basic flags into an info record, and checks the package bit.
 */
#include "engine/LaunchServices.h"

#include <cstdint>

#include "engine/FSRef.h"
#include "engine/LSIteminfoRecord.h"
#include "engine/MacOSException.h"
#include "platform/core/System.h"

namespace {
using LSCopyItemInfoForRefProc = int32_t (*)(const void* inItemRef, uint32_t inWhichInfo, void* outItemInfo);
constexpr uint32_t kLSRequestBasicFlagsOnly = 4;
constexpr int32_t kLSItemInfoIsPackage = 2;
} // namespace

bool LaunchServices::IsBundled(const fw::FolderItemRef& f) {
    const auto ref = fw::New<FSRef>(f);
    const auto info = fw::New<LSIteminfoRecord>();
    const auto copyItemInfo =
        fw::System::Function<LSCopyItemInfoForRefProc>("LSCopyItemInfoForRef", fw::System::CarbonLibrary);
    // The record goes to the system by address; any string references the system stores in it are
    // released when info goes.
    const int32_t status = copyItemInfo(ref->Address(), kLSRequestBasicFlagsOnly, info->Address());
    if (status != 0) throw MacOSException("LSCopyItemInfoForRef", status);
    // For example, flags 6 give 6 & 2 = 2, so the result is True; flags 4 give 0, so False.
    return (info->Flags() & kLSItemInfoIsPackage) == kLSItemInfoIsPackage;
}
