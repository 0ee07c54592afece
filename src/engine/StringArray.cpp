/*
 * Stores a text list in one of two layouts. Varied values are written length-first into 256 KiB
 * blocks; entries hold offsets relative to their chunk's base, equal neighbours share bytes, and
 * long values are kept whole. Repeating values are kept once each, and entries hold their numbers
 * in 8, 16 or 32 bits, widening as numbers grow. Blocks and deque elements never move, so views
 * from At stay valid.
 */
#include "engine/StringArray.h"

#include <cstring>

#include "platform/core/Exceptions.h"

namespace {

// A stored value's length goes before its bytes, seven bits to a byte, low bits first.
size_t LengthBytes(size_t n) {
    // For n = 300, the loop runs once (300 >= 128 → 2), so k = 2.
    size_t k = 1;
    while (n >= 0x80) {
        n >>= 7;
        ++k;
    }
    return k;
}

char* PutLength(char* p, size_t n) {
    while (n >= 0x80) {
        *p++ = static_cast<char>((n & 0x7F) | 0x80);
        n >>= 7;
    }
    *p++ = static_cast<char>(n);
    return p;
}

// Reverses PutLength: 44 + (2 << 7) = 300. The view starts just past the length bytes.
std::string_view GetValue(const char* p) {
    size_t n = 0;
    int shift = 0;
    for (;;) {
        const auto b = static_cast<unsigned char>(*p++);
        n |= static_cast<size_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) break;
        shift += 7;
    }
    return {p, n};
}

template <class To, class From>
void Widen(From& from, To& to) {
    // Copies every narrower number into the wider list, then clears the old one so only one width
    // holds entries.
    for (size_t i = 0; i < from.size(); ++i) to.push_back(from[i]);
    from.clear();
}

} // namespace

void StringArray::Append(std::string_view value) {
    if (mRepeating)
        AppendId(IdOf(value));
    else
        AppendVaried(value);
}

void StringArray::AppendVaried(std::string_view value) {
    const size_t i = mEntries.size();
    const bool chunkStart = i % kEntriesPerChunk == 0;
    // Every chunk's first entry records mEnd as its base, even when empty or shared, so VariedAt
    // finds the base by i / kEntriesPerChunk.
    if (chunkStart) mChunkBase.push_back(mEnd);
    if (value.empty()) {
        mEntries.push_back(kEmpty);
        return;
    }
    if (i > 0) {
        // An equal neighbour shares the bytes; an offset is relative to its own chunk, so only a value
        // kept whole is shared across a chunk's start.
        const uint32_t before = mEntries.back();
        // At a chunk start, the previous entry's offset belongs to the previous chunk's base; only
        // a kWhole index still means the same value.
        if (before != kEmpty && (!chunkStart || (before & kWhole)) && VariedAt(i - 1) == value) {
            mEntries.push_back(before);
            return;
        }
    }
    if (value.size() > kLongValue) {
        mWhole.emplace_back(value);
        mEntries.push_back(kWhole | static_cast<uint32_t>(mWhole.size() - 1));
        return;
    }
    uint64_t offset = 0;
    char* p = Store(LengthBytes(value.size()) + value.size(), offset);
    p = PutLength(p, value.size());
    std::memcpy(p, value.data(), value.size());
    // The static_assert keeps this relative offset below kWhole.
    mEntries.push_back(static_cast<uint32_t>(offset - mChunkBase.back()));
}

char* StringArray::Store(size_t n, uint64_t& offset) {
    // Values never straddle two blocks: one that does not fit in what is left starts the next block.
    if (mEnd + n > mBlocks.size() * kBlockSize) {
        mBlocks.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
        mEnd = (mBlocks.size() - 1) * kBlockSize;
    }
    offset = mEnd;
    mEnd += n;
    // The high bits pick the block; the low 18 bits give the position within it.
    return mBlocks[offset >> kBlockShift].get() + (offset & (kBlockSize - 1));
}

std::string_view StringArray::VariedAt(size_t i) const {
    const uint32_t e = mEntries[i];
    if (e == kEmpty) return {};
    if (e & kWhole) return mWhole[e & ~kWhole];
    const uint64_t offset = mChunkBase[i / kEntriesPerChunk] + e;
    return GetValue(mBlocks[offset >> kBlockShift].get() + (offset & (kBlockSize - 1)));
}

uint32_t StringArray::IdOf(std::string_view value) {
    // The empty value is always number 0, the first element of mDistinct.
    if (value.empty()) return 0;
    if (mIdCount > 0) {
        // Runs of one value are the common case (a folder's files share owner, group and codes).
        const uint32_t before = IdAt(mIdCount - 1);
        if (mDistinct[before] == value) return before;
    }
    const auto found = mLookup.find(value);
    if (found != mLookup.end()) return found->second;
    const auto id = static_cast<uint32_t>(mDistinct.size());
    mDistinct.emplace_back(value);
    // The key is a view into the deque's string, which never moves.
    mLookup.emplace(mDistinct.back(), id);
    return id;
}

void StringArray::AppendId(uint32_t id) {
    // The checks run in order, so id 70000 at width 1 widens to 16 and then to 32 bits.
    if (mIdWidth == 1 && id > 0xFF) {
        Widen(mIds8, mIds16);
        mIdWidth = 2;
    }
    if (mIdWidth == 2 && id > 0xFFFF) {
        Widen(mIds16, mIds32);
        mIdWidth = 4;
    }
    if (mIdWidth == 1)
        mIds8.push_back(static_cast<uint8_t>(id));
    else if (mIdWidth == 2)
        mIds16.push_back(static_cast<uint16_t>(id));
    else
        mIds32.push_back(id);
    ++mIdCount;
}

void StringArray::ThrowOutOfBounds(int32_t i) const {
    throw fw::OutOfBoundsException("index " + std::to_string(i) + " of a list of " + std::to_string(Count()));
}

void StringArray::Clear() {
    mEntries.clear();
    mChunkBase.clear();
    mBlocks.clear();
    mEnd = 0;
    mWhole.clear();
    mLookup.clear();
    mDistinct.clear();
    // Restores number 0 as the empty value and the one-byte width.
    mDistinct.emplace_back();
    mIds8.clear();
    mIds16.clear();
    mIds32.clear();
    mIdWidth = 1;
    mIdCount = 0;
}
