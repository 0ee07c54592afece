#pragma once
// macapi::CFObjectTable: the reference-counted objects (strings) that the stand-in Launch Services hands
// out. A reference is a small number, so that it fits the 32-bit reference fields of the records; it is
// passed to CFRetain and CFRelease as a pointer-sized value. Owned by the macapi stand-in.

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace macapi {

class CFObjectTable {
public:
    static CFObjectTable& Shared();

    // A new string object with one reference.
    uint32_t NewString(const std::string& text);
    // Adds a reference; False for a value that is no live object.
    bool Retain(uint32_t object);
    // Drops a reference, ending the object at the last; False for a value that is no live object.
    bool Release(uint32_t object);
    // The number of references; 0 for a value that is no live object.
    long RetainCount(uint32_t object);

private:
    CFObjectTable() = default;
    struct Object {
        std::string text;
        long references;
    };
    std::mutex lock_;
    std::unordered_map<uint32_t, Object> objects_;
    uint32_t next_ = 0x1000;
};

} // namespace macapi
