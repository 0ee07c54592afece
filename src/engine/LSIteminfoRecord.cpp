#include "engine/LSIteminfoRecord.h"

#include "platform/core/System.h"

namespace {
using CFReleaseProc = void (*)(const void* cf);
}

LSIteminfoRecord::LSIteminfoRecord() : fw::MemoryBlock(kSize) {}

LSIteminfoRecord::~LSIteminfoRecord() {
    // A field that the system left zero holds nothing to release. A destructor cannot report a failure:
    // without CFRelease the strings stay allocated.
    for (const int64_t offset : {kExtensionOffset, kIconFileNameOffset}) {
        const uint32_t object = UInt32Value(offset);
        if (object == 0) continue;
        try {
            const auto release = fw::System::Function<CFReleaseProc>("CFRelease", fw::System::CarbonLibrary);
            release(reinterpret_cast<const void*>(static_cast<uintptr_t>(object)));
        } catch (...) { // nothing may leave a destructor
        }
    }
}

int32_t LSIteminfoRecord::Flags() const { return Long(kFlagsOffset); }
