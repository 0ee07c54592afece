// fw::Runtime: a registry of tracked objects keyed by an increasing tracking number, so that a walk can
// resume after any object without holding the lock between steps and never touches an object that has
// gone (its entry is removed by its destructor before the memory is freed).

#include "platform/core/Runtime.h"

#include <cxxabi.h>
#include <malloc.h>

#include <cstdlib>
#include <limits>
#include <map>
#include <mutex>
#include <unordered_map>

// Present only when a sanitizer's run-time library is linked in.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace fw {

namespace {

struct Entry {
    const void* object = nullptr;
    const std::type_info* (*typeOf)(const void*) = nullptr;
};

struct Registry {
    std::mutex lock;
    uint64_t next = 1;
    std::map<uint64_t, Entry> bySerial;                 // tracking order
    std::unordered_map<const void*, uint64_t> byObject; // for Untrack
};

Registry& TheRegistry() {
    // Never destroyed: objects with static storage may untrack themselves after main returns.
    static Registry* registry = new Registry();
    return *registry;
}

// The class name of the entry's object, taken while the registry's lock is held (so the object cannot
// finish its destructor meanwhile).
std::string NameOf(const Entry& e) {
    const std::type_info* type = e.typeOf(e.object);
    return type ? Runtime::ShortClassName(*type) : std::string();
}

} // namespace

int64_t Runtime::MemoryUsed() {
    // A sanitizer's allocator replaces the C library's and keeps its own account.
    if (__sanitizer_get_current_allocated_bytes != nullptr)
        return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
    // The C library allocator's bytes handed out, small blocks and mapped ones.
    const struct mallinfo2 info = mallinfo2();
    return static_cast<int64_t>(info.uordblks) + static_cast<int64_t>(info.hblkhd);
}

int32_t Runtime::ObjectCount() {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    const size_t n = r.bySerial.size();
    return n > static_cast<size_t>(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                        : static_cast<int32_t>(n);
}

Runtime::ObjectIterator Runtime::IterateObjects() {
    return ObjectIterator();
}

bool Runtime::ObjectIterator::MoveNext() {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    const auto it = r.bySerial.upper_bound(position_);
    if (it == r.bySerial.end()) return false;
    position_ = it->first;
    return true;
}

std::string Runtime::ObjectIterator::CurrentClassName() const {
    if (position_ == 0) return std::string();
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    const auto it = r.bySerial.find(position_);
    return it == r.bySerial.end() ? std::string() : NameOf(it->second);
}

void Runtime::Add(const void* object, TypeOf typeOf) {
    if (object == nullptr) return;
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    if (r.byObject.count(object) != 0) return; // tracked already (a base and a derived constructor)
    const uint64_t serial = r.next++;
    Entry e;
    e.object = object;
    e.typeOf = typeOf;
    r.bySerial.emplace(serial, std::move(e));
    r.byObject.emplace(object, serial);
}

void Runtime::Untrack(const void* object) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    const auto it = r.byObject.find(object);
    if (it == r.byObject.end()) return;
    r.bySerial.erase(it->second);
    r.byObject.erase(it);
}

std::string Runtime::ShortClassName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? std::string(demangled) : std::string(type.name());
    std::free(demangled);
    // Cut at the last "::" outside template arguments and parentheses.
    int depth = 0;
    size_t cut = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '<' || c == '(') {
            ++depth;
        } else if (c == '>' || c == ')') {
            --depth;
        } else if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            cut = i + 2;
            ++i;
        }
    }
    return name.substr(cut);
}

} // namespace fw
