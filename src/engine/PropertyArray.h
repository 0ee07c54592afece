#pragma once
// PropertyArray<T>: one of a run's per-item property lists of fixed-size values (sizes, dates, flags,
// permission bits, indentation levels). Entry k belongs to the (k+1)-th recorded item. Owned by the run
// (CatalogerObj), which appends to it during the walk and reads it while it writes the catalog.
//
// An entry can also be "empty": the run appends one where a property was not read for an item (its
// switch was turned off during the run, or the file system keeps no such value, as with a missing birth
// time), so that every list that has entries keeps exactly one per recorded item. The empty marks are
// kept only once the first one is needed; an empty entry reads as T{}.
//
// A run records hundreds of thousands of items, so each value is kept packed (PropertyPacking: four
// bytes for a size, eight for a date, two for a level or permission bits, one for a flag); the rare value
// that does not fit is kept whole, aside, by its index. The packed values live in chunks that never move
// (ChunkedVector), so growing neither copies them nor touches twice the memory the list keeps.

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/ChunkedVector.h"
#include "engine/PropertyPacking.h"
#include "platform/core/Exceptions.h"

template <class T>
class PropertyArray {
    using Packing = PropertyPacking<T>;
    using Packed = typename Packing::Packed;

public:
    PropertyArray() = default;
    PropertyArray(const PropertyArray&) = delete;
    PropertyArray& operator=(const PropertyArray&) = delete;

    int32_t Count() const { return static_cast<int32_t>(mValues.size()); }
    int32_t Ubound() const { return Count() - 1; }

    void Append(const T& value) {
        Packed packed{};
        if (!Packing::Pack(value, packed)) {
            mAside.emplace_back(Count(), value);
            packed = Packing::kAside;
        }
        mValues.push_back(packed);
        if (!mEmpty.empty()) mEmpty.push_back(false);
    }
    void AppendEmpty() {
        if (mEmpty.empty()) mEmpty.assign(mValues.size(), false);
        mValues.push_back(Packed{});
        mEmpty.push_back(true);
    }
    // Appends empty entries until the list holds n entries.
    void PadTo(int32_t n) {
        while (Count() < n) AppendEmpty();
    }

    // Checked access: an index outside the list raises OutOfBoundsException.
    T At(int32_t i) const {
        Check(i);
        const auto k = static_cast<size_t>(i);
        if (!mEmpty.empty() && mEmpty[k]) return T{};
        const Packed packed = mValues[k];
        if (packed == Packing::kAside) {
            const auto aside = std::lower_bound(mAside.begin(), mAside.end(), i,
                                                [](const std::pair<int32_t, T>& e, int32_t index) { return e.first < index; });
            return aside->second;
        }
        return Packing::Unpack(packed);
    }
    bool IsEmptyAt(int32_t i) const {
        Check(i);
        return !mEmpty.empty() && mEmpty[static_cast<size_t>(i)];
    }

    void Clear() {
        mValues.clear();
        mEmpty.clear();
        mEmpty.shrink_to_fit();
        mAside.clear();
        mAside.shrink_to_fit();
    }

private:
    void Check(int32_t i) const {
        if (i < 0 || i >= Count())
            throw fw::OutOfBoundsException("index " + std::to_string(i) + " of a list of " +
                                           std::to_string(Count()));
    }

    ChunkedVector<Packed> mValues;
    std::vector<bool> mEmpty;                  // empty unless an empty entry was ever appended
    std::vector<std::pair<int32_t, T>> mAside; // the values that do not pack, by index, in index order
};
