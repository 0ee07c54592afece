// FinderItems: the folder file type set.

#include "settings/FinderItems.h"

namespace FinderItems {

fw::FileTypeRef pSpecialFolder;

// Calling this again makes and registers a second object and points pSpecialFolder at it.
void _Initialize() {
    pSpecialFolder = fw::New<fw::FileType>();
    pSpecialFolder->Name = "special/folder";
    pSpecialFolder->Extensions = "";
    pSpecialFolder->MacType = "fold";
    pSpecialFolder->MacCreator = "MACS";
    fw::FileType::Register(pSpecialFolder);
}

// Fixed text, the same whether or not _Initialize has run.
std::string All() { return "special/folder;"; }

} // namespace FinderItems
