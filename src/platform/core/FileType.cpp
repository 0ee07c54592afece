// fw::FileType and its registry: how a type list such as "special/folder;" decides what a drop target or
// an open dialog accepts.

#include "platform/core/FileType.h"

#include <map>
#include <mutex>

namespace fw {

namespace {

// Function-local statics are built on first use, so a registration made during another static
// initialisation does not depend on initialisation order.
std::mutex& RegistryLock() {
    static std::mutex m;
    return m;
}

// Keyed by Name and holding references: Lookup hands out copies of the stored reference under the
// lock.
std::map<std::string, FileTypeRef>& Registry() {
    static std::map<std::string, FileTypeRef> registry;
    return registry;
}

// Only A-Z are folded; every other byte, UTF-8 included, must match exactly.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool EndsWithIgnoringAsciiCase(const std::string& text, const std::string& suffix) {
    if (suffix.size() > text.size()) return false;
    const size_t off = text.size() - suffix.size();
    for (size_t i = 0; i < suffix.size(); ++i)
        if (AsciiLower(text[off + i]) != AsciiLower(suffix[i])) return false;
    return true;
}

// Strips only spaces and tabs, not other white space.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

// Empty pieces are dropped, so "a;;b;" gives {"a", "b"} and "" gives nothing. The condition start
// <= size lets the piece after the last separator be read.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= s.size()) {
        const size_t end = s.find(sep, start);
        const std::string part = Trim(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (!part.empty()) parts.push_back(part);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

} // namespace

std::vector<std::string> FileType::ExtensionList() const {
    std::vector<std::string> list;
    for (std::string ext : Split(Extensions, ';')) {
        // Split never yields an empty piece, so ext[0] exists. "xml" becomes ".xml", while a lone
        // "." keeps size 1 and is dropped.
        if (ext[0] != '.') ext.insert(ext.begin(), '.');
        if (ext.size() > 1) list.push_back(ext);
    }
    return list;
}

bool FileType::Matches(const FolderItem& item) const {
    // A folder type accepts every folder and no file, whatever its extensions say.
    if (IsFolderType()) return item.Directory();
    if (item.Directory()) return false;
    const std::vector<std::string> exts = ExtensionList();
    // A type without extensions compares the item's MIME type name with its own Name; an empty
    // Name matches nothing.
    if (exts.empty()) return !Name.empty() && item.Type() == Name;
    const std::string name = item.Name();
    for (const std::string& ext : exts)
        if (name.size() > ext.size() && EndsWithIgnoringAsciiCase(name, ext)) return true;
    return false;
}

void FileType::Register(const FileTypeRef& type) {
    if (!type) return;
    std::lock_guard<std::mutex> lock(RegistryLock());
    // Replaces any type already registered under the same name.
    Registry()[type->Name] = type;
}

void FileType::Unregister(const std::string& name) {
    std::lock_guard<std::mutex> lock(RegistryLock());
    Registry().erase(name);
}

FileTypeRef FileType::Lookup(const std::string& name) {
    std::lock_guard<std::mutex> lock(RegistryLock());
    auto it = Registry().find(name);
    // Gives an empty reference for a name that is not registered.
    return it == Registry().end() ? FileTypeRef() : it->second;
}

std::vector<std::string> FileType::ParseList(const std::string& list) { return Split(list, ';'); }

std::vector<FileTypeRef> FileType::TypesOf(const std::string& list) {
    std::vector<FileTypeRef> types;
    for (const std::string& name : ParseList(list))
        if (FileTypeRef t = Lookup(name)) types.push_back(t);
    return types;
}

bool FileType::ListAccepts(const std::string& list, const FolderItem& item) {
    for (const std::string& name : ParseList(list)) {
        if (FileTypeRef t = Lookup(name)) {
            if (t->Matches(item)) return true;
        } else if (!item.Directory() && item.Type() == name) {
            return true;
        }
    }
    return false;
}

bool FileType::ListAcceptsFolders(const std::string& list) {
    for (const FileTypeRef& t : TypesOf(list))
        if (t->IsFolderType()) return true;
    return false;
}

std::vector<std::string> FileType::ListPatterns(const std::string& list) {
    std::vector<std::string> patterns;
    for (const FileTypeRef& t : TypesOf(list))
        for (const std::string& ext : t->ExtensionList()) patterns.push_back("*" + ext);
    return patterns;
}

} // namespace fw
