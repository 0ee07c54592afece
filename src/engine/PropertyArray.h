#pragma once
// PropertyArray<T>: one of a run's per-item property lists of fixed-size values (sizes, dates, flags,
// permission bits, indentation levels). Entry k belongs to the (k+1)-th recorded item. Owned by the run
// (CatalogerObj), which appends to it during the walk and reads it while it writes the catalog.
//
// An entry can also be "empty": the run appends one where a property was not read for an item (its
// switch was turned off during the run, or the file system keeps no such value, as with a missing birth
// time), so that every list that has entries keeps exactly one per recorded item. The empty marks are
// kept only once the first one is needed.
//
// The values live in a deque: it grows by fixed blocks and never moves what it holds, so a run of
// hundreds of thousands of items neither copies its lists as they grow nor touches twice the memory
// it keeps.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"

template <class T>
class PropertyArray {
public:
    int32_t Count() const { return static_cast<int32_t>(mValues.size()); }
    int32_t Ubound() const { return Count() - 1; }

    void Append(const T& value) {
        mValues.push_back(value);
        if (!mEmpty.empty()) mEmpty.push_back(false);
    }
    void AppendEmpty() {
        if (mEmpty.empty()) mEmpty.assign(mValues.size(), false);
        mValues.push_back(T{});
        mEmpty.push_back(true);
    }
    // Appends empty entries until the list holds n entries.
    void PadTo(int32_t n) {
        while (Count() < n) AppendEmpty();
    }

    // Checked access: an index outside the list raises OutOfBoundsException.
    T At(int32_t i) const {
        Check(i);
        return mValues[static_cast<size_t>(i)];
    }
    bool IsEmptyAt(int32_t i) const {
        Check(i);
        return !mEmpty.empty() && mEmpty[static_cast<size_t>(i)];
    }

    void Clear() {
        mValues.clear();
        mEmpty.clear();
    }

private:
    void Check(int32_t i) const {
        if (i < 0 || i >= Count())
            throw fw::OutOfBoundsException("index " + std::to_string(i) + " of a list of " +
                                           std::to_string(Count()));
    }

    std::deque<T> mValues;
    std::vector<bool> mEmpty; // empty unless an empty entry was ever appended
};
