/*
 * Decides whether a folder name marks a package, and whether that package is an application. The
 * test matches the name's end, ignoring letter case, against one fixed table of bundle extensions,
 * or checks the Finder has-bundle flag. IsPackage joins HasBundleExtension with that flag bit, and
 * IsApplicationName checks ".app" alone. Both rest on endsWithIgnoringCase.
 */
#include "platform/macapi/PackageTest.h"

#include "platform/macapi/MacTypes.h"

namespace macapi {

namespace {

// The folder extensions that make a package, in one place.
// clang-format off
constexpr std::string_view kBundleExtensions[] = {
    ".app",       ".bundle",   ".plugin",      ".kext",        ".pkg",          ".mpkg",
    ".rtfd",      ".xcodeproj", ".xcworkspace", ".playground", ".prefPane",     ".saver",
    ".qlgenerator", ".mdimporter", ".component", ".wdgt",      ".appex",        ".xpc",
    ".scptd",     ".photoslibrary", ".sparsebundle",
};
// clang-format on
constexpr std::string_view kApplicationExtension = ".app";

// Folds only ASCII A-Z, so any byte of a UTF-8 name above 0x7F must match exactly.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool endsWithIgnoringCase(std::string_view name, std::string_view suffix) {
    if (name.size() < suffix.size()) return false;
    // Compares the last suffix.size() bytes: for "Game.APP" and ".app" the tail is ".APP", which
    // folds to ".app" and matches.
    const std::string_view tail = name.substr(name.size() - suffix.size());
    for (size_t i = 0; i < suffix.size(); ++i) {
        if (lower(tail[i]) != lower(suffix[i])) return false;
    }
    return true;
}

} // namespace

bool PackageTest::HasBundleExtension(std::string_view name) {
    for (const auto extension : kBundleExtensions) {
        if (endsWithIgnoringCase(name, extension)) return true;
    }
    return false;
}

bool PackageTest::IsApplicationName(std::string_view name) {
    return endsWithIgnoringCase(name, kApplicationExtension);
}

bool PackageTest::IsPackage(std::string_view name, uint16_t finderFlags) {
    return HasBundleExtension(name) || (finderFlags & kHasBundleFlag) != 0;
}

} // namespace macapi
