#pragma once
// ToolbarPictures: the eight pictures of the cataloger window's toolbar (seven item icons and the mask of
// the Help icon). Each accessor loads its PNG file from the application's Resources folder the first
// time a picture is obtained and then hands out that same picture for the rest of the process, so the
// toolbars of all cataloger windows share the eight picture objects. Called by WindowMain's toolbar Open
// handler on the event-loop thread; no locks.
//
// An accessor returns nil when there is no Resources folder or when its file cannot be opened as a
// picture (missing, unreadable, not an image); the next call then looks for the file again.

#include <string>

#include "platform/core/FolderItem.h"
#include "platform/core/Ref.h"

namespace fw {
class Picture;
}

fw::Ref<fw::Picture> Icon_FolderSaveMac_32x32();     // "Save Location" item
fw::Ref<fw::Picture> Icon_FolderStartMac_32x32();    // "Start Location" item
fw::Ref<fw::Picture> Icon_HelpMac_32x32();           // "Help" item
fw::Ref<fw::Picture> Icon_HelpMac_32x32_MASK();      // drawn into the Help icon's mask
fw::Ref<fw::Picture> Icon_ResetCatalogerMac_32x32(); // "Reset" item
fw::Ref<fw::Picture> Icon_SaveStatusMac_32x32();     // "Save Status" item
fw::Ref<fw::Picture> Icon_StartCatalogerMac_32x32(); // "Start" item
fw::Ref<fw::Picture> Icon_StopCatalogerMac_32x32();  // "Stop" item

namespace ToolbarPictures {

// The rule every accessor follows, given its cache slot and file name: the slot's picture when it holds
// one; otherwise nil without a Resources folder; otherwise the file opened as a picture from it, stored in
// the slot when that gave a picture. Raises fw::NilObjectException when no item can be formed for the
// file name.
fw::Ref<fw::Picture> Load(fw::Ref<fw::Picture>& slot, const std::string& fileName);

} // namespace ToolbarPictures
