// The Launch Services and Core Foundation functions of the stand-in library, with C linkage and the Mac
// argument lists and result codes. No exception leaves these functions.

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "platform/macapi/CFObjectTable.h"
#include "platform/macapi/Catalog.h"
#include "platform/macapi/PackageTest.h"

using namespace macapi;

namespace {

// A file name's extension: the text after its last ".", when that is neither its first nor its last
// character; "" when it has none.
std::string extensionOf(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return {};
    return name.substr(dot + 1);
}

uint32_t objectOf(const void* cf) {
    const auto value = reinterpret_cast<uintptr_t>(cf);
    return value > UINT32_MAX ? 0 : static_cast<uint32_t>(value);
}

} // namespace

// Answers the item's flags (any of the flag requests) and its extension; the other requests are not
// answered and leave their fields zero.
QMAC_EXPORT OSStatus LSCopyItemInfoForRef(const void* inItemRef, uint32_t inWhichInfo, void* outItemInfo) {
    try {
        if (!inItemRef || !outItemInfo) return paramErr;
        RefData data;
        ItemStat st{};
        Catalog& catalog = Catalog::Shared();
        const OSErr err = catalog.Resolve(inItemRef, data, &st);
        if (err != noErr) return err;
        const std::string name = catalog.NameOf(data);

        uint32_t flags = 0;
        if (inWhichInfo & (kLSRequestBasicFlagsOnly | kLSRequestAppTypeFlags | kLSRequestAllFlags)) {
            const uint16_t finderFlags = catalog.FinderFlagsOf(data);
            if (S_ISREG(st.mode)) flags |= kLSItemInfoIsPlainFile;
            if (S_ISLNK(st.mode)) flags |= kLSItemInfoIsSymlink;
            if (S_ISDIR(st.mode)) {
                flags |= kLSItemInfoIsContainer;
                if (PackageTest::IsPackage(name, finderFlags)) {
                    flags |= kLSItemInfoIsPackage;
                    if (PackageTest::IsApplicationName(name)) flags |= kLSItemInfoIsApplication;
                }
            }
            if (data.isVolumeRoot) flags |= kLSItemInfoIsVolume;
            if ((!name.empty() && name[0] == '.') || (finderFlags & kIsInvisibleFlag)) flags |= kLSItemInfoIsInvisible;
        }
        uint32_t extension = 0;
        if (inWhichInfo & kLSRequestExtension) {
            const std::string text = extensionOf(name);
            if (!text.empty()) extension = CFObjectTable::Shared().NewString(text);
        }
        std::memset(outItemInfo, 0, kLSItemInfoRecordSize);
        store<uint32_t>(outItemInfo, kInfoFlagsOffset, flags);
        store<uint32_t>(outItemInfo, kInfoExtensionOffset, extension);
        return noErr;
    } catch (...) {
        return ioErr;
    }
}

QMAC_EXPORT void CFRelease(const void* cf) {
    try {
        CFObjectTable::Shared().Release(objectOf(cf));
    } catch (...) {
    }
}

QMAC_EXPORT const void* CFRetain(const void* cf) {
    try {
        CFObjectTable::Shared().Retain(objectOf(cf));
    } catch (...) {
    }
    return cf;
}

QMAC_EXPORT long CFGetRetainCount(const void* cf) {
    try {
        return CFObjectTable::Shared().RetainCount(objectOf(cf));
    } catch (...) {
        return 0;
    }
}
