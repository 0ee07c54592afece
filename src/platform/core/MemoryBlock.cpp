/*
 * Keeps the bytes in a vector whose size is fixed at construction. Every typed access first passes
 * check, then readUnsigned or writeUnsigned, which build or split the value one byte at a time in
 * the block's byte order, so neither the host's order nor alignment matters. Signed and double
 * accessors reuse the same unsigned bits. The string accessors build on StringValue and
 * setStringValue. The UTF-16 accessors use UTF16Units and TextFromUTF16, which carry bytes that
 * are not well-formed UTF-8 as lone surrogates U+DC80..U+DCFF, so any byte string survives the
 * round trip.
 */
#include "platform/core/MemoryBlock.h"

#include <cstring>

namespace fw {

// A negative size throws before anything is allocated; the vector starts with every byte zero.
MemoryBlock::MemoryBlock(int64_t size) {
    if (size < 0) throw OutOfBoundsException("MemoryBlock: negative size " + std::to_string(size));
    bytes_.assign(static_cast<size_t>(size), 0);
}

// Compares length against Size() - offset rather than offset + length against Size(), so the test
// cannot overflow. For example, with Size 8, offset 6 and length 4, 4 > 2 throws. An offset equal
// to Size with length 0 passes, which is an empty access at the end.
void MemoryBlock::check(int64_t offset, int64_t length) const {
    if (offset < 0 || length < 0 || offset > Size() || length > Size() - offset) {
        throw OutOfBoundsException("MemoryBlock: " + std::to_string(length) + " bytes at offset " +
                                   std::to_string(offset) + " outside a block of " + std::to_string(Size()) +
                                   " bytes");
    }
}

// Byte i lands at shift 8*i when little-endian and 8*(width-1-i) when big-endian. For bytes 0x12
// 0x34 with width 2, that gives 0x3412 little-endian and 0x1234 big-endian.
uint64_t MemoryBlock::readUnsigned(int64_t offset, int width) const {
    check(offset, width);
    const uint8_t* p = bytes_.data() + offset;
    uint64_t value = 0;
    for (int i = 0; i < width; ++i) {
        const int shift = littleEndian_ ? 8 * i : 8 * (width - 1 - i);
        value |= static_cast<uint64_t>(p[i]) << shift;
    }
    return value;
}

// Each byte takes the low 8 bits of the shifted value, so only the lowest width bytes of value are
// stored.
void MemoryBlock::writeUnsigned(int64_t offset, int width, uint64_t value) {
    check(offset, width);
    uint8_t* p = bytes_.data() + offset;
    for (int i = 0; i < width; ++i) {
        const int shift = littleEndian_ ? 8 * i : 8 * (width - 1 - i);
        p[i] = static_cast<uint8_t>(value >> shift);
    }
}

// The signed reads convert the zero-extended value to the narrower signed type, so a byte 0xFF
// read by Int8Value gives -1.
int8_t MemoryBlock::Int8Value(int64_t offset) const { return static_cast<int8_t>(readUnsigned(offset, 1)); }
uint8_t MemoryBlock::UInt8Value(int64_t offset) const { return static_cast<uint8_t>(readUnsigned(offset, 1)); }
int16_t MemoryBlock::Int16Value(int64_t offset) const { return static_cast<int16_t>(readUnsigned(offset, 2)); }
uint16_t MemoryBlock::UInt16Value(int64_t offset) const {
    return static_cast<uint16_t>(readUnsigned(offset, 2));
}
int32_t MemoryBlock::Int32Value(int64_t offset) const { return static_cast<int32_t>(readUnsigned(offset, 4)); }
uint32_t MemoryBlock::UInt32Value(int64_t offset) const {
    return static_cast<uint32_t>(readUnsigned(offset, 4));
}
int64_t MemoryBlock::Int64Value(int64_t offset) const { return static_cast<int64_t>(readUnsigned(offset, 8)); }
uint64_t MemoryBlock::UInt64Value(int64_t offset) const { return readUnsigned(offset, 8); }
// The block's byte order applies to the 8 bytes as one integer; memcpy then reinterprets those
// bits as the double.
double MemoryBlock::DoubleValue(int64_t offset) const {
    const uint64_t bits = readUnsigned(offset, 8);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void MemoryBlock::setInt8Value(int64_t offset, int8_t value) {
    writeUnsigned(offset, 1, static_cast<uint8_t>(value));
}
void MemoryBlock::setUInt8Value(int64_t offset, uint8_t value) { writeUnsigned(offset, 1, value); }
void MemoryBlock::setInt16Value(int64_t offset, int16_t value) {
    writeUnsigned(offset, 2, static_cast<uint16_t>(value));
}
void MemoryBlock::setUInt16Value(int64_t offset, uint16_t value) { writeUnsigned(offset, 2, value); }
void MemoryBlock::setInt32Value(int64_t offset, int32_t value) {
    writeUnsigned(offset, 4, static_cast<uint32_t>(value));
}
void MemoryBlock::setUInt32Value(int64_t offset, uint32_t value) { writeUnsigned(offset, 4, value); }
void MemoryBlock::setInt64Value(int64_t offset, int64_t value) {
    writeUnsigned(offset, 8, static_cast<uint64_t>(value));
}
void MemoryBlock::setUInt64Value(int64_t offset, uint64_t value) { writeUnsigned(offset, 8, value); }
void MemoryBlock::setDoubleValue(int64_t offset, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    writeUnsigned(offset, 8, bits);
}

std::string MemoryBlock::StringValue(int64_t offset, int64_t length) const {
    check(offset, length);
    return std::string(reinterpret_cast<const char*>(bytes_.data()) + offset, static_cast<size_t>(length));
}

void MemoryBlock::setStringValue(int64_t offset, std::string_view value) {
    check(offset, static_cast<int64_t>(value.size()));
    // Skipping memcpy for an empty value avoids passing the pointer of an empty view or block,
    // which may be null.
    if (!value.empty()) std::memcpy(bytes_.data() + offset, value.data(), value.size());
}

// check(offset, 0) accepts an offset equal to Size, which yields an empty string; the search never
// goes past the block's end.
std::string MemoryBlock::CString(int64_t offset) const {
    check(offset, 0);
    const char* begin = reinterpret_cast<const char*>(bytes_.data()) + offset;
    const size_t available = static_cast<size_t>(Size() - offset);
    const void* zero = std::memchr(begin, 0, available);
    const size_t length = zero ? static_cast<size_t>(static_cast<const char*>(zero) - begin) : available;
    return std::string(begin, length);
}

void MemoryBlock::setCString(int64_t offset, std::string_view value) {
    if (value.find('\0') != std::string_view::npos) {
        throw OutOfBoundsException("MemoryBlock: a C string cannot hold a zero byte");
    }
    // The room check counts the terminating zero and runs before any write, so a value that does
    // not fit leaves the block unchanged.
    check(offset, static_cast<int64_t>(value.size()) + 1);
    setStringValue(offset, value);
    bytes_[static_cast<size_t>(offset) + value.size()] = 0;
}

// The length byte is read unsigned (0..255); StringValue then checks that that many bytes follow
// it.
std::string MemoryBlock::PString(int64_t offset) const {
    const int64_t length = UInt8Value(offset);
    return StringValue(offset + 1, length);
}

void MemoryBlock::setPString(int64_t offset, std::string_view value) {
    if (value.size() > 255) throw OutOfBoundsException("MemoryBlock: a Pascal string holds at most 255 bytes");
    // Room for the length byte and the bytes is checked before the length byte is written, so a
    // failure changes nothing.
    check(offset, static_cast<int64_t>(value.size()) + 1);
    bytes_[static_cast<size_t>(offset)] = static_cast<uint8_t>(value.size());
    setStringValue(offset + 1, value);
}

std::string MemoryBlock::UTF16Value(int64_t offset, int64_t units) const {
    // A negative or larger-than-block unit count is sent to check with length -1 so it throws
    // before units * 2 can overflow or go negative.
    if (units < 0 || units > Size()) check(offset, -1);
    check(offset, units * 2);
    std::u16string text(static_cast<size_t>(units), u'\0');
    for (int64_t i = 0; i < units; ++i) text[static_cast<size_t>(i)] = static_cast<char16_t>(UInt16Value(offset + 2 * i));
    return TextFromUTF16(text);
}

// The whole text is converted before check runs, so a throw writes nothing. The return value is
// the unit count, not a byte count: "é" takes 2 UTF-8 bytes but is 1 unit, which writes 2 bytes.
int64_t MemoryBlock::setUTF16Value(int64_t offset, std::string_view text) {
    const std::u16string units = UTF16Units(text);
    const int64_t count = static_cast<int64_t>(units.size());
    check(offset, count * 2);
    for (int64_t i = 0; i < count; ++i) setUInt16Value(offset + 2 * i, units[static_cast<size_t>(i)]);
    return count;
}

std::string MemoryBlock::ToString() const {
    return std::string(reinterpret_cast<const char*>(bytes_.data()), bytes_.size());
}

namespace {

// Length of the well-formed UTF-8 sequence at text[i] and its code point, or 0 when the byte there does not
// start one (overlong forms, surrogates and values above U+10FFFF are not well-formed).
size_t decodeUTF8(std::string_view text, size_t i, char32_t& codePoint) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t b0 = byte(i);
    const size_t left = text.size() - i;
    // continuation also tests the bound, so a sequence cut off at the end of text is not read
    // past.
    const auto continuation = [&](size_t k) { return k < text.size() && (byte(k) & 0xC0) == 0x80; };
    if (b0 < 0x80) {
        codePoint = b0;
        return 1;
    }
    // Lead bytes 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms.
    if (b0 >= 0xC2 && b0 <= 0xDF && left >= 2 && continuation(i + 1)) {
        codePoint = (char32_t(b0 & 0x1F) << 6) | (byte(i + 1) & 0x3F);
        return 2;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF && left >= 3 && continuation(i + 1) && continuation(i + 2)) {
        const char32_t cp = (char32_t(b0 & 0x0F) << 12) | (char32_t(byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F);
        // A three-byte value below 0x800 is overlong; values 0xD800..0xDFFF are surrogates, not
        // characters.
        if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
        codePoint = cp;
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4 && left >= 4 && continuation(i + 1) && continuation(i + 2) && continuation(i + 3)) {
        const char32_t cp = (char32_t(b0 & 0x07) << 18) | (char32_t(byte(i + 1) & 0x3F) << 12) |
                            (char32_t(byte(i + 2) & 0x3F) << 6) | (byte(i + 3) & 0x3F);
        // 0xF4 followed by 0x90 or above still decodes to a value above 0x10FFFF, so the range is
        // tested after decoding.
        if (cp < 0x10000 || cp > 0x10FFFF) return 0;
        codePoint = cp;
        return 4;
    }
    return 0;
}

// The callers here pass at most 0x10FFFF, which is what the four-byte branch can hold.
void appendUTF8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::u16string MemoryBlock::UTF16Units(std::string_view text) {
    std::u16string units;
    // Each input byte yields at most one unit: a four-byte sequence gives two units, so reserving
    // text.size() is enough.
    units.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        const size_t length = decodeUTF8(text, i, cp);
        if (length == 0) {
            // A stray byte (always 0x80 or above here) keeps its value in a lone low surrogate.
            units += static_cast<char16_t>(0xDC00 + static_cast<uint8_t>(text[i]));
            ++i;
            continue;
        }
        // Code points above the BMP become a surrogate pair. U+1F600 gives v = 0xF600, high 0xD800
        // + 0x3D = 0xD83D and low 0xDC00 + 0x200 = 0xDE00.
        if (cp >= 0x10000) {
            const char32_t v = cp - 0x10000;
            units += static_cast<char16_t>(0xD800 + (v >> 10));
            units += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            units += static_cast<char16_t>(cp);
        }
        i += length;
    }
    return units;
}

std::string MemoryBlock::TextFromUTF16(std::u16string_view units) {
    std::string text;
    text.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        // A valid pair is tested first, so a low surrogate in 0xDC80..0xDCFF that follows a high
        // one is part of a character, not a raw byte.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            appendUTF8(text, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00));
            ++i;
        } else if (u >= 0xDC80 && u <= 0xDCFF) {
            text += static_cast<char>(u - 0xDC00); // a byte that was not UTF-8
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUTF8(text, 0xFFFD); // any other lone surrogate has no text
        } else {
            appendUTF8(text, u);
        }
    }
    return text;
}

// The size is twice the unit count: "ab" gives 2 units, so 4 bytes.
MemoryBlock MemoryBlock::UTF16(std::string_view text) {
    const std::u16string units = UTF16Units(text);
    MemoryBlock block(static_cast<int64_t>(units.size()) * 2);
    block.setLittleEndian(HostIsLittleEndian());
    for (size_t i = 0; i < units.size(); ++i) block.setUInt16Value(static_cast<int64_t>(i) * 2, units[i]);
    return block;
}

} // namespace fw
