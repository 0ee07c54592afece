/*
 * Builds and reads a 70-byte FSSpec record using File Manager functions looked up by name in the
 * Carbon library. From a framework item, it passes the item's volume number, directory ID and name
 * to FSMakeFSSpec. From an FSRef, it has FSGetCatalogInfo fill the record. Converting back to an
 * item climbs one parent folder at a time to a volume root, then resolves each name on the way
 * down. The accessors read the record's fields at fixed offsets.
 */
#include "engine/FSSpec.h"

#include "engine/FSRef.h"
#include "engine/MacOSException.h"
#include "platform/core/System.h"

namespace {

using FSMakeFSSpecProc = int16_t (*)(int16_t vRefNum, int32_t dirID, const void* fileName, void* specRec);
using FSGetCatalogInfoProc = int16_t (*)(const void* ref, uint32_t whichInfo, void* catalogInfo, void* outName,
                                         void* fsSpec, void* parentRef);

constexpr uint32_t kFSCatInfoNone = 0;
constexpr int32_t fsRtParID = 1; // the parent directory ID of every volume's root folder
constexpr int16_t fnfErr = MacOSException::fnfErr;

const std::string kLibrary = fw::System::CarbonLibrary;

// A name as a length-prefixed string in the system's text encoding (names are bytes, UTF-8 by convention).
fw::MemoryBlock pascalName(const std::string& name) {
    // 256 bytes hold the length byte and up to 255 name bytes, the most a one-byte length can
    // count.
    fw::MemoryBlock block(256);
    block.setPString(0, name);
    return block;
}

} // namespace

FSSpec::FSSpec() : fw::MemoryBlock(kSize) {}

FSSpec::FSSpec(fw::FolderItemRef f) : fw::MemoryBlock(kSize) {
    if (!f) f = fw::FolderItem::GetFolderItem("");
    const auto makeSpec = fw::System::Function<FSMakeFSSpecProc>("FSMakeFSSpec", kLibrary);
    const fw::MemoryBlock name = pascalName(f->Name());
    // The volume number is narrowed to the 16 bits FSMakeFSSpec takes, and the record is written
    // straight into this block.
    const int16_t status =
        makeSpec(static_cast<int16_t>(fw::MacVRefNum(f)), fw::MacDirID(f), name.Address(), Address());
    // fnfErr: an FSSpec record of an item that does not exist, which is a valid FSSpec record.
    if (status != 0 && status != fnfErr) throw MacOSException("FSMakeFSSpec", status);
}

fw::FolderItemRef FSSpec::Operator_Convert() const {
    // A root folder's parent is its volume, so the record's volume number is matched against each
    // mounted volume. No match gives nil, and this branch is where the climb below stops.
    if (parID() == fsRtParID) {
        for (int32_t i = 0; i < fw::VolumeCount(); ++i) {
            const fw::FolderItemRef volume = fw::Volume(i);
            if (volume && fw::MacVRefNum(volume) == vRefNum()) return volume;
        }
        return nullptr;
    }
    const auto makeSpec = fw::System::Function<FSMakeFSSpecProc>("FSMakeFSSpec", kLibrary);
    FSSpec parent;
    const fw::MemoryBlock noName = pascalName("");
    // With an empty name, FSMakeFSSpec describes directory parID itself, so parent becomes that
    // folder's own record. Any nonzero result, fnfErr included, gives nil.
    if (makeSpec(static_cast<int16_t>(vRefNum()), parID(), noName.Address(), parent.Address()) != 0) return nullptr;
    // This recurses upward until a record's parID is fsRtParID. For an item under root/A/B, the
    // climb visits B, A and the root folder, which yields the volume. The volume's TrueChild("A"),
    // then A's TrueChild("B"), then B's TrueChild(Name()) build the answer.
    const fw::FolderItemRef parentItem = parent.Operator_Convert();
    if (!parentItem) return nullptr;
    return parentItem->TrueChild(Name());
}

FSSpec::FSSpec(const fw::Ref<FSRef>& r) : fw::MemoryBlock(kSize) {
    if (r) {
        const auto getCatalogInfo = fw::System::Function<FSGetCatalogInfoProc>("FSGetCatalogInfo", kLibrary);
        // kFSCatInfoNone requests no catalog fields; only the FSSpec output is filled, and the
        // other outputs are null.
        const int16_t status = getCatalogInfo(r->Address(), kFSCatInfoNone, nullptr, nullptr, Address(), nullptr);
        if (status != 0) throw MacOSException("FSGetCatalogInfo", status);
    } else {
        const auto makeSpec = fw::System::Function<FSMakeFSSpecProc>("FSMakeFSSpec", kLibrary);
        const fw::MemoryBlock noName = pascalName("");
        // Volume 0, directory 0 and an empty name ask for the default record; fnfErr is accepted
        // here as in the item constructor.
        const int16_t status = makeSpec(0, 0, noName.Address(), Address());
        if (status != 0 && status != fnfErr) throw MacOSException("FSMakeFSSpec", status);
    }
}

int32_t FSSpec::vRefNum() const { return Short(kVRefNumOffset); }

int32_t FSSpec::parID() const { return Long(kParIDOffset); }

std::string FSSpec::Name() const { return PString(kNameOffset); }
