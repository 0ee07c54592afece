#pragma once
// ChunkedVector<T>: a growing sequence of small fixed-size values (list entries, indexes, packed
// numbers) kept in chunks of 16 KiB. Owned by the run's per-item lists, which hold one or more each.
//
// A run's lists grow to hundreds of thousands of entries: chunks never move once made, so growing never
// copies what is there nor needs twice the memory for a moment, and the memory is the values plus one
// pointer per chunk.

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

template <class T>
class ChunkedVector {
    static_assert(std::is_trivially_copyable_v<T>, "a chunked vector holds plain values");

public:
    static constexpr size_t kPerChunk = 16384 / sizeof(T);

    ChunkedVector() = default;
    ChunkedVector(const ChunkedVector&) = delete;
    ChunkedVector& operator=(const ChunkedVector&) = delete;
    ChunkedVector(ChunkedVector&&) noexcept = default;
    ChunkedVector& operator=(ChunkedVector&&) noexcept = default;

    size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }

    void push_back(T value) {
        if (mSize == mChunks.size() * kPerChunk) mChunks.push_back(std::make_unique_for_overwrite<T[]>(kPerChunk));
        mChunks.back()[mSize % kPerChunk] = value;
        ++mSize;
    }

    // Unchecked: the lists check their indexes before they ask.
    T operator[](size_t i) const { return mChunks[i / kPerChunk][i % kPerChunk]; }
    T& operator[](size_t i) { return mChunks[i / kPerChunk][i % kPerChunk]; }
    T back() const { return (*this)[mSize - 1]; }

    void clear() {
        mChunks.clear();
        mChunks.shrink_to_fit();
        mSize = 0;
    }

private:
    std::vector<std::unique_ptr<T[]>> mChunks;
    size_t mSize = 0;
};
