#pragma once
// The Mac system records, result codes and flags that the stand-in library reads and writes, with the
// layout of the opaque file reference it hands out. Records are plain bytes at fixed offsets in the
// processor's byte order (the published layout of a 32-bit process); nothing here is a declared structure of
// the system, so the library never depends on the caller's packing. Owned by the macapi stand-in.

#include <cstdint>
#include <cstring>

#define QMAC_EXPORT extern "C" __attribute__((visibility("default")))

namespace macapi {

using OSErr = int16_t;
using OSStatus = int32_t;

// Result codes.
constexpr OSErr noErr = 0;
constexpr OSErr nsvErr = -35;          // no such volume
constexpr OSErr ioErr = -36;           // any other system failure
constexpr OSErr bdNamErr = -37;        // a name that cannot designate an entry
constexpr OSErr tmfoErr = -42;         // too many files open: no descriptor to be had, even after giving back
constexpr OSErr fnfErr = -43;          // file or folder not found
constexpr OSErr paramErr = -50;        // a missing argument or a request this library does not answer
constexpr OSErr dirNFErr = -120;       // the folder named by a directory ID or a path is not there
constexpr OSErr errFSBadFSRef = -1401; // the bytes are not a reference this library made
constexpr OSErr errFSRefsDifferent = -1420;
constexpr OSErr buffersTooSmall = -3237;
constexpr OSErr afpAccessDenied = -5000;

// Record sizes.
constexpr size_t kFSRefSize = 80;
constexpr size_t kFSSpecSize = 70;
constexpr size_t kFSCatalogInfoSize = 144;
constexpr size_t kHFSUniStr255Size = 512;
constexpr size_t kLSItemInfoRecordSize = 24;

// FSSpec: volume reference number, parent directory ID, name (length byte + at most 63 bytes).
constexpr size_t kSpecVolumeOffset = 0;
constexpr size_t kSpecParentOffset = 2;
constexpr size_t kSpecNameOffset = 6;
constexpr size_t kSpecNameMax = 63;

// FSCatalogInfo fields this library fills, with the bits that ask for them.
constexpr size_t kCatNodeFlagsOffset = 0; // 16 bits
constexpr size_t kCatVolumeOffset = 2;    // signed 16 bits
constexpr size_t kCatParentDirOffset = 4; // 32 bits
constexpr size_t kCatNodeIDOffset = 8;    // 32 bits
constexpr uint32_t kFSCatInfoNodeFlags = 0x2;
constexpr uint32_t kFSCatInfoVolume = 0x4;
constexpr uint32_t kFSCatInfoParentDirID = 0x8;
constexpr uint32_t kFSCatInfoNodeID = 0x10;
constexpr uint32_t kSupportedCatalogInfo = kFSCatInfoNodeFlags | kFSCatInfoVolume | kFSCatInfoParentDirID |
                                           kFSCatInfoNodeID;
constexpr uint16_t kFSNodeIsDirectoryMask = 0x10;

// HFSUniStr255: length in UTF-16 units, then the units.
constexpr size_t kUniStrLengthOffset = 0;
constexpr size_t kUniStrUnitsOffset = 2;
constexpr size_t kUniStrMaxUnits = 255;

// Directory IDs with a fixed meaning.
constexpr uint32_t fsRtParID = 1; // the "parent" of every volume's root folder

// FSPathMakeRefWithOptions.
constexpr uint32_t kFSPathMakeRefDoNotFollowLeafSymlink = 0x01;

// Launch Services: what is asked for, and the item flags.
constexpr uint32_t kLSRequestExtension = 0x01;
constexpr uint32_t kLSRequestBasicFlagsOnly = 0x04;
constexpr uint32_t kLSRequestAppTypeFlags = 0x08;
constexpr uint32_t kLSRequestAllFlags = 0x10;
constexpr uint32_t kLSItemInfoIsPlainFile = 0x1;
constexpr uint32_t kLSItemInfoIsPackage = 0x2;
constexpr uint32_t kLSItemInfoIsApplication = 0x4;
constexpr uint32_t kLSItemInfoIsContainer = 0x8;
constexpr uint32_t kLSItemInfoIsSymlink = 0x20;
constexpr uint32_t kLSItemInfoIsInvisible = 0x40;
constexpr uint32_t kLSItemInfoIsVolume = 0x1000;
// LSItemInfoRecord: flags, type, creator, then 32-bit string references.
constexpr size_t kInfoFlagsOffset = 0;
constexpr size_t kInfoExtensionOffset = 12;
constexpr size_t kInfoIconFileNameOffset = 16;

// Finder information kept in an extended attribute by files that come from a Mac: 32 bytes, the Finder
// flags big-endian at bytes 8-9.
constexpr const char* kFinderInfoAttribute = "user.com.apple.FinderInfo";
constexpr size_t kFinderInfoSize = 32;
constexpr uint16_t kHasBundleFlag = 0x2000;
constexpr uint16_t kIsInvisibleFlag = 0x4000;

// Reading and writing a value at a byte offset of a caller's record, in the processor's byte order.
template <class T>
T load(const void* record, size_t offset) {
    T value;
    std::memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof value);
    return value;
}
template <class T>
void store(void* record, size_t offset, T value) {
    std::memcpy(static_cast<uint8_t*>(record) + offset, &value, sizeof value);
}

// The opaque bytes of a file reference as this library writes them (the rest of the 80 bytes are zero).
// A reference designates one entry by its place (a handle into the process-wide table of names, each
// known by its parent folder's handle and its own name) and by its identity (device, inode and birth
// time), which every call checks again.
struct RefData {
    static constexpr uint32_t kMagic = 0x51465352; // "QFSR"
    enum Kind : uint8_t {
        None = 0,
        File = 1,
        Folder = 2,
        Link = 3,
        Other = 4
    };

    uint32_t magic = 0;
    int16_t vRefNum = 0;
    Kind kind = None;
    uint8_t isVolumeRoot = 0;
    uint32_t nodeID = 0;      // a folder's own directory ID; 0 for anything else
    uint32_t parentDirID = 0; // fsRtParID for a volume's root folder
    uint32_t nodeHandle = 0;  // the entry's place in the table of names
    uint32_t reserved = 0;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t birthSeconds = 0; // 0 with birthNanos 0: the file system keeps no birth time
    uint32_t birthNanos = 0;
    uint32_t reserved2 = 0;

    static bool read(const void* ref, RefData& out) {
        if (!ref) return false;
        std::memcpy(&out, ref, sizeof out);
        return out.magic == kMagic && out.nodeHandle != 0;
    }
    void write(void* ref) const {
        std::memset(ref, 0, kFSRefSize);
        std::memcpy(ref, this, sizeof *this);
    }
};
static_assert(sizeof(RefData) <= kFSRefSize);

} // namespace macapi
