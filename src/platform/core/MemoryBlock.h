#pragma once
// fw::MemoryBlock: a fixed-size, zero-filled block of bytes with typed reads and writes at byte offsets and
// the address of its bytes, for records that are handed to system functions by address.
// Owned by the platform layer; the program's system-record classes derive from it.
//
// Multi-byte values are read and written in the block's byte order: the processor's own unless
// LittleEndian is changed. Every access outside the block throws fw::OutOfBoundsException and changes
// nothing.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Exceptions.h"

namespace fw {

class MemoryBlock {
public:
    // A block of size bytes, all zero. A negative size throws OutOfBoundsException.
    explicit MemoryBlock(int64_t size);
    virtual ~MemoryBlock() = default;
    MemoryBlock(const MemoryBlock&) = default;
    MemoryBlock& operator=(const MemoryBlock&) = default;

    int64_t Size() const { return static_cast<int64_t>(bytes_.size()); }

    // The address of the first byte; stays valid for the block's life. Never null, also for an empty block.
    uint8_t* Address() { return bytes_.empty() ? &empty_ : bytes_.data(); }
    const uint8_t* Address() const { return bytes_.empty() ? &empty_ : bytes_.data(); }

    // Byte order of multi-byte values: True little-endian, False big-endian. Starts as the processor's.
    bool LittleEndian() const { return littleEndian_; }
    void setLittleEndian(bool value) { littleEndian_ = value; }
    static constexpr bool HostIsLittleEndian() { return std::endian::native == std::endian::little; }

    // Typed values at a byte offset.
    int8_t Int8Value(int64_t offset) const;
    uint8_t UInt8Value(int64_t offset) const;
    int16_t Int16Value(int64_t offset) const;
    uint16_t UInt16Value(int64_t offset) const;
    int32_t Int32Value(int64_t offset) const;
    uint32_t UInt32Value(int64_t offset) const;
    int64_t Int64Value(int64_t offset) const;
    uint64_t UInt64Value(int64_t offset) const;
    double DoubleValue(int64_t offset) const;
    void setInt8Value(int64_t offset, int8_t value);
    void setUInt8Value(int64_t offset, uint8_t value);
    void setInt16Value(int64_t offset, int16_t value);
    void setUInt16Value(int64_t offset, uint16_t value);
    void setInt32Value(int64_t offset, int32_t value);
    void setUInt32Value(int64_t offset, uint32_t value);
    void setInt64Value(int64_t offset, int64_t value);
    void setUInt64Value(int64_t offset, uint64_t value);
    void setDoubleValue(int64_t offset, double value);

    // The framework's short names for the same reads: Byte unsigned 8, Short signed 16, UShort unsigned 16,
    // Long signed 32.
    uint8_t Byte(int64_t offset) const { return UInt8Value(offset); }
    int16_t Short(int64_t offset) const { return Int16Value(offset); }
    uint16_t UShort(int64_t offset) const { return UInt16Value(offset); }
    int32_t Long(int64_t offset) const { return Int32Value(offset); }
    void setByte(int64_t offset, uint8_t value) { setUInt8Value(offset, value); }
    void setShort(int64_t offset, int16_t value) { setInt16Value(offset, value); }
    void setUShort(int64_t offset, uint16_t value) { setUInt16Value(offset, value); }
    void setLong(int64_t offset, int32_t value) { setInt32Value(offset, value); }

    // Text. Strings are raw bytes (UTF-8 by convention).
    // StringValue: length bytes from offset, as they are (zero bytes included).
    std::string StringValue(int64_t offset, int64_t length) const;
    // Writes value's bytes from offset (nothing else changes).
    void setStringValue(int64_t offset, std::string_view value);
    // CString: the bytes from offset up to the first zero byte, or to the block's end when there is none.
    std::string CString(int64_t offset) const;
    // Writes value and a terminating zero byte; a value holding a zero byte throws OutOfBoundsException.
    void setCString(int64_t offset, std::string_view value);
    // PString: a length byte at offset, then that many bytes.
    std::string PString(int64_t offset) const;
    // Writes the length byte and the bytes; a value longer than 255 bytes throws OutOfBoundsException.
    void setPString(int64_t offset, std::string_view value);
    // UTF16Value: units UTF-16 code units (the block's byte order) from offset, as UTF-8 text. Lossless for
    // names: a lone surrogate U+DC80..U+DCFF stands for the raw byte 0x80..0xFF (see UTF16Units).
    std::string UTF16Value(int64_t offset, int64_t units) const;
    // Writes text as UTF-16 code units from offset; returns the number of units written.
    int64_t setUTF16Value(int64_t offset, std::string_view text);

    // The whole block as text (its bytes). Record classes may give a text of their own.
    virtual std::string ToString() const;

    // Text conversions between UTF-8 and UTF-16 code units that never lose a byte: a byte that is not part
    // of a well-formed UTF-8 sequence becomes the lone surrogate U+DC00 + byte, and back. A file name with
    // invalid UTF-8 therefore survives the round trip through a UTF-16 system call.
    static std::u16string UTF16Units(std::string_view text);
    static std::string TextFromUTF16(std::u16string_view units);
    // A block holding text's UTF-16 units in the processor's byte order (Size is twice the unit count).
    static MemoryBlock UTF16(std::string_view text);

private:
    void check(int64_t offset, int64_t length) const;
    uint64_t readUnsigned(int64_t offset, int width) const;
    void writeUnsigned(int64_t offset, int width, uint64_t value);

    std::vector<uint8_t> bytes_;
    bool littleEndian_ = HostIsLittleEndian();
    // Address of an empty block: never dereferenced, only passed along.
    mutable uint8_t empty_ = 0;
};

} // namespace fw
