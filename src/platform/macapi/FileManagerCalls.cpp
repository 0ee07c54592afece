// The File Manager functions of the stand-in library, with C linkage, the Mac argument lists and result
// codes, working on the Linux file system through macapi::Catalog. No exception leaves these functions:
// anything unexpected is answered with ioErr.

#include <sys/stat.h>

#include <string>

#include "platform/core/MemoryBlock.h"
#include "platform/macapi/Catalog.h"

using namespace macapi;

namespace {

template <class F>
OSErr guarded(F&& body) {
    try {
        return body();
    } catch (...) {
        return ioErr;
    }
}

// The name held by an HFSUniStr255-style run of UTF-16 units, as raw bytes.
std::string nameOfUnits(const uint16_t* units, uint32_t count) {
    std::u16string text(count, u'\0');
    for (uint32_t i = 0; i < count; ++i) text[i] = static_cast<char16_t>(units[i]);
    return fw::MemoryBlock::TextFromUTF16(text);
}

OSErr writeUniName(const std::string& name, void* out) {
    const std::u16string units = fw::MemoryBlock::UTF16Units(name);
    if (units.size() > kUniStrMaxUnits) return bdNamErr;
    store<uint16_t>(out, kUniStrLengthOffset, static_cast<uint16_t>(units.size()));
    for (size_t i = 0; i < units.size(); ++i) {
        store<uint16_t>(out, kUniStrUnitsOffset + 2 * i, static_cast<uint16_t>(units[i]));
    }
    return noErr;
}

OSErr writeSpec(int16_t vRefNum, uint32_t parentDirID, const std::string& name, void* specRec) {
    if (name.size() > kSpecNameMax) return bdNamErr;
    std::memset(specRec, 0, kFSSpecSize);
    store<int16_t>(specRec, kSpecVolumeOffset, vRefNum);
    store<int32_t>(specRec, kSpecParentOffset, static_cast<int32_t>(parentDirID));
    store<uint8_t>(specRec, kSpecNameOffset, static_cast<uint8_t>(name.size()));
    if (!name.empty()) std::memcpy(static_cast<uint8_t*>(specRec) + kSpecNameOffset + 1, name.data(), name.size());
    return noErr;
}

// The folder that a (volume, directory ID) pair designates: ID 1 is the volume's root folder itself, and
// volume 0 with ID 0 the working folder.
OSErr folderOf(int16_t vRefNum, int32_t dirID, RefData& folder, bool& isVolumeLevel) {
    Catalog& catalog = Catalog::Shared();
    isVolumeLevel = false;
    if (dirID == static_cast<int32_t>(fsRtParID)) {
        isVolumeLevel = true;
        return catalog.VolumeRootRef(vRefNum, folder);
    }
    if (dirID == 0) {
        if (vRefNum != 0) return catalog.VolumeRootRef(vRefNum, folder);
        return catalog.MakeRefForPath(".", false, folder);
    }
    if (dirID < 0) return dirNFErr;
    return catalog.FolderOfDirID(static_cast<uint32_t>(dirID), folder);
}

// The entry that a (volume, directory ID, name) triple designates. An empty name designates the folder
// itself. On fnfErr, parentDirID and vRefNum still describe where the entry would be.
OSErr entryOf(int16_t vRefNum, int32_t dirID, const std::string& name, RefData& entry, int16_t& folderVRefNum,
              uint32_t& folderDirID) {
    Catalog& catalog = Catalog::Shared();
    RefData folder;
    bool isVolumeLevel = false;
    OSErr err = folderOf(vRefNum, dirID, folder, isVolumeLevel);
    if (err != noErr) return err;
    folderVRefNum = folder.vRefNum;
    folderDirID = folder.nodeID;
    if (name.empty()) {
        entry = folder;
        return noErr;
    }
    if (isVolumeLevel) {
        // Below the volume level there is only the volume's root folder, under its own name.
        if (name != catalog.NameOf(folder)) {
            folderDirID = 0; // no folder to make an FSSpec record in
            return fnfErr;
        }
        entry = folder;
        return noErr;
    }
    return catalog.MakeChildRef(folder, name, entry);
}

std::string pascalName(const uint8_t* name) {
    if (!name) return {};
    return std::string(reinterpret_cast<const char*>(name) + 1, name[0]);
}

} // namespace

