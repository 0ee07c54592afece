#pragma once
// The file choosers: a folder chooser, a save dialog (proposed name; the dialog confirms replacing an
// existing file) and an open dialog filtered by a file-type list such as "text/xml;" (see
// fw::FileType). Each returns the chosen item, or nil when the dialog was cancelled. With the
// DialogTestHook installed nothing is shown and the hook answers.

#include <string>

#include "platform/core/FolderItem.h"
#include "platform/gui/Task.h"

namespace fw {

FolderItemRef SelectFolder(const std::string& prompt = "");
FolderItemRef GetSaveFolderItem(const std::string& fileTypes, const std::string& proposedName);
FolderItemRef GetOpenFolderItem(const std::string& fileTypes);

} // namespace fw
