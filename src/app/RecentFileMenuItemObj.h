#pragma once
// RecentFileMenuItemObj: an entry of the Open Recent submenu standing for one recent settings file.
// The application makes these afresh at every menu update, one per recent item, above the submenu's
// separator; choosing one opens the file in a new cataloger window, or, when the file has gone, asks
// whether to remove it from the recent items.

#include "platform/core/FolderItem.h"
#include "platform/core/Ref.h"
#include "platform/gui/MenuItem.h"

class RecentFileMenuItemObj : public fw::MenuItem {
public:
    RecentFileMenuItemObj() = default;
    // Same as a default-made item followed by Constructor(f).
    explicit RecentFileMenuItemObj(const fw::FolderItemRef& f);

    // The settings file the entry stands for.
    fw::FolderItemRef RecentFile;

    // RecentFile = f; the caption is f's displayed name.
    virtual void Constructor(const fw::FolderItemRef& f);
    // Opens the file, or offers to remove a file that has gone from the list; always False.
    bool Event_Action() override;
    bool HasOwnAction() const override { return true; }
    std::string ClassName() const override { return "RecentFileMenuItemObj"; }
};