QMAC_EXPORT OSErr FSMakeFSRefUnicode(const void* parentRef, uint32_t nameLength, const uint16_t* name,
                                     uint32_t textEncodingHint, void* newRef) {
    (void)textEncodingHint; // names are Unicode; the hint changes nothing
    return guarded([&]() -> OSErr {
        if (!parentRef || !newRef || (nameLength > 0 && !name)) return paramErr;
        Catalog& catalog = Catalog::Shared();
        RefData parent;
        const OSErr err = catalog.Peek(parentRef, parent);
        if (err != noErr) return err;
        RefData made;
        const OSErr madeErr = catalog.MakeChildRef(parent, nameOfUnits(name, nameLength), made);
        if (madeErr != noErr) return madeErr;
        made.write(newRef);
        return noErr;
    });
}

QMAC_EXPORT OSErr FSGetVolumeInfo(int16_t volume, uint32_t volumeIndex, int16_t* actualVolume, uint32_t whichInfo,
                                  void* info, void* volumeName, void* rootDirectory) {
    (void)info; // no volume information is answered; asking for some is refused below
    return guarded([&]() -> OSErr {
        if (whichInfo != 0) return paramErr;
        Catalog& catalog = Catalog::Shared();
        MountedVolume mounted;
        int16_t vRefNum = volume;
        if (volumeIndex > 0) {
            // An enumeration starts at index 1: read the mount table again there.
            if (!catalog.VolumeAt(volumeIndex - 1, volumeIndex == 1, mounted, vRefNum)) return nsvErr;
        } else if (!catalog.VolumeByRefNum(volume, mounted)) {
            return nsvErr;
        }
        RefData root;
        const OSErr err = catalog.VolumeRootRef(vRefNum, root);
        if (err != noErr) return err;
        if (volumeName) {
            const OSErr nameErr = writeUniName(Catalog::EntryName(mounted.mountPoint), volumeName);
            if (nameErr != noErr) return nameErr;
        }
        if (actualVolume) *actualVolume = vRefNum;
        if (rootDirectory) root.write(rootDirectory);
        return noErr;
    });
}

QMAC_EXPORT OSErr FSRefMakePath(const void* ref, uint8_t* path, uint32_t maxPathSize) {
    return guarded([&]() -> OSErr {
        if (!ref || !path) return paramErr;
        RefData data;
        Catalog& catalog = Catalog::Shared();
        const OSErr err = catalog.Resolve(ref, data);
        if (err != noErr) return err;
        const std::string itemPath = catalog.PathOf(data);
        if (itemPath.size() + 1 > maxPathSize) return buffersTooSmall;
        std::memcpy(path, itemPath.c_str(), itemPath.size() + 1);
        return noErr;
    });
}

QMAC_EXPORT OSErr FSGetCatalogInfo(const void* ref, uint32_t whichInfo, void* catalogInfo, void* outName,
                                   void* fsSpec, void* parentRef) {
    return guarded([&]() -> OSErr {
        if (!ref) return paramErr;
        if ((whichInfo & ~kSupportedCatalogInfo) != 0 || (whichInfo != 0 && !catalogInfo)) return paramErr;
        Catalog& catalog = Catalog::Shared();
        RefData data;
        OSErr err = catalog.Resolve(ref, data);
        if (err != noErr) return err;
        const std::string name = catalog.NameOf(data);

        // Everything is worked out before anything is written, so a failure leaves the outputs as they were.
        RefData parent;
        if (parentRef && !data.isVolumeRoot) {
            // The folder that holds the entry: a reference made through a link to a folder has that folder,
            // not the link, as its parent.
            err = catalog.ParentRef(data, parent);
            if (err != noErr) return err;
        }
        uint8_t specRec[kFSSpecSize];
        if (fsSpec) {
            err = writeSpec(data.vRefNum, data.parentDirID, name, specRec);
            if (err != noErr) return err;
        }
        uint8_t uniName[kHFSUniStr255Size] = {};
        if (outName) {
            err = writeUniName(name, uniName);
            if (err != noErr) return err;
        }

        if (catalogInfo) {
            if (whichInfo & kFSCatInfoNodeFlags) {
                store<uint16_t>(catalogInfo, kCatNodeFlagsOffset,
                                data.kind == RefData::Folder ? kFSNodeIsDirectoryMask : uint16_t(0));
            }
            if (whichInfo & kFSCatInfoVolume) store<int16_t>(catalogInfo, kCatVolumeOffset, data.vRefNum);
            if (whichInfo & kFSCatInfoParentDirID) store<uint32_t>(catalogInfo, kCatParentDirOffset, data.parentDirID);
            if (whichInfo & kFSCatInfoNodeID) store<uint32_t>(catalogInfo, kCatNodeIDOffset, data.nodeID);
        }
        if (outName) std::memcpy(outName, uniName, kHFSUniStr255Size);
        if (fsSpec) std::memcpy(fsSpec, specRec, kFSSpecSize);
        if (parentRef) {
            if (data.isVolumeRoot) {
                std::memset(parentRef, 0, kFSRefSize); // a volume's root folder has no parent folder
            } else {
                parent.write(parentRef);
            }
        }
        return noErr;
    });
}

