#pragma once
// FSCatalogInfo: one File Manager catalog-information record (144 bytes), filled by the system. The
// program reads the volume reference number and the parent folder's directory ID. Part of the engine's
// file-system record classes.

#include <cstdint>

#include "platform/core/MemoryBlock.h"

class FSCatalogInfo : public fw::MemoryBlock {
public:
    static constexpr int64_t kSize = 144;
    static constexpr int64_t kVolumeOffset = 2;      // signed 16 bits
    static constexpr int64_t kParentDirIDOffset = 4; // 32 bits

    FSCatalogInfo();
};
