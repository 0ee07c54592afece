// fw::LocalizedText: the translation table. It starts empty (the program ships its texts in English),
// so every lookup gives its default until a translation is installed.

#include "platform/core/LocalizedText.h"

#include <map>
#include <mutex>

namespace fw {

namespace {

std::mutex& TableLock() {
    static std::mutex m;
    return m;
}

std::map<std::string, std::string>& Table() {
    static std::map<std::string, std::string> table;
    return table;
}

} // namespace

std::string LocalizedText::Lookup(const std::string& key, const std::string& defaultText) {
    std::lock_guard<std::mutex> lock(TableLock());
    auto it = Table().find(key);
    return it == Table().end() ? defaultText : it->second;
}

void LocalizedText::Set(const std::string& key, const std::string& text) {
    std::lock_guard<std::mutex> lock(TableLock());
    Table()[key] = text;
}

void LocalizedText::Remove(const std::string& key) {
    std::lock_guard<std::mutex> lock(TableLock());
    Table().erase(key);
}

void LocalizedText::Clear() {
    std::lock_guard<std::mutex> lock(TableLock());
    Table().clear();
}

} // namespace fw
