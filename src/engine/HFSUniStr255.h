#pragma once
// HFSUniStr255: one File Manager Unicode name record (512 bytes): the name's length in UTF-16 units, then
// up to 255 units. Its text is the name. Part of the engine's file-system record classes.

#include <cstdint>
#include <string>

#include "platform/core/MemoryBlock.h"

class HFSUniStr255 : public fw::MemoryBlock {
public:
    static constexpr int64_t kSize = 512;
    static constexpr int64_t kLengthOffset = 0;
    static constexpr int64_t kUnitsOffset = 2;

    HFSUniStr255();
    // The name: the length n at byte 0, then the 2n bytes from byte 2 as UTF-16 text.
    std::string ToString() const override;
};
