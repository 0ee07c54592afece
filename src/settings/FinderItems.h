#pragma once
// FinderItems: the file type set "special/folder" (folders; Mac type "fold", creator "MACS"), accepted by
// folder drops on the cataloger window's location groups.

#include <string>

#include "platform/core/FileType.h"

namespace FinderItems {

// The set's one type; nil until _Initialize, and again after the program's final clean-up.
extern fw::FileTypeRef pSpecialFolder;

// Makes the type, keeps it in pSpecialFolder and registers it with the framework.
void _Initialize();
// "special/folder;": the type list in the form drop targets take.
std::string All();

} // namespace FinderItems
