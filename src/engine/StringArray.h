#pragma once
// StringArray: one of a run's per-item text lists (names, codes, types, owners ...). Entry k belongs to
// the (k+1)-th recorded item. Owned by the run (CatalogerObj).
//
// A run may record hundreds of thousands of items, so an entry is kept as small as it can be, in one of
// two ways chosen when the list is made:
// - Varied (names, displayed names): the bytes of each value go into large blocks that never move,
//   preceded by their length, and an entry is a 32-bit offset into them (counted from the first value of
//   its chunk of entries). A value equal to the one before it shares that entry's bytes. A value longer
//   than a few KiB is kept whole on its own.
// - Repeating (owners, groups, MIME types, the Finder codes): each distinct value is kept once, and an
//   entry is its number, one byte wide while there are few distinct values, wider when there are more.
// Either way At gives a view of the value's bytes that stays valid for the life of the list.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ChunkedVector.h"

class StringArray {
public:
    enum class Values {
        Varied,
        Repeating,
    };

    explicit StringArray(Values values = Values::Varied) : mRepeating(values == Values::Repeating) {}
    StringArray(const StringArray&) = delete;
    StringArray& operator=(const StringArray&) = delete;

    int32_t Count() const { return static_cast<int32_t>(mRepeating ? mIdCount : mEntries.size()); }
    int32_t Ubound() const { return Count() - 1; }

    void Append(std::string_view value);
    void AppendEmpty() { Append(std::string_view()); }
    void PadTo(int32_t n) {
        while (Count() < n) AppendEmpty();
    }

    // Checked access: an index outside the list raises OutOfBoundsException. The view stays valid for
    // the life of the list.
    std::string_view At(int32_t i) const {
        if (i < 0 || i >= Count()) ThrowOutOfBounds(i);
        return mRepeating ? mDistinct[IdAt(static_cast<size_t>(i))] : VariedAt(static_cast<size_t>(i));
    }
    // Appends entry i's value to out (checked as At).
    void AppendTo(std::string& out, int32_t i) const { out += At(i); }

    void Clear();

private:
    // Varied lists
    void AppendVaried(std::string_view value);
    std::string_view VariedAt(size_t i) const;
    char* Store(size_t n, uint64_t& offset);
    // Repeating lists
    uint32_t IdOf(std::string_view value);
    void AppendId(uint32_t id);
    uint32_t IdAt(size_t i) const {
        if (mIdWidth == 1) return mIds8[i];
        if (mIdWidth == 2) return mIds16[i];
        return mIds32[i];
    }
    [[noreturn]] void ThrowOutOfBounds(int32_t i) const;

    static constexpr size_t kBlockShift = 18; // 256 KiB blocks
    static constexpr size_t kBlockSize = size_t(1) << kBlockShift;
    static constexpr size_t kLongValue = 4096; // longer values are kept whole, on their own
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    static constexpr uint32_t kWhole = 0x80000000u; // with the number of a value kept whole
    static constexpr size_t kEntriesPerChunk = ChunkedVector<uint32_t>::kPerChunk;
    // Every value of a chunk of entries, with the block ends it may leave unused, lies within 2^31 bytes
    // of the chunk's first offset, so a relative offset never reaches the kWhole bit.
    static_assert(kEntriesPerChunk * 2 * (kLongValue + 8) < kWhole);

    const bool mRepeating;

    // Varied lists: the entries, the first offset of each chunk of entries, the blocks of bytes and the
    // values kept whole.
    ChunkedVector<uint32_t> mEntries;
    std::vector<uint64_t> mChunkBase;
    std::vector<std::unique_ptr<char[]>> mBlocks;
    uint64_t mEnd = 0; // offset of the first free byte; blocks * kBlockSize when the last block is full
    std::deque<std::string> mWhole;

    // Repeating lists: each distinct value once (number 0 is the empty value) and the entries' numbers,
    // in the narrowest width that holds them all.
    std::deque<std::string> mDistinct{std::string()};
    std::unordered_map<std::string_view, uint32_t> mLookup;
    ChunkedVector<uint8_t> mIds8;
    ChunkedVector<uint16_t> mIds16;
    ChunkedVector<uint32_t> mIds32;
    int mIdWidth = 1;
    size_t mIdCount = 0;
};
