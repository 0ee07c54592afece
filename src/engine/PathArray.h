#pragma once
// PathArray: the run's per-item list of absolute paths. Entry k belongs to the (k+1)-th recorded item.
// Owned by the run (CatalogerObj).
//
// The items of a folder share everything of their paths but the last part, so a path is kept as its
// folder part, each distinct one kept once and numbered, and the rest (the item's name, with the
// closing "/" of a folder): an entry costs a folder number and its name, not a copy of the whole path.
// The two parts are put together again, byte for byte, when the path is read or written.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/ChunkedVector.h"
#include "engine/StringArray.h"

class PathArray {
public:
    PathArray() = default;
    PathArray(const PathArray&) = delete;
    PathArray& operator=(const PathArray&) = delete;

    int32_t Count() const { return mRests.Count(); }
    int32_t Ubound() const { return Count() - 1; }

    void Append(std::string_view path);
    void AppendEmpty() { Append(std::string_view()); }
    void PadTo(int32_t n) {
        while (Count() < n) AppendEmpty();
    }

    // Checked access: an index outside the list raises OutOfBoundsException.
    std::string At(int32_t i) const {
        std::string path;
        AppendTo(path, i);
        return path;
    }
    // Appends entry i's path to out (checked as At), without a string of its own.
    void AppendTo(std::string& out, int32_t i) const {
        const std::string_view rest = mRests.At(i); // checks i
        out += mFolders[mFolderOf[static_cast<size_t>(i)]];
        out += rest;
    }

    void Clear();

private:
    uint32_t FolderNumber(std::string_view folder);

    std::deque<std::string> mFolders{std::string()}; // each folder part once; number 0 is the empty one
    std::unordered_map<std::string_view, uint32_t> mLookup;
    uint32_t mLastFolder = 0;
    ChunkedVector<uint32_t> mFolderOf; // per entry: the number of its folder part
    StringArray mRests;                // per entry: the rest of the path
};
