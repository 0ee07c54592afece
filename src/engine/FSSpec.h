#pragma once
// FSSpec: one File Manager FSSpec record (70 bytes): the volume reference number, the directory ID
// of the parent folder and the item's name (a length byte and at most 63 bytes). Converts between the
// framework's items and file references. Part of the engine's file-system record classes.

#include <cstdint>
#include <string>

#include "platform/core/FolderItem.h"
#include "platform/core/MemoryBlock.h"
#include "platform/core/Ref.h"

class FSRef;

class FSSpec : public fw::MemoryBlock {
public:
    static constexpr int64_t kSize = 70;
    static constexpr int64_t kVRefNumOffset = 0; // signed 16 bits
    static constexpr int64_t kParIDOffset = 2;   // signed 32 bits
    static constexpr int64_t kNameOffset = 6;    // length byte, then the name

    // The zero-filled record.
    FSSpec();
    // The FSSpec record of f (which need not exist); a nil f stands for the item GetFolderItem("") yields.
    // Raises fw::FunctionNotFoundException or MacOSException.
    explicit FSSpec(fw::FolderItemRef f);
    // The framework's item for this FSSpec record; nil when it cannot be had. Raises
    // fw::FunctionNotFoundException when FSMakeFSSpec is missing.
    virtual fw::FolderItemRef Operator_Convert() const;
    // The FSSpec record of the item r designates; for nil, the system's default FSSpec record.
    // Raises fw::FunctionNotFoundException or MacOSException.
    explicit FSSpec(const fw::Ref<FSRef>& r);

    virtual int32_t vRefNum() const;
    virtual int32_t parID() const;
    virtual std::string Name() const;
};
