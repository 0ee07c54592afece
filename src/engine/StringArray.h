#pragma once
// StringArray: one of a run's per-item text lists (names, paths, codes, owners ...). Entry k belongs to
// the (k+1)-th recorded item. Owned by the run (CatalogerObj).
//
// A run may record hundreds of thousands of items, so the texts are not kept as separate strings: their
// bytes go into large blocks that never move, and each entry is a view into them. A value equal to the
// one before it (the "****" codes, an owner, a group) shares that entry's bytes. The views themselves
// live in a deque, which grows by fixed blocks and never copies them as the list grows.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class StringArray {
public:
    StringArray() = default;
    StringArray(const StringArray&) = delete;
    StringArray& operator=(const StringArray&) = delete;

    int32_t Count() const { return static_cast<int32_t>(mEntries.size()); }
    int32_t Ubound() const { return Count() - 1; }

    void Append(std::string_view value);
    void AppendEmpty() { mEntries.emplace_back(); }
    void PadTo(int32_t n) {
        while (Count() < n) AppendEmpty();
    }

    // Checked access: an index outside the list raises OutOfBoundsException. The view stays valid for
    // the life of the list.
    std::string_view At(int32_t i) const {
        if (i < 0 || i >= Count()) ThrowOutOfBounds(i);
        return mEntries[static_cast<size_t>(i)];
    }

    void Clear();

private:
    char* Store(size_t n);
    [[noreturn]] void ThrowOutOfBounds(int32_t i) const;

    static constexpr size_t kBlockSize = 256 * 1024;
    std::deque<std::string_view> mEntries;
    std::vector<std::unique_ptr<char[]>> mBlocks;
    size_t mFree = 0;      // bytes left in the last block
    char* mNext = nullptr; // first free byte of the last block
};
