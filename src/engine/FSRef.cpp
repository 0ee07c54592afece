/*
 * Builds and queries File Manager file references through Carbon functions that are looked up by
 * name at run time, each call getting the record's address. The constructors build a reference in
 * one of two ways: from a framework item, by walking its parent chain down from the volume's root
 * folder one child name at a time, or from an FSSpec record. A failed constructor call raises
 * MacOSException. Each query first checks that its function is present, and answers empty, nil or
 * False when the function is missing or returns a nonzero status. Operator_Convert turns a
 * reference back into an item by recursing through parent references until it reaches a volume
 * root.
 */
#include "engine/FSRef.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/FSCatalogInfo.h"
#include "engine/FSSpec.h"
#include "engine/HFSUniStr255.h"
#include "engine/InvalidParameterException.h"
#include "engine/MacOSException.h"
#include "platform/core/System.h"

namespace {

using FSMakeFSRefUnicodeProc = int16_t (*)(const void* parentRef, uint32_t nameLength, const void* name,
                                           uint32_t textEncodingHint, void* newRef);
using FSGetVolumeInfoProc = int16_t (*)(int16_t volume, uint32_t volumeIndex, int16_t* actualVolume,
                                        uint32_t whichInfo, void* info, void* volumeName, void* rootDirectory);
using FSRefMakePathProc = int16_t (*)(const void* ref, void* path, uint32_t maxPathSize);
using FSGetCatalogInfoProc = int16_t (*)(const void* ref, uint32_t whichInfo, void* catalogInfo, void* outName,
                                         void* fsSpec, void* parentRef);
using FSpMakeFSRefProc = int16_t (*)(const void* source, void* newRef);
using FSCompareFSRefsProc = int16_t (*)(const void* ref1, const void* ref2);

constexpr uint32_t kTextEncodingUnknown = 0xFFFF;
constexpr uint32_t kFSVolInfoNone = 0;
constexpr uint32_t kFSCatInfoNone = 0;
// Bit flags, combined in Operator_Convert so that one call asks for both the volume and the
// parent-directory fields.
constexpr uint32_t kFSCatInfoVolume = 4;
constexpr uint32_t kFSCatInfoParentDirID = 8;
constexpr int32_t fsRtParID = 1; // the parent directory ID of every volume's root folder
// Includes the terminating zero byte, so Path can yield at most 255 bytes of path.
constexpr uint32_t kPathBufferSize = 256;

// The library that every lookup and availability check names.
const std::string kLibrary = fw::System::CarbonLibrary;

// Fetches the function pointer by name. A missing function raises, so the queries call available
// first and answer empty instead.
template <class Proc>
Proc lookUp(const char* name) {
    return fw::System::Function<Proc>(name, kLibrary);
}

bool available(const char* name) { return fw::System::IsFunctionAvailable(name, kLibrary); }

// Fills ref with the reference to the root folder of the volume that f is on.
void makeVolumeRootRef(const fw::FolderItemRef& f, FSRef& ref) {
    const auto getVolumeInfo = lookUp<FSGetVolumeInfoProc>("FSGetVolumeInfo");
    // Volume index 0 makes the call pick the volume by its reference number. Only the root-folder
    // output is requested; every other output pointer is null.
    const int16_t status = getVolumeInfo(static_cast<int16_t>(fw::MacVRefNum(f)), 0, nullptr, kFSVolInfoNone,
                                         nullptr, nullptr, ref.Address());
    if (status != 0) throw MacOSException("FSGetVolumeInfo", status);
}

// Fills ref with the reference to the entry called name in the folder that parent designates. The name
// goes as UTF-16 units in the processor's byte order.
void makeChildRef(const FSRef& parent, const std::string& name, FSRef& ref) {
    const auto makeRef = lookUp<FSMakeFSRefUnicodeProc>("FSMakeFSRefUnicode");
    // The length passed below is the count of UTF-16 units, not bytes.
    const std::u16string units = fw::MemoryBlock::UTF16Units(name);
    const int16_t status = makeRef(parent.Address(), static_cast<uint32_t>(units.size()), units.data(),
                                   kTextEncodingUnknown, ref.Address());
    if (status != 0) throw MacOSException("FSMakeFSRefUnicode", status);
}

// The mounted volume whose reference number is vRefNum; nil when none is.
fw::FolderItemRef volumeWithRefNum(int32_t vRefNum) {
    // A linear search over the mounted volumes. A nil entry is skipped and does not end the
    // search.
    for (int32_t i = 0; i < fw::VolumeCount(); ++i) {
        const fw::FolderItemRef volume = fw::Volume(i);
        if (volume && fw::MacVRefNum(volume) == vRefNum) return volume;
    }
    return nullptr;
}

} // namespace

FSRef::FSRef() : fw::MemoryBlock(kSize) {}

FSRef::FSRef(fw::FolderItemRef f) : fw::MemoryBlock(kSize) {
    if (!f) f = fw::FolderItem::GetFolderItem("");
    // The chain from the item up to the top folder, then the references from the top down: each level
    // needs its parent's reference only for its own call.
    std::vector<fw::FolderItemRef> chain;
    // chain[0] is the item itself and chain.back() is its topmost ancestor, the one with no
    // parent.
    for (fw::FolderItemRef item = f; item; item = item->Parent()) chain.push_back(item);
    // Two records in turn: the parent's reference, and the next level's made from it.
    FSRef parent;
    FSRef child;
    // When the item is itself the topmost folder, the root reference is the result and the loop
    // below never runs; otherwise the root goes into parent to start the descent.
    makeVolumeRootRef(chain.back(), chain.size() == 1 ? *this : parent);
    // The post-decrement test runs level from chain.size() - 2 down to 0, skipping chain.back().
    // Example: for the chain [file, A, top], level 1 makes A into child and copies it to parent,
    // then level 0 makes the file into this.
    for (size_t level = chain.size() - 1; level-- > 0;) {
        FSRef& made = level == 0 ? *this : child;
        makeChildRef(parent, chain[level]->Name(), made);
        // The next level reads the reference just made. Level 0 writes straight into this, so
        // nothing is copied after it.
        if (level > 0) std::memcpy(parent.Address(), child.Address(), kSize);
    }
}