QMAC_EXPORT OSErr FSpMakeFSRef(const void* source, void* newRef) {
    return guarded([&]() -> OSErr {
        if (!source || !newRef) return paramErr;
        const auto vRefNum = load<int16_t>(source, kSpecVolumeOffset);
        const auto dirID = load<int32_t>(source, kSpecParentOffset);
        const uint8_t length = load<uint8_t>(source, kSpecNameOffset);
        if (length > kSpecNameMax) return bdNamErr;
        const std::string name(static_cast<const char*>(source) + kSpecNameOffset + 1, length);
        RefData entry;
        int16_t folderVRefNum = 0;
        uint32_t folderDirID = 0;
        const OSErr err = entryOf(vRefNum, dirID, name, entry, folderVRefNum, folderDirID);
        if (err != noErr) return err;
        entry.write(newRef);
        return noErr;
    });
}

QMAC_EXPORT OSErr FSCompareFSRefs(const void* ref1, const void* ref2) {
    return guarded([&]() -> OSErr {
        if (!ref1 || !ref2) return paramErr;
        Catalog& catalog = Catalog::Shared();
        RefData a, b;
        OSErr err = catalog.Resolve(ref1, a);
        if (err != noErr) return err;
        err = catalog.Resolve(ref2, b);
        if (err != noErr) return err;
        return (a.device == b.device && a.inode == b.inode) ? noErr : errFSRefsDifferent;
    });
}

QMAC_EXPORT OSErr FSMakeFSSpec(int16_t vRefNum, int32_t dirID, const uint8_t* fileName, void* specRec) {
    return guarded([&]() -> OSErr {
        if (!specRec) return paramErr;
        const std::string name = pascalName(fileName);
        if (name.size() > kSpecNameMax) return bdNamErr;
        RefData entry;
        int16_t folderVRefNum = 0;
        uint32_t folderDirID = 0;
        const OSErr err = entryOf(vRefNum, dirID, name, entry, folderVRefNum, folderDirID);
        if (err == fnfErr && folderDirID != 0 && Catalog::IsEntryName(name)) {
            // The folder is there and the entry is not: the FSSpec record is still made, for an item that
            // may be created later.
            const OSErr specErr = writeSpec(folderVRefNum, folderDirID, name, specRec);
            return specErr != noErr ? specErr : fnfErr;
        }
        if (err != noErr) return err;
        return writeSpec(entry.vRefNum, entry.parentDirID, Catalog::Shared().NameOf(entry), specRec);
    });
}

QMAC_EXPORT OSStatus FSPathMakeRefWithOptions(const uint8_t* path, uint32_t options, void* ref, uint8_t* isDirectory) {
    return guarded([&]() -> OSErr {
        if (!path || !ref) return paramErr;
        const std::string text(reinterpret_cast<const char*>(path));
        if (text.empty()) return fnfErr;
        RefData made;
        const OSErr err =
            Catalog::Shared().MakeRefForPath(text, (options & kFSPathMakeRefDoNotFollowLeafSymlink) == 0, made);
        if (err != noErr) return err;
        made.write(ref);
        if (isDirectory) *isDirectory = made.kind == RefData::Folder ? 1 : 0;
        return noErr;
    });
}

QMAC_EXPORT OSStatus FSPathMakeRef(const uint8_t* path, void* ref, uint8_t* isDirectory) {
    return FSPathMakeRefWithOptions(path, 0, ref, isDirectory);
}

// Not a Mac call: the layer below the program calls it when a walk has ended, so that a process at rest
// keeps no folder of the package test open.
QMAC_EXPORT void QuarlinStandInReleaseDescriptors() {
    (void)guarded([&]() -> OSErr {
        Catalog::Shared().ReleaseDescriptors();
        return noErr;
    });
}
