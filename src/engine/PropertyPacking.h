#pragma once
// PropertyPacking<T>: how a run's fixed-size property list (PropertyArray) keeps a value of type T in
// fewer bytes without changing it. Pack stores the value in a Packed and says whether it fitted; a value
// that does not fit (a size of 4 GiB or more, a level beyond 65534, a date centuries away) is kept whole
// by the list, aside, and its entry holds kAside. Used by PropertyArray only.

#include <cstdint>

#include "platform/core/Date.h"

template <class T>
struct PropertyPacking;

// The locked, visible and stationery flags.
template <>
struct PropertyPacking<bool> {
    using Packed = uint8_t;
    static constexpr Packed kAside = 0xFF;
    static bool Pack(bool value, Packed& packed) {
        packed = value ? 1 : 0;
        return true;
    }
    static bool Unpack(Packed packed) { return packed != 0; }
};

// Levels and permission bits.
template <>
struct PropertyPacking<int32_t> {
    using Packed = uint16_t;
    static constexpr Packed kAside = 0xFFFF;
    static bool Pack(int32_t value, Packed& packed) {
        if (value < 0 || value >= kAside) return false;
        packed = static_cast<Packed>(value);
        return true;
    }
    static int32_t Unpack(Packed packed) { return packed; }
};

// Sizes in bytes.
template <>
struct PropertyPacking<uint64_t> {
    using Packed = uint32_t;
    static constexpr Packed kAside = 0xFFFFFFFFu;
    static bool Pack(uint64_t value, Packed& packed) {
        if (value >= kAside) return false;
        packed = static_cast<Packed>(value);
        return true;
    }
    static uint64_t Unpack(Packed packed) { return packed; }
};

// Dates: the seconds since 1970 (34 bits, signed: the years 1698 to 2242) above the nanoseconds (30 bits).
template <>
struct PropertyPacking<fw::Date> {
    using Packed = uint64_t;
    static constexpr Packed kAside = ~Packed(0);
    static constexpr int64_t kSecondsBias = int64_t(1) << 33;
    static constexpr int kNanoBits = 30;
    static bool Pack(const fw::Date& value, Packed& packed) {
        const int64_t s = value.UnixSeconds();
        const int32_t ns = value.Nanoseconds();
        if (s < -kSecondsBias || s >= kSecondsBias || ns < 0 || ns >= (int32_t(1) << kNanoBits)) return false;
        packed = (static_cast<Packed>(s + kSecondsBias) << kNanoBits) | static_cast<Packed>(ns);
        return packed != kAside;
    }
    static fw::Date Unpack(Packed packed) {
        return fw::Date::FromUnix(static_cast<int64_t>(packed >> kNanoBits) - kSecondsBias,
                                  static_cast<int32_t>(packed & ((Packed(1) << kNanoBits) - 1)));
    }
};
