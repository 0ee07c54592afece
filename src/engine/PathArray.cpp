#include "engine/PathArray.h"

void PathArray::Append(std::string_view path) {
    // The folder part ends with the last "/" before the final part; a folder's own closing "/" stays with
    // its name, so "/" alone and a path without any "/" have an empty folder part.
    size_t end = path.size();
    if (end > 0 && path.back() == '/') --end;
    size_t split = 0;
    if (end > 0) {
        const size_t slash = path.rfind('/', end - 1);
        if (slash != std::string_view::npos) split = slash + 1;
    }
    mFolderOf.push_back(FolderNumber(path.substr(0, split)));
    mRests.Append(path.substr(split));
}

uint32_t PathArray::FolderNumber(std::string_view folder) {
    if (folder.empty()) return 0;
    // The walk gives a folder's items one after another: the folder part is most often the last one.
    if (mFolders[mLastFolder] == folder) return mLastFolder;
    const auto found = mLookup.find(folder);
    if (found != mLookup.end()) {
        mLastFolder = found->second;
    } else {
        mLastFolder = static_cast<uint32_t>(mFolders.size());
        mFolders.emplace_back(folder);
        mLookup.emplace(mFolders.back(), mLastFolder);
    }
    return mLastFolder;
}

void PathArray::Clear() {
    mLookup.clear();
    mFolders.clear();
    mFolders.emplace_back();
    mLastFolder = 0;
    mFolderOf.clear();
    mRests.Clear();
}
