#pragma once
// FSRef: one File Manager file reference (80 bytes, opaque to the program) that designates a file or
// folder and is handed to the system by address. Made from a framework item (the package test), from a
// FSSpec record, or empty; it answers its path, name, parent and validity, compares with another
// reference and converts back to an item. Part of the engine's file-system record classes.
//
// The queries (Path, Operator_Convert, IsValid, Name, Equals, Parent) answer empty, nil or False when the
// system function is missing or fails. The constructors and AlternateConstructor raise
// fw::FunctionNotFoundException for a missing function and MacOSException for a failed call.

#include <cstdint>
#include <string>

#include "platform/core/FolderItem.h"
#include "platform/core/MemoryBlock.h"
#include "platform/core/Ref.h"

class FSSpec;

class FSRef : public fw::MemoryBlock {
public:
    static constexpr int64_t kSize = 80;

    // The zero-filled record.
    FSRef();
    // The system's reference to f, built from the volume's root folder down the item's parent chain. A nil f
    // stands for the item that GetFolderItem("") yields.
    explicit FSRef(fw::FolderItemRef f);
    // The reference to the item that s specifies; a nil s stands for a zero-filled FSSpec record.
    explicit FSRef(const fw::Ref<FSSpec>& s);

    // The item's path (at most 255 bytes); "" when it cannot be had.
    virtual std::string Path() const;
    // The framework's item for this reference; nil when it cannot be had.
    virtual fw::FolderItemRef Operator_Convert() const;
    // True when the reference designates an item that is there.
    virtual bool IsValid() const;
    // The item's name; "" when it cannot be had.
    virtual std::string Name() const;
    // Fills this reference from an item that must exist, through its parent's FSSpec record.
    // Raises InvalidParameterException for a nil or missing item, before the record changes.
    virtual void AlternateConstructor(const fw::FolderItemRef& f);
    // True when both designate the same file or folder; False for nil.
    virtual bool Equals(const fw::Ref<FSRef>& other) const;
    // The reference to the parent folder; nil when it cannot be had.
    virtual fw::Ref<FSRef> Parent() const;
};
