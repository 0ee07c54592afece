#include "window/ToolbarPictures.h"

#include "platform/core/Exceptions.h"
#include "platform/core/SpecialFolder.h"
#include "platform/gui/Picture.h"

namespace ToolbarPictures {

fw::Ref<fw::Picture> Load(fw::Ref<fw::Picture>& slot, const std::string& fileName) {
    if (slot) return slot;

    // <app>/Resources, beside the folder that holds the executable.
    fw::FolderItemRef resources = fw::SpecialFolder::Resources();
    if (!resources || !resources->Exists() || !resources->Directory()) return nullptr;

    fw::FolderItemRef item = resources->Child(fileName);
    if (!item) throw fw::NilObjectException("No item for the picture file " + fileName + ".");

    // Nil when the file is missing or is no image; the slot then stays empty and the next call looks again.
    slot = fw::Picture::Open(item);
    return slot;
}

} // namespace ToolbarPictures

namespace {
// One process-wide cache slot per picture; filled by the first load that yields a picture, never cleared.
fw::Ref<fw::Picture> picFolderSave, picFolderStart, picHelp, picHelpMask, picReset, picSaveStatus, picStart,
    picStop;
} // namespace

fw::Ref<fw::Picture> Icon_FolderSaveMac_32x32() {
    return ToolbarPictures::Load(picFolderSave, "Icon_FolderSaveMac_32x32.png");
}
fw::Ref<fw::Picture> Icon_FolderStartMac_32x32() {
    return ToolbarPictures::Load(picFolderStart, "Icon_FolderStartMac_32x32.png");
}
fw::Ref<fw::Picture> Icon_HelpMac_32x32() { return ToolbarPictures::Load(picHelp, "Icon_HelpMac_32x32.png"); }
fw::Ref<fw::Picture> Icon_HelpMac_32x32_MASK() {
    return ToolbarPictures::Load(picHelpMask, "Icon_HelpMac_32x32_MASK.png");
}
fw::Ref<fw::Picture> Icon_ResetCatalogerMac_32x32() {
    return ToolbarPictures::Load(picReset, "Icon_ResetCatalogerMac_32x32.png");
}
fw::Ref<fw::Picture> Icon_SaveStatusMac_32x32() {
    return ToolbarPictures::Load(picSaveStatus, "Icon_SaveStatusMac_32x32.png");
}
fw::Ref<fw::Picture> Icon_StartCatalogerMac_32x32() {
    return ToolbarPictures::Load(picStart, "Icon_StartCatalogerMac_32x32.png");
}
fw::Ref<fw::Picture> Icon_StopCatalogerMac_32x32() {
    return ToolbarPictures::Load(picStop, "Icon_StopCatalogerMac_32x32.png");
}
