#pragma once
// fw::LocalizedText: the localized-text lookup behind the program's localizable constants. Owned by the
// platform layer. A simple table of translations for the user's language, keyed by the constant's
// lookup key; a key without a translation gives its default text.

#include <string>

namespace fw {

class LocalizedText {
public:
    // The translation of `key`, or `defaultText` when there is none.
    static std::string Lookup(const std::string& key, const std::string& defaultText);
    // Installs or removes a translation (the program's language resources, and tests).
    static void Set(const std::string& key, const std::string& text);
    static void Remove(const std::string& key);
    static void Clear();
};

} // namespace fw