FSRef::FSRef(const fw::Ref<FSSpec>& s) : fw::MemoryBlock(kSize) {
    const fw::Ref<FSSpec> specRec = s ? s : fw::New<FSSpec>();
    const auto makeRef = lookUp<FSpMakeFSRefProc>("FSpMakeFSRef");
    const int16_t status = makeRef(specRec->Address(), Address());
    if (status != 0) throw MacOSException("FSpMakeFSRef", status);
}

std::string FSRef::Path() const {
    if (!available("FSRefMakePath")) return {};
    const auto makePath = lookUp<FSRefMakePathProc>("FSRefMakePath");
    fw::MemoryBlock buffer(kPathBufferSize);
    // Any nonzero status answers empty, never a partly filled buffer.
    if (makePath(Address(), buffer.Address(), kPathBufferSize) != 0) return {};
    // The path as written, up to its terminating zero byte: a name may begin or end with white space.
    return buffer.CString(0);
}

fw::FolderItemRef FSRef::Operator_Convert() const {
    if (!available("FSGetCatalogInfo")) return nullptr;
    const auto getCatalogInfo = lookUp<FSGetCatalogInfoProc>("FSGetCatalogInfo");
    FSRef parent;
    FSCatalogInfo info;
    // One call fills the volume and parent-ID fields and also the parent's reference, which the
    // recursion below uses.
    if (getCatalogInfo(Address(), kFSCatInfoVolume | kFSCatInfoParentDirID, info.Address(), nullptr, nullptr,
                       parent.Address()) != 0) {
        return nullptr;
    }
    // The parent ID marks this reference as a volume root, so the item is found by matching the
    // volume reference number rather than by name.
    if (info.Long(FSCatalogInfo::kParentDirIDOffset) == fsRtParID) {
        return volumeWithRefNum(info.Short(FSCatalogInfo::kVolumeOffset));
    }
    // Recursion toward the volume root costs two catalog calls per level. A nil at any level makes
    // the whole answer nil.
    const fw::FolderItemRef parentItem = parent.Operator_Convert();
    if (!parentItem) return nullptr;
    HFSUniStr255 name;
    // This second call asks only for the name, with no info fields.
    if (getCatalogInfo(Address(), kFSCatInfoNone, nullptr, name.Address(), nullptr, nullptr) != 0) return nullptr;
    return parentItem->TrueChild(name.ToString());
}

bool FSRef::IsValid() const {
    if (!available("FSGetCatalogInfo")) return false;
    const auto getCatalogInfo = lookUp<FSGetCatalogInfoProc>("FSGetCatalogInfo");
    // Validity means only that the call succeeds with nothing requested.
    return getCatalogInfo(Address(), kFSCatInfoNone, nullptr, nullptr, nullptr, nullptr) == 0;
}

std::string FSRef::Name() const {
    if (!available("FSGetCatalogInfo")) return {};
    const auto getCatalogInfo = lookUp<FSGetCatalogInfoProc>("FSGetCatalogInfo");
    HFSUniStr255 name;
    if (getCatalogInfo(Address(), kFSCatInfoNone, nullptr, name.Address(), nullptr, nullptr) != 0) return {};
    return name.ToString();
}

void FSRef::AlternateConstructor(const fw::FolderItemRef& f) {
    if (!f) throw InvalidParameterException("FSRef.Constructor: f cannot be nil");
    if (!f->Exists()) throw InvalidParameterException("FSRef.Constructor: f must exist.");
    // Resets the record to a fresh block of kSize bytes before it is filled.
    static_cast<fw::MemoryBlock&>(*this) = fw::MemoryBlock(kSize);
    // Only an item whose directory ID equals fsRtParID takes the volume-root branch. Every other
    // item is made from its parent's reference and its own name.
    if (fw::MacDirID(f) != fsRtParID) {
        // This covers one level only: the parent's reference comes from its FSSpec record, not
        // from the chain walk used by the item constructor.
        const FSRef parent(fw::New<FSSpec>(f->Parent()));
        makeChildRef(parent, f->Name(), *this);
    } else {
        makeVolumeRootRef(f, *this);
    }
}

bool FSRef::Equals(const fw::Ref<FSRef>& other) const {
    // A nil other or a missing compare function answers False, so no reference is ever equal to
    // nil.
    if (!other || !available("FSCompareFSRefs")) return false;
    const auto compare = lookUp<FSCompareFSRefsProc>("FSCompareFSRefs");
    return compare(Address(), other->Address()) == 0;
}

fw::Ref<FSRef> FSRef::Parent() const {
    if (!available("FSGetCatalogInfo")) return nullptr;
    const auto getCatalogInfo = lookUp<FSGetCatalogInfoProc>("FSGetCatalogInfo");
    const auto parent = fw::New<FSRef>();
    // Only the parent-reference output is requested. The new record is returned only when the call
    // succeeds.
    if (getCatalogInfo(Address(), kFSCatInfoNone, nullptr, nullptr, nullptr, parent->Address()) != 0) return nullptr;
    return parent;
}
