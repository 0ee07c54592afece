#pragma once
// LSIteminfoRecord: one Launch Services item-information record (24 bytes) that the package test hands to
// the system by address. It owns the two string references (extension, icon file name) that the system
// may store in it and releases them when it goes. Part of the engine's file-system record classes.

#include <cstdint>

#include "platform/core/MemoryBlock.h"

class LSIteminfoRecord : public fw::MemoryBlock {
public:
    static constexpr int64_t kSize = 24;
    static constexpr int64_t kFlagsOffset = 0;
    static constexpr int64_t kExtensionOffset = 12;
    static constexpr int64_t kIconFileNameOffset = 16;

    LSIteminfoRecord();
    ~LSIteminfoRecord() override;
    LSIteminfoRecord(const LSIteminfoRecord&) = delete; // the string references have one owner
    LSIteminfoRecord& operator=(const LSIteminfoRecord&) = delete;

    // The item flags (signed 32-bit value at byte 0).
    virtual int32_t Flags() const;
};
