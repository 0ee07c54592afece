#include "engine/StringArray.h"

#include <cstring>

#include "platform/core/Exceptions.h"

void StringArray::Append(std::string_view value) {
    if (value.empty()) {
        mEntries.emplace_back();
        return;
    }
    if (!mEntries.empty() && mEntries.back() == value) {
        mEntries.push_back(mEntries.back());
        return;
    }
    char* bytes = Store(value.size());
    std::memcpy(bytes, value.data(), value.size());
    mEntries.emplace_back(bytes, value.size());
}

char* StringArray::Store(size_t n) {
    if (n > kBlockSize / 4) {
        // A long value gets a block of its own; the current block's free space stays usable.
        mBlocks.push_back(std::make_unique<char[]>(n));
        return mBlocks.back().get();
    }
    if (n > mFree) {
        mBlocks.push_back(std::make_unique<char[]>(kBlockSize));
        mNext = mBlocks.back().get();
        mFree = kBlockSize;
    }
    char* p = mNext;
    mNext += n;
    mFree -= n;
    return p;
}

void StringArray::ThrowOutOfBounds(int32_t i) const {
    throw fw::OutOfBoundsException("index " + std::to_string(i) + " of a list of " + std::to_string(Count()));
}

void StringArray::Clear() {
    mEntries.clear();
    mBlocks.clear();
    mFree = 0;
    mNext = nullptr;
}
