#pragma once
// macapi::PackageTest: which folders the stand-in Launch Services presents as packages (one item that the
// user opens rather than walks into, such as an application). This file holds the one list of bundle
// extensions. Owned by the macapi stand-in.

#include <cstdint>
#include <string_view>

namespace macapi {

class PackageTest {
public:
    // True when a folder's name ends, ignoring ASCII case, in one of the bundle extensions (".app" ...).
    // A name that is the extension alone (".app") ends in it too.
    static bool HasBundleExtension(std::string_view name);
    // True when the name's bundle extension is the application one.
    static bool IsApplicationName(std::string_view name);
    // A folder that is a package: a bundle extension, or the Finder's has-bundle flag.
    static bool IsPackage(std::string_view name, uint16_t finderFlags);
};

} // namespace macapi
