/*
 * Keeps one process-wide table from small numbers to reference-counted strings, and each call
 * holds the one mutex while it reads or changes that table. NewString hands out numbers that count
 * up from 0x1000, each starting with one reference. Retain and Release change the count, and the
 * release that brings it to zero erases the entry. After that the number reads as no live object:
 * Retain and Release return false for it, and RetainCount returns 0.
 */
#include "platform/macapi/CFObjectTable.h"

namespace macapi {

CFObjectTable& CFObjectTable::Shared() {
    static CFObjectTable* instance = new CFObjectTable; // never destroyed
    return *instance;
}

uint32_t CFObjectTable::NewString(const std::string& text) {
    std::lock_guard<std::mutex> guard(lock_);
    uint32_t object = next_++;
    if (next_ == 0) next_ = 0x1000; // numbers wrap only after four thousand million objects
    objects_[object] = Object{text, 1};
    return object;
}

bool CFObjectTable::Retain(uint32_t object) {
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = objects_.find(object);
    if (found == objects_.end()) return false;
    ++found->second.references;
    return true;
}

bool CFObjectTable::Release(uint32_t object) {
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = objects_.find(object);
    if (found == objects_.end()) return false;
    // The entry goes at zero. A later Release of the same number finds nothing and returns false,
    // so it cannot drive a count below zero.
    if (--found->second.references == 0) objects_.erase(found);
    return true;
}

long CFObjectTable::RetainCount(uint32_t object) {
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = objects_.find(object);
    return found == objects_.end() ? 0 : found->second.references;
}

} // namespace macapi
